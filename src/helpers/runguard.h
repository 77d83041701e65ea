// RunGuard: a command's mark that it is running, held for the length of the run and let go on
// every way out (a return, an exception), so that a second start meanwhile is turned away. A
// long run lets the event loop turn, and the same command may be clicked again in that time.
//
//   RunGuard running(busy_);
//   if (!running) return; // a run of it goes on
//
// A mark that is more than a flag (buttons disabled with it, a count of runs) is given as a
// function: mark(true) now, mark(false) when the guard goes.
#pragma once

#include <functional>

class RunGuard {
public:
    // Takes `busy` when it is clear: sets it now and clears it when the guard goes, then calls
    // `ended` when given. When `busy` is already set the guard holds nothing and leaves it so.
    explicit RunGuard(bool& busy, std::function<void()> ended = {});
    explicit RunGuard(std::function<void(bool)> mark);
    RunGuard(RunGuard&& other) noexcept;
    ~RunGuard();
    RunGuard(const RunGuard&) = delete;
    RunGuard& operator=(const RunGuard&) = delete;
    RunGuard& operator=(RunGuard&&) = delete;

    // True when this guard took the mark.
    explicit operator bool() const { return bool(release_); }
    // Lets the mark go before the guard does (a run that ends before its scope).
    void Release();

private:
    std::function<void()> release_;
};
