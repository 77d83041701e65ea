#include "button/balloontip.h"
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

namespace {

using E = ToolBarEvent;

// Steps fed to the pointer state: a move onto hot index n (at x = n), a press
// or release of the left button, a double click, a leave.
struct Step {
    enum Kind { Move, Press, Release, Dbl, Leave } kind;
    int hot = 0;
    bool clickable = true;
};

QVector<E> Feed(ToolBarPointer& p, const QVector<Step>& steps) {
    QVector<E> out;
    for (const Step& s : steps) {
        switch (s.kind) {
        case Step::Move:
            p.Track(s.hot * 10, 3, out);
            p.Move(s.hot, false, 0, 0, s.hot * 10, 3, out);
            break;
        case Step::Press:
            p.Press(1, 0, 0, 0, out);
            break;
        case Step::Release:
            p.Release(1, 0, 0, 0, s.clickable, out);
            break;
        case Step::Dbl:
            p.DoubleClick(1, out);
            break;
        case Step::Leave:
            p.Leave(out);
            break;
        }
    }
    return out;
}

QVector<E::Kind> Kinds(const QVector<E>& events) {
    QVector<E::Kind> k;
    for (const E& e : events)
        k << e.What;
    return k;
}

} // namespace

TEST(ToolBarPointer, SequencesRaiseTheirEvents) {
    struct Case {
        const char* what;
        QVector<Step> steps;
        QVector<E::Kind> kinds;
        int clickIndex; // index carried by the Click, 0 for none
    } cases[] = {
        {"move, click",
         {{Step::Move, 5}, {Step::Press}, {Step::Release}},
         {E::MouseEnter, E::Hover, E::MouseMove, E::MouseDown, E::MouseUp, E::Click},
         5},
        {"pressed on one button, released on another",
         {{Step::Move, 5}, {Step::Press}, {Step::Move, 6}, {Step::Release}},
         {E::MouseEnter, E::Hover, E::MouseMove, E::MouseDown, E::Hover, E::MouseMove, E::MouseUp},
         0},
        {"released on a button that may not click",
         {{Step::Move, 5}, {Step::Press}, {Step::Release, 0, false}},
         {E::MouseEnter, E::Hover, E::MouseMove, E::MouseDown, E::MouseUp},
         0},
        {"over nothing", {{Step::Move, -1}, {Step::Press}, {Step::Release}}, {E::MouseEnter}, 0},
        {"double click",
         {{Step::Move, 2}, {Step::Press}, {Step::Release}, {Step::Dbl}, {Step::Release}},
         {E::MouseEnter, E::Hover, E::MouseMove, E::MouseDown, E::MouseUp, E::Click, E::DblClick, E::MouseUp},
         2},
        {"leaving while held",
         {{Step::Move, 4}, {Step::Press}, {Step::Leave}, {Step::Move, 4}, {Step::Release}},
         {E::MouseEnter, E::Hover, E::MouseMove, E::MouseDown, E::MouseLeave, E::MouseEnter, E::Hover,
          E::MouseMove, E::MouseUp},
         0},
    };
    for (const Case& c : cases) {
        ToolBarPointer p;
        const QVector<E> out = Feed(p, c.steps);
        EXPECT_EQ(Kinds(out), c.kinds) << c.what;
        int click = 0;
        for (const E& e : out)
            if (e.What == E::Click) click = e.ButtonIndex;
        EXPECT_EQ(click, c.clickIndex) << c.what;
    }
}

TEST(ToolBarPointer, RestTicksAndRepeatedPositions) {
    ToolBarPointer p;
    QVector<E> out;
    EXPECT_TRUE(p.Track(4, 4, out));
    EXPECT_FALSE(p.Track(4, 4, out)); // the same spot: no restart, nothing raised
    EXPECT_EQ(out.size(), 1);
    for (int i = 1; i < ToolBarPointer::TipTicks; ++i)
        EXPECT_FALSE(p.Tick()) << i;
    EXPECT_TRUE(p.Tick()); // the fifth tick shows the tip and stops the timer
    EXPECT_FALSE(p.TipTimerRunning());
    EXPECT_FALSE(p.Tick());

    // A move restarts the count; leaving lets the timer run out showing nothing.
    p.Track(5, 4, out);
    p.Tick();
    p.Leave(out);
    for (int i = 0; i < ToolBarPointer::TipTicks; ++i)
        EXPECT_FALSE(p.Tick());
    EXPECT_FALSE(p.TipTimerRunning());

    // The pop-up path over no button keeps the hot index; MouseMove carries 999.
    p.Track(1, 1, out);
    p.Move(7, false, ToolBarPointer::PopupButton, 0, 1, 1, out);
    out.clear();
    EXPECT_FALSE(p.Move(-1, true, ToolBarPointer::PopupButton, 0, 2, 2, out));
    EXPECT_EQ(p.Hot(), 7);
    ASSERT_EQ(out.size(), 1);
    EXPECT_EQ(out[0], (E{E::MouseMove, 7, 999, 0, 2, 2}));
}

