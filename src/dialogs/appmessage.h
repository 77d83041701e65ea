// The program's message boxes, with the flags and answers of the design
// (vbYesNo, vbQuestion, vbYes, ...).
//
// Unattended runs: when the environment variable CANTORRA_AUTO_ANSWER is
// set, no box is shown. The title and text are written to standard error as
// one line "MsgBox: <title>: <text>" and the box is answered at once: "no"
// answers No (or Cancel), anything else answers Yes (or OK). Tests also
// replace the handler directly.
#pragma once

#include <functional>
#include <QString>

class QWidget;

namespace vb {
// Buttons.
constexpr int vbOKOnly = 0;
constexpr int vbOKCancel = 1;
constexpr int vbYesNoCancel = 3;
constexpr int vbYesNo = 4;
// Icons.
constexpr int vbCritical = 16;
constexpr int vbQuestion = 32;
constexpr int vbExclamation = 48;
constexpr int vbInformation = 64;
// Answers.
constexpr int vbOK = 1;
constexpr int vbCancel = 2;
constexpr int vbYes = 6;
constexpr int vbNo = 7;
} // namespace vb

struct MessageRequest {
    QWidget* parent = nullptr;
    QString text;
    int flags = 0;
    QString title;
};

namespace AppMessage {

using Handler = std::function<int(const MessageRequest&)>;

// Shows the box (modal) and returns the answer. An empty title gives the
// application title.
int MsgBox(const QString& text, int flags = vb::vbOKOnly, const QString& title = QString(),
           QWidget* parent = nullptr);

// Replaces how boxes are answered; an empty handler restores the default.
// Returns the previous one.
Handler SetHandler(Handler handler);

} // namespace AppMessage
