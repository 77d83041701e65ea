#include "mainwindowfixture.h"

#include "mainwindow.h"

#include <gtest/gtest.h>
#include <QTest>

namespace mainwindowfixture {

ExitWatch::ExitWatch() {
    old_ = Form15::SetEndProcess([this](int) { ++ends; });
}

ExitWatch::~ExitWatch() {
    Form15::SetEndProcess(old_);
}

bool WaitForEnd(const ExitWatch& watch, int ms) {
    return QTest::qWaitFor([&watch] { return watch.ends > 0; }, ms);
}

std::unique_ptr<Form1> Start() {
    auto form = std::make_unique<Form1>();
    EXPECT_TRUE(form->Form_Initialize());
    EXPECT_TRUE(form->Form_Load());
    return form;
}

void Leave(Form1& form, const ExitWatch& watch) {
    form.close();
    // The tick the close request started the exit timer for.
    form.Timer2_Timer();
    WaitForEnd(watch, 5000);
    ASSERT_EQ(watch.ends, 1);
}

void Leave(Form1& form) {
    ExitWatch watch;
    Leave(form, watch);
}

} // namespace mainwindowfixture
