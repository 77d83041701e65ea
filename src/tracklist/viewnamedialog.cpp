/*
 * Builds the small window that asks for a name and passes the reply on as a signal and a stored
 * answer. Key presses reach Text1_KeyPress through the event filter, and edited text goes through
 * the textEdited handler; both ask IsValidFileNameChar. Enter and OK end in TavButton1_Click,
 * Escape and Cancel in TavButton2_Click, and both finish with Unload.
 */
#include "viewnamedialog.h"

#include "button/tavbutton.h"
#include "dialogparts.h"
#include "forms.h"
#include "lookvalues.h"
#include "pathhelpers.h"
#include "skin.h"
#include "translate.h"
#include "windowhelpers.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

Form11::Form11(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form11"));
    setWindowTitle(QStringLiteral("Save Current View As"));
    setModal(true);
    setFixedSize(340, 104);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setTextFormat(Qt::PlainText);
    Label1->setText(QStringLiteral("View Name:"));
    Label1->setGeometry(12, 10, 316, 18);

    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(12, 32, 316, 24);
    // The filter sees a key before the line edit does, so a refused character never appears.
    Text1->installEventFilter(this);
    // Pasted text goes through the same filter as typed keys.
    connect(Text1, &QLineEdit::textEdited, this, [this](const QString& text) {
        QString kept;
        for (const QChar c : text)
            if (c.unicode() > 0xFF || IsValidFileNameChar(c.unicode()) != 0) kept += c;
        if (kept != text) {
            // Pasting "a:b" into an empty box leaves the cursor at 3; one character is dropped, so
            // it goes to 2. setText() does not emit textEdited, so this handler is not entered
            // again.
            const int cursor = Text1->cursorPosition() - int(text.size() - kept.size());
            Text1->setText(kept);
            Text1->setCursorPosition(qMax(0, cursor));
        }
    });

    TavButton1 = DialogParts::Button(this, "TavButton1", QStringLiteral("OK"), QRect(150, 66, 84, 26),
                                     DialogParts::kOwnStyle);
    TavButton2 = DialogParts::Button(this, "TavButton2", QStringLiteral("Cancel"), QRect(244, 66, 84, 26),
                                     DialogParts::kOwnStyle);
    connect(TavButton1, &TavButton::Click, this, &Form11::TavButton1_Click);
    connect(TavButton2, &TavButton::Click, this, &Form11::TavButton2_Click);

    DialogParts::Dress(this, /*fonts=*/false);
}

void Form11::Text1_KeyPress(int& KeyAscii) {
    if (KeyAscii == 13) {
        // Zero makes the event filter swallow the key, so Enter does not also reach the dialog's
        // default handling.
        KeyAscii = 0;
        TavButton1_Click();
        return;
    }
    KeyAscii = IsValidFileNameChar(KeyAscii);
}

bool Form11::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Text1 && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Keys that give no single character, such as the arrows, stay at -1 and are passed on
        // unchecked.
        int code = -1;
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            code = 13;
        else if (key->text().size() == 1)
            code = key->text().at(0).unicode();
        if (code >= 0) {
            Text1_KeyPress(code);
            if (code == 0) return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Form11::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        TavButton2_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void Form11::TavButton1_Click() {
    // The answer is stored before the signal, so a slot can already read it through Answer().
    answer_ = Text1->text();
    emit Answered(*answer_);
    Unload();
}

void Form11::TavButton2_Click() {
    Unload();
}

void Form11::Unload() {
    // Forms is asked to unload by name only when the form it holds under that name is this one;
    // another instance just closes itself.
    if (Forms::Loaded(objectName()) == this)
        Forms::Unload(objectName());
    else
        close();
}
