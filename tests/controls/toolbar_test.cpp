#include "common/propertyrecord.h"
#include "toolbar/mctoolbar.h"
#include "toolbar/toolbarlayout.h"

#include <gtest/gtest.h>
#include <QSignalSpy>
#include <QTest>

namespace {

QVector<ToolBarItem> Items(const QVector<int>& types) {
    QVector<ToolBarItem> items(types.size());
    for (int i = 0; i < types.size(); ++i)
        items[i].Type = types[i];
    return items;
}

QVector<QPoint> Places(const QVector<ToolBarItem>& items) {
    QVector<QPoint> p;
    for (const ToolBarItem& i : items)
        p << QPoint(i.Left, i.Top);
    return p;
}

// The main window's toolbar: 26 items, six of them separators.
void MakeMainToolbar(McToolBar& bar) {
    bar.setBorderStyle(1);
    bar.setButtonsWidth(30);
    bar.setButtonsHeight(28);
    bar.setButtonsPerRow(30);
    bar.setButton_Count(26);
    for (int n : {3, 7, 9, 13, 18, 23}) {
        bar.setButton_Index(n);
        bar.setButton_Type(1);
    }
    for (int n = 1; n <= 26; ++n) {
        bar.setButton_Index(n);
        bar.setButtonCaption(QString());
    }
    bar.setButton_Index(3);
}

} // namespace

TEST(ToolBarLayout, GridPlacesAndHeight) {
    struct Case {
        int border, width, perRow;
        QVector<int> types;
        QVector<QPoint> places;
        int height;
    } cases[] = {
        {0, 32, 3, {0, 0, 0, 0, 0}, {{0, 0}, {32, 0}, {64, 0}, {0, 32}, {32, 32}}, 64},
        {1, 32, 3, {0, 0, 0, 0, 0}, {{2, 5}, {34, 5}, {66, 5}, {2, 37}, {34, 37}}, 71},
        {1, 30, 30, {0, 0, 1, 0}, {{2, 5}, {32, 5}, {62, 5}, {72, 5}}, 39},
    };
    for (const Case& c : cases) {
        ToolBarMetrics m;
        m.BorderStyle = c.border;
        m.ButtonsWidth = c.width;
        m.ButtonsPerRow = c.perRow;
        QVector<ToolBarItem> items = Items(c.types);
        const ToolBarLayoutResult r = ToolBarLayout::Layout(items, m, 1000);
        EXPECT_TRUE(r.Placed);
        EXPECT_EQ(Places(items), c.places) << "border " << c.border;
        EXPECT_EQ(r.Height, c.height);
        EXPECT_TRUE(r.ChevronItems.isEmpty());
    }
}

TEST(ToolBarLayout, ButtonsPastTheChevronStripGoToThePopup) {
    ToolBarMetrics m;
    m.ButtonsPerRow = 5;
    m.ShowChevron = true;
    QVector<ToolBarItem> items = Items({0, 0, 0, 0, 0});
    const ToolBarLayoutResult r = ToolBarLayout::Layout(items, m, 100);
    EXPECT_EQ(r.ChevronItems, QVector<int>({3, 4, 5}));
    EXPECT_EQ(Places(items), QVector<QPoint>({{0, 0}, {32, 0}, {2, 5}, {34, 5}, {66, 5}}));
    EXPECT_FALSE(items[1].InChevron);
    EXPECT_TRUE(items[2].InChevron);
    EXPECT_EQ(r.PopupWidth, 100);
    EXPECT_EQ(r.PopupHeight, 39);

    // While designed, or with a separator past the strip, nothing moves.
    QVector<ToolBarItem> designed = Items({0, 0, 0, 0, 1});
    EXPECT_TRUE(ToolBarLayout::Layout(designed, m, 100, false).ChevronItems.isEmpty());
    const ToolBarLayoutResult withSep = ToolBarLayout::Layout(designed, m, 100, true);
    EXPECT_EQ(withSep.ChevronItems, QVector<int>({3, 4}));
    EXPECT_FALSE(designed[4].InChevron);
    EXPECT_EQ(designed[4].Left, 128);

    // No row length: the pass gives up and the places stay.
    m.ButtonsPerRow = 0;
    QVector<ToolBarItem> kept = items;
    EXPECT_FALSE(ToolBarLayout::Layout(kept, m, 100).Placed);
    EXPECT_EQ(Places(kept), Places(items));
}

