/*
 * Checks the tab strip from its data up to its pictures. A TabTable holds keys, captions and the
 * current index in a packed array; the strip lays out one tab widget per entry and marks the one
 * at the current index as selected. A click is only reported: the holder decides whether that tab
 * becomes current. Selection belongs to an index and not to a key, so removals can move it to
 * another tab. The first tab widget also serves as the template that later tabs copy and that
 * clearing the strip keeps. Layout, record, look and skin tests cover the parts below.
 */
#include "button/tabs/b8wintab.h"
#include "button/tabs/b8wintabs.h"
#include "button/tabs/tablayout.h"
#include "button/tabs/tabskin.h"
#include "button/tabs/tabtable.h"
#include "common/propertyrecord.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QEnterEvent>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <stdexcept>

namespace {

// Reads the packed part of the table, so both the order and the closing of gaps show in one
// comparison.
QStringList Keys(const TabTable& t) {
    QStringList k;
    for (int i = 0; i < t.Count(); ++i)
        k << t.At(i).Key;
    return k;
}

} // namespace

// Adding compares keys without case and outer spaces, removing ignores just the case, and
// FindExact ignores neither. A key found one way may therefore be missed another way: " fields" is
// not removed, and "skins" is not found although "Skins" is there.
TEST(TabTable, AddRemoveAndSelectRules) {
    TabTable t;
    EXPECT_FALSE(t.AddForm("   ", "blank")); // stored, then dropped by the packing
    EXPECT_EQ(t.Count(), 0);
    EXPECT_TRUE(t.AddForm("General", "General"));
    EXPECT_TRUE(t.AddForm("Fields", "Fields"));
    EXPECT_FALSE(t.AddForm(" GENERAL ", "again")); // case and outer spaces ignored
    EXPECT_FALSE(t.AddForm("", "blank"));
    EXPECT_TRUE(t.AddForm("Skins", "Skins"));
    EXPECT_EQ(Keys(t), QStringList({"General", "Fields", "Skins"}));

    EXPECT_FALSE(t.RemoveForm(" fields")); // no trimming when removing
    EXPECT_TRUE(t.RemoveForm("FIELDS"));
    EXPECT_EQ(Keys(t), QStringList({"General", "Skins"}));
    EXPECT_EQ(t.FindExact("Skins"), 1);
    EXPECT_EQ(t.FindExact("skins"), -1);

    // With two tabs left, 2 is one past the end and is refused.
    EXPECT_FALSE(t.SetCurIndex(2));
    EXPECT_TRUE(t.SetCurIndex(1));
    EXPECT_EQ(t.CurIndex(), 1);

    TabTable full;
    for (int i = 0; i < 26; ++i)
        EXPECT_TRUE(full.AddForm(QString("k%1").arg(i), "c"));
    // 26 entries are the limit; the next one is refused and the count stays.
    EXPECT_FALSE(full.AddForm("k26", "c"));
    EXPECT_EQ(full.Count(), 26);
}

// The pitch is the strip's width divided by the number of tabs, rounded, but at most the given
// maximum: 449 / 4 = 112.25 gives 112, while 1000 / 6 = 166.7 is held at 157. No tabs give 0
// instead of a division by zero.
TEST(TabTable, PitchCappedByTheWidestTab) {
    EXPECT_EQ(TabTable::Pitch(449, 4, 157), 112);
    EXPECT_EQ(TabTable::Pitch(449, 4, 100), 100);
    EXPECT_EQ(TabTable::Pitch(1000, 6, 157), 157);
    EXPECT_EQ(TabTable::Pitch(450, 4, 300), 112); // 112.5 rounds to even
    EXPECT_EQ(TabTable::Pitch(100, 0, 157), 0);
}

