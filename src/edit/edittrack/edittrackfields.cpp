// The Edit Track window: pick lists, and how the field boxes behave while the
// user types (colour of the focused box, Enter to the next field, dates).
#include "edittrackwindow.h"

#include "controls.h"
#include "datecheck.h"
#include "datetexts.h"
#include "edittrackhost.h"
#include "skin.h"

#include <QDate>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTimer>

namespace {

constexpr std::uint32_t kFocusText = 0xFF0000; // blue
// The pickers' KeyPress and the boxes' handlers share this code; eventFilter translates Qt's key
// into it.
constexpr int kEnter = 13;

void selectAll(QWidget* box) {
    if (auto* line = qobject_cast<QLineEdit*>(box))
        line->selectAll();
    else if (auto* multi = qobject_cast<QPlainTextEdit*>(box))
        multi->selectAll();
}

// Moves the focus when the target can take it; any other target is passed over.
void focusTo(QWidget* target) {
    // When the target is hidden, disabled or takes no focus, the focus stays where it is; no
    // further target is looked for.
    if (target && target->isVisible() && target->isEnabled() &&
        (target->focusPolicy() != Qt::NoFocus || target->focusProxy()))
        target->setFocus(Qt::OtherFocusReason);
}

} // namespace

void Form3::takeChoice(PickHolder& holder, const eCombobox* picker) {
    holder.text = picker->text();
    holder.ListIndex = picker->ListIndex();
}

// Ties each picker to its holder and, except for eCombobox1, to a Text1 box. Click copies the pick
// to the holder first and then to the box, and Enter moves the focus on. Text1 thus carries the
// values chosen in the pickers.
void Form3::connectPickers() {
    connect(eCombobox4, &eCombobox::Click, this, [this] {
        takeChoice(Combo4, eCombobox4);
        SetBoxText(Text1[1], Combo4.text);
    });
    connect(eCombobox4, &eCombobox::KeyPress, this, [this](int& key) {
        if (key == kEnter) focusTo(eCombobox5);
    });
    connect(eCombobox5, &eCombobox::Click, this, [this] {
        takeChoice(Combo5, eCombobox5);
        SetBoxText(Text1[2], Combo5.text);
    });
    // Typing updates the text alone; the holder's ListIndex stays as it was.
    connect(eCombobox5, &eCombobox::Change, this, [this] {
        Combo5.text = eCombobox5->text();
        SetBoxText(Text1[2], Combo5.text);
    });
    connect(eCombobox5, &eCombobox::KeyPress, this, [this](int& key) {
        if (key == kEnter) focusTo(Text1[3]);
    });
    connect(eCombobox3, &eCombobox::Click, this, [this] {
        takeChoice(Combo3, eCombobox3);
        SetBoxText(Text1[4], Combo3.text);
    });
    // The key comes by reference, so the 0 set here goes back to the picker in place of the typed
    // character.
    connect(eCombobox3, &eCombobox::KeyPress, this, [this](int& key) {
        // The genre is chosen from the list only.
        if (key == kEnter)
            focusTo(Text1[6]);
        else
            key = 0;
    });
    connect(eCombobox6, &eCombobox::Click, this, [this] {
        takeChoice(Combo6, eCombobox6);
        SetBoxText(Text1[5], eCombobox6->text());
    });
    connect(eCombobox6, &eCombobox::KeyPress, this, [this](int& key) {
        if (key == kEnter) focusTo(Text1[7]);
    });
    connect(eCombobox2, &eCombobox::Click, this, [this] {
        takeChoice(Combo2, eCombobox2);
        SetBoxText(Text1[12], Combo2.text);
    });
    connect(eCombobox2, &eCombobox::Change, this, [this] {
        // A rating typed as the list holds it is chosen: the save takes what the box shows.
        const QString typed = eCombobox2->text().trimmed();
        // The match is exact, letter case included. A half-typed rating stops here and leaves the
        // holder and Text1[12] as they were.
        if (!Combo2.items.contains(typed)) return;
        takeChoice(Combo2, eCombobox2);
        SetBoxText(Text1[12], typed);
    });
    connect(eCombobox2, &eCombobox::KeyPress, this, [this](int& key) {
        if (key == kEnter) focusTo(Text1[15]);
    });
    connect(eCombobox1, &eCombobox::Click, this, [this] { takeChoice(Combo1, eCombobox1); });
}

// Writes the holder's text into the box again when one of these two pickers loses the focus; other
// pickers need nothing here.
void Form3::pickerLostFocus(eCombobox* picker) {
    if (picker == eCombobox4)
        SetBoxText(Text1[1], Combo4.text);
    else if (picker == eCombobox6)
        SetBoxText(Text1[5], Combo6.text);
}

