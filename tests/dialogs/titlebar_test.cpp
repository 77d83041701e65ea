// The message boxes' titles under a real window manager: a virtual display (Xvfb) with openbox
// in its default configuration, and the title bar probe showing each kind of box there. A box
// narrower than its title bar needs has its title cut short ("Cantor…abase").
#include <gtest/gtest.h>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Ends a process this test started.
struct Stopper {
    QProcess& process;
    ~Stopper() {
        process.terminate();
        if (!process.waitForFinished(5000)) process.kill();
        process.waitForFinished(5000);
    }
};

TEST(TitleBar, MessageBoxesShowTheirWholeTitleUnderAWindowManager) {
    const QString xvfbExe = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString openboxExe = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (xvfbExe.isEmpty() || openboxExe.isEmpty())
        GTEST_SKIP()
            << "needs Xvfb and openbox to draw real title bars (scripts/deps.sh --test installs them)";
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());

    // Xvfb picks a free display and writes its number to standard output.
    QProcess xvfb;
    xvfb.setProcessChannelMode(QProcess::SeparateChannels);
    xvfb.start(xvfbExe, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                         QStringLiteral("0"), QStringLiteral("1280x900x24"), QStringLiteral("-nolisten"),
                         QStringLiteral("tcp")});
    ASSERT_TRUE(xvfb.waitForStarted(10000));
    Stopper stopXvfb{xvfb};
    QByteArray number;
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return (number += xvfb.readAllStandardOutput()).contains('\n'); }, 30000));
    const QString display = QLatin1Char(':') + QString::fromLatin1(number.trimmed());

    // openbox with its default configuration (not the user's), telling when it manages the screen.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("HOME"), scratch.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), scratch.filePath(QStringLiteral("config")));
    const QString ready = scratch.filePath(QStringLiteral("ready"));
    QProcess openbox;
    openbox.setProcessEnvironment(env);
    openbox.start(openboxExe, {QStringLiteral("--sm-disable"), QStringLiteral("--startup"),
                               QStringLiteral("touch '%1'").arg(ready)});
    ASSERT_TRUE(openbox.waitForStarted(10000));
    Stopper stopOpenbox{openbox};
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(ready); }, 30000));

    QProcess probe;
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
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
