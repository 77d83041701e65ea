// A virtual display (Xvfb on a free display number) with openbox in its
// default configuration managing it, for tests that draw under a real window
// manager with the program's own fonts. Both processes end with the session.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

class XvfbSession {
public:
    XvfbSession();
    ~XvfbSession();
    XvfbSession(const XvfbSession&) = delete;
    XvfbSession& operator=(const XvfbSession&) = delete;

    // Empty when the session runs; otherwise why not (tools missing, a start that failed).
    QString Problem() const { return problem_; }
    // True when Xvfb or openbox is not installed: the test is skipped, not failed.
    bool ToolsMissing() const { return toolsMissing_; }
    // The environment of a program drawn there: DISPLAY, a home of the session's own, xcb.
    QProcessEnvironment Environment() const { return env_; }

private:
    QTemporaryDir scratch_;
    QProcess xvfb_;
    QProcess openbox_;
    QProcessEnvironment env_;
    QString problem_;
    bool toolsMissing_ = false;
};
