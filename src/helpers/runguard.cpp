#include "runguard.h"

#include <utility>

RunGuard::RunGuard(bool& busy, std::function<void()> ended) {
    if (busy) return;
    busy = true;
    release_ = [&busy, ended = std::move(ended)] {
        busy = false;
        if (ended) ended();
    };
}

RunGuard::RunGuard(std::function<void(bool)> mark) {
    mark(true);
    release_ = [mark = std::move(mark)] { mark(false); };
}

RunGuard::RunGuard(RunGuard&& other) noexcept : release_(std::exchange(other.release_, nullptr)) {}

RunGuard::~RunGuard() {
    Release();
}

void RunGuard::Release() {
    // Taken out first: what the release does may end in a nested event loop that reaches here.
    if (const std::function<void()> release = std::exchange(release_, nullptr)) release();
}
