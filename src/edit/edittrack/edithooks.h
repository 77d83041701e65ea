// The few places where the Edit Track window meets the user or the desktop
// outside its own controls: message boxes, the open-file dialog and opening
// a picture with its program. Each goes through a replaceable function, so
// that tests (and the main window, which routes message boxes through its
// own) can stand in for them.
#pragma once

#include <functional>
#include <QString>

class QWidget;

namespace EditHooks {

// Message box flags and the answer, as the program's message boxes take them.
constexpr int vbOKOnly = 0;
constexpr int vbYesNoCancel = 3;
constexpr int vbCritical = 16;
constexpr int vbQuestion = 32;
constexpr int vbInformation = 64;
constexpr int vbOK = 1;
constexpr int vbCancel = 2;
constexpr int vbYes = 6;
constexpr int vbNo = 7;

using MessageHandler =
    std::function<int(QWidget* parent, const QString& text, int flags, const QString& title)>;
using FileDialogHandler =
    std::function<QString(QWidget* owner, const QString& filter, const QString& title, int flags)>;
using OpenHandler = std::function<bool(const QString& path)>;

// Shows a modal box; an empty title gives the program's title.
int MsgBox(QWidget* parent, const QString& text, int flags = vbOKOnly, const QString& title = QString());
// The open-file dialog (ShowOpenFileDialog): the chosen path, "" when cancelled.
QString OpenFileDialog(QWidget* owner, const QString& filter, const QString& title, int flags);
// Opens a file with the program the desktop associates with it.
bool OpenDocument(const QString& path);

// Each returns the previous handler; an empty one restores the default.
MessageHandler SetMessageHandler(MessageHandler handler);
FileDialogHandler SetFileDialogHandler(FileDialogHandler handler);
OpenHandler SetOpenHandler(OpenHandler handler);

} // namespace EditHooks
