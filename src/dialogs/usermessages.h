// How a window or a command tells the user something or asks a Yes/No
// question: one of the program's message boxes, with the buttons and icon of
// the design's flags (vb::...). Every host a subsystem has inherits it; the
// program answers it once (MainWindowAnswers), tests answer it by recording.
#pragma once

#include "appmessage.h"

#include <QString>

class QWidget;
struct ShellBoxes;

class UserMessages {
public:
    virtual ~UserMessages() = default;

    // Shows the box and returns the answer (vb::vbOK, vb::vbYes, ...). An empty title is the
    // program's title; the box belongs to `owner`, or to the main window when that is nullptr.
    virtual int ShowMessage(const QString& text, int flags, const QString& title, QWidget* owner) = 0;

    // An OK button and no icon.
    void Say(const QString& text, const QString& title = QString(), QWidget* owner = nullptr);
    // An OK button and the information icon.
    void Inform(const QString& text, const QString& title, QWidget* owner = nullptr);
    // An OK button and the exclamation icon.
    void Warn(const QString& text, const QString& title, QWidget* owner = nullptr);
    // An OK button and the critical icon.
    void ReportError(const QString& text, const QString& title, QWidget* owner = nullptr);
    // A file that could not be saved, named with the system's reason, as a warning.
    void ReportWriteFailure(const QString& path, const QString& reason, const QString& title,
                            QWidget* owner = nullptr);
    // Yes and No with the question icon; true for Yes.
    bool AskYesNo(const QString& text, const QString& title, QWidget* owner = nullptr);
    // These boxes, for the shell operations that ask and tell (copy, delete); this object must
    // outlive the operation.
    ShellBoxes ShellAnswers(QWidget* owner = nullptr);
};
