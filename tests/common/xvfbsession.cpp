/*
 * Brings up Xvfb and openbox within the constructor, so a session is either ready or has a reason
 * in problem_ once it exists. Each step needs the one before: the programs are found, Xvfb names
 * its display, and openbox is started there. The environment gets its last entry only when all of
 * that has worked.
 */
#include "xvfbsession.h"

#include <QFile>
#include <QStandardPaths>
#include <QTest>

namespace {

// Waits once more after a kill, so the process has ended before its QProcess goes; one that never
// started is passed over.
void stop(QProcess& process) {
    if (process.state() == QProcess::NotRunning) return;
    process.terminate();
    if (!process.waitForFinished(5000)) process.kill();
    process.waitForFinished(5000);
}

} // namespace

XvfbSession::XvfbSession() {
    const QString xvfbExe = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString openboxExe = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (xvfbExe.isEmpty() || openboxExe.isEmpty()) {
        // Set only here: installed programs that fail to start leave it false, so a test can tell
        // a skip from a failure.
        toolsMissing_ = true;
        problem_ = QStringLiteral("needs Xvfb and openbox (scripts/deps.sh --test installs them)");
        return;
    }
    // Xvfb picks a free display and writes its number to standard output.
    xvfb_.setProcessChannelMode(QProcess::SeparateChannels);
    xvfb_.start(xvfbExe, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                          QStringLiteral("0"), QStringLiteral("1280x900x24"), QStringLiteral("-nolisten"),
                          QStringLiteral("tcp")});
    QByteArray number;
    // The output is read only if the process started, and is gathered up to the newline because a
    // number may arrive in parts.
    if (!xvfb_.waitForStarted(10000) ||
        !QTest::qWaitFor([&] { return (number += xvfb_.readAllStandardOutput()).contains('\n'); }, 30000)) {
        problem_ = QStringLiteral("Xvfb did not start");
        return;
    }
    // openbox with its default configuration (not the user's), telling when it manages the screen.
    env_ = QProcessEnvironment::systemEnvironment();
    env_.insert(QStringLiteral("DISPLAY"), QLatin1Char(':') + QString::fromLatin1(number.trimmed()));
    env_.insert(QStringLiteral("HOME"), scratch_.path());
    env_.insert(QStringLiteral("XDG_CONFIG_HOME"), scratch_.filePath(QStringLiteral("config")));
    const QString ready = scratch_.filePath(QStringLiteral("ready"));
    openbox_.setProcessEnvironment(env_);
    openbox_.start(openboxExe, {QStringLiteral("--sm-disable"), QStringLiteral("--startup"),
                                QStringLiteral("touch '%1'").arg(ready)});
    // The file is made by openbox's startup command, so a running process alone does not count as
    // ready.
    if (!openbox_.waitForStarted(10000) || !QTest::qWaitFor([&] { return QFile::exists(ready); }, 30000)) {
        problem_ = QStringLiteral("openbox did not start");
        return;
    }
    env_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
}

XvfbSession::~XvfbSession() {
    // The window manager ends before the display it is connected to.
    stop(openbox_);
    stop(xvfb_);
}