namespace {

// The main window's toolbar as its saved record holds it.
PropertyRecord MainToolbarRecord() {
    QByteArray text = "BackColor=16777215\nBorderStyle=1\nButton_Count=26\nButtonsWidth=30\n"
                      "ButtonsHeight=28\nButtonsPerRow=30\nHoverColor=12648384\nBackGradient=3\n"
                      "BackGradientCol=16316664\nButtonsMode=4\nButtonsBackColor=2147483652\n"
                      "ButtonsGradientCol=2147483663\n";
    const char* tips[] = {"Add files / folders",
                          "Add New AudioCD",
                          "",
                          "Edit Track",
                          "Artist Info",
                          "Album Info",
                          "",
                          "Advanced Search",
                          "",
                          "",
                          "Download Album Covers",
                          "",
                          "",
                          "Rename Files",
                          "Check/Update Files Path.",
                          "Play Selected Files to Default Player",
                          "Make Playlist",
                          "",
                          "Play",
                          "Next",
                          "Previous",
                          "Stop",
                          "",
                          "Settings",
                          "About...",
                          "Exit"};
    for (int n = 1; n <= 26; ++n) {
        const QByteArray s = QByteArray::number(n);
        if (n == 1) text += "ButtonCaption1=\n";
        if (n == 2) text += "ButtonCaption2= \n";
        if (*tips[n - 1]) text += "ButtonToolTipText" + s + "=" + tips[n - 1] + "\n";
        const bool sep = n == 3 || n == 7 || n == 9 || n == 13 || n == 18 || n == 23;
        if (!sep) text += "ButtonToolTipIcon" + s + "=1\n";
        if (sep) text += "Button_Type" + s + "=1\n";
    }
    return PropertyRecord::FromText(text);
}

} // namespace

TEST(McToolBar, MainWindowRecordLoadsLaysOutAndWritesBack) {
    const PropertyRecord original = MainToolbarRecord();
    McToolBar bar;
    bar.resize(900, 10);
    bar.ReadProperties(original);
    EXPECT_EQ(bar.Button_Count(), 26);
    EXPECT_EQ(bar.height(), 35); // one row: 28 + 7
    // One row from (2, 5): 30 per button, 10 per separator.
    int left = 2;
    for (int n = 1; n <= 26; ++n) {
        const bool sep = bar.GetButtonValue(n, 0).toInt() == 1;
        EXPECT_EQ(bar.ButtonRect(n), QRect(left, 5, sep ? 10 : 30, 28)) << n;
        left += sep ? 10 : 30;
    }
    EXPECT_EQ(bar.GetButtonValue(2, 1).toString(), " ");
    EXPECT_EQ(bar.GetButtonValue(4, 1).toString(), "B");
    EXPECT_EQ(bar.GetButtonValue(26, 6).toString(), "Exit");
    EXPECT_TRUE(bar.ChevronItems().isEmpty());

    PropertyRecord written;
    bar.WriteProperties(written);
    EXPECT_EQ(written.Keys(), original.Keys());
    for (const QString& key : original.Keys())
        EXPECT_EQ(written.Text(key), original.Text(key)) << key.toStdString();
}

TEST(McToolBar, RecordFiguresThatWouldDivideByZeroAreClamped) {
    McToolBar bar;
    bar.resize(300, 10);
    bar.ReadProperties(PropertyRecord::FromText(
        "Button_Count=0\nButtonsWidth=0\nButtonsPerRow=0\nButtonsPerRow_Chev=0\nButton_Index=9\n"));
    EXPECT_EQ(bar.Button_Count(), 1);
    EXPECT_EQ(bar.ButtonsWidth(), 1);
    EXPECT_EQ(bar.ButtonsPerRow(), 1);
    EXPECT_EQ(bar.ButtonsPerRow_Chev(), 1);
    PropertyRecord written;
    bar.WriteProperties(written);
    EXPECT_FALSE(written.Contains("Button_Index")); // 9 became 1, the default
    // The pointer over it finds no division by zero.
    QTest::mouseMove(&bar, QPoint(150, 5));
    EXPECT_EQ(bar.Button_Index(), -1);
}

