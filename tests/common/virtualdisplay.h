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
    // A scratch folder that lives as long as the display.
    QString Scratch() const { return scratch_.path(); }

private:
    static void stop(QProcess& process);

    QTemporaryDir scratch_;
    QProcess xvfb_;
    QProcess openbox_;
    QProcessEnvironment env_;
};
