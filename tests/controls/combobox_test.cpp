#include "combobox/combocompletion.h"
#include "combobox/ecombobox.h"
#include "common/propertyrecord.h"
#include "messagecapture.h"
#include "windowhelpers.h"

#include <gtest/gtest.h>
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCursor>
#include <QLineEdit>
#include <QListView>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

TEST(ComboCompletion, FirstItemBeginningWithTheTypedText) {
    const QStringList items = {" ", "Abc", "abd", "Queen"};
    struct Case {
        QString typed;
        bool completed;
        QString text;
        int index, selStart, selLength;
    } cases[] = {
        // The letters typed stay as typed; only what is still to come is added.
        {"ab", true, "abc", 1, 2, 1},     {"AB", true, "ABc", 1, 2, 1},  {"abd", true, "abd", 2, 3, 0},
        {"quee", true, "queen", 3, 4, 1}, {"ABD", true, "ABD", 2, 3, 0}, {"QUEEN", true, "QUEEN", 3, 5, 0},
        {"x", false, "x", -1, 1, 0},      {" ", false, " ", 0, 1, 0}, // spaces only: never completed
    };
    for (const Case& c : cases) {
        const ComboCompletion::Result r = ComboCompletion::Complete(items, c.typed);
        EXPECT_EQ(r.Completed, c.completed) << c.typed.toStdString();
        EXPECT_EQ(r.Text, c.text);
        EXPECT_EQ(r.Index, c.index);
        EXPECT_EQ(r.SelStart, c.selStart);
        EXPECT_EQ(r.SelLength, c.selLength);
    }
    EXPECT_EQ(ComboCompletion::FindStringInList(items, "ABD", true), 2);
    EXPECT_EQ(ComboCompletion::FindStringInList(items, "ab", true), -1);
    EXPECT_TRUE(ComboCompletion::CanAdd(32766));
    EXPECT_FALSE(ComboCompletion::CanAdd(32767));
}

TEST(eCombobox, ItemLimitAndStyleDenials) {
    MessageCapture capture;
    eCombobox combo;
    for (int i = 0; i < ComboCompletion::MaxItems; ++i)
        combo.AddItem(QString::number(i));
    EXPECT_TRUE(capture.messages.isEmpty());
    combo.AddItem("one too many");
    EXPECT_EQ(combo.ListCount(), 32767);
    ASSERT_EQ(capture.messages.size(), 1);
    EXPECT_EQ(capture.messages[0].text, "Item limit reached.");
    EXPECT_EQ(capture.messages[0].title, "Overflow check");
    EXPECT_EQ(capture.messages[0].icon, ControlMessage::Icon::Warning);
    combo.Clear();
    EXPECT_EQ(combo.ListCount(), 0);

    // Style is fixed at run time.
    combo.setStyle(1);
    EXPECT_EQ(combo.Style(), 0);
    ASSERT_EQ(capture.messages.size(), 2);
    EXPECT_EQ(capture.messages[1].text, "Style property can only be set at design time.");
    EXPECT_EQ(capture.messages[1].title, "Denied");

    // A drop-down list (from its saved record) refuses a text.
    eCombobox list;
    list.ReadProperties(PropertyRecord::FromText("Style=1\n"));
    list.AddItem("Rock");
    EXPECT_EQ(list.text(), ""); // adding selects nothing
    list.setListIndex(0);
    list.setText("Jazz");
    EXPECT_EQ(list.text(), "Rock");
    ASSERT_EQ(capture.messages.size(), 3);
    EXPECT_EQ(capture.messages[2].text, "Property is cannot be set while the style is DropDownList");
    EXPECT_EQ(capture.messages[2].title, "Denied");
    EXPECT_EQ(capture.messages[2].icon, ControlMessage::Icon::Information);

    // Any other style adds nothing and says nothing.
    eCombobox odd;
    odd.ReadProperties(PropertyRecord::FromText("Style=2\n"));
    odd.AddItem("x");
    EXPECT_EQ(odd.ListCount(), 0);
    EXPECT_EQ(capture.messages.size(), 3);
}

