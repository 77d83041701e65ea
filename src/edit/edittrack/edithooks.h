// The two places where the Edit Track window meets the desktop outside its
// own controls: the open-file dialog and opening a picture with its program.
// Each goes through a replaceable function, so that tests can stand in for
// them. (Its message boxes go through its host.)
#pragma once

#include <functional>
#include <QString>

class QWidget;

namespace EditHooks {

using FileDialogHandler =
    std::function<QString(QWidget* owner, const QString& filter, const QString& title, int flags)>;
using OpenHandler = std::function<bool(const QString& path)>;

// The open-file dialog (ShowOpenFileDialog): the chosen path, "" when cancelled.
QString OpenFileDialog(QWidget* owner, const QString& filter, const QString& title, int flags);
// Opens a file with the program the desktop associates with it.
bool OpenDocument(const QString& path);

// Each returns the previous handler; an empty one restores the default.
FileDialogHandler SetFileDialogHandler(FileDialogHandler handler);
OpenHandler SetOpenHandler(OpenHandler handler);

} // namespace EditHooks
