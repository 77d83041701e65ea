/*
 * Sends the two desktop calls through one stored function each. While a handler is set it takes
 * the call; an empty one lets the real dialog or shell::OpenDocument run. The handlers are shared
 * by the whole program, so a caller should put back the one it was given.
 */
#include "edithooks.h"

#include "documents.h"
#include "openfiledialog.h"

namespace EditHooks {

namespace {

FileDialogHandler& dialogs() {
    static FileDialogHandler handler;
    return handler;
}
OpenHandler& openers() {
    static OpenHandler handler;
    return handler;
}

} // namespace

QString OpenFileDialog(QWidget* owner, const QString& filter, const QString& title, int flags) {
    return dialogs() ? dialogs()(owner, filter, title, flags)
                     : ShowOpenFileDialog(owner, filter, title, flags);
}

bool OpenDocument(const QString& path) {
    return openers() ? openers()(path) : shell::OpenDocument(path);
}

FileDialogHandler SetFileDialogHandler(FileDialogHandler handler) {
    return std::exchange(dialogs(), std::move(handler));
}
OpenHandler SetOpenHandler(OpenHandler handler) {
    return std::exchange(openers(), std::move(handler));
}

} // namespace EditHooks
