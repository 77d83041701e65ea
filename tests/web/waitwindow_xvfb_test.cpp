// The wait window under a real window manager while a request is out: the
// probe program (waitwindowprobe.cpp) runs the program on a virtual display
// with openbox, and a mouse click on Cancel through the X server must be
// taken while the request is out and end the run, long before the request's
// own limit would, for a run from the main window's menu and for one from the
// modal Edit Track window.
#include "virtualdisplay.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QProcess>

namespace {

TEST(WaitWindowOnADisplay, RepaintsAndTakesCancelWhileARequestIsOut) {
    if (VirtualDisplay::Missing()) GTEST_SKIP() << "needs Xvfb and openbox";
    VirtualDisplay display;
    QString why;
    ASSERT_TRUE(display.Start(&why)) << why.toStdString();
    QProcessEnvironment env = display.Environment();
    // The program's folders, of this run's own; message boxes answer themselves.
    const QString root = display.Scratch();
    for (const char* folder : {"data", "program"})
        QDir(root).mkpath(QLatin1String(folder));
    env.insert(QStringLiteral("XDG_DATA_HOME"), root + QStringLiteral("/data"));
    env.insert(QStringLiteral("CANTORRA_HOME"), root + QStringLiteral("/program"));
    env.insert(QStringLiteral("CANTORRA_AUTO_ANSWER"), QStringLiteral("yes"));
    QProcess probe;
    probe.setProcessEnvironment(env);
    probe.start(QStringLiteral(CANTORRA_WAITWINDOW_PROBE_EXE), {});
    ASSERT_TRUE(probe.waitForFinished(180000));
    const QString said = QString::fromUtf8(probe.readAllStandardOutput());
    EXPECT_TRUE(said.contains(QStringLiteral("verdict: ok")))
        << said.toStdString() << probe.readAllStandardError().toStdString();
}

} // namespace
