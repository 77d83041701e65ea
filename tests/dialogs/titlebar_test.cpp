// The message boxes' titles under a real window manager: a virtual display (Xvfb) with openbox
// in its default configuration, and the title bar probe showing each kind of box there. A box
// narrower than its title bar needs has its title cut short ("Cantor…abase").
#include "xvfbsession.h"

#include <gtest/gtest.h>
#include <QProcess>

namespace {

TEST(TitleBar, MessageBoxesShowTheirWholeTitleUnderAWindowManager) {
    XvfbSession session;
    if (session.ToolsMissing()) GTEST_SKIP() << session.Problem().toStdString();
    ASSERT_TRUE(session.Problem().isEmpty()) << session.Problem().toStdString();
    QProcessEnvironment env = session.Environment();

    QProcess probe;
    probe.setProcessEnvironment(env);
    probe.start(QStringLiteral(CANTORRA_TITLEBAR_PROBE_EXE), {});
    ASSERT_TRUE(probe.waitForFinished(240000));
    const QString said = QString::fromUtf8(probe.readAllStandardOutput());
    // Every kind of box was seen with its title whole.
    EXPECT_EQ(probe.exitCode(), 0) << said.toStdString() << probe.readAllStandardError().toStdString();
    EXPECT_EQ(said.count(QStringLiteral("whole: ")), 6) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("cut: "))) << said.toStdString();
}

} // namespace
