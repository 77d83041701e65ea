#include "common/controlmessage.h"

#include <QDebug>

namespace ControlMessage {

namespace {

Handler& Current() {
    static Handler handler;
    return handler;
}

} // namespace

void Show(QWidget* parent, const QString& text, const QString& title, Icon icon) {
    // The program installs its message boxes at start-up; a control used without them (a test of
    // the control alone) has no box of its own to show, so the message is only logged.
    if (Current())
        Current()(parent, text, title, icon);
    else
        qWarning().noquote() << title + QStringLiteral(": ") + text;
}

Handler SetHandler(Handler handler) {
    Handler old = Current();
    Current() = std::move(handler);
    return old;
}

} // namespace ControlMessage
