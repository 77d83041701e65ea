/*
 * Shows a small modal dialog for choosing a catalogue file and reports the chosen name. The
 * constructor makes the controls and then runs Form_Load, which places, skins, fills and
 * translates the dialog. OK, or Enter in the list, stores the name, emits Answered and unloads;
 * Cancel and Escape unload without an answer.
 */
#include "opencataloguedialog.h"

#include "appglobals.h"
#include "button/tavbutton.h"
#include "cataloguefiles.h"
#include "dialogparts.h"
#include "forms.h"
#include "gradcontainer/ucgradcontainer.h"
#include "lookvalues.h"
#include "skin.h"
#include "translate.h"
#include "windowhelpers.h"

#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>

Form16::Form16(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form16"));
    setWindowTitle(QStringLiteral("Open Database"));
    setModal(true);
    setFixedSize(360, 112);

    ucGradContainer1 = DialogParts::Background(this);

    Label1 = new QLabel(ucGradContainer1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setTextFormat(Qt::PlainText); // captions may come from language files
    Label1->setText(QStringLiteral("Select Database:"));
    Label1->setGeometry(14, 12, 332, 18);

    // A drop-down list: only a listed name can be chosen.
    Combo1 = new QComboBox(ucGradContainer1);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setEditable(false);
    Combo1->setGeometry(14, 34, 332, 24);
    Combo1->installEventFilter(this);

    cmdOK = DialogParts::Button(ucGradContainer1, "cmdOK", QStringLiteral("OK"), QRect(166, 72, 86, 26));
    cmdCancel =
        DialogParts::Button(ucGradContainer1, "cmdCancel", QStringLiteral("Cancel"), QRect(260, 72, 86, 26));
    connect(cmdOK, &TavButton::Click, this, &Form16::cmdOK_Click);
    connect(cmdCancel, &TavButton::Click, this, &Form16::cmdCancel_Click);

    // Has to come last: filling the list uses Combo1, which must exist by then.
    Form_Load();
}

void Form16::Form_Load() {
    CenterForm(this);
    ApplySkinToForm(this, CurrentSkin);
    FillDatabaseList();
    TranslateForm(this, Current_Language);
}

void Form16::FillDatabaseList() {
    // Hidden files count too; "*.mmf" matches any letter case, as the
    // catalogues were named on a file system without case.
    QDir folder(DatabasesFolder());
    // entryList gives names without their folder, so the answer is a bare file name.
    Combo1->addItems(folder.entryList({QStringLiteral("*.mmf")}, QDir::Files | QDir::Hidden | QDir::System,
                                      QDir::Name | QDir::IgnoreCase));
    if (Combo1->count() > 0) Combo1->setCurrentIndex(0);
}

void Form16::Form_Activate() {
    Combo1->setFocus(Qt::OtherFocusReason);
}

void Form16::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Form_Activate();
}

// Sees the key before the combo box does, and returning true keeps it from going further.
// Key_Enter is the one on the keypad.
bool Form16::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Combo1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            cmdOK_Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Escape is taken before QDialog gets it, whose own handling would only hide the dialog and not
// unload it.
void Form16::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        cmdCancel_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

// The answer is stored before the signal, so a slot may already read Answer(). Unload comes last
// because the dialog may be gone after it.
void Form16::cmdOK_Click() {
    answer_ = Combo1->currentText();
    emit Answered(*answer_);
    Unload();
}

void Form16::cmdCancel_Click() {
    Unload();
}

// Forms is asked to unload only when it holds this very instance under the name; otherwise the
// call would hit another dialog, so this one just closes.
void Form16::Unload() {
    if (Forms::Loaded(objectName()) == this)
        Forms::Unload(objectName());
    else
        close();
}
