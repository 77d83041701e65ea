/*
 * Builds and keeps the single progress window. Instance() creates it on demand and runs Form_Load,
 * Unload deletes it, and a guarded pointer tells whether it exists. Cancel and Escape only set a
 * flag; the window stays up until the running operation reads the flag and ends.
 */
#include "progresswindow.h"

#include "button/tavbutton.h"
#include "common/olecolor.h"
#include "dialogparts.h"
#include "formhooks.h"
#include "gradcontainer/ucgradcontainer.h"
#include "progressbar/rozadbar.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPointer>

namespace {

QPointer<Form14>& Loaded() {
    // QPointer turns null by itself when the window is deleted, so Unload needs no reset and the
    // next Instance() builds a new one.
    static QPointer<Form14> form;
    return form;
}

} // namespace

Form14* Form14::Instance() {
    if (!Loaded()) {
        Loaded() = new Form14();
        Loaded()->Form_Load();
    }
    return Loaded();
}

bool Form14::IsLoaded() {
    return !Loaded().isNull();
}

void Form14::Unload() {
    // Deleting a null pointer does nothing, so a second Unload is harmless.
    delete Loaded().data();
}

// A window of its own (no owner), without a caption bar.
Form14::Form14() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("Form14"));
    setFixedSize(361, 96);

    ucGradContainer1 = new ucGradContainer(this);
    ucGradContainer1->setObjectName(QStringLiteral("ucGradContainer1"));
    ucGradContainer1->setGeometry(rect());
    ucGradContainer1->setCaption(QString());
    ucGradContainer1->setHeaderHeight(1);
    ucGradContainer1->setBackColor1(0x404040);
    ucGradContainer1->setBackColor2(0xE0E0E0);

    Label1 = new QLabel(ucGradContainer1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setTextFormat(Qt::PlainText);
    Label1->setGeometry(16, 10, 329, 20);
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);

    Label2 = new QLabel(ucGradContainer1);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setTextFormat(Qt::PlainText);
    Label2->setGeometry(16, 36, 329, 18);

    RozadBar1 = new RozadBar(ucGradContainer1);
    RozadBar1->setObjectName(QStringLiteral("RozadBar1"));
    RozadBar1->setColor(0xC0C0C0);
    RozadBar1->setGeometry(16, 62, 329, 17);
}

void Form14::Form_Load() {
    FormHooks::CenterForm(this);
    FormHooks::ApplySkinToForm(this);
    // Read after the skin is applied, so the gradient starts from the palette as it stands then,
    // in place of the constructor's colour.
    ucGradContainer1->setBackColor1(OleColors::FromQColor(palette().color(backgroundRole())));
}

void Form14::ShowCancel() {
    // A second call, as from a run inside another, keeps the existing button and its connection.
    if (Command1) return;
    setFixedSize(361, 128);
    // The container must grow with the window: the button reaches down to 92 + 26 = 118, past the
    // old height of 96, and would be cut off.
    ucGradContainer1->setGeometry(rect());
    Command1 =
        DialogParts::Button(ucGradContainer1, "Command1", QStringLiteral("Cancel"), QRect(255, 92, 90, 26));
    connect(Command1, &TavButton::Click, this, [this] { cancelled_ = true; });
    // A child added to a window already on screen stays hidden until it is shown.
    Command1->show();
    FormHooks::CenterForm(this);
}

void Form14::keyPressEvent(QKeyEvent* event) {
    // Escape is the Cancel of a window that has one.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && Command1) {
        cancelled_ = true;
        return;
    }
    QWidget::keyPressEvent(event);
}
