// A virtual display (Xvfb) with openbox in its default configuration, for the tests of what a
// real window manager and the program's fonts draw: offscreen metrics differ. Both are ended
// when the object goes.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

class VirtualDisplay {
public:
    ~VirtualDisplay() {
        stop(openbox_);
        stop(xvfb_);
    }

    // Empty when the display runs with openbox managing it; else why not (the tools missing
    // or not starting).
    QString Start() {
        const QString xvfbExe = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        const QString openboxExe = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        if (xvfbExe.isEmpty() || openboxExe.isEmpty())
            return QStringLiteral("needs Xvfb and openbox (scripts/deps.sh --test installs them)");
        if (!scratch_.isValid()) return QStringLiteral("no scratch folder");
        // Xvfb picks a free display and writes its number to standard output.
        xvfb_.setProcessChannelMode(QProcess::SeparateChannels);
        xvfb_.start(xvfbExe, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                              QStringLiteral("0"), QStringLiteral("1280x900x24"), QStringLiteral("-nolisten"),
                              QStringLiteral("tcp")});
        if (!xvfb_.waitForStarted(10000)) return QStringLiteral("Xvfb did not start");
        QByteArray number;
        if (!QTest::qWaitFor([&] { return (number += xvfb_.readAllStandardOutput()).contains('\n'); }, 30000))
            return QStringLiteral("Xvfb named no display");
        env_ = QProcessEnvironment::systemEnvironment();
        env_.insert(QStringLiteral("DISPLAY"), QLatin1Char(':') + QString::fromLatin1(number.trimmed()));
        env_.insert(QStringLiteral("HOME"), scratch_.path());
        env_.insert(QStringLiteral("XDG_CONFIG_HOME"), scratch_.filePath(QStringLiteral("config")));
        env_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        // openbox with its default configuration (not the user's), telling when it manages the screen.
        const QString ready = scratch_.filePath(QStringLiteral("ready"));
        openbox_.setProcessEnvironment(env_);
        openbox_.start(openboxExe, {QStringLiteral("--sm-disable"), QStringLiteral("--startup"),
                                    QStringLiteral("touch '%1'").arg(ready)});
        if (!openbox_.waitForStarted(10000)) return QStringLiteral("openbox did not start");
        if (!QTest::qWaitFor([&] { return QFile::exists(ready); }, 30000))
            return QStringLiteral("openbox did not manage the display");
        return QString();
    }

    // The environment of a program on the display: DISPLAY, the xcb platform, a scratch home.
    QProcessEnvironment Environment() const { return env_; }
    // A folder of the display's own, gone with it.
    QString Scratch() const { return scratch_.path(); }

    // What a probe program run on the display says: its standard output, and (when it did not
    // end with 0, or did not end) its exit code and standard error after it.
    struct Said {
        bool ended = false;
        int exitCode = -1;
        QString out, err;
    };
    static Said Run(const QString& program, const QProcessEnvironment& env) {
        QProcess probe;
        probe.setProcessEnvironment(env);
        probe.start(program, {});
        Said said;
        said.ended = probe.waitForFinished(240000);
        said.exitCode = probe.exitCode();
        said.out = QString::fromUtf8(probe.readAllStandardOutput());
        said.err = QString::fromUtf8(probe.readAllStandardError());
        return said;
    }

private:
    static void stop(QProcess& process) {
        if (process.state() == QProcess::NotRunning) return;
        process.terminate();
        if (!process.waitForFinished(5000)) process.kill();
        process.waitForFinished(5000);
    }

    QTemporaryDir scratch_;
    QProcess xvfb_;
    QProcess openbox_;
    QProcessEnvironment env_;
};