TEST(b8WinTabs, ClickReportsKeyAndIndexAndHolderSelects) {
    b8WinTabs strip;
    strip.resize(449, 24);
    strip.show();
    for (const char* key : {"General", "Fields", "Skins", "Language"})
        strip.AddForm(key, QString(key) + " tab");
    EXPECT_EQ(strip.GetUBound(), 3);
    // Tabs start one pitch of 112 apart and are two pixels narrower, which leaves the gap between
    // them.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(strip.Tab(i)->geometry(), QRect(i * 112, 0, 110, 24)) << i;
    EXPECT_EQ(strip.Tab(2)->Caption(), "Skins tab");

    // The holder makes the clicked tab current from its handler.
    QSignalSpy clicks(&strip, &b8WinTabs::Click);
    // Without this handler the click would leave the current tab as it was.
    QObject::connect(&strip, &b8WinTabs::Click, &strip,
                     [&strip](const QString&, int index) { strip.setCurIndex(index); });
    QTest::mouseClick(strip.Tab(2), Qt::LeftButton);
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks.at(0).at(0).toString(), "Skins");
    EXPECT_EQ(clicks.at(0).at(1).toInt(), 2);
    EXPECT_EQ(strip.CurIndex(), 2);
    EXPECT_TRUE(strip.Tab(2)->Value());
    EXPECT_TRUE(strip.Tab(2)->font().bold());
    EXPECT_FALSE(strip.Tab(0)->Value());

    // Removing a tab before the current one moves the next into its index.
    strip.RemoveForm("fields");
    EXPECT_EQ(strip.GetUBound(), 2);
    EXPECT_EQ(strip.Tab(2)->Caption(), "Language tab");
    EXPECT_TRUE(strip.Tab(2)->Value());
    EXPECT_FALSE(strip.Tab(3)->isVisible());

    QSignalSpy changed(&strip, &b8WinTabs::FormChanged);
    strip.SetForm("General");
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(1).toInt(), 0);
    // SetForm needs the exact spelling, unlike RemoveForm, so nothing changes and no signal is
    // raised.
    strip.SetForm("general"); // not an exact key
    EXPECT_EQ(changed.count(), 1);

    strip.setMaxButtonWidth(100);
    strip.resize(449, 24);
    // Resizing to the size the strip already has raises no resize event, so the new maximum needs
    // this call. Three tabs would get 449 / 3 = 149.7 pixels each; the cap makes it 100, and 98
    // without the gap.
    strip.UpdateButtons();
    EXPECT_EQ(strip.Tab(1)->geometry(), QRect(100, 0, 98, 24));
}

TEST(TabTable, RefusalsAndCompaction) {
    struct Case {
        const char* name;
        QStringList adds;
        QStringList removes;
        QStringList keys;
    } cases[] = {
        {"blank on an empty table is dropped", {"  "}, {}, {}},
        {"blank with tabs is refused", {"a", ""}, {}, {"a"}},
        {"case and outer spaces are one key", {"Tag", "tag", " TAG "}, {}, {"Tag"}},
        {"removal ignores case", {"Tag", "Info"}, {"INFO"}, {"Tag"}},
        {"removal does not trim", {"Tag", "Info"}, {" Info"}, {"Tag", "Info"}},
        {"the first match only", {"a", "b", "c"}, {"b", "b"}, {"a", "c"}},
        {"order kept after removals", {"a", "b", "c", "d"}, {"a", "c"}, {"b", "d"}},
    };
    for (const Case& c : cases) {
        TabTable t;
        for (const QString& k : c.adds)
            t.AddForm(k, k + " caption");
        for (const QString& k : c.removes)
            t.RemoveForm(k);
        EXPECT_EQ(Keys(t), c.keys) << c.name;
        // Entries past the count must be blank again, so a removal may not leave a copy of a moved
        // tab at the old end.
        for (int i = t.Count(); i < TabTable::Capacity; ++i)
            EXPECT_TRUE(t.At(i).Key.isEmpty() && t.At(i).Caption.isEmpty()) << c.name << " " << i;
    }
}

