#include "virtualdisplay.h"

#include <QFile>
#include <QStandardPaths>
#include <QTest>

namespace {

void stop(QProcess& process) {
    if (process.state() == QProcess::NotRunning) return;
    process.terminate();
    if (!process.waitForFinished(5000)) process.kill();
    process.waitForFinished(5000);
}

} // namespace

bool VirtualDisplay::Available() {
    return !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty();
}

VirtualDisplay::VirtualDisplay() {
    if (!Available()) {
        problem_ = QStringLiteral("needs Xvfb and openbox (scripts/deps.sh --test installs them)");
        return;
    }
    if (!scratch_.isValid()) {
        problem_ = QStringLiteral("no scratch folder");
        return;
    }
    // Xvfb picks a free display and writes its number to standard output.
    xvfb_.setProcessChannelMode(QProcess::SeparateChannels);
    xvfb_.start(QStandardPaths::findExecutable(QStringLiteral("Xvfb")),
                {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                 QStringLiteral("0"), QStringLiteral("1280x900x24"), QStringLiteral("-nolisten"),
                 QStringLiteral("tcp")});
    QByteArray number;
    if (!xvfb_.waitForStarted(10000) ||
        !QTest::qWaitFor([&] { return (number += xvfb_.readAllStandardOutput()).contains('\n'); }, 30000)) {
        problem_ = QStringLiteral("Xvfb did not start");
        return;
    }
    display_ = QLatin1Char(':') + QString::fromLatin1(number.trimmed());
    // openbox with its default configuration (not the user's), telling when it manages the screen.
    const QString ready = scratch_.filePath(QStringLiteral("ready"));
    QProcessEnvironment env = Environment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    openbox_.setProcessEnvironment(env);
    openbox_.start(QStandardPaths::findExecutable(QStringLiteral("openbox")),
                   {QStringLiteral("--sm-disable"), QStringLiteral("--startup"),
                    QStringLiteral("touch '%1'").arg(ready)});
    if (!openbox_.waitForStarted(10000) || !QTest::qWaitFor([&] { return QFile::exists(ready); }, 30000))
        problem_ = QStringLiteral("openbox did not start");
}

VirtualDisplay::~VirtualDisplay() {
    stop(openbox_);
    stop(xvfb_);
}

QProcessEnvironment VirtualDisplay::Environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display_);
    env.insert(QStringLiteral("HOME"), scratch_.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), scratch_.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return env;
}
