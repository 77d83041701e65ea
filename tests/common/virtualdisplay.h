// A virtual display (Xvfb) with openbox in its default configuration, for the tests that look at
// what a real window manager and the display's own font metrics draw. Xvfb picks a free display
// (-displayfd), so tests may run side by side. Both processes end with the object.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

class VirtualDisplay {
public:
    VirtualDisplay() = default;
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // False with the reason in `why` when Xvfb or openbox is missing or does not start.
    bool Start(QString* why);
    // True when the programs are missing (a reason to skip, not to fail).
    static bool Missing();
    // The environment of a program shown on the display: DISPLAY, a scratch HOME and
    // XDG_CONFIG_HOME, and the xcb platform.
    QProcessEnvironment Environment() const { return env_; }
    // The window manager's process, for a probe that holds it still for a while.
    qint64 WindowManager() const { return openbox_.processId(); }
    // A scratch folder that lives as long as the display.
    QString Scratch() const { return scratch_.path(); }

    // What a probe program run on the display says: its standard output, and (when it did not
    // end with 0, or did not end) its exit code and standard error after it.
    struct Said {
        bool ended = false;
        int exitCode = -1;
        QString out, err;
    };
    static Said Run(const QString& program, const QProcessEnvironment& env);

private:
    static void stop(QProcess& process);

    QTemporaryDir scratch_;
    QProcess xvfb_;
    QProcess openbox_;
    QProcessEnvironment env_;
};
