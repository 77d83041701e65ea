/*
 * Drives ButtonInput without a window: each mouse, key or focus input is a plain method call, and
 * what the button would do comes back as an ordered list of effects. The first test runs tables of
 * steps and compares totals and end states; the others check the order of effects and the handling
 * of single keys. In them, state 2 follows the pointer's entry, 3 a left press and 1 a reset.
 */
#include "button/buttoninput.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using E = ButtonInput::Effect;
using Step = std::function<ButtonInput::Effects(ButtonInput&)>;

// Counts rather than looks for a Click, so a sequence that raises one too many is noticed.
int Clicks(const ButtonInput::Effects& effects) {
    return int(std::count(effects.begin(), effects.end(), E::Click));
}

// Each step is one input as a function object, so a case can list its steps in order; the button
// they act on is passed in when they run.
const Step Enter = [](ButtonInput& b) { return b.PointerMove(); };
const Step Leave = [](ButtonInput& b) { return b.PointerLeave(); };
const Step Press = [](ButtonInput& b) { return b.MouseDown(ButtonInput::LeftButton); };
const Step ReleaseOver = [](ButtonInput& b) { return b.MouseUp(ButtonInput::LeftButton, true); };
const Step ReleaseOutside = [](ButtonInput& b) { return b.MouseUp(ButtonInput::LeftButton, false); };
const Step RightPress = [](ButtonInput& b) { return b.MouseDown(ButtonInput::RightButton); };
const Step RightRelease = [](ButtonInput& b) { return b.MouseUp(ButtonInput::RightButton, true); };
const Step DoubleClick = [](ButtonInput& b) { return b.DoubleClick(); };
const Step SpaceDown = [](ButtonInput& b) { return b.KeyDown(ButtonInput::CodeSpace); };
const Step SpaceUp = [](ButtonInput& b) { return b.KeyUp(ButtonInput::CodeSpace); };
const Step Access = [](ButtonInput& b) { return b.AccessKey(); };

} // namespace

// The clicks are summed over all steps, while state and value are compared after the last. In
// "check button, space after a click" the release sets the value without a Click, then space
// clears it with one: 1 click, value false, state 1. In the first case leaving cancels the press,
// so even a release reported as over the button gives no Click.
TEST(ButtonInput, ClicksAndStatesOfSequences) {
    struct Case {
        const char* name;
        int buttonType;
        bool value;
        std::vector<Step> steps;
        int clicks;
        int state;
        bool valueAfter;
    } cases[] = {
        {"enter, press, leave, release", 0, false, {Enter, Press, Leave, ReleaseOver}, 0, 2, false},
        {"press and release inside", 0, false, {Enter, Press, ReleaseOver}, 1, 2, false},
        {"release outside the button", 0, false, {Enter, Press, ReleaseOutside}, 0, 2, false},
        {"double click", 0, false, {Enter, Press, ReleaseOver, DoubleClick, ReleaseOver}, 2, 2, false},
        {"right button", 0, false, {Enter, RightPress, RightRelease}, 0, 2, false},
        {"space", 0, false, {SpaceDown, SpaceUp}, 1, 1, false},
        {"access key", 0, false, {Access}, 1, 1, false},
        // A check button that a release is about to set raises nothing; one that is set raises Click.
        {"check button set by the mouse", 1, false, {Enter, Press, ReleaseOver}, 0, 2, true},
        {"check button cleared by the mouse", 1, true, {Enter, Press, ReleaseOver}, 1, 2, false},
        // Space toggles only after a left release has been seen.
        {"check button, space first", 1, false, {SpaceDown, SpaceUp}, 1, 1, false},
        {"check button, space after a click",
         1,
         false,
         {Enter, Press, ReleaseOver, SpaceDown, SpaceUp},
         1,
         1,
         false},
        {"check button, access key", 1, false, {Access}, 1, 1, true},
    };
    for (const Case& c : cases) {
        // A new button for each case, since it remembers earlier input: a left release seen in one
        // case would change what space does in the next.
        ButtonInput b;
        b.ButtonType = c.buttonType;
        b.Value = c.value;
        int clicks = 0;
        for (const Step& step : c.steps)
            clicks += Clicks(step(b));
        EXPECT_EQ(clicks, c.clicks) << c.name;
        EXPECT_EQ(b.State(), c.state) << c.name;
        EXPECT_EQ(b.Value, c.valueAfter) << c.name;
    }
}

TEST(ButtonInput, EventsComeAfterTheStateAndThePaint) {
    ButtonInput b;
    const ButtonInput::Effects enter = b.PointerMove();
    // Compares the whole list, so the order counts: a handler of MouseEnter runs when the new look
    // is already painted.
    EXPECT_EQ(enter, ButtonInput::Effects({E::Paint, E::CreateToolTip, E::MouseEnter}));
    EXPECT_EQ(b.State(), 2);
    EXPECT_TRUE(b.PointerMove().isEmpty()); // further moves while inside do nothing

    b.MouseDown(ButtonInput::LeftButton);
    EXPECT_EQ(b.State(), 3);
    const ButtonInput::Effects up = b.MouseUp(ButtonInput::LeftButton, true);
    // Stops the test here if the list is empty, because first() and last() need at least one
    // element.
    ASSERT_FALSE(up.isEmpty());
    // Only the two ends are fixed; effects between the paint and the click may change without
    // breaking this.
    EXPECT_EQ(up.last(), E::Click);
    EXPECT_EQ(up.first(), E::Paint);

    b.KeyDown(ButtonInput::CodeSpace);
    const ButtonInput::Effects space = b.KeyUp(ButtonInput::CodeSpace);
    EXPECT_EQ(space.last(), E::Click);
    // The state is 1 although the pointer never left, so the state alone does not tell whether it
    // is inside.
    EXPECT_EQ(b.State(), 1);

    const ButtonInput::Effects leave = b.PointerLeave();
    // The pointer still counts as inside after the space key, so leaving reports in full, again
    // with the event last.
    EXPECT_EQ(leave, ButtonInput::Effects({E::RemoveToolTip, E::Paint, E::MouseLeave}));
}

TEST(ButtonInput, KeysFocusAndReset) {
    ButtonInput b;
    EXPECT_EQ(b.KeyDown(ButtonInput::CodeRight), ButtonInput::Effects({E::FocusNext}));
    EXPECT_EQ(b.KeyDown(ButtonInput::CodeDown), ButtonInput::Effects({E::FocusNext}));
    EXPECT_EQ(b.KeyDown(ButtonInput::CodeLeft), ButtonInput::Effects({E::FocusPrevious}));
    EXPECT_EQ(b.KeyDown(ButtonInput::CodeUp), ButtonInput::Effects({E::FocusPrevious}));
    // Puts the pointer inside, so the state is 2 before Tab and can be seen to stay so.
    b.PointerMove();
    EXPECT_EQ(b.KeyDown(ButtonInput::CodeTab), ButtonInput::Effects({E::MouseLeave}));
    EXPECT_EQ(b.State(), 2); // Tab raises MouseLeave without changing the state
    // A key code the button has no use for gives an empty list, both down and up.
    EXPECT_TRUE(b.KeyDown(13).isEmpty());
    EXPECT_TRUE(b.KeyUp(13).isEmpty());
    b.Focus(true);
    EXPECT_TRUE(b.HasFocus());
    b.Focus(false);
    EXPECT_FALSE(b.HasFocus());
    // The press moves the state away from 1, so the check after Reset shows a real change.
    b.MouseDown(ButtonInput::LeftButton);
    b.Reset();
    EXPECT_EQ(b.State(), 1);
}
