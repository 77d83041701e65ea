#include "singleinstance.h"

#include "programfolder.h"

#include <QLockFile>

SingleInstance::SingleInstance(const QString& lockPath) : lock_(std::make_unique<QLockFile>(lockPath)) {
    // Age is no sign of a dead owner here: the program runs for days. Only a
    // lock whose process is gone counts as stale.
    lock_->setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

SingleInstance::Result SingleInstance::TryAcquire() {
    if (lock_->isLocked() || lock_->tryLock(0)) return Result::Acquired;
    return lock_->error() == QLockFile::LockFailedError ? Result::HeldByOther : Result::Failed;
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
