#include "button/tabs/b8wintab.h"
#include "button/tabs/b8wintabs.h"
#include "button/tabs/tabtable.h"

#include <gtest/gtest.h>
#include <QSignalSpy>
#include <QTest>

namespace {

QStringList Keys(const TabTable& t) {
    QStringList k;
    for (int i = 0; i < t.Count(); ++i)
        k << t.At(i).Key;
    return k;
}

} // namespace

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

    EXPECT_FALSE(t.SetCurIndex(2));
    EXPECT_TRUE(t.SetCurIndex(1));
    EXPECT_EQ(t.CurIndex(), 1);

    TabTable full;
    for (int i = 0; i < 26; ++i)
        EXPECT_TRUE(full.AddForm(QString("k%1").arg(i), "c"));
    EXPECT_FALSE(full.AddForm("k26", "c"));
    EXPECT_EQ(full.Count(), 26);
}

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
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(strip.Tab(i)->geometry(), QRect(i * 112, 0, 110, 24)) << i;
    EXPECT_EQ(strip.Tab(2)->Caption(), "Skins tab");

    // The holder makes the clicked tab current from its handler.
    QSignalSpy clicks(&strip, &b8WinTabs::Click);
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
    strip.SetForm("general"); // not an exact key
    EXPECT_EQ(changed.count(), 1);

    strip.setMaxButtonWidth(100);
    strip.resize(449, 24);
    strip.UpdateButtons();
    EXPECT_EQ(strip.Tab(1)->geometry(), QRect(100, 0, 98, 24));
}
