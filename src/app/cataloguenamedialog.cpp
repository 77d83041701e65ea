/*
 * Builds the small modal window that asks for a catalogue name and hands the typed text back. Key
 * presses in the text box reach eventFilter first, which turns them into character codes for
 * Text1_KeyPress; Enter there acts as a click on whichever confirm button is showing. Both confirm
 * buttons go through Confirm, which checks the whole name, stores it and emits Answered before
 * Unload takes the window away. Cancel and Escape go straight to Unload, so no answer is stored.
 */
#include "cataloguenamedialog.h"

#include "appglobals.h"
#include "appmessage.h"
#include "button/tavbutton.h"
#include "dialogparts.h"
#include "forms.h"
#include "gradcontainer/ucgradcontainer.h"
#include "lookvalues.h"
#include "pathhelpers.h"
#include "skin.h"
#include "translate.h"
#include "windowhelpers.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

Form13::Form13(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form13"));
    setWindowTitle(QStringLiteral("Save Database As"));
    setModal(true);
    setFixedSize(360, 112);

    ucGradContainer1 = DialogParts::Background(this);

    Label2 = new QLabel(ucGradContainer1);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setTextFormat(Qt::PlainText); // captions may come from language files
    Label2->setText(QStringLiteral("Database Name:"));
    Label2->setGeometry(14, 12, 332, 18);

    Text1 = new QLineEdit(ucGradContainer1);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(14, 34, 332, 24);
    Text1->installEventFilter(this);

    TavButton1 =
        DialogParts::Button(ucGradContainer1, "TavButton1", QStringLiteral("Save"), QRect(166, 72, 86, 26));
    TavButton2 =
        DialogParts::Button(ucGradContainer1, "TavButton2", QStringLiteral("Cancel"), QRect(260, 72, 86, 26));
    TavButton3 =
        DialogParts::Button(ucGradContainer1, "TavButton3", QStringLiteral("OK"), QRect(72, 72, 86, 26));
    TavButton3->setVisible(false);
    connect(TavButton1, &TavButton::Click, this, &Form13::TavButton1_Click);
    connect(TavButton2, &TavButton::Click, this, &Form13::TavButton2_Click);
    connect(TavButton3, &TavButton::Click, this, &Form13::TavButton3_Click);

    // Must stay last: it moves, skins and translates the controls created above.
    Form_Load();
}

void Form13::Form_Load() {
    CenterForm(this);
    ApplySkinToForm(this, CurrentSkin);
    // "OK" takes the place of "Save": only one of them is ever shown.
    TavButton3->move(TavButton1->x(), TavButton3->y());
    TranslateForm(this, Current_Language);
}

// The visibility of TavButton3 is the only record of the mode; Text1_KeyPress reads it to choose
// the button for Enter.
void Form13::SetNewDatabaseMode() {
    TavButton1->setVisible(false);
    TavButton3->setVisible(true);
    setWindowTitle(QStringLiteral("New Database"));
}

void Form13::Form_Activate() {
    Text1->setFocus(Qt::OtherFocusReason);
}

void Form13::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Form_Activate();
}

void Form13::Text1_KeyPress(int& KeyAscii) {
    if (KeyAscii == 13) {
        KeyAscii = 0;
        // isVisibleTo ignores whether the dialog itself is on screen, so the test depends on the
        // mode alone.
        if (TavButton3->isVisibleTo(this))
            TavButton3_Click();
        else
            TavButton1_Click();
        return;
    }
    KeyAscii = IsValidFileNameChar(KeyAscii);
}

bool Form13::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Text1) {
        if (event->type() == QEvent::FocusIn) {
            // After the box's own focus handling, which may place the cursor.
            QTimer::singleShot(0, Text1, &QLineEdit::selectAll);
        } else if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            // Stays -1 for keys that yield no single character, such as the arrows; these skip the
            // filter and reach the box unchanged.
            int code = -1;
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
                code = 13;
            else if (key->text().size() == 1)
                code = key->text().at(0).unicode();
            if (code >= 0) {
                Text1_KeyPress(code);
                // A code set to 0 means the key is used up or refused, so the box never receives
                // it. Any other changed code is not written back to the event.
                if (code == 0) return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Escape is caught here because QDialog would only reject and hide the dialog, bypassing Unload.
void Form13::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        TavButton2_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Two dots in a row are refused anywhere: "a.b" passes, "a..b" does not. An empty name passes.
bool Form13::IsValidDatabaseName(const QString& name) {
    if (name.contains(QLatin1String(".."))) return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\')) return false;
        if (c.category() == QChar::Other_Control) return false;
    }
    return true;
}

bool Form13::Confirm() {
    const QString name = Text1->text();
    // Pasted text passes the key filter, so the whole name is checked here.
    if (!name.trimmed().isEmpty() && !IsValidDatabaseName(name)) {
        AppMessage::MsgBox(QStringLiteral("The database name can't contain \\ / .. or control characters. "
                                          "Please, type another name."),
                           vb::vbOKOnly | vb::vbExclamation, QString(), this);
        Text1->setFocus(Qt::OtherFocusReason);
        Text1->selectAll();
        return false;
    }
    // Stored before the signal, so a slot that calls Answer() already sees the name. It goes out
    // untrimmed, and a blank one gets this far too.
    answer_ = name;
    emit Answered(name);
    return true;
}

void Form13::TavButton1_Click() {
    if (Confirm()) Unload();
}

void Form13::TavButton3_Click() {
    if (Confirm()) Unload();
}

void Form13::TavButton2_Click() {
    Unload();
}

void Form13::Unload() {
    // Unloads by name only when the registered form is this very instance; otherwise another
    // Form13 could be unloaded in its place.
    if (Forms::Loaded(objectName()) == this)
        Forms::Unload(objectName());
    else
        close();
}