// Watches the picture and the field boxes and calls the handler for the group and index of the
// box. Each path ends in the base class's filter, so these handlers run in addition to the box's
// own handling of the event.
bool Form3::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Image2) {
        // A click counts on release, with the left button and the pointer still over the picture,
        // so dragging off it cancels the click.
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
            Image2->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint()))
            Image2_Click();
        return QDialog::eventFilter(watched, event);
    }
    auto* box = qobject_cast<QWidget*>(watched);
    // indexOf gives -1 for a widget outside the list, so the tests for >= 0 below let just the
    // matching group react.
    const int i1 = int(Text1.indexOf(box));
    const int i2 = int(Text2.indexOf(qobject_cast<QLineEdit*>(box)));
    const int i3 = int(Text3.indexOf(box));
    switch (event->type()) {
    case QEvent::FocusIn:
        if (i1 >= 0) Text1_GotFocus(i1);
        if (i2 >= 0) Text2_GotFocus(i2);
        if (i3 >= 0) Text3_GotFocus(i3);
        break;
    case QEvent::FocusOut:
        if (i1 >= 0) Text1_LostFocus(i1);
        if (i3 == 3 || i3 == 4) {
            // The date check may show a message: not from inside the focus change.
            ClearFontColorFromText3();
            // The timer is bound to this window and lapses if the window is destroyed first;
            // isVisible() also skips the check once the window is closed, so no message follows
            // it.
            QTimer::singleShot(0, this, [this, i3] {
                if (isVisible()) checkArtistDate(i3);
            });
        } else if (i3 >= 0) {
            Text3_LostFocus(i3);
        }
        break;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // The main Return key and the keypad's Enter count alike.
        if (key != Qt::Key_Return && key != Qt::Key_Enter) break;
        // The box still takes the key (a new line in a box of several lines).
        if (i1 >= 0) Text1_KeyPress(i1, kEnter);
        if (i3 >= 0) Text3_KeyPress(i3, kEnter);
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void Form3::ClearFontColorFromText1() {
    for (QWidget* box : Text1)
        SetForeColor(box, 0);
}

void Form3::ClearFontColorFromText3() {
    for (QWidget* box : Text3)
        SetForeColor(box, 0);
}

void Form3::Text1_GotFocus(int Index) {
    // Selecting the text lets typing replace it; box 13 is left out and keeps its cursor and
    // selection.
    if (Index != 13) selectAll(Text1[Index]);
    // All boxes are cleared before this one is coloured, so one box at most is blue.
    ClearFontColorFromText1();
    SetForeColor(Text1[Index], kFocusText);
}

void Form3::Text1_LostFocus(int) {
    ClearFontColorFromText1();
}

// Moves the focus on after Enter, partly by way of the pickers. From box 0 it goes to eCombobox4,
// eCombobox5, box 3, eCombobox3, box 6, eCombobox6 and box 7; from box 11 it goes through
// eCombobox2 to box 15. A changed step here needs its counterpart in connectPickers changed too.
void Form3::Text1_KeyPress(int Index, int KeyAscii) {
    if (KeyAscii != kEnter) return;
    switch (Index) {
    case 0:
        focusTo(eCombobox4);
        break;
    case 3:
        focusTo(eCombobox3);
        break;
    case 5:
        focusTo(Text1[7]);
        break;
    case 6:
        focusTo(eCombobox6);
        break;
    case 11:
        focusTo(eCombobox2);
        break;
    default:
        // The remaining boxes go to the next index, as 1 to 2; the last box keeps the focus.
        if (Index + 1 < Text1.size()) focusTo(Text1[Index + 1]);
        break;
    }
}

void Form3::Text2_GotFocus(int Index) {
    Text2[Index]->selectAll();
}

void Form3::Text3_GotFocus(int Index) {
    // Boxes 7 and 8 keep their cursor and selection; the others are selected whole.
    if (Index != 7 && Index != 8) selectAll(Text3[Index]);
    ClearFontColorFromText3();
    SetForeColor(Text3[Index], kFocusText);
}

void Form3::Text3_LostFocus(int Index) {
    if (Index == 3 || Index == 4) checkArtistDate(Index);
    ClearFontColorFromText3();
}

// Checks one of the two date boxes, 3 or 4. An empty box passes, since the date is optional; a
// text that is no date is reported and then removed.
void Form3::checkArtistDate(int Index) {
    const QString text = BoxText(Text3[Index]);
    if (text.isEmpty() || IsDateText(text)) return;
    // The example is a day after the twelfth, so the order of day and month reads from it.
    const QString format = Host() ? Host()->DateFormat() : QStringLiteral("mm/dd/yyyy");
    // The three values go into a single arg() call, so a "%2" inside a label would not be replaced
    // in its turn.
    showMessage(QStringLiteral("Not Valid Date in Field [%1]. Type the date as %2, for example %3.")
                    .arg(Label3[Index]->text(), format, DateValueText(QDate(1960, 12, 31), format)),
                vb::vbCritical, QStringLiteral("Date"));
    // Clearing the box means the refused text cannot stay behind, and the next check finds it
    // empty and says nothing.
    SetBoxText(Text3[Index], QString());
}

// Box 0 skips to box 2, boxes 1 to 5 go to the next one, and from box 6 on Enter leaves the focus
// alone.
void Form3::Text3_KeyPress(int Index, int KeyAscii) {
    if (KeyAscii != kEnter) return;
    if (Index == 0)
        focusTo(Text3[2]);
    else if (Index >= 1 && Index <= 5)
        focusTo(Text3[Index + 1]);
}