TEST(McToolBar, PointerEventsCarryButtonShiftAndPlace) {
    McToolBar bar;
    MakeMainToolbar(bar);
    bar.resize(800, 35);
    bar.show();
    QSignalSpy moves(&bar, &McToolBar::MouseMove);
    QSignalSpy downs(&bar, &McToolBar::MouseDown);
    QSignalSpy ups(&bar, &McToolBar::MouseUp);
    QSignalSpy hovers(&bar, &McToolBar::Hover);
    QSignalSpy enters(&bar, &McToolBar::MouseEnter);
    const QPoint p = bar.ButtonRect(4).center();
    QTest::mouseMove(&bar, p);
    ASSERT_EQ(hovers.count(), 1);
    EXPECT_EQ(hovers.at(0).at(0).toInt(), 4);
    EXPECT_EQ(enters.count(), 1);
    ASSERT_GE(moves.count(), 1);
    EXPECT_EQ(moves.last().at(0).toInt(), 4);
    EXPECT_EQ(moves.last().at(3).toInt(), p.x());
    QTest::mousePress(&bar, Qt::RightButton, Qt::ShiftModifier, p);
    QTest::mouseRelease(&bar, Qt::RightButton, Qt::ShiftModifier, p);
    ASSERT_EQ(downs.count(), 1);
    EXPECT_EQ(downs.at(0), (QList<QVariant>{4, 2, 1, p.x(), p.y()}));
    ASSERT_EQ(ups.count(), 1);
    EXPECT_EQ(ups.at(0).at(1).toInt(), 2);

    // A separator is never hot: no Hover, no MouseMove, no Click.
    hovers.clear();
    moves.clear();
    QSignalSpy clicks(&bar, &McToolBar::Click);
    QTest::mouseMove(&bar, bar.ButtonRect(7).center());
    QTest::mouseClick(&bar, Qt::LeftButton, Qt::NoModifier, bar.ButtonRect(7).center());
    EXPECT_EQ(bar.Button_Index(), -1);
    EXPECT_EQ(hovers.count() + moves.count() + clicks.count(), 0);

    // Pressed on one button and released on the next: no Click.
    QTest::mouseMove(&bar, bar.ButtonRect(10).center());
    QTest::mousePress(&bar, Qt::LeftButton, Qt::NoModifier, bar.ButtonRect(10).center());
    QTest::mouseMove(&bar, bar.ButtonRect(11).center());
    QTest::mouseRelease(&bar, Qt::LeftButton, Qt::NoModifier, bar.ButtonRect(11).center());
    EXPECT_EQ(clicks.count(), 0);

    // A disabled toolbar raises no Click.
    bar.setEnabled(false);
    QTest::mouseClick(&bar, Qt::LeftButton, Qt::NoModifier, bar.ButtonRect(12).center());
    EXPECT_EQ(clicks.count(), 0);
}

TEST(McToolBar, ToolTipAfterThePointerRests) {
    McToolBar bar;
    MakeMainToolbar(bar);
    bar.setButton_Index(5);
    bar.setButtonToolTip("Artist Info");
    bar.setTooTipStyle(1);
    bar.resize(800, 35);
    bar.show();
    QTest::mouseMove(&bar, bar.ButtonRect(5).center());
    EXPECT_EQ(bar.ToolTipWindow(), nullptr); // not at once
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar.ToolTipWindow() != nullptr; }, 5000));
    EXPECT_EQ(bar.ToolTipWindow()->Text(), "Artist Info");
    EXPECT_FALSE(bar.ToolTipWindow()->IsBalloon());
    // Moving on removes it at once; a button without a tip gets none.
    QTest::mouseMove(&bar, bar.ButtonRect(6).center());
    EXPECT_EQ(bar.ToolTipWindow(), nullptr);
}

