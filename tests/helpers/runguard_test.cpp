/*
 * Checks a guard that marks a run as busy for its scope, turns away a second start and calls a
 * function once when the run ends. The mark is either a bool or a function called with true and
 * false. Counters and a list of marks show that letting go happens once, also after an exception,
 * an early release or a move.
 */
#include "runguard.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

TEST(RunGuard, TakesAClearFlagForItsScopeAndTurnsAwayASecondStart) {
    bool busy = false;
    int ended = 0;
    {
        RunGuard first(busy, [&] {
            EXPECT_FALSE(busy); // the flag is clear before what follows the run
            ++ended;
        });
        EXPECT_TRUE(first);
        EXPECT_TRUE(busy);
        {
            // Its function must not run, since this guard never took the flag; ended therefore
            // stays 0.
            RunGuard second(busy, [&] { ++ended; });
            EXPECT_FALSE(second);
        }
        EXPECT_TRUE(busy) << "the turned-away start leaves the running one's flag";
        EXPECT_EQ(ended, 0);
    }
    EXPECT_FALSE(busy);
    EXPECT_EQ(ended, 1);
}

TEST(RunGuard, LetsGoOnEveryWayOut) {
    // How the run ends, and the flag afterwards.
    const struct {
        const char* way;
        void (*run)(RunGuard&);
    } ways[] = {
        {"the end of its scope", [](RunGuard&) {}},
        {"an exception", [](RunGuard&) { throw std::runtime_error("disk full"); }},
        {"an early release", [](RunGuard& g) { g.Release(); }},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        bool busy = false;
        int ended = 0;
        try {
            // Made inside the try block, so an exception destroys it before the catch is reached.
            RunGuard guard(busy, [&] { ++ended; });
            w.run(guard);
            // After an early release the guard is false and its function has already run. The
            // exception never gets this far.
            EXPECT_EQ(ended, guard ? 0 : 1);
        } catch (const std::runtime_error&) {
        }
        EXPECT_FALSE(busy);
        EXPECT_EQ(ended, 1) << "released once, not again when the guard goes";
    }
}

TEST(RunGuard, AMarkGivenAsAFunctionIsSetAndClearedOnceAndMovesWithTheGuard) {
    std::vector<bool> marks;
    {
        RunGuard guard([&](bool on) { marks.push_back(on); });
        EXPECT_TRUE(guard);
        RunGuard moved(std::move(guard));
        EXPECT_FALSE(guard);
        EXPECT_TRUE(moved);
        // Still a single mark: the move neither clears nor sets it again, and the emptied guard
        // adds none when it goes.
        EXPECT_EQ(marks, std::vector<bool>{true});
    }
    EXPECT_EQ(marks, (std::vector<bool>{true, false}));
}
