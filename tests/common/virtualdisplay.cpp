/*
 * Starts Xvfb, then openbox on the display it chose, and runs probe programs with an environment
 * handed to them. Start fills env_ as it goes: DISPLAY comes from Xvfb's output, so openbox cannot
 * be started earlier, and Environment() is complete only after Start has returned true. When a
 * step fails, whatever already runs is ended by the destructor.
 */
#include "virtualdisplay.h"

#include <QFile>
#include <QStandardPaths>
#include <QTest>

namespace {
constexpr int kStart = 30000; // ms; each wait ends as soon as its condition holds
}

// openbox goes first, as it is a client of the display that Xvfb serves.
VirtualDisplay::~VirtualDisplay() {
    stop(openbox_);
    stop(xvfb_);
}

// Asks politely, kills after five seconds, then waits again so that the process is gone before its
// QProcess is destroyed. A process that was never started returns at once.
void VirtualDisplay::stop(QProcess& process) {
    if (process.state() == QProcess::NotRunning) return;
    process.terminate();
    if (!process.waitForFinished(5000)) process.kill();
    process.waitForFinished(5000);
}

bool VirtualDisplay::Missing() {
    return QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty() ||
           QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty();
}

bool VirtualDisplay::Start(QString* why) {
    auto fail = [why](const QString& reason) {
        if (why) *why = reason;
        return false;
    };
    if (Missing())
        return fail(QStringLiteral("needs Xvfb and openbox (scripts/deps.sh --test installs them)"));
    if (!scratch_.isValid()) return fail(QStringLiteral("no scratch folder"));

    // Xvfb picks a free display and writes its number to standard output.
    xvfb_.setProcessChannelMode(QProcess::SeparateChannels);
    xvfb_.start(QStandardPaths::findExecutable(QStringLiteral("Xvfb")),
                {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                 QStringLiteral("0"), QStringLiteral("1280x900x24"), QStringLiteral("-nolisten"),
                 QStringLiteral("tcp")});
    if (!xvfb_.waitForStarted(kStart)) return fail(QStringLiteral("Xvfb did not start"));
    QByteArray number;
    // The output may come in pieces, so it is gathered until the newline: "1" followed by "02\n"
    // is display 102, not 1.
    if (!QTest::qWaitFor([&] { return (number += xvfb_.readAllStandardOutput()).contains('\n'); }, kStart))
        return fail(QStringLiteral("Xvfb named no display"));

    // openbox with its default configuration (not the user's), telling when it manages the screen.
    env_ = QProcessEnvironment::systemEnvironment();
    env_.insert(QStringLiteral("DISPLAY"), QLatin1Char(':') + QString::fromLatin1(number.trimmed()));
    env_.insert(QStringLiteral("HOME"), scratch_.path());
    env_.insert(QStringLiteral("XDG_CONFIG_HOME"), scratch_.filePath(QStringLiteral("config")));
    const QString ready = scratch_.filePath(QStringLiteral("ready"));
    openbox_.setProcessEnvironment(env_);
    // openbox runs the startup command once it is up, so the file appearing is the signal. The
    // scratch folder is new and holds no such file before; the quotes keep a path with blanks
    // whole.
    openbox_.start(QStandardPaths::findExecutable(QStringLiteral("openbox")),
                   {QStringLiteral("--sm-disable"), QStringLiteral("--startup"),
                    QStringLiteral("touch '%1'").arg(ready)});
    if (!openbox_.waitForStarted(kStart)) return fail(QStringLiteral("openbox did not start"));
    if (!QTest::qWaitFor([&] { return QFile::exists(ready); }, kStart))
        return fail(QStringLiteral("openbox did not take the screen"));
    // Added after openbox has its copy of the environment; it makes Qt programs draw on this
    // display even if the test itself runs on another platform.
    env_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return true;
}

VirtualDisplay::Said VirtualDisplay::Run(const QString& program, const QProcessEnvironment& env) {
    QProcess probe;
    probe.setProcessEnvironment(env);
    probe.start(program, {});
    Said said;
    // False after four minutes, or when the program could not start. Look at `ended` before the
    // exit code; a probe still running is killed as `probe` goes out of scope.
    said.ended = probe.waitForFinished(240000);
    said.exitCode = probe.exitCode();
    said.out = QString::fromUtf8(probe.readAllStandardOutput());
    said.err = QString::fromUtf8(probe.readAllStandardError());
    return said;
}
