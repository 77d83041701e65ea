// What the main window draws under a real window manager with the program's own fonts: the
// drawing probe started on a virtual display (Xvfb with openbox) in a new program folder, as a
// first run. The closed view box shows the current view's name, the open view list a long name,
// and the column captions of another language chosen in the Settings window are not cut.
// The box the start-up shows over a catalogue that cannot be opened is drawn on the screen soon.
#include "virtualdisplay.h"

#include <gtest/gtest.h>
#include <QDir>

namespace {

// A probe run on a virtual display in a new program folder, as a first run, with real message
// boxes: what it says, once it has ended.
class Drawing : public ::testing::Test {
protected:
    void SetUp() override {
        if (VirtualDisplay::Missing())
            GTEST_SKIP() << "needs Xvfb and openbox (scripts/deps.sh --test installs them)";
        QString why;
        ASSERT_TRUE(display_.Start(&why)) << why.toStdString();
    }

    VirtualDisplay::Said run(const QString& probe) {
        QProcessEnvironment env = display_.Environment();
        const QDir scratch(display_.Scratch());
        env.insert(QStringLiteral("CANTORRA_HOME"), scratch.filePath(QStringLiteral("program")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), scratch.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("CANTORRA_RESOURCE_DIR"), QStringLiteral(CANTORRA_RESOURCE_DIR));
        env.remove(QStringLiteral("CANTORRA_AUTO_ANSWER"));
        VirtualDisplay::Said said = VirtualDisplay::Run(probe, env);
        EXPECT_TRUE(said.ended);
        EXPECT_EQ(said.exitCode, 0) << said.out.toStdString() << said.err.toStdString();
        return said;
    }

private:
    VirtualDisplay display_;
};

TEST_F(Drawing, TheViewBoxAndTranslatedCaptionsAreDrawnWhole) {
    const VirtualDisplay::Said said = run(QStringLiteral(CANTORRA_DRAWING_PROBE_EXE));
    // The view box, the view list, the bit rate cell, five captions and Add Music Files' three
    // translated options.
    EXPECT_EQ(said.out.count(QStringLiteral("whole: ")), 11) << said.out.toStdString();
}

// The box that says why the catalogue could not be opened comes up during the start-up, while
// the splash is shown; the screen shows its text soon, not a black or blank frame, and the
// start-up finishes once it is answered.
TEST_F(Drawing, TheStartUpBoxOverACatalogueThatCannotBeOpenedIsDrawnAtOnce) {
    const VirtualDisplay::Said said = run(QStringLiteral(CANTORRA_STARTUPBOX_PROBE_EXE));
    EXPECT_TRUE(said.out.startsWith(QStringLiteral("drawn after "))) << said.out.toStdString();
    EXPECT_TRUE(said.out.contains(QStringLiteral("The catalogue could not be opened:")))
        << said.out.toStdString();
}

} // namespace