TEST(b8WinTabs, SelectionFollowsTheTableThroughRemovals) {
    b8WinTabs strip;
    strip.resize(600, 24);
    for (const char* key : {"tag", "info", "comments"})
        strip.AddForm(key, key);
    strip.setCurIndex(1);
    strip.setCurIndex(7); // no tab there: ignored
    EXPECT_EQ(strip.CurIndex(), 1);

    // Removing the current entry makes the next one current.
    strip.RemoveForm("info");
    EXPECT_EQ(strip.CurIndex(), 1);
    EXPECT_EQ(strip.Tab(1)->Caption(), "comments");
    EXPECT_TRUE(strip.Tab(1)->Value());
    EXPECT_TRUE(strip.Tab(1)->font().bold());
    // Removing the last entry while it is current leaves no tab selected.
    strip.RemoveForm("comments");
    EXPECT_EQ(strip.GetUBound(), 0);
    EXPECT_FALSE(strip.Tab(0)->Value());
    // The strip itself was never shown, so isVisible would be false for each tab; isVisibleTo asks
    // for the tab's own state.
    EXPECT_FALSE(strip.Tab(1)->isVisibleTo(&strip));

    // A 27th tab changes nothing.
    b8WinTabs full;
    full.resize(1000, 24);
    for (int i = 0; i < 27; ++i)
        full.AddForm(QString("k%1").arg(i), QString("c%1").arg(i));
    EXPECT_EQ(full.GetUBound(), 25);
    EXPECT_EQ(full.FormCaption(25), "c25");
    // 1000 / 26 is rounded down to a pitch of 38, so the last tab starts at 950 and is 36 wide.
    EXPECT_EQ(full.Tab(25)->geometry(), QRect(25 * 38, 0, 36, 24)); // 1000 / 26 = 38.46
    EXPECT_THROW(full.FormCaption(26), std::out_of_range);
    EXPECT_THROW(full.FormCaption(-1), std::out_of_range);

    // Clearing keeps CurIndex; the next tab reuses the template element.
    b8WinTab* templ = strip.Tab(0);
    strip.setCurIndex(0);
    strip.ClsButtons();
    EXPECT_EQ(strip.GetUBound(), -1);
    EXPECT_EQ(strip.CurIndex(), 0);
    // No event loop runs here, so the deletions that clearing put off are carried out by hand
    // before looking for tab 1.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(strip.Tab(1), nullptr);
    strip.AddForm("album", "Album Tracks");
    EXPECT_EQ(strip.Tab(0), templ);
    EXPECT_EQ(templ->Caption(), "Album Tracks");
    // CurIndex was still 0 after clearing, so the first tab added is selected at once.
    EXPECT_TRUE(templ->Value());
}

TEST(b8WinTabs, PitchAfterResizeAndTheCap) {
    b8WinTabs strip;
    strip.resize(449, 24);
    // Qt holds back the resize event of a hidden widget until it is shown, so the strip must be
    // visible for the resizes below to lay out the tabs at once.
    strip.show();
    for (const char* key : {"a", "b", "c", "d"})
        strip.AddForm(key, key);
    strip.setMaxButtonWidth(100); // takes effect at the next resize
    EXPECT_EQ(strip.Tab(1)->x(), 112);
    strip.resize(449, 30);
    // The strip is 30 high now, but the tabs keep their 24 pixels.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(strip.Tab(i)->geometry(), QRect(i * 100, 0, 98, 24)) << i;
    strip.setMaxButtonWidth(300);
    strip.resize(449, 24);
    // With the cap at 300 the width decides again: 449 / 4 gives 112, so the fourth tab starts at
    // 3 * 112 = 336.
    EXPECT_EQ(strip.Tab(3)->geometry(), QRect(336, 0, 110, 24));
}

TEST(b8WinTabs, RecordKeepsOneValuePerKey) {
    b8WinTabs fresh;
    PropertyRecord empty;
    // A new strip is at its defaults, so not a single key may appear; the record's text is printed
    // if one does.
    fresh.WriteProperties(empty);
    EXPECT_TRUE(empty.IsEmpty()) << empty.ToText().toStdString();

    b8WinTabs strip;
    strip.setMaxButtonWidth(300);
    // The template tab exists before a tab is added. Strip and tabs share the key "ForeColor", so
    // two different colours are set to see which one is written.
    strip.Tab(0)->setForeColor(0x0000FF);
    strip.setForeColor(0x00FF00);
    PropertyRecord rec;
    strip.WriteProperties(rec);
    EXPECT_EQ(rec.Text("MaxButtonWidth"), "300");
    EXPECT_EQ(rec.ReadProperty("ForeColor", 0u).toUInt(), 0x0000FFu); // the tabs' colour wins

    b8WinTabs back;
    back.ReadProperties(rec);
    EXPECT_EQ(back.MaxButtonWidth(), 300);
    // Both the strip and its template read the shared key, so the strip comes back with the tabs'
    // colour and not the green it had.
    EXPECT_EQ(back.ForeColor(), 0x0000FFu);
    back.AddForm("a", "A");
    back.AddForm("b", "B");
    EXPECT_EQ(back.Tab(1)->ForeColor(), 0x0000FFu); // new tabs copy the template

    // Stored records hold neither key: the tabs' captions are grey, the property black.
    b8WinTabs stored;
    stored.ReadProperties(PropertyRecord::FromText("MaxButtonWidth=300\n"));
    EXPECT_EQ(stored.Tab(0)->ForeColor(), 0x808080u);
    EXPECT_EQ(stored.ForeColor(), 0u);
    EXPECT_EQ(stored.CurIndex(), -1);
    b8WinTabs current;
    current.ReadProperties(PropertyRecord::FromText("CurIndex=4\n")); // not checked on reading
    // The table is still empty here, whereas setCurIndex would ignore an index without a tab.
    EXPECT_EQ(current.CurIndex(), 4);
}

