#include "edithooks.h"

#include "documents.h"
#include "windowhelpers.h"

#include <QMessageBox>

namespace EditHooks {

namespace {

const QString kTitle = QStringLiteral("Cantorra Database");

MessageHandler& messages() {
    static MessageHandler handler;
    return handler;
}
FileDialogHandler& dialogs() {
    static FileDialogHandler handler;
    return handler;
}
OpenHandler& openers() {
    static OpenHandler handler;
    return handler;
}

int showBox(QWidget* parent, const QString& text, int flags, const QString& title) {
    QMessageBox box(parent);
    box.setWindowTitle(title);
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    const int icon = flags & 0x70;
    box.setIcon(icon == vbCritical      ? QMessageBox::Critical
                : icon == vbQuestion    ? QMessageBox::Question
                : icon == vbInformation ? QMessageBox::Information
                                        : QMessageBox::NoIcon);
    if ((flags & 7) == vbYesNoCancel) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setEscapeButton(QMessageBox::Cancel);
        FitTitleBar(box);
        const int answer = box.exec();
        return answer == QMessageBox::Yes ? vbYes : answer == QMessageBox::No ? vbNo : vbCancel;
    }
    box.setStandardButtons(QMessageBox::Ok);
    FitTitleBar(box);
    box.exec();
    return vbOK;
}

} // namespace

int MsgBox(QWidget* parent, const QString& text, int flags, const QString& title) {
    const QString shown = title.isEmpty() ? kTitle : title;
    return messages() ? messages()(parent, text, flags, shown) : showBox(parent, text, flags, shown);
}

QString OpenFileDialog(QWidget* owner, const QString& filter, const QString& title, int flags) {
    return dialogs() ? dialogs()(owner, filter, title, flags)
                     : ShowOpenFileDialog(owner, filter, title, flags);
}

bool OpenDocument(const QString& path) {
    return openers() ? openers()(path) : shell::OpenDocument(path);
}

MessageHandler SetMessageHandler(MessageHandler handler) {
    return std::exchange(messages(), std::move(handler));
}
FileDialogHandler SetFileDialogHandler(FileDialogHandler handler) {
    return std::exchange(dialogs(), std::move(handler));
}
OpenHandler SetOpenHandler(OpenHandler handler) {
    return std::exchange(openers(), std::move(handler));
}

} // namespace EditHooks