TEST(McToolBar, NarrowToolbarOpensThePopupWithRealIndexes) {
    McToolBar bar;
    bar.setButtonsMode(4);
    bar.setBorderStyle(0);
    bar.setButtonsPerRow(9);
    bar.setShowChevron(true);
    bar.setButton_Count(9);
    bar.resize(100, 32);
    bar.show();
    EXPECT_EQ(bar.ChevronItems(), QVector<int>({3, 4, 5, 6, 7, 8, 9}));
    EXPECT_FALSE(bar.ChevronPopupVisible());

    // The chevron is at the bottom right: pressing it opens the pop-up.
    QTest::mouseMove(&bar, QPoint(95, 20));
    EXPECT_EQ(bar.Button_Index(), 0);
    QTest::mousePress(&bar, Qt::LeftButton, Qt::NoModifier, QPoint(95, 20));
    QTest::mouseRelease(&bar, Qt::LeftButton, Qt::NoModifier, QPoint(95, 20));
    ASSERT_TRUE(bar.ChevronPopupVisible());
    QWidget* popup = bar.ChevronPopupWindow();
    EXPECT_EQ(popup->size(), QSize(100, 103));
    EXPECT_EQ(bar.PopupButtonRect(3), QRect(2, 5, 32, 32));
    EXPECT_EQ(bar.PopupButtonRect(9), QRect(2, 69, 32, 32));

    QSignalSpy clicks(&bar, &McToolBar::Click);
    QSignalSpy moves(&bar, &McToolBar::MouseMove);
    const QPoint seventh = bar.PopupButtonRect(7).center();
    QTest::mouseMove(popup, seventh);
    EXPECT_EQ(bar.Button_Index(), 7);
    ASSERT_GE(moves.count(), 1);
    EXPECT_EQ(moves.last().at(1).toInt(), 999);
    QTest::mouseClick(popup, Qt::LeftButton, Qt::NoModifier, seventh);
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks.at(0).at(0).toInt(), 7);
    EXPECT_TRUE(bar.ChevronPopupVisible()); // a click leaves it open

    // Pointing at a button of the bar closes it.
    QTest::mouseMove(&bar, bar.ButtonRect(1).center());
    EXPECT_FALSE(bar.ChevronPopupVisible());
}

TEST(McToolBar, EditingThroughProperties) {
    McToolBar bar;
    bar.setButton_Count(5);
    for (int n = 1; n <= 5; ++n) {
        bar.setButton_Index(n);
        bar.setButtonCaption(QString(QChar('A' + n - 1)));
    }
    auto captions = [&bar] {
        QString s;
        for (int n = 1; n <= bar.Button_Count(); ++n)
            s += bar.GetButtonValue(n, 1).toString();
        return s;
    };
    bar.setButton_Index(2);
    bar.setButtonInsertTo(5);
    EXPECT_EQ(captions(), "ACDEB");
    EXPECT_EQ(bar.Button_Index(), 5);
    bar.setButtonMoveTo(1);
    EXPECT_EQ(captions(), "BCDEA");
    EXPECT_EQ(bar.Button_Index(), 1);
    bar.setButtonMoveTo(9); // out of range: nothing
    EXPECT_EQ(captions(), "BCDEA");
    bar.setButton_Index(5);
    bar.setButtonRemove(1);
    EXPECT_EQ(captions(), "BCDE");
    EXPECT_EQ(bar.Button_Index(), 4); // lowered to the new count
    bar.setButtonRemove(2);           // any other value does nothing
    EXPECT_EQ(bar.Button_Count(), 4);
    EXPECT_EQ(bar.ButtonRemove(), -1);
}

TEST(McToolBar, MovingTheHoldingWindowClosesThePopup) {
    QWidget holder;
    holder.resize(300, 200);
    McToolBar* bar = new McToolBar(&holder);
    bar->setBorderStyle(0);
    bar->setButtonsPerRow(5);
    bar->setShowChevron(true);
    bar->setButton_Count(5);
    bar->setGeometry(0, 0, 100, 32);
    holder.show();
    QTest::mouseMove(bar, QPoint(95, 20));
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, QPoint(95, 20));
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, QPoint(95, 20));
    ASSERT_TRUE(bar->ChevronPopupVisible());
    EXPECT_EQ(bar->ChevronPopupWindow()->size(), QSize(100, 39));
    holder.move(holder.pos() + QPoint(10, 10));
    EXPECT_FALSE(bar->ChevronPopupVisible());
}
