// The results list of Add Music Files on a real display (Xvfb with openbox), where the program's
// font has the display's metrics: each row's text is drawn as whole as in a wide label.
#include "virtualdisplay.h"

#include <gtest/gtest.h>
#include <QProcess>

TEST(ResultsListOnADisplay, RowsDrawTheMarksOfAccentedCapitalsAsAWideLabelDoes) {
    if (VirtualDisplay::Missing()) GTEST_SKIP() << "needs Xvfb and openbox";
    VirtualDisplay display;
    QString why;
    ASSERT_TRUE(display.Start(&why)) << why.toStdString();
    QProcess probe;
    probe.setProcessEnvironment(display.Environment());
    probe.start(QStringLiteral(CANTORRA_RESULTSINK_PROBE_EXE), {});
    ASSERT_TRUE(probe.waitForFinished(240000));
    const QString said = QString::fromUtf8(probe.readAllStandardOutput());
    EXPECT_EQ(probe.exitCode(), 0) << said.toStdString() << probe.readAllStandardError().toStdString();
    EXPECT_EQ(said.count(QStringLiteral("whole: ")), 3) << said.toStdString();
}