TEST(eCombobox, ListIndexAndText) {
    MessageCapture capture;
    eCombobox combo;
    QSignalSpy clicks(&combo, &eCombobox::Click);
    combo.setText("typed");
    combo.AddItem("Pop");
    combo.AddItem("Rock");
    EXPECT_EQ(combo.text(), "typed"); // adding items does not replace the text
    EXPECT_EQ(combo.ListIndex(), -1);
    combo.setListIndex(1);
    EXPECT_EQ(combo.text(), "Rock");
    EXPECT_EQ(clicks.count(), 1);
    combo.setListIndex(40000); // too large for the box: nothing happens
    combo.setListIndex(2);
    EXPECT_EQ(combo.ListIndex(), 1);
    EXPECT_EQ(clicks.count(), 1);
    combo.setText("pop"); // the item equal to the text becomes the selection
    EXPECT_EQ(combo.ListIndex(), 0);
    EXPECT_TRUE(combo.FindString("  ro ", false, true));
    EXPECT_EQ(combo.ListIndex(), 1);
    EXPECT_FALSE(combo.FindString("jazz", false, false));
    EXPECT_EQ(combo.ListIndex(), -1);
    EXPECT_TRUE(capture.messages.isEmpty());
}

TEST(eCombobox, TypingCompletesAndKeysReachTheHolder) {
    eCombobox combo;
    combo.AddItem("Abc");
    combo.AddItem("abd");
    combo.setText(QString());
    auto* box = combo.findChild<QComboBox*>("cboUC");
    ASSERT_NE(box, nullptr);
    QLineEdit* edit = box->lineEdit();

    QTest::keyClicks(box, "ab");
    EXPECT_EQ(combo.text(), "abc");
    EXPECT_EQ(edit->selectedText(), "c");
    EXPECT_EQ(combo.ListIndex(), 0);

    // Backspace removes the completed tail and completes nothing.
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(combo.text(), "ab");
    EXPECT_EQ(combo.ListIndex(), -1);
    // A letter in other case than the item's stays as typed; the item is still the choice.
    QTest::keyClicks(box, "D");
    EXPECT_EQ(combo.text(), "abD");
    EXPECT_EQ(combo.ListIndex(), 1);

    // Text that begins no item stays as typed.
    combo.setText(QString());
    QTest::keyClicks(box, "xy");
    EXPECT_EQ(combo.text(), "xy");
    EXPECT_EQ(combo.ListIndex(), -1);

    // A holder's KeyDown handler that zeroes the code cancels the key.
    QObject::connect(&combo, &eCombobox::KeyDown, &combo, [](int& code, int& shift) {
        EXPECT_EQ(shift, 0);
        if (code == 'Z') code = 0;
    });
    int presses = 0, ups = 0;
    QObject::connect(&combo, &eCombobox::KeyPress, &combo, [&presses](int&) { ++presses; });
    QObject::connect(&combo, &eCombobox::KeyUp, &combo, [&ups](int&, int&) { ++ups; });
    QTest::keyClick(box, Qt::Key_Z);
    EXPECT_EQ(combo.text(), "xy");
    QTest::keyClick(box, Qt::Key_Q);
    EXPECT_EQ(combo.text(), "xyq");
    EXPECT_EQ(presses, 1); // only for the key that went through
    EXPECT_EQ(ups, 2);
}

TEST(eCombobox, ColoursFollowTheLook) {
    eCombobox combo;
    combo.setNormalBackColor(0x0000FF);
    combo.setFocusBackColor(0x00FF00);
    EXPECT_EQ(combo.ShownBackColor(), 0x0000FFu);
    EXPECT_EQ(combo.findChild<QComboBox*>("cboUC")->palette().color(QPalette::Base), QColor(255, 0, 0));
    combo.setEnabled(false);
    EXPECT_EQ(combo.ShownBackColor(), combo.DisabledBackColor());
    combo.setEnabled(true);
    EXPECT_EQ(combo.ShownBackColor(), 0x0000FFu);

    PropertyRecord rec;
    combo.WriteProperties(rec);
    eCombobox back;
    back.ReadProperties(rec);
    EXPECT_EQ(back.NormalBackColor(), 0x0000FFu);
    EXPECT_EQ(back.FocusBackColor(), 0x00FF00u);
    // A record without the border colour gives the record default, not the new-control one.
    eCombobox bare;
    bare.ReadProperties(PropertyRecord());
    EXPECT_EQ(bare.NormalBorderColor(), 0x800000u);
    EXPECT_EQ(bare.text(), "Text");
}

