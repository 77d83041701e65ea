// A virtual display (Xvfb on a free display number) with openbox in its
// default configuration managing it, for the tests that need real title bars
// or real input; both end with the object.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

class VirtualDisplay {
public:
    VirtualDisplay();
    ~VirtualDisplay();
    // Empty once the display and openbox are up; otherwise why not.
    QString Problem() const { return problem_; }
    // Whether Xvfb and openbox are installed at all.
    static bool Available();
    // The environment of a program on the display: DISPLAY, a HOME and
    // settings folder of the display's own, and the xcb platform.
    QProcessEnvironment Environment() const;
    QString Scratch() const { return scratch_.path(); }

private:
    QTemporaryDir scratch_;
    QProcess xvfb_;
    QProcess openbox_;
    QString display_;
    QString problem_;
};
