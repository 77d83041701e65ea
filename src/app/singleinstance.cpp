#include "singleinstance.h"

#include "programfolder.h"

#include <QLockFile>

SingleInstance::SingleInstance(const QString& lockPath) : lock_(std::make_unique<QLockFile>(lockPath)) {
    // Age is no sign of a dead owner here: the program runs for days. Only a
    // lock whose process is gone counts as stale.
    lock_->setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::TryAcquire() {
    if (lock_->isLocked()) return true;
    return lock_->tryLock(0);
}

bool SingleInstance::Held() const {
    return lock_->isLocked();
}

void SingleInstance::Release() {
    if (lock_->isLocked()) lock_->unlock();
}

QString SingleInstance::DefaultLockPath() {
    return ProgramFolder() + QStringLiteral("/cantorra-database.lock");
}