// The first click on the arrow of a box that has not had the focus opens the
// list: the focus moving into the opened list is not leaving the control.
TEST(eCombobox, FirstClickOnTheArrowOpensTheList) {
    QWidget window;
    window.resize(300, 120);
    auto* other = new QLineEdit(&window);
    other->setGeometry(10, 10, 100, 22);
    auto* combo = new eCombobox(&window);
    combo->setGeometry(10, 50, 200, 24);
    for (const char* item : {"Blues", "Jazz", "Rock"})
        combo->AddItem(QLatin1String(item));
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    other->setFocus();
    auto* box = combo->findChild<QComboBox*>("cboUC");
    ASSERT_NE(box, nullptr);
    const QPoint arrow(box->width() - 8, box->height() / 2);

    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, arrow);
    EXPECT_TRUE(QTest::qWaitFor([&] { return box->view()->isVisible(); }));
    EXPECT_EQ(combo->ShownBackColor(), combo->FocusBackColor());

    // A choice closes it and the box keeps the focus look until the focus leaves.
    QTest::keyClick(box->view(), Qt::Key_Down);
    QTest::keyClick(box->view(), Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !box->view()->isVisible(); }));
    EXPECT_EQ(combo->text(), QStringLiteral("Jazz"));
    other->setFocus();
    EXPECT_EQ(combo->ShownBackColor(), combo->NormalBackColor());

    // And again from another control: the first click opens it each time.
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, arrow);
    EXPECT_TRUE(QTest::qWaitFor([&] { return box->view()->isVisible(); }));
}

// The list look: no edit field on show, a press anywhere opens the list, and
// the text, the items and the events are the editable box's.
TEST(eCombobox, ListLookIsChosenFromAndKeepsAnyText) {
    QWidget window;
    auto* combo = new eCombobox(&window);
    combo->setGeometry(10, 10, 200, 24);
    for (const char* item : {"Blues", "Jazz"})
        combo->AddItem(QLatin1String(item));
    combo->setListLook(true);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* box = combo->findChild<QComboBox*>("cboUC");
    EXPECT_FALSE(box->lineEdit()->isVisible());
    combo->setText(QStringLiteral("Polka")); // not an item: kept and shown
    EXPECT_EQ(combo->text(), QStringLiteral("Polka"));
    EXPECT_EQ(combo->ListIndex(), -1);
    QSignalSpy clicks(combo, &eCombobox::Click);
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
    EXPECT_TRUE(QTest::qWaitFor([&] { return box->view()->isVisible(); }));
    box->view()->setCurrentIndex(box->model()->index(1, 0));
    QTest::keyClick(box->view(), Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !box->view()->isVisible(); }));
    EXPECT_EQ(combo->text(), QStringLiteral("Jazz"));
    EXPECT_EQ(clicks.count(), 1);
    combo->setListLook(false);
    EXPECT_TRUE(box->lineEdit()->isVisible());
}

namespace {

// A box of `width` with a line edit below it, the next in the focus chain.
struct BoxThenLine {
    explicit BoxThenLine(int width) : combo(new eCombobox(&window)), next(new QLineEdit(&window)) {
        combo->setGeometry(0, 0, width, 24);
        next->setGeometry(0, 30, width, 24);
    }
    // Shown and active, as the user meets it.
    bool show() {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }
    QWidget window;
    eCombobox* combo;
    QLineEdit* next;
};

} // namespace

TEST(eCombobox, EnterMovesOnAndKeepsTheNewestText) {
    BoxThenLine form(120);
    eCombobox* combo = form.combo;
    QLineEdit* next = form.next;
    combo->AddItem("Rock");
    combo->setText(QString());
    combo->setExitOnEnter(true);
    ASSERT_TRUE(form.show());
    auto* box = combo->findChild<QComboBox*>("cboUC");

    struct Step {
        const char* typed;
        QString after;
    } steps[] = {{"Jazz", "Jazz"}, {"Blues", "Blues"}, {"ro", "Rock"}, {"Soul", "Soul"}};
    for (const Step& s : steps) {
        box->setFocus();
        combo->setText(QString());
        QTest::keyClicks(box, s.typed);
        QTest::keyClick(box, Qt::Key_Return);
        // An earlier Enter's text never comes back over what was typed since.
        EXPECT_EQ(combo->text(), s.after) << s.typed;
        EXPECT_TRUE(next->hasFocus()) << s.typed;
    }
}

