/*
 * Keeps each thread's live scopes as a stack linked through outer_; the static calls look only at
 * the innermost.
 */
#include "dao/longread.h"

namespace dao {

namespace {
thread_local LongReadScope* current = nullptr;
} // namespace

LongReadScope::LongReadScope(std::function<void()> hook, std::chrono::milliseconds interval)
    : hook_(std::move(hook)), interval_(interval), last_(std::chrono::steady_clock::now()), outer_(current) {
    current = this;
}

LongReadScope::~LongReadScope() {
    // Scopes must end innermost first, on their own thread, or current dangles.
    current = outer_;
}

bool LongReadScope::active() {
    return current && !current->running_ && current->hook_;
}

void LongReadScope::breathe() {
    LongReadScope* scope = current;
    if (!scope || scope->running_ || !scope->hook_) return;
    if (std::chrono::steady_clock::now() - scope->last_ < scope->interval_) return;
    struct Running {
        LongReadScope* s;
        explicit Running(LongReadScope* scope) : s(scope) { s->running_ = true; }
        ~Running() {
            s->running_ = false;
            // Counted from the hook's end, even on a throw: after a 200 ms hook, reading still
            // gets its full interval.
            s->last_ = std::chrono::steady_clock::now();
        }
    } running(scope);
    scope->hook_();
}

} // namespace dao
