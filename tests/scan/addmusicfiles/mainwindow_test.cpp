// The road from the main window: toolbar button 1 shows the Add Music Files
// window modally on the open catalogue; a scan that added files answers that
// rows changed and the category tree is rebuilt, a scan that only skipped
// files answers nothing and leaves the tree alone.
#include "addmusicfilesfixture.h"
#include "addmusicfileswindow.h"
#include "appglobals.h"
#include "forms.h"
#include "mainwindow.h"
#include "mainwindowfixture.h"

#include <optional>
#include <QCoreApplication>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

namespace {

using namespace form2test;

class WatchedForm1 : public Form1 {
public:
    int treeRebuilds = 0;
    void Combo1_Click() override {
        ++treeRebuilds;
        Form1::Combo1_Click();
    }
};

using mainwindowfixture::ExitWatch;

TEST(MainWindowAddMusicFiles, ToolbarButtonOneOpensTheWindowAndTheTreeFollowsAScanThatAddedFiles) {
    QString why;
    const QString tree = MusicTree(&why);
    if (tree.isEmpty()) GTEST_SKIP() << why.toStdString();
    ExitWatch watch;
    WatchedForm1 form;
    ASSERT_TRUE(form.Form_Initialize());
    ASSERT_TRUE(form.Form_Load());
    LastScanFolder = tree + QStringLiteral("/Rock'n'Roll [Live]");

    // Inside the modal window: pick the option, add the folder, close.
    std::optional<bool> answered; // what the window told its opener
    const auto scanInTheWindow = [&](int option) {
        bool shown = false;
        answered.reset();
        // The window yields while it loads (its file list), so wait until it is up.
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&poll, &shown, &answered, option] {
            auto* window = qobject_cast<Form2*>(Forms::Loaded(QStringLiteral("Form2")));
            if (!window || !window->isVisible()) return;
            poll.stop();
            QObject::connect(window, &Form2::Answered, [&answered](bool changed) { answered = changed; });
            shown = window->isModal();
            window->Option1[option]->setChecked(true);
            window->Command1_Click();
            window->TavButton1_Click();
        });
        poll.start();
        form.McToolBar1_Click(1);
        poll.stop();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(shown);
        EXPECT_FALSE(Forms::IsLoaded(QStringLiteral("Form2"))) << "closing unloads the window";
    };

    int rebuilds = form.treeRebuilds;
    scanInTheWindow(0);
    EXPECT_EQ(answered, std::optional<bool>(true));
    EXPECT_EQ(form.treeRebuilds, rebuilds + 1);
    EXPECT_EQ(CataloguedFiles(CurrentDatabasePath),
              (QStringList{tree + QStringLiteral("/Rock'n'Roll [Live]/01 - It's Live (Remaster).mp3"),
                           tree + QStringLiteral("/Rock'n'Roll [Live]/02 - Encore.mp3")}));

    rebuilds = form.treeRebuilds;
    scanInTheWindow(2);
    EXPECT_EQ(answered, std::nullopt);
    EXPECT_EQ(form.treeRebuilds, rebuilds);
    EXPECT_EQ(CountRows(CurrentDatabasePath, QStringLiteral("MediaFiles")), 2);

    mainwindowfixture::Leave(form, watch);
}

} // namespace
