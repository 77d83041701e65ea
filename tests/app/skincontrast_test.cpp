// The main window in the shipped skin: every text on show stands out from
// what is drawn behind it, the fixed tree nodes and the status bar included.
#include "appenv.h"
#include "contrast.h"
#include "mainwindow.h"
#include "mainwindowfixture.h"
#include "statusbarpanels.h"
#include "tracklist/fieldtable.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QTreeWidget>

namespace {

TEST(SkinContrast, EveryTextOfTheMainWindowReadsWellInTheDefaultSkin) {
    appenv::NewProgramFolder();
    appenv::ClearSettings();
    VisibleFields.clear();
    mainwindowfixture::ExitWatch watch;
    {
        auto form = std::make_unique<Form1>();
        ASSERT_TRUE(form->Form_Initialize());
        ASSERT_TRUE(form->Form_Load());
        ASSERT_TRUE(form->isVisible());
        // The artist panel too, which shows when the pointer rests on the artist.
        if (QWidget* artist = form->findChild<QWidget*>(QStringLiteral("Picture2"))) artist->show();
        QCoreApplication::processEvents();

        const std::vector<contrast::Pair> pairs = contrast::TextPairs(form.get());
        const QString failing = contrast::Failing(pairs, 4.5);
        EXPECT_TRUE(failing.isEmpty()) << failing.toStdString();
        // The pairs that were seen: the four fixed nodes and the status panels.
        QStringList seen;
        for (const contrast::Pair& p : pairs)
            seen << p.control;
        for (const char* node :
             {"Last 200 tracks added", "Tracks Without Artist", "Tracks Without Album", "Entire Database"})
            EXPECT_TRUE(seen.contains(QStringLiteral("vbalTreeView1:") + QLatin1String(node))) << node;
        EXPECT_GE(seen.count(QStringLiteral("StatusBar1")), 3) << seen.join(QLatin1Char(' ')).toStdString();

        mainwindowfixture::Leave(*form, watch);
    }
}

} // namespace