// Accepting a completion (Enter, Tab, a click elsewhere) gives the item's own spelling: letters
// fewer than the item's, or a whole name in other letter case. Only a name typed or pasted whole
// over the text the box was given, in other letter case, keeps the user's spelling; a text that
// is no item stays as typed.
TEST(eCombobox, AnAcceptedCompletionTakesTheItemsSpelling) {
    BoxThenLine form(160);
    eCombobox* combo = form.combo;
    QLineEdit* next = form.next;
    for (const char* item : {"ABBA", "Amber Sparrows", "Cure"})
        combo->AddItem(item);
    ASSERT_TRUE(form.show());
    auto* box = combo->findChild<QComboBox*>("cboUC");
    QLineEdit* edit = box->lineEdit();

    enum Accept { Enter, Tab, ClickElsewhere, EndThenEnter };
    const struct {
        const char* given; // what the holder put into the box
        const char* typed; // over the whole of it
        bool paste;
        Accept accept;
        const char* shownWhileTyping;
        const char* accepted;
    } cases[] = {
        {"Someone", "cu", false, Enter, "cure", "Cure"},
        {"Someone", "cu", false, Tab, "cure", "Cure"},
        {"Someone", "cu", false, ClickElsewhere, "cure", "Cure"},
        {"Someone", "cu", false, EndThenEnter, "cure", "Cure"}, // the caret moved past the tail first
        {"Someone", "amber", false, Enter, "amber Sparrows", "Amber Sparrows"},
        {"Someone", "amb", true, Enter, "amber Sparrows", "Amber Sparrows"}, // pasted letters, completed
        {"Someone", "abba", false, Enter, "abba", "ABBA"},                   // another name, whole
        {"", "CURE", true, Tab, "CURE", "Cure"},
        {"Cure", "cu", false, Enter, "cure", "Cure"},   // letters of its own name: still the listed one
        {"Cure", "cure", false, Enter, "cure", "cure"}, // its own name respelled, typed whole
        {"ABBA", "abba", true, ClickElsewhere, "abba", "abba"}, // pasted whole
        {"Someone", "curex", false, Enter, "curex", "curex"},   // no item: as typed
    };
    for (const auto& c : cases) {
        combo->setText(QLatin1String(c.given));
        box->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return edit->hasFocus(); })) << c.typed;
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        if (c.paste) {
            QApplication::clipboard()->setText(QLatin1String(c.typed));
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        } else {
            QTest::keyClicks(edit, QLatin1String(c.typed));
        }
        EXPECT_EQ(combo->text().toStdString(), c.shownWhileTyping) << c.typed;
        switch (c.accept) {
        case EndThenEnter:
            box->hidePopup();
            QTest::keyClick(edit, Qt::Key_End);
            QTest::keyClick(edit, Qt::Key_Return);
            break;
        case Enter: // to the open list, as the keyboard's keys go while it is open
            QTest::keyClick(box->view()->isVisible() ? static_cast<QWidget*>(box->view()) : edit,
                            Qt::Key_Return);
            break;
        case Tab:
            QTest::keyClick(box->view()->isVisible() ? static_cast<QWidget*>(box->view()) : edit,
                            Qt::Key_Tab);
            EXPECT_TRUE(next->hasFocus()) << c.typed;
            break;
        case ClickElsewhere:
            box->hidePopup();
            next->setFocus(Qt::MouseFocusReason);
            break;
        }
        EXPECT_EQ(combo->text().toStdString(), c.accepted)
            << c.typed << " over " << c.given << ", accepted by " << c.accept;
    }
}

