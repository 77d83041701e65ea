// One step of a procedure that runs past its errors: a step that fails is skipped and the
// next one runs, where the design goes on after an error.
#pragma once

#include <exception>
#include <utility>

template <typename F> void RunStep(F&& f) {
    try {
        std::forward<F>(f)();
    } catch (const std::exception&) {
        // Skipped: the next step runs.
    }
}
