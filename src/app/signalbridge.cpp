/*
 * Turns SIGTERM and SIGINT into the Qt signal terminateRequested. The handler writes the signal
 * number to one end of a socket pair, the notifier on the other end wakes the event loop, and
 * readPipe emits from ordinary code. The pair is global, created by the first Install and reused
 * afterwards.
 */
#include "signalbridge.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_fds[2] = {-1, -1};

// It can interrupt code anywhere, so it keeps to the async-signal-safe write and restores errno
// for the interrupted code.
extern "C" void onTerminateSignal(int sig) {
    const int saved = errno;
    const unsigned char b = static_cast<unsigned char>(sig);
    // A full pipe only means a signal is already waiting to be handled.
    [[maybe_unused]] const ssize_t n = ::write(g_fds[0], &b, 1);
    errno = saved;
}

} // namespace

SignalBridge::SignalBridge(QObject* parent) : QObject(parent) {}

SignalBridge::~SignalBridge() {
    if (notifier_) {
        struct sigaction sa {};
        sa.sa_handler = SIG_DFL;
        sigemptyset(&sa.sa_mask);
        ::sigaction(SIGTERM, &sa, nullptr);
        ::sigaction(SIGINT, &sa, nullptr);
    }
}

bool SignalBridge::Install() {
    if (notifier_) return true;
    if (g_fds[0] < 0) {
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_fds) != 0) return false;
        ::fcntl(g_fds[0], F_SETFL, O_NONBLOCK);
        ::fcntl(g_fds[1], F_SETFL, O_NONBLOCK);
    }
    notifier_ = new QSocketNotifier(g_fds[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &SignalBridge::readPipe);
    struct sigaction sa {};
    sa.sa_handler = onTerminateSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    return ::sigaction(SIGTERM, &sa, nullptr) == 0 && ::sigaction(SIGINT, &sa, nullptr) == 0;
}

void SignalBridge::readPipe() {
    unsigned char buf[16];
    for (;;) {
        const ssize_t n = ::read(g_fds[1], buf, sizeof buf);
        // Ends when the pair is drained; on a blocking socket the next read would stall the event
        // loop.
        if (n <= 0) break;
        for (ssize_t i = 0; i < n; ++i)
            emit terminateRequested(buf[i]);
    }
}