namespace {

// A record set as the fill sees one: a count, a cursor and named values.
struct FakeRecordset {
    QStringList fields;
    QVector<QVariantList> rows;
    int at = 0;
    int moves = 0;
    int RecordCount() const { return int(rows.size()); }
    void MoveFirst() {
        if (rows.isEmpty()) throw 3021; // no current record
        at = 0;
    }
    void MoveNext() {
        ++at;
        ++moves;
    }
    QVariant Value(const QString& name) const {
        const int f = int(fields.indexOf(name));
        if (f < 0 || at >= rows.size()) throw 3265; // item not found
        return rows[at][f];
    }
};

FakeRecordset Artists(const QVariantList& names) {
    FakeRecordset rs;
    rs.fields = {"Artist"};
    for (const QVariant& n : names)
        rs.rows.push_back({n});
    return rs;
}

QStringList ItemsOf(eCombobox& combo) {
    auto* box = combo.findChild<QComboBox*>("cboUC");
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

} // namespace

TEST(eCombobox, FillFromARecordSet) {
    MessageCapture capture;
    eCombobox combo;
    combo.ReadProperties(PropertyRecord::FromText("Text=\n"));
    combo.AddItem("old");

    FakeRecordset rs = Artists({" Queen ", "Abba"});
    combo.GetDataFromDatabase(rs, "Artist", false, true);
    EXPECT_EQ(ItemsOf(combo), (QStringList{" ", "Queen", "Abba"})); // always the blank item first
    EXPECT_EQ(rs.at, 0);                                            // back at the first record
    rs = Artists({" Queen "});
    combo.GetDataFromDatabase(rs, "Artist");
    EXPECT_EQ(ItemsOf(combo), (QStringList{" ", " Queen "}));
    EXPECT_TRUE(capture.messages.isEmpty());

    // The blank item is never offered as a completion.
    QTest::keyClicks(combo.findChild<QComboBox*>("cboUC"), " ");
    EXPECT_EQ(combo.text(), " ");

    // An empty set changes nothing and says nothing.
    FakeRecordset empty = Artists({});
    combo.GetDataFromDatabase(empty, "Artist");
    EXPECT_EQ(combo.ListCount(), 2);
    EXPECT_TRUE(capture.messages.isEmpty());

    // A field that is not there, and a Null value: the message, items so far kept.
    FakeRecordset withNull = Artists({"Abba", QVariant(), "Queen"});
    combo.GetDataFromDatabase(withNull, "Artist");
    EXPECT_EQ(ItemsOf(combo), (QStringList{" ", "Abba"}));
    FakeRecordset other = Artists({"Abba"});
    combo.GetDataFromDatabase(other, "Title");
    ASSERT_EQ(capture.messages.size(), 2);
    EXPECT_EQ(capture.messages[1].text,
              "eCombobox : An error occured while retrieving data from the database.");
    EXPECT_EQ(capture.messages[1].title, "Error in retrieving data");
    EXPECT_EQ(capture.messages[1].icon, ControlMessage::Icon::Critical);
    EXPECT_EQ(ItemsOf(combo), QStringList{" "});
}

TEST(eCombobox, FillLimits) {
    MessageCapture capture;
    eCombobox combo;
    QVariantList many;
    for (int i = 0; i < ComboCompletion::MaxItems + 1; ++i)
        many << QString::number(i);
    FakeRecordset tooMany = Artists(many);
    combo.AddItem("kept");
    combo.GetDataFromDatabase(tooMany, "Artist");
    EXPECT_EQ(ItemsOf(combo), QStringList{"kept"});
    ASSERT_EQ(capture.messages.size(), 1);
    EXPECT_EQ(capture.messages[0].text, "Number of records exceed the limit for a combobox.\r\n\r\n"
                                        "Consider narrowing down items by supplying a criteria.");
    EXPECT_EQ(capture.messages[0].title, "Overflow check");

    // Exactly the limit: the blank item and all but the last value.
    many.removeLast();
    FakeRecordset full = Artists(many);
    combo.GetDataFromDatabase(full, "Artist");
    EXPECT_EQ(combo.ListCount(), ComboCompletion::MaxItems);
    ASSERT_EQ(capture.messages.size(), 2);
    EXPECT_EQ(capture.messages[1].text, "Item limit reached.");
}

TEST(eCombobox, TheFillYieldsOnlyWhenAskedAndRefusesANestedFill) {
    clsDoEvents never;
    bool ran = false;
    QMetaObject::invokeMethod(
        qApp, [&ran] { ran = true; }, Qt::QueuedConnection);
    never.GetInputState();
    EXPECT_FALSE(ran);
    clsDoEvents yielding;
    yielding.setQueueUsed(165);
    yielding.GetInputState();
    EXPECT_TRUE(ran);

    // A handler that runs during the yield and asks for a second fill.
    eCombobox combo;
    combo.InputYield().setQueueUsed(165);
    FakeRecordset outer = Artists({"a", "b", "c"});
    FakeRecordset inner = Artists({"x"});
    bool asked = false;
    QMetaObject::invokeMethod(
        qApp,
        [&] {
            asked = true;
            combo.GetDataFromDatabase(inner, "Artist");
        },
        Qt::QueuedConnection);
    combo.GetDataFromDatabase(outer, "Artist");
    EXPECT_TRUE(asked);
    EXPECT_EQ(ItemsOf(combo), (QStringList{" ", "a", "b", "c"}));
    EXPECT_EQ(inner.moves, 0);
}

TEST(eCombobox, TypingOpensTheListAndTypingGoesOnWhileItIsOpen) {
    QWidget window;
    auto* combo = new eCombobox(&window);
    combo->setGeometry(0, 0, 160, 24);
    for (const char* item : {"Abc", "abd", "Queen"})
        combo->AddItem(item);
    combo->setText(QString());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* box = combo->findChild<QComboBox*>("cboUC");
    box->setFocus();
    QSignalSpy drops(combo, &eCombobox::DropDown);
    QSignalSpy clicks(combo, &eCombobox::Click);

    QTest::keyClicks(box, "ab");
    EXPECT_TRUE(QTest::qWaitFor([&] { return box->view()->isVisible(); })); // the list may slide open
    EXPECT_EQ(drops.count(), 1);                                            // opened once, not per key
    EXPECT_EQ(combo->text(), "abc");
    EXPECT_EQ(box->lineEdit()->selectedText(), "c");

    // Keys that reach the open list go on in the edit field.
    QTest::keyClick(box->view(), Qt::Key_D);
    EXPECT_EQ(combo->text(), "abd");
    EXPECT_EQ(combo->ListIndex(), 1);
    EXPECT_TRUE(box->view()->isVisible());

    // The arrows move in the list; Enter takes the item reached and closes it.
    int enterDowns = 0;
    QObject::connect(combo, &eCombobox::KeyDown, combo,
                     [&enterDowns](int& code, int&) { enterDowns += code == 13; });
    QTest::keyClick(box->view(), Qt::Key_Down);
    EXPECT_EQ(combo->text(), "Queen"); // the box shows what Enter will take
    QTest::keyClick(box->view(), Qt::Key_Return);
    EXPECT_FALSE(box->view()->isVisible());
    EXPECT_EQ(combo->text(), "Queen");
    EXPECT_EQ(combo->ListIndex(), 2);
    EXPECT_GE(clicks.count(), 1);
    EXPECT_EQ(enterDowns, 1); // the holder still sees the Enter

    // A list closed from outside (a click elsewhere) opens again on typing.
    combo->setText(QString());
    QTest::keyClicks(box, "q");
    EXPECT_TRUE(QTest::qWaitFor([&] { return box->view()->isVisible(); }));
    const int before = int(drops.count());
    box->view()->window()->hide();
    QTest::keyClicks(box, "u");
    EXPECT_EQ(drops.count(), before + 1);
}

// A search box's history: typing shows only the entries the text may become, the drop button
// every entry; a text no entry begins closes the list.
TEST(eCombobox, ABoxOfferingOnlyMatchesHidesTheOthersWhileTyping) {
    QWidget window;
    auto* combo = new eCombobox(&window);
    combo->setOfferOnlyMatches(true);
    combo->setGeometry(0, 0, 160, 24);
    for (const char* item : {"Abc", "Queen", "abd", "Blue"})
        combo->AddItem(item);
    combo->setText(QString());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* box = combo->findChild<QComboBox*>("cboUC");
    auto* list = qobject_cast<QListView*>(box->view());
    ASSERT_NE(list, nullptr);
    box->setFocus();
    auto offered = [&] {
        QStringList shown;
        for (int row = 0; row < box->count(); ++row)
            if (!list->isRowHidden(row)) shown << box->itemText(row);
        return shown;
    };

    QTest::keyClicks(box, "a");
    EXPECT_TRUE(QTest::qWaitFor([&] { return box->view()->isVisible(); }));
    EXPECT_EQ(offered(), (QStringList{"Abc", "abd"}));
    QTest::keyClick(box->view(), Qt::Key_B);
    QTest::keyClick(box->view(), Qt::Key_D);
    EXPECT_EQ(offered(), QStringList{"abd"});
    EXPECT_EQ(combo->text(), "abd");
    // The arrows move among the offered entries only.
    QTest::keyClick(box->view(), Qt::Key_Down);
    QTest::keyClick(box->view(), Qt::Key_Return);
    EXPECT_EQ(combo->text(), "abd");

    // Nothing to offer: the list closes and the typed text stays.
    combo->setText(QString());
    box->setFocus();
    QTest::keyClicks(box, "z");
    EXPECT_FALSE(box->view()->isVisible());
    EXPECT_EQ(combo->text(), "z");

    // Opened by the drop button, every entry is there.
    box->showPopup();
    EXPECT_TRUE(QTest::qWaitFor([&] { return box->view()->isVisible(); }));
    EXPECT_EQ(offered(), (QStringList{"Abc", "Queen", "abd", "Blue"}));
    box->hidePopup();
}

// A closed box shows the beginning of a text longer than itself.
TEST(eCombobox, AClosedBoxShowsTheStartOfALongText) {
    QWidget window;
    auto* combo = new eCombobox(&window);
    combo->setGeometry(0, 0, 80, 24);
    auto* other = new QLineEdit(&window);
    other->setGeometry(0, 40, 80, 24);
    const QString name = QStringLiteral("A view with a very long name that does not fit");
    combo->AddItem(name);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* box = combo->findChild<QComboBox*>("cboUC");
    QApplication::setActiveWindow(&window);
    other->setFocus();
    combo->setListIndex(0);
    EXPECT_EQ(box->lineEdit()->cursorPosition(), 0);
    // Chosen while the box had the keyboard, then left.
    box->setFocus();
    box->lineEdit()->setText(name);
    box->lineEdit()->end(false);
    other->setFocus();
    EXPECT_TRUE(QTest::qWaitFor([&] { return box->lineEdit()->cursorPosition() == 0; }));

    // Chosen from the open list, by the pointer or by the keys, while the box keeps the
    // keyboard: the closed box shows the start, the whole name selected. The holder marks the
    // chosen item, as the list of views does.
    combo->AddItem(QStringLiteral("Short"));
    QObject::connect(combo, &eCombobox::Click, combo, [combo] { combo->MarkItem(combo->ListIndex()); });
    for (const bool byKeys : {false, true}) {
        SCOPED_TRACE(byKeys ? "keys" : "pointer");
        combo->setListIndex(1);
        box->setFocus();
        box->showPopup();
        ASSERT_TRUE(QTest::qWaitFor([&] { return box->view()->isVisible(); }));
        if (byKeys) {
            QTest::keyClick(box->view(), Qt::Key_Up);
            QTest::keyClick(box->view(), Qt::Key_Return);
        } else {
            const QRect item = box->view()->visualRect(box->model()->index(0, 0));
            QTest::mouseClick(box->view()->viewport(), Qt::LeftButton, Qt::NoModifier, item.center());
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return !box->view()->isVisible(); }));
        EXPECT_TRUE(box->lineEdit()->hasFocus());
        EXPECT_EQ(combo->text(), name);
        EXPECT_EQ(box->lineEdit()->cursorPosition(), 0);
        EXPECT_EQ(box->lineEdit()->selectedText(), name);
    }
}

