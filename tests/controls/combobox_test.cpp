#include "combobox/combocompletion.h"
#include "combobox/ecombobox.h"
#include "common/propertyrecord.h"
#include "messagecapture.h"

#include <gtest/gtest.h>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

TEST(ComboCompletion, FirstItemBeginningWithTheTypedText) {
    const QStringList items = {" ", "Abc", "abd", "Queen"};
    struct Case {
        QString typed;
        bool completed;
        QString text;
        int index, selStart, selLength;
    } cases[] = {
        {"ab", true, "Abc", 1, 2, 1},  {"AB", true, "Abc", 1, 2, 1},
        {"abd", true, "abd", 2, 3, 0}, {"quee", true, "Queen", 3, 4, 1},
        {"x", false, "x", -1, 1, 0},   {" ", false, " ", 0, 1, 0}, // spaces only: never completed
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
    EXPECT_EQ(combo.text(), "Abc");
    EXPECT_EQ(edit->selectedText(), "c");
    EXPECT_EQ(combo.ListIndex(), 0);

    // Backspace removes the completed tail and completes nothing.
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(combo.text(), "Ab");
    EXPECT_EQ(combo.ListIndex(), -1);
    QTest::keyClicks(box, "D");
    EXPECT_EQ(combo.text(), "abd");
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
    QTest::qWait(20);
    EXPECT_TRUE(box->view()->isVisible());
    EXPECT_EQ(combo->ShownBackColor(), combo->FocusBackColor());

    // A choice closes it and the box keeps the focus look until the focus leaves.
    QTest::keyClick(box->view(), Qt::Key_Down);
    QTest::keyClick(box->view(), Qt::Key_Return);
    QTRY_VERIFY(!box->view()->isVisible());
    EXPECT_EQ(combo->text(), QStringLiteral("Jazz"));
    other->setFocus();
    EXPECT_EQ(combo->ShownBackColor(), combo->NormalBackColor());

    // And again from another control: the first click opens it each time.
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, arrow);
    QTest::qWait(20);
    EXPECT_TRUE(box->view()->isVisible());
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
    QTRY_VERIFY(box->view()->isVisible());
    box->view()->setCurrentIndex(box->model()->index(1, 0));
    QTest::keyClick(box->view(), Qt::Key_Return);
    QTRY_VERIFY(!box->view()->isVisible());
    EXPECT_EQ(combo->text(), QStringLiteral("Jazz"));
    EXPECT_EQ(clicks.count(), 1);
    combo->setListLook(false);
    EXPECT_TRUE(box->lineEdit()->isVisible());
}
