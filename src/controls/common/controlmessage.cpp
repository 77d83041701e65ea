#include "common/controlmessage.h"

#include <QMessageBox>

namespace ControlMessage {

namespace {

void ShowBox(QWidget* parent, const QString& text, const QString& title, Icon icon) {
    QMessageBox::Icon qicon = QMessageBox::Information;
    if (icon == Icon::Warning) qicon = QMessageBox::Warning;
    if (icon == Icon::Critical) qicon = QMessageBox::Critical;
    if (icon == Icon::None) qicon = QMessageBox::NoIcon;
    QMessageBox box(qicon, title, text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

Handler& Current() {
    static Handler handler;
    return handler;
}

} // namespace

void Show(QWidget* parent, const QString& text, const QString& title, Icon icon) {
    if (Current())
        Current()(parent, text, title, icon);
    else
        ShowBox(parent, text, title, icon);
}

Handler SetHandler(Handler handler) {
    Handler old = Current();
    Current() = std::move(handler);
    return old;
}

} // namespace ControlMessage