TEST(ToolBarLayout, HitTestAndHotIndex) {
    ToolBarMetrics m;
    m.BorderStyle = 1;
    m.ButtonsWidth = 30;
    m.ButtonsHeight = 28;
    m.ButtonsPerRow = 4;
    QVector<ToolBarItem> items = Items({0, 0, 1, 0});
    items[3].Enabled = false;
    ToolBarLayout::Layout(items, m, 500);
    struct Probe {
        int x, y, hit, hot;
    } probes[] = {
        {2, 10, -1, -1},                     // left edge of button 1
        {10, 5, -1, -1},                     // top edge
        {3, 6, 1, 1},      {32, 10, -1, -1}, // the edge buttons 1 and 2 share
        {33, 10, 2, 2},    {65, 10, 3, -1},  // a separator is hit but never hot
        {80, 10, 4, -1},                     // a disabled button
        {200, 10, -1, -1},
    };
    for (const Probe& p : probes) {
        EXPECT_EQ(ToolBarLayout::HitTestButton(items, m, p.x, p.y, false), p.hit) << p.x << "," << p.y;
        EXPECT_EQ(ToolBarLayout::HotIndexAt(items, m, {}, 500, 35, p.x, p.y), p.hot) << p.x << "," << p.y;
    }
    // Right of a full row (column index = ButtonsPerRow) is never hot.
    m.ButtonsPerRow = 1;
    QVector<ToolBarItem> one = Items({0, 0});
    ToolBarLayout::Layout(one, m, 500);
    EXPECT_EQ(ToolBarLayout::HotIndexAt(one, m, {}, 500, 100, 31, 40), -1);
    EXPECT_EQ(ToolBarLayout::HotIndexAt(one, m, {}, 500, 100, 10, 40), 2);
}

TEST(McToolBar, ButtonListAndIndexRules) {
    McToolBar bar;
    bar.setButton_Count(3);
    EXPECT_EQ(bar.Button_Index(), 3);
    for (int n = 1; n <= 3; ++n) {
        bar.setButton_Index(n);
        bar.setButtonCaption(QString(QChar('A' + n - 1)));
    }
    bar.setButton_Count(5);
    EXPECT_EQ(bar.Button_Index(), 5);
    EXPECT_EQ(bar.ButtonCaption(), "B");
    EXPECT_TRUE(bar.ButtonEnabled());
    EXPECT_EQ(bar.ButtonIconAllignment(), 4);
    EXPECT_EQ(bar.ButtonToolTipIcon(), 1);
    bar.setButton_Index(4);
    bar.setButtonCaption("D");
    bar.setButton_Index(5);
    bar.setButtonCaption("E");
    bar.setButton_Count(0);
    EXPECT_EQ(bar.Button_Count(), 5);

    EXPECT_FALSE(bar.setButton_Index(0)); // error 33
    EXPECT_FALSE(bar.setButton_Index(6));
    EXPECT_EQ(bar.Button_Index(), 5);

    auto captions = [&bar] {
        QString s;
        for (int n = 1; n <= bar.Button_Count(); ++n)
            s += bar.GetButtonValue(n, 1).toString();
        return s;
    };
    EXPECT_TRUE(bar.InsertButtonTo(2, 5));
    EXPECT_EQ(captions(), "ACDEB");
    EXPECT_TRUE(bar.InsertButtonTo(5, 2));
    EXPECT_EQ(captions(), "ABCDE");
    EXPECT_TRUE(bar.MoveButtonTo(2, 5));
    EXPECT_EQ(captions(), "AECDB");
    EXPECT_TRUE(bar.RemoveButton(2));
    EXPECT_EQ(captions(), "ACDB");
    EXPECT_FALSE(bar.RemoveButton(9));
    EXPECT_FALSE(bar.GetButtonValue(1, 8).isValid());
    bar.SetButtonValue(1, 1, 5);
    EXPECT_EQ(bar.GetButtonValue(1, 1).toString(), "5");
}