TEST(eCombobox, PointerZoneOverTheDropButton) {
    // A box window at (100, 50), 200 by 24: the zone is x 280 to 296, y 52 to 70.
    const QRect window(100, 50, 200, 24);
    const struct {
        QPoint at;
        bool over;
    } cases[] = {
        {{280, 52}, true},  {{296, 70}, true},  {{288, 60}, true},  {{279, 60}, false},
        {{297, 60}, false}, {{288, 51}, false}, {{288, 71}, false}, {{10, 10}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(eCombobox::IsPointerOverDropButton(window, c.at), c.over) << c.at.x() << "," << c.at.y();
}

// Entering the box with the pointer resting on its drop button opens the
// list once; later ticks and an entry with the pointer elsewhere do not.
TEST(eCombobox, FocusEntryWithThePointerOnTheButtonOpensTheListOnce) {
    QWidget window;
    window.resize(300, 120);
    auto* other = new QLineEdit(&window);
    other->setGeometry(10, 10, 100, 22);
    auto* combo = new eCombobox(&window);
    combo->setGeometry(10, 50, 200, 24);
    for (const char* item : {"Blues", "Jazz"})
        combo->AddItem(QLatin1String(item));
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    other->setFocus();
    auto* box = combo->findChild<QComboBox*>("cboUC");
    EXPECT_FALSE(combo->tmrPos()->isActive());

    const QPoint zone = box->mapToGlobal(QPoint(box->width() - 10, box->height() / 2));
    QCursor::setPos(zone);
    ASSERT_EQ(QCursor::pos(), zone);
    box->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(combo->tmrPos()->isActive());
    EXPECT_TRUE(QTest::qWaitFor([&] { return box->view()->isVisible(); }));
    box->hidePopup();
    QTest::qWait(30); // more ticks with the pointer still there
    EXPECT_FALSE(box->view()->isVisible());

    other->setFocus();
    EXPECT_FALSE(combo->tmrPos()->isActive());
    QCursor::setPos(box->mapToGlobal(QPoint(5, 5)));
    box->setFocus(Qt::TabFocusReason);
    QTest::qWait(30);
    EXPECT_FALSE(box->view()->isVisible());
}

// The control is as high as its box, whatever height it is given, and
// follows the box when the font changes.
// The control is its box and four pixels; the box is at least as high as the style makes it, and
// its line as high as its font's ink needs, so accented capitals keep their marks.
::testing::AssertionResult holdsItsBox(const eCombobox* combo, QComboBox* box) {
    if (combo->height() != box->height() + 4)
        return ::testing::AssertionFailure() << "control " << combo->height() << ", box " << box->height();
    if (box->height() < box->sizeHint().height())
        return ::testing::AssertionFailure() << "box " << box->height() << " of " << box->sizeHint().height();
    // (A box lays its line out when it is shown.)
    if (box->isVisible() && box->lineEdit() && box->lineEdit()->height() < LineBoxHeight(box->lineEdit()))
        return ::testing::AssertionFailure()
               << "line " << box->lineEdit()->height() << " of " << LineBoxHeight(box->lineEdit());
    return ::testing::AssertionSuccess();
}

TEST(eCombobox, HeightFollowsTheBoxAndItsFont) {
    QWidget window;
    auto* combo = new eCombobox(&window);
    auto* box = combo->findChild<QComboBox*>("cboUC");
    QStringList marked;
    QObject::connect(combo, &eCombobox::PropertyChanged, [&marked](const QString& k) { marked << k; });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    combo->resize(200, 80);
    EXPECT_TRUE(holdsItsBox(combo, box));
    EXPECT_EQ(box->geometry(), QRect(2, 2, 196, combo->height() - 4));
    const int fitted = combo->height();
    combo->resize(10, 5);
    EXPECT_EQ(combo->width(), 25);
    EXPECT_EQ(combo->height(), fitted);
    EXPECT_TRUE(holdsItsBox(combo, box));

    const int before = combo->height();
    QFont big(QStringLiteral("DejaVu Sans"), 24);
    combo->setNormalFont(big);
    EXPECT_EQ(marked, QStringList{"NormalFont"});
    EXPECT_EQ(box->font().pointSize(), 24);
    EXPECT_EQ(combo->findChild<QComboBox*>("cboUC2")->font().pointSize(), 24);
    EXPECT_GT(combo->height(), before);
    EXPECT_TRUE(holdsItsBox(combo, box));
    const int large = combo->height();
    EXPECT_EQ(combo->NormalFont().pointSize(), 24);

    // A font given to the box from outside (the window's font settings) too.
    QFont small = box->font();
    small.setPointSize(8);
    box->setFont(small);
    (void)QTest::qWaitFor([&] { return combo->height() < large && holdsItsBox(combo, box); });
    EXPECT_LT(combo->height(), large);
    EXPECT_TRUE(holdsItsBox(combo, box));
}

TEST(eCombobox, NormalFontIsItsOwnSavedProperty) {
    eCombobox fresh;
    EXPECT_TRUE(fresh.HasNormalFont());
    EXPECT_EQ(fresh.NormalFont().family(), "Arial");
    EXPECT_EQ(fresh.NormalFont().pointSize(), 8);

    // A record without the font: none, and the boxes keep their own.
    eCombobox bare;
    auto* box = bare.findChild<QComboBox*>("cboUC");
    const QFont own = box->font();
    bare.ReadProperties(PropertyRecord());
    EXPECT_FALSE(bare.HasNormalFont());
    EXPECT_EQ(box->font(), own);

    eCombobox source;
    QFont big(QStringLiteral("DejaVu Sans"), 20);
    source.setNormalFont(big);
    PropertyRecord rec;
    source.WriteProperties(rec);
    ASSERT_TRUE(rec.Contains("NormalFont"));
    eCombobox back;
    back.resize(200, 10);
    back.ReadProperties(rec);
    EXPECT_TRUE(back.HasNormalFont());
    auto* backBox = back.findChild<QComboBox*>("cboUC");
    EXPECT_EQ(backBox->font().pointSize(), 20);
    EXPECT_TRUE(holdsItsBox(&back, backBox));
}
