#include "appmessage.h"

#include "appinfo.h"
#include "windowhelpers.h"

#include <cstdio>
#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>

namespace {

AppMessage::Handler& handler() {
    static AppMessage::Handler h;
    return h;
}

int buttonsOf(int flags) {
    return flags & 7;
}

int autoAnswer(const MessageRequest& r, const QByteArray& answer) {
    std::fprintf(stderr, "MsgBox: %s: %s\n", r.title.toLocal8Bit().constData(),
                 r.text.toLocal8Bit().constData());
    std::fflush(stderr);
    const bool no = answer.trimmed().toLower() == "no";
    switch (buttonsOf(r.flags)) {
    case vb::vbYesNo:
    case vb::vbYesNoCancel:
        return no ? vb::vbNo : vb::vbYes;
    case vb::vbOKCancel:
        return no ? vb::vbCancel : vb::vbOK;
    default:
        return vb::vbOK;
    }
}

// Keeps the box at least as wide as its title bar needs. A box with a short text is sized to the
// text and its buttons, and the title bar then cut the program's name; a spacer keeps the box as
// wide as its title, since the box sets its own fixed size from its layout. Called last: setting
// the icon or the buttons lays the box out anew and drops what was added to its layout.
void fitTitleBar(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid) return;
    grid->addItem(
        new QSpacerItem(TitleBarWidth(box.windowTitle()), 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
        grid->rowCount(), 0, 1, grid->columnCount());
}

int showBox(const MessageRequest& r) {
    QMessageBox box(r.parent);
    box.setTextFormat(Qt::PlainText);
    box.setWindowTitle(r.title);
    box.setText(r.text);
    switch (r.flags & 0x70) {
    case vb::vbCritical:
        box.setIcon(QMessageBox::Critical);
        break;
    case vb::vbQuestion:
        box.setIcon(QMessageBox::Question);
        break;
    case vb::vbExclamation:
        box.setIcon(QMessageBox::Warning);
        break;
    case vb::vbInformation:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        break;
    }
    switch (buttonsOf(r.flags)) {
    case vb::vbYesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case vb::vbYesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    case vb::vbOKCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    default:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    }
    fitTitleBar(box);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return vb::vbYes;
    case QMessageBox::No:
        return vb::vbNo;
    case QMessageBox::Cancel:
        return vb::vbCancel;
    default:
        return buttonsOf(r.flags) == vb::vbYesNo ? vb::vbNo : vb::vbOK;
    }
}

} // namespace

namespace AppMessage {

int MsgBox(const QString& text, int flags, const QString& title, QWidget* parent) {
    MessageRequest r{parent, text, flags, title.isEmpty() ? AppInfo::Title() : title};
    if (handler()) return handler()(r);
    if (qEnvironmentVariableIsSet("CANTORRA_AUTO_ANSWER"))
        return autoAnswer(r, qgetenv("CANTORRA_AUTO_ANSWER"));
    return showBox(r);
}

Handler SetHandler(Handler h) {
    Handler old = handler();
    handler() = std::move(h);
    return old;
}

} // namespace AppMessage
