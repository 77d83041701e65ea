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

    enum class Result {
        Acquired,    // this process holds the lock (now or already)
        HeldByOther, // another running copy holds it
        Failed,      // the lock file cannot be made (the folder is not writable)
    };
    Result TryAcquire();
    bool Held() const;
    // Gives the lock up (the process ends without destructors).
    void Release();

    // <program folder>/cantorra-database.lock
    static QString DefaultLockPath();

private:
    std::unique_ptr<QLockFile> lock_;
};
