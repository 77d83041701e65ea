// One running copy per user: a lock file in the program folder, held for
// the life of the process. A lock left by a copy that no longer runs (a
// crash) is taken over.
#pragma once

#include <memory>
#include <QString>

class QLockFile;

class SingleInstance {
public:
    explicit SingleInstance(const QString& lockPath);
    ~SingleInstance();

    // True when this process now holds the lock (or already did); false
    // while another running process holds it.
    bool TryAcquire();
    bool Held() const;
    // Gives the lock up (the process ends without destructors).
    void Release();

    // <program folder>/cantorra-database.lock
    static QString DefaultLockPath();

private:
    std::unique_ptr<QLockFile> lock_;
};
