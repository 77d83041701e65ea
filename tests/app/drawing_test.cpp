// What the main window draws under a real window manager with the program's own fonts: the
// drawing probe started on a virtual display (Xvfb with openbox) in a new program folder, as a
// first run. The closed view box shows the current view's name, the open view list a long name,
// and the column captions of another language chosen in the Settings window are not cut.
#include "virtualdisplay.h"

#include <gtest/gtest.h>
#include <QDir>

namespace {

TEST(Drawing, TheViewBoxAndTranslatedCaptionsAreDrawnWhole) {
    if (VirtualDisplay::Missing()) GTEST_SKIP() << "needs Xvfb and openbox (scripts/deps.sh --test installs them)";
    VirtualDisplay display;
    QString why;
    ASSERT_TRUE(display.Start(&why)) << why.toStdString();
    QProcessEnvironment env = display.Environment();
    const QDir scratch(display.Scratch());
    env.insert(QStringLiteral("CANTORRA_HOME"), scratch.filePath(QStringLiteral("program")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), scratch.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("CANTORRA_RESOURCE_DIR"), QStringLiteral(CANTORRA_RESOURCE_DIR));
    env.remove(QStringLiteral("CANTORRA_AUTO_ANSWER"));
    const VirtualDisplay::Said said = VirtualDisplay::Run(QStringLiteral(CANTORRA_DRAWING_PROBE_EXE), env);
    ASSERT_TRUE(said.ended);
    EXPECT_EQ(said.exitCode, 0) << said.out.toStdString() << said.err.toStdString();
    // The view box, the view list and five captions.
    EXPECT_EQ(said.out.count(QStringLiteral("whole: ")), 7) << said.out.toStdString();
}

} // namespace
