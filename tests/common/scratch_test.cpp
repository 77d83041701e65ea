// A test program removes its scratch folders when it ends, however it ends: listing its tests
// (as test discovery does), passing, failing, with a death test's child that ends without the
// exit's clean-up, and crashing. The program runs with a temporary folder of the test's own,
// which must be empty after each run.
#include <gtest/gtest.h>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

TEST(ScratchFolders, EveryEndOfATestProgramLeavesTheTemporaryFolderEmpty) {
    const struct {
        const char* arguments;
        bool passes;
        bool saysRoot;
    } runs[] = {{"--gtest_list_tests", true, false},
                {"--gtest_filter=ScratchProbe.Passes", true, true},
                {"--gtest_filter=ScratchProbe.Fails", false, true},
                {"--gtest_filter=ScratchProbe.HasAChildThatEndsAtOnce", true, true},
                {"--gtest_filter=ScratchProbe.Crashes", false, true}};
    for (const auto& run : runs) {
        SCOPED_TRACE(run.arguments);
        QTemporaryDir temp;
        ASSERT_TRUE(temp.isValid());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TMPDIR"), temp.path());
        // Started as the test runner starts a test program, not as a child of this one.
        env.remove(QStringLiteral("CANTORRA_TEST_SCRATCH"));
        env.remove(QStringLiteral("CANTORRA_TEST_SYSTEM_TMPDIR"));
        QProcess probe;
        probe.setProcessEnvironment(env);
        probe.start(QStringLiteral(CANTORRA_SCRATCH_PROBE_EXE), {QString::fromLatin1(run.arguments)});
        ASSERT_TRUE(probe.waitForFinished(-1));
        const QString out = QString::fromLocal8Bit(probe.readAllStandardOutput());
        const bool passed = probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
        EXPECT_EQ(passed, run.passes) << out.toStdString();
        if (run.saysRoot) {
            // It did work below the temporary folder given.
            const QRegularExpressionMatch root =
                QRegularExpression(QStringLiteral("^root: (.*)$"), QRegularExpression::MultilineOption)
                    .match(out);
            ASSERT_TRUE(root.hasMatch()) << out.toStdString();
            EXPECT_TRUE(root.captured(1).startsWith(QFileInfo(temp.path()).canonicalFilePath() +
                                                    QStringLiteral("/cantorra-tests-")))
                << out.toStdString();
        }
        EXPECT_EQ(QDir(temp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList())
            << out.toStdString();
    }
}

// Without its scratch folder a test program would work in the root's "/config", "/data", ...:
// it stops before any test, and says which TMPDIR it was given.
TEST(ScratchFolders, AProgramThatCannotMakeItsScratchFolderStopsAndNamesTMPDIR) {
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString missing = temp.path() + QStringLiteral("/missing");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), missing);
    env.remove(QStringLiteral("CANTORRA_TEST_SCRATCH"));
    env.remove(QStringLiteral("CANTORRA_TEST_SYSTEM_TMPDIR"));
    QProcess probe;
    probe.setProcessEnvironment(env);
    probe.start(QStringLiteral(CANTORRA_SCRATCH_PROBE_EXE),
                {QStringLiteral("--gtest_filter=ScratchProbe.Passes")});
    ASSERT_TRUE(probe.waitForFinished(-1));
    const QString out = QString::fromLocal8Bit(probe.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(probe.readAllStandardError());
    EXPECT_FALSE(probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0) << out.toStdString();
    EXPECT_FALSE(out.contains(QStringLiteral("root:"))) << out.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("TMPDIR is ") + missing)) << err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(missing));
}
