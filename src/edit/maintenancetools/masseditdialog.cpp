/*
 * Lets the user pick a column and type a value, and keeps the pair as the answer only when a
 * column is chosen and the value holds more than spaces. Typing switches the Update button through
 * updateEnabled, and the event filter turns Enter into a move between the fields or a press of
 * Update. Confirming by mouse or key ends in TavButton1_Click, which tests both conditions again
 * because the button's state follows the text alone.
 */
#include "masseditdialog.h"

#include "button/tavbutton.h"
#include "dao/dao.h"
#include "dialogparts.h"
#include "gradcontainer/ucgradcontainer.h"
#include "masseditor.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

namespace {

// Only the space character counts: "" and "   " are blank, a tab is not.
bool isBlank(const QString& text) {
    for (QChar c : text)
        if (c != QLatin1Char(' ')) return false;
    return true;
}

bool isEnter(QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

Form5::Form5(const QString& catalogue, QWidget* parent) : QDialog(parent) {
    using namespace DialogParts;
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QStringLiteral("Massive Edit"));
    setModal(true);
    setFixedSize(380, 124);

    ucGradContainer1 = Background(this);
    Label1 = Label(ucGradContainer1, "Label1", QStringLiteral("Field:"), QRect(14, 16, 84, 18));
    Combo2 = new QComboBox(ucGradContainer1);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    Combo2->setEditable(false);
    Combo2->setMaxVisibleItems(20);
    Combo2->setGeometry(104, 12, 262, 26);
    Label2 = Label(ucGradContainer1, "Label2", QStringLiteral("New Value:"), QRect(14, 52, 84, 18));
    Text1 = new QLineEdit(ucGradContainer1);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(104, 48, 262, 26);
    TavButton1 = Button(ucGradContainer1, "TavButton1", QStringLiteral("Update"), QRect(186, 86, 86, 26));
    TavButton2 = Button(ucGradContainer1, "TavButton2", QStringLiteral("Cancel"), QRect(280, 86, 86, 26));
    // textChanged fires only on a change, so the state for the empty box is set here.
    TavButton1->setEnabled(false);
    TavButton1->setDisplayAsDefault(true); // Enter in the value box presses it
    connect(TavButton1, &TavButton::Click, this, &Form5::TavButton1_Click);
    connect(TavButton2, &TavButton::Click, this, &Form5::TavButton2_Click);
    connect(Text1, &QLineEdit::textChanged, this, [this] { updateEnabled(); });
    Combo2->installEventFilter(this);
    Text1->installEventFilter(this);
    TavButton1->installEventFilter(this);

    try {
        auto db = dao::DBEngine::OpenDatabase(catalogue);
        Combo2->addItems(MassEditor::OfferedColumns(*db));
    } catch (const dao::DaoError&) {
        // No catalogue: an empty list, and Update stays without a column.
    }
    // Adding items to an empty combo box selects the first one; this undoes it, so the column is a
    // deliberate choice.
    Combo2->setCurrentIndex(-1);

    Dress(this);
}

void Form5::updateEnabled() {
    TavButton1->setEnabled(!isBlank(Text1->text()));
}

void Form5::Form_Activate() {
    Text1->setFocus();
}

void Form5::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The zero timer sets the focus once the show event has been handled.
    QTimer::singleShot(0, this, [this] { Form_Activate(); });
}

bool Form5::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Combo2 && isEnter(event)) {
        Text1->setFocus();
        return true;
    }
    if (watched == Text1 && isEnter(event)) {
        // Enter confirms a value as Update does; without a column it leads to the field list.
        if (Combo2->currentIndex() < 0)
            Combo2->setFocus();
        else if (TavButton1->isEnabled())
            TavButton1_Click();
        // Enter is consumed even when Update is disabled, so it goes no further.
        return true;
    }
    if (watched == Text1 && event->type() == QEvent::FocusIn) {
        // The filter sees FocusIn before the line edit does, so the selection waits until the edit
        // has handled it.
        QTimer::singleShot(0, Text1, [this] { Text1->selectAll(); });
    }
    if (watched == TavButton1 && isEnter(event) && TavButton1->isEnabled()) {
        TavButton1_Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void Form5::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        TavButton2_Click();
        return;
    }
    // Enter is the fields' own; it never confirms the dialog by itself.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;
    QDialog::keyPressEvent(event);
}

void Form5::TavButton1_Click() {
    // With text but no column the button is enabled, yet a click ends here and the dialog stays
    // open.
    if (isBlank(Text1->text()) || Combo2->currentIndex() < 0) return;
    // Stored before accept(), so the answer is there when the dialog closes.
    answer_ = MassEditChoice{Combo2->currentText(), Text1->text()};
    accept();
}

void Form5::TavButton2_Click() {
    reject();
}
