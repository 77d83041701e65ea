/*
 * Turns each kind of message into a call of the virtual ShowMessage with its own button and icon
 * flags. An implementer therefore overrides one method, and a recording one sees every box.
 */
#include "usermessages.h"

#include "shellhelpers.h"
#include "writefile.h"

void UserMessages::Say(const QString& text, const QString& title, QWidget* owner) {
    ShowMessage(text, vb::vbOKOnly, title, owner);
}

void UserMessages::Inform(const QString& text, const QString& title, QWidget* owner) {
    ShowMessage(text, vb::vbOKOnly | vb::vbInformation, title, owner);
}

void UserMessages::Warn(const QString& text, const QString& title, QWidget* owner) {
    ShowMessage(text, vb::vbOKOnly | vb::vbExclamation, title, owner);
}

void UserMessages::ReportError(const QString& text, const QString& title, QWidget* owner) {
    ShowMessage(text, vb::vbOKOnly | vb::vbCritical, title, owner);
}

void UserMessages::ReportWriteFailure(const QString& path, const QString& reason, const QString& title,
                                      QWidget* owner) {
    Warn(files::WriteFailureText(path, reason), title, owner);
}

bool UserMessages::AskYesNo(const QString& text, const QString& title, QWidget* owner) {
    // Any answer other than vbYes, whatever closed the box, counts as No.
    return ShowMessage(text, vb::vbYesNo | vb::vbQuestion, title, owner) == vb::vbYes;
}

// Both functions hold this object and `owner` as plain pointers, so the owner window too must live
// as long as the boxes are used.
ShellBoxes UserMessages::ShellAnswers(QWidget* owner) {
    ShellBoxes boxes;
    boxes.askYesNo = [this, owner](const QString& text, const QString& title) {
        return AskYesNo(text, title, owner);
    };
    boxes.tell = [this, owner](const QString& text, const QString& title, bool information) {
        ShowMessage(text, vb::vbOKOnly | (information ? vb::vbInformation : 0), title, owner);
    };
    return boxes;
}
