#include "actionwaits.h"

#include <QThread>

namespace mci {

namespace {

// The action open now and the thread that opened it; one at a time (the window's thread).
QElapsedTimer since;
QThread* owner = nullptr;

} // namespace

ActionWaits::ActionWaits() {
    if (owner) return;
    owner = QThread::currentThread();
    since.start();
    opened_ = true;
}

ActionWaits::~ActionWaits() {
    if (opened_) owner = nullptr;
}

int ActionWaits::Bounded(int ms) {
    if (!owner || owner != QThread::currentThread()) return ms;
    const qint64 left = kActionMs - since.elapsed();
    return int(qBound(qint64(0), left, qint64(ms)));
}

} // namespace mci
