/*
 * Runs the main window from start-up to exit inside a test, while a counter stands in for the end
 * of the process. The watch must be in place before the window closes.
 */
#include "mainwindowfixture.h"

#include "mainwindow.h"

#include <chrono>
#include <gtest/gtest.h>
#include <optional>
#include <QTest>

namespace mainwindowfixture {

ExitWatch::ExitWatch() {
    old_ = Form15::SetEndProcess([this](int) { ++ends; });
}

ExitWatch::~ExitWatch() {
    // Puts back what was set before, so nested watches must end in reverse order.
    Form15::SetEndProcess(old_);
}

bool WaitForEnd(const ExitWatch& watch, int ms) {
    return QTest::qWaitFor([&watch] { return watch.ends > 0; }, ms);
}

namespace {

std::unique_ptr<Form1> start(std::optional<std::chrono::milliseconds> splashPause) {
    auto form = std::make_unique<Form1>();
    if (splashPause) form->setSplashPause(*splashPause);
    EXPECT_TRUE(form->Form_Initialize());
    EXPECT_TRUE(form->Form_Load());
    return form;
}

} // namespace

std::unique_ptr<Form1> Start() {
    return start(std::nullopt);
}

std::unique_ptr<Form1> StartAtOnce() {
    return start(std::chrono::milliseconds(0));
}

void Leave(Form1& form, const ExitWatch& watch) {
    form.close();
    // The tick the close request started the exit timer for.
    form.Timer2_Timer();
    WaitForEnd(watch, 5000);
    // With a fresh watch, a wait that timed out leaves 0 here and a second end makes 2.
    ASSERT_EQ(watch.ends, 1);
}

void Leave(Form1& form) {
    ExitWatch watch;
    Leave(form, watch);
}

} // namespace mainwindowfixture
