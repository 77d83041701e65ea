// The message boxes' titles under a real window manager: a virtual display (Xvfb) with openbox
// in its default configuration, and the title bar probe showing each kind of box there. A box
// narrower than its title bar needs has its title cut short ("Cantor…abase").
#include "virtualdisplay.h"

#include <gtest/gtest.h>

namespace {

TEST(TitleBar, MessageBoxesShowTheirWholeTitleUnderAWindowManager) {
    if (VirtualDisplay::Missing())
        GTEST_SKIP()
            << "needs Xvfb and openbox to draw real title bars (scripts/deps.sh --test installs them)";
    VirtualDisplay display;
    QString why;
    ASSERT_TRUE(display.Start(&why)) << why.toStdString();

    // Real boxes: the test programs' answer-at-once setting must not reach the probe.
    QProcessEnvironment env = display.Environment();
    env.remove(QStringLiteral("CANTORRA_AUTO_ANSWER"));
    const VirtualDisplay::Said said = VirtualDisplay::Run(QStringLiteral(CANTORRA_TITLEBAR_PROBE_EXE), env);
    ASSERT_TRUE(said.ended);
    // Every kind of box was seen with its title whole.
    EXPECT_EQ(said.exitCode, 0) << said.out.toStdString() << said.err.toStdString();
    EXPECT_EQ(said.out.count(QStringLiteral("whole: ")), 6) << said.out.toStdString();
    EXPECT_FALSE(said.out.contains(QStringLiteral("cut: "))) << said.out.toStdString();
}

} // namespace