// Look is 1 for selected, 2 for normal and 3 for hovered. Events are sent straight to the tab, so
// the real pointer plays no part and each state can be checked as soon as sendEvent returns. The
// steps build on each other: the tab is hovered when pressed, and hovered again after the release.
TEST(b8WinTab, LooksFollowThePointerPressAndValue) {
    QWidget holder;
    holder.resize(300, 40);
    auto* tab = new b8WinTab(&holder);
    tab->setGeometry(0, 0, 120, 50);
    EXPECT_EQ(tab->height(), 24); // always as high as its pictures
    holder.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&holder));
    // Wherever the pointer was when the window came up, it is not over the tab now.
    QEvent away(QEvent::Leave);
    QApplication::sendEvent(tab, &away);
    QSignalSpy click(tab, &b8WinTab::Click);
    EXPECT_EQ(tab->Look(), 2);

    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), tab->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(tab, &enter);
    EXPECT_EQ(tab->Look(), 3);
    EXPECT_EQ(tab->cursor().shape(), Qt::PointingHandCursor);
    // The hand cursor is set on the holder too, so leaving the tab has to take it back there, as
    // checked further down.
    EXPECT_EQ(holder.cursor().shape(), Qt::PointingHandCursor);

    // Press: the normal look, painted before the handler returns, without
    // letting anything else run.
    bool queuedRan = false;
    QTimer::singleShot(0, &holder, [&] { queuedRan = true; }); // dropped with the window if it never ran
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), tab->mapToGlobal(QPointF(5, 5)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tab, &press);
    EXPECT_EQ(tab->Look(), 2);
    EXPECT_TRUE(tab->Pressed());
    // The zero timer fires as soon as the event loop runs, so false proves that the press handler
    // did not process other events.
    EXPECT_FALSE(queuedRan);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(tab, &leave); // held: the look stays
    EXPECT_EQ(tab->Look(), 2);
    int lookInClick = 0;
    // The look is noted during the signal: a release inside must bring back the hover look before
    // Click is raised, not after it.
    QObject::connect(tab, &b8WinTab::Click, tab, [&] { lookInClick = tab->Look(); });
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), tab->mapToGlobal(QPointF(5, 5)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(tab, &release);
    EXPECT_EQ(click.count(), 1);
    EXPECT_EQ(lookInClick, 3);
    EXPECT_FALSE(tab->Pressed());

    // Value while hovered shows the selected look at once, and leaving keeps it.
    tab->setValue(true);
    EXPECT_EQ(tab->Look(), 1);
    QApplication::sendEvent(tab, &leave);
    EXPECT_EQ(tab->Look(), 1);
    EXPECT_NE(holder.cursor().shape(), Qt::PointingHandCursor);

    // Released outside the tab: no click, the resting look.
    tab->setValue(false);
    // The earlier press event is sent again, this time with the tab unselected and the pointer
    // already gone.
    QApplication::sendEvent(tab, &press);
    QMouseEvent outside(QEvent::MouseButtonRelease, QPointF(200, 5), tab->mapToGlobal(QPointF(200, 5)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(tab, &outside);
    EXPECT_EQ(click.count(), 1);
    EXPECT_EQ(tab->Look(), 2);

    // A record's Value waits for the next Value write.
    tab->ReadProperties(PropertyRecord::FromText("Value=True\nCaption=Track\n"));
    EXPECT_TRUE(tab->Value());
    EXPECT_EQ(tab->Look(), 2);
    EXPECT_EQ(tab->Caption(), "Track");
}

TEST(TabLayout, PartsAndCaption) {
    // Both end pieces are 6 wide: the right one starts at 110 - 6 = 104, and 110 - 12 = 98 is left
    // for the centre.
    const TabParts wide = TabLayout::Place(110, 24, QSize(30, 13));
    EXPECT_EQ(wide.Right, QPoint(104, 0));
    EXPECT_EQ(wide.CentreWidth, 98);
    EXPECT_EQ(wide.Caption, QPoint(40, 6)); // 55 - 15, 12 - 6.5 = 5.5 to the even 6
    // A caption wider than the tab starts just right of the left piece.
    EXPECT_EQ(TabLayout::Place(50, 24, QSize(80, 13)).Caption.x(), 6);
    // Narrower than both end pieces: no centre width to apply.
    EXPECT_LT(TabLayout::Place(10, 24, QSize(5, 13)).CentreWidth, 0);
    EXPECT_EQ(TabLayout::PixelsFromTwips(1665, 15), 111);
    EXPECT_EQ(TabLayout::PixelsFromTwips(1672, 15), 111); // 111.47
    EXPECT_EQ(TabLayout::PixelsFromTwips(1680, 15), 112);

    QWidget holder;
    // Created before the holder is shown, so it becomes visible with it and gets both resizes at
    // once.
    auto* narrow = new b8WinTab(&holder);
    holder.show();
    narrow->resize(100, 24);
    narrow->resize(8, 24);
    // 100 - 12 = 88 from the first resize. At 8 pixels the centre would be -4, so that is skipped,
    // while the right piece still moves to 8 - 6 = 2.
    EXPECT_EQ(narrow->Parts().CentreWidth, 88); // keeps the width it had
    EXPECT_EQ(narrow->Parts().Right, QPoint(2, 0));
}

// Expected pixels are written as alpha, red, green, blue, and alpha FF means opaque. The samples
// sit mostly on outer edges and corners, where a shifted or swapped piece would show first.
TEST(TabSkin, PicturesOfTheThreeLooks) {
    struct Case {
        QImage image;
        int x, y;
        QRgb want;
    } cases[] = {
        {TabSkin::Left(TabSkin::Selected), 0, 0, 0xFFB9B9B9},
        {TabSkin::Left(TabSkin::Selected), 3, 5, 0xFFFFFFFF},
        {TabSkin::Centre(TabSkin::Selected), 0, 23, 0xFFC7C7C7},
        {TabSkin::Left(TabSkin::Selected), 5, 23, 0xFFB9B9B9},
        {TabSkin::Centre(TabSkin::Normal), 0, 0, 0xFFB9B9B9},
        {TabSkin::Left(TabSkin::Normal), 0, 1, 0xFFCFCFCF},
        {TabSkin::Left(TabSkin::Normal), 2, 21, 0xFFE2E2E2},
        {TabSkin::Centre(TabSkin::Hover), 0, 0, 0xFFFCFDFE},
        {TabSkin::Left(TabSkin::Hover), 5, 23, 0xFF8896AB},
        {TabSkin::Left(TabSkin::Hover), 3, 20, 0xFFD1DDF0},
        {TabSkin::Right(TabSkin::Hover), 0, 23, 0xFF8896AB},
        {TabSkin::Right(TabSkin::Normal), 5, 10, 0xFFD6D6D6},
        {TabSkin::StripBand(), 0, 0, 0xFFE6E6E6},
        {TabSkin::StripBand(), 0, 36, 0xFFF6F6F6},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.image.pixel(c.x, c.y), c.want) << c.x << "," << c.y;
    EXPECT_EQ(TabSkin::Left(1).size(), QSize(6, 24));
    EXPECT_EQ(TabSkin::Centre(1).size(), QSize(1, 24));
    const QImage band = TabSkin::StripBandStretched(20, 24);
    // Squeezed to 24 rows, the band must still begin and end with the colours of its own first and
    // last samples above.
    EXPECT_EQ(band.pixel(0, 0), 0xFFE6E6E6u);
    EXPECT_EQ(band.pixel(19, 23), 0xFFF6F6F6u);
}
