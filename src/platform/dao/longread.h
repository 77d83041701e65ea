#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace dao {

// Lets the caller's window breathe while a recordset of this thread opens over many rows
// (the keys of a dynaset, a result read whole): while a scope lives, such a read calls its hook
// between rows once `interval` has passed since the last call. Never from inside the engine.
// The recordset being opened is not reachable by what the hook runs; if the hook closes its
// connection or database, the open fails with 3420. A hook is not called again while it runs,
// and a scope opened inside the hook stands in for the outer one until it ends.
class LongReadScope {
public:
    explicit LongReadScope(std::function<void()> hook,
                           std::chrono::milliseconds interval = std::chrono::milliseconds(50));
    ~LongReadScope();
    LongReadScope(const LongReadScope&) = delete;
    LongReadScope& operator=(const LongReadScope&) = delete;

    // The layer's side: whether a hook may be called now, and the call.
    static bool active();
    static void breathe(); // calls the hook when its interval has passed

private:
    std::function<void()> hook_;
    std::chrono::steady_clock::duration interval_;
    std::chrono::steady_clock::time_point last_;
    bool running_ = false;
    LongReadScope* outer_ = nullptr;
};

// The rows the engine has handed to this thread so far (every statement's rows, a dynaset's keys
// and its records): what a step reads, counted, so that a test can tell how many rows a command
// reads between two turns of its window whatever the machine's speed.
inline thread_local std::uint64_t rowsReadOnThisThread = 0;
inline std::uint64_t RowsRead() {
    return rowsReadOnThisThread;
}

} // namespace dao