TEST(McToolBar, ButtonsModePresetsAndRecord) {
    McToolBar bar;
    QSignalSpy changed(&bar, &McToolBar::PropertyChanged);
    bar.setButtonsMode(5);
    EXPECT_EQ(bar.ButtonsGradient(), 3);
    EXPECT_EQ(bar.ButtonsBackColor(), 0xE1F2F2u);
    EXPECT_EQ(bar.HoverColor(), 0x80C0FFu);
    EXPECT_EQ(bar.BorderStyle(), 0);
    bar.setBackColor(0x123456);
    bar.setButtonsMode(9); // no preset: only the mode changes
    EXPECT_EQ(bar.BackColor(), 0x123456u);
    EXPECT_EQ(changed.count(), 3);
    EXPECT_EQ(changed.at(1).at(0).toString(), "BackColor");

    McToolBar main;
    MakeMainToolbar(main);
    main.setButtonsWidth(30);
    PropertyRecord rec;
    main.WriteProperties(rec);
    EXPECT_EQ(rec.Text("ButtonCaption5"), ""); // cleared captions differ from the default "B"
    EXPECT_EQ(rec.ReadProperty("Button_Type3", 0).toInt(), 1);
    EXPECT_FALSE(rec.Contains("Button_Type4"));

    McToolBar loaded;
    loaded.ReadProperties(rec);
    EXPECT_EQ(loaded.Button_Count(), 26);
    EXPECT_EQ(loaded.Button_Index(), -1); // nothing is hot after loading
    EXPECT_EQ(loaded.ButtonCaption(), QString());
    EXPECT_EQ(loaded.height(), 35);
    for (int n = 1; n <= 26; ++n)
        EXPECT_EQ(loaded.ButtonRect(n), main.ButtonRect(n)) << n;
    EXPECT_EQ(loaded.GetButtonValue(13, 0).toInt(), 1);

    // A record without the per-button keys: "B" and tip icon 0.
    McToolBar bare;
    bare.ReadProperties(PropertyRecord::FromText("Button_Count=2\n"));
    EXPECT_EQ(bare.GetButtonValue(2, 1).toString(), "B");
    EXPECT_EQ(bare.GetButtonValue(2, 7).toInt(), 0);
}

TEST(McToolBar, ClickRaisesTheHotButtonsIndex) {
    McToolBar bar;
    MakeMainToolbar(bar);
    bar.resize(800, 35);
    bar.show();
    QSignalSpy clicks(&bar, &McToolBar::Click);
    QSignalSpy dbl(&bar, &McToolBar::DblClick);
    EXPECT_EQ(bar.height(), 35);

    for (int n : {1, 5, 26}) {
        const QPoint c = bar.ButtonRect(n).center();
        QTest::mouseMove(&bar, c);
        EXPECT_EQ(bar.Button_Index(), n);
        QTest::mouseClick(&bar, Qt::LeftButton, Qt::NoModifier, c);
    }
    ASSERT_EQ(clicks.count(), 3);
    EXPECT_EQ(clicks.at(0).at(0).toInt(), 1);
    EXPECT_EQ(clicks.at(1).at(0).toInt(), 5);
    EXPECT_EQ(clicks.at(2).at(0).toInt(), 26);

    // A separator, a right click and a disabled button raise nothing.
    clicks.clear();
    QTest::mouseClick(&bar, Qt::LeftButton, Qt::NoModifier, bar.ButtonRect(3).center());
    QTest::mouseClick(&bar, Qt::RightButton, Qt::NoModifier, bar.ButtonRect(4).center());
    bar.setButton_Index(6);
    bar.setButtonEnabled(false);
    QTest::mouseClick(&bar, Qt::LeftButton, Qt::NoModifier, bar.ButtonRect(6).center());
    EXPECT_EQ(clicks.count(), 0);

    // A double click (press, release, double click, release) runs the command
    // once, then DblClick.
    const QPoint eight = bar.ButtonRect(8).center();
    QTest::mouseClick(&bar, Qt::LeftButton, Qt::NoModifier, eight);
    QTest::mouseDClick(&bar, Qt::LeftButton, Qt::NoModifier, eight);
    QTest::mouseRelease(&bar, Qt::LeftButton, Qt::NoModifier, eight);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(dbl.count(), 1);

    // Once the pointer has left, per-button properties address nothing.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&bar, &leave);
    EXPECT_EQ(bar.Button_Index(), -1);
    bar.setButtonCaption("ignored");
    EXPECT_EQ(bar.ButtonCaption(), QString());
    bar.setButton_Index(2);
    EXPECT_EQ(bar.ButtonCaption(), QString());
}
