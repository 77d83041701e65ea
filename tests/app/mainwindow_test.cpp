// The main window's start-up, settings store and shutdown, in process and
// offscreen: a first run in an empty program folder, the catalogue choice,
// the settings that last from run to run, the language captions and the
// placing of the bands.
#include "accentmarks.h"
#include "appenv.h"
#include "appglobals.h"
#include "appmessage.h"
#include "catalogue_fixture.h"
#include "controls.h"
#include "dao/dao.h"
#include "exitwindow.h"
#include "forms.h"
#include "grid/rozadgridcontrol.h"
#include "lookvalues.h"
#include "mainwindow.h"
#include "mainwindowfixture.h"
#include "privateprofile.h"
#include "statusbarpanels.h"
#include "tracklist/fieldtable.h"
#include "tree/vbaltreeview.h"
#include "windowcontrols.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace {

constexpr int kTwips = MainLayout::kTwipsPerPixel;

using mainwindowfixture::ExitWatch;
using mainwindowfixture::Leave;
using mainwindowfixture::Start;

// The installed resources without the saved views, for the tests of
// visiblefields.dat: with a view to re-select, the start-up takes the view's
// columns instead.
class ResourcesWithoutViews {
public:
    ResourcesWithoutViews() : old_(qgetenv("CANTORRA_RESOURCE_DIR")) {
        const QString from = QString::fromLocal8Bit(old_);
        QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            const QString relative = QDir(from).relativeFilePath(file);
            if (relative.startsWith(QLatin1String("Views/"))) continue;
            QDir().mkpath(QFileInfo(dir_.filePath(relative)).absolutePath());
            QFile::copy(file, dir_.filePath(relative));
        }
        qputenv("CANTORRA_RESOURCE_DIR", dir_.path().toLocal8Bit());
    }
    ~ResourcesWithoutViews() { qputenv("CANTORRA_RESOURCE_DIR", old_); }

private:
    QByteArray old_;
    QTemporaryDir dir_;
};

QString home() {
    return qEnvironmentVariable("CANTORRA_HOME");
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Anything but the program's own connections would read the file (it starts with the plain
// header).
bool plainOnDisk(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.read(16) == QByteArray("SQLite format 3\0", 16);
}

class Form1Test : public ::testing::Test {
protected:
    void SetUp() override {
        appenv::NewProgramFolder();
        appenv::ClearSettings();
        VisibleFields.clear();
    }
};

TEST_F(Form1Test, FirstRunCreatesTheCatalogueShowsReadyAndLocksItOnExit) {
    ExitWatch watch;
    auto form = Start();
    const QString db = home() + QStringLiteral("/Databases/music.mmf");
    EXPECT_TRUE(QFileInfo(db).isFile());
    EXPECT_TRUE(QFileInfo(db + QStringLiteral("_files/Artists")).isDir());
    EXPECT_TRUE(QFileInfo(db + QStringLiteral("_files/Covers")).isDir());
    EXPECT_EQ(ControlOf<StatusBarPanels>(form.get(), "StatusBar1")->panelText(2),
              QStringLiteral("Database: music.mmf"));
    EXPECT_EQ(ControlOf<StatusBarPanels>(form.get(), "StatusBar1")->panelText(3), QStringLiteral("Ready"));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), AppCaption());
    EXPECT_EQ(CurrentDatabasePath, db);
    for (dao::DataControl* data : form->DataControls())
        EXPECT_EQ(data->DatabaseName(), db);
    EXPECT_TRUE(form->Data1().HasRecordset());
    // The MCI entry goes into the program folder's own system.ini.
    EXPECT_EQ(GetPrivateProfileString(QStringLiteral("MCI"), QStringLiteral("MPEGVideo"), QString(),
                                      home() + QStringLiteral("/system.ini")),
              QStringLiteral("mciqtz.drv"));
    // The field chooser lists the columns that do not end in "ID".
    EXPECT_GT(ControlOf<eCombobox>(form.get(), "Combo2")->ListCount(), 10);
    EXPECT_EQ(ControlOf<eCombobox>(form.get(), "Combo2")->text(), QStringLiteral("Title"));
    // The toolbar shows icons only, and the first list is the newest tracks.
    for (int i = 1; i <= ControlOf<McToolBar>(form.get(), "McToolBar1")->Button_Count(); ++i) {
        ControlOf<McToolBar>(form.get(), "McToolBar1")->setButton_Index(i);
        EXPECT_EQ(ControlOf<McToolBar>(form.get(), "McToolBar1")->ButtonCaption(), QString()) << i;
    }
    EXPECT_EQ(TrackListOf(form.get()).CurrentFilter(), QStringLiteral("Last 200 tracks added"));
    EXPECT_FALSE(plainOnDisk(db)); // the open catalogue carries the password too

    Leave(*form, watch);
    EXPECT_EQ(form->Tag(), QStringLiteral("END"));
    EXPECT_FALSE(plainOnDisk(db));
    EXPECT_EQ(appenv::Setting(QStringLiteral("LastAccessDatabase")), QStringLiteral("music.mmf"));
    EXPECT_EQ(appenv::Setting(QStringLiteral("Toggle_Repeat")), QStringLiteral("1"));
    EXPECT_TRUE(QFileInfo(home() + QStringLiteral("/visiblefields.dat")).isFile());
    EXPECT_TRUE(QFileInfo(home() + QStringLiteral("/options.ini")).isFile());
    EXPECT_FALSE(QFileInfo::exists(home() + QStringLiteral("/cantorra-database.lock")));
}

TEST_F(Form1Test, SettingsChangedDuringARunAreThereAtTheNextStart) {
    ResourcesWithoutViews noViews;
    {
        ExitWatch watch;
        auto form = Start();
        EXPECT_TRUE(form->MenuAction(QStringLiteral("show_album_cover"))->isChecked());
        EXPECT_TRUE(form->MenuAction(QStringLiteral("toggle_repeat_menu"))->isChecked());
        form->show_album_cover_Click();      // hide the album cover panel
        form->toggle_shuffle_repeat_Click(); // shuffle on
        form->toggle_repeat_menu_Click();    // repeat off
        form->show_grid_menu_Click();        // grid lines on
        form->setSplitLeft(4200);
        form->ArrangeMainPanels();
        ControlOf<QComboBox>(form.get(), "Combo1")->setCurrentIndex(4);
        VisibleFields = QStringList{QStringLiteral("Title"), QStringLiteral("Artist")};
        Leave(*form, watch);
    }
    EXPECT_EQ(appenv::Setting(QStringLiteral("ShowAlbumCover")), QStringLiteral("False"));
    EXPECT_EQ(appenv::Setting(QStringLiteral("SplitLeft")), QStringLiteral("4200"));
    ExitWatch watch;
    auto form = Start();
    EXPECT_FALSE(form->MenuAction(QStringLiteral("show_album_cover"))->isChecked());
    EXPECT_TRUE(ControlOf<QWidget>(form.get(), "Picture4")->isHidden());
    EXPECT_TRUE(form->MenuAction(QStringLiteral("toggle_shuffle_repeat"))->isChecked());
    EXPECT_FALSE(form->MenuAction(QStringLiteral("toggle_repeat_menu"))->isChecked());
    EXPECT_TRUE(form->MenuAction(QStringLiteral("show_grid_menu"))->isChecked());
    EXPECT_TRUE(ControlOf<RozadGridControl>(form.get(), "RozadGrid1")->showGrid());
    EXPECT_EQ(form->SplitLeft(), 4200);
    EXPECT_EQ(ControlOf<QComboBox>(form.get(), "Combo1")->currentIndex(), 4);
    EXPECT_EQ(VisibleFields, (QStringList{"Title", "Artist"}));
    // The grid has the tick column, the two shown columns and the hidden ID.
    EXPECT_EQ(ControlOf<RozadGridControl>(form.get(), "RozadGrid1")->Columns(), 4);
    Leave(*form, watch);
}

TEST_F(Form1Test, StoredSettingsAreAppliedAsTheStoreDescribes) {
    ResourcesWithoutViews noViews;
    appenv::SetSetting(QStringLiteral("SplitLeft"), QStringLiteral("3412.5"));
    appenv::SetSetting(QStringLiteral("WindowState"), QStringLiteral("1"));
    appenv::SetSetting(QStringLiteral("ShowPlaylist"), QStringLiteral("False"));
    appenv::SetSetting(QStringLiteral("ShowPlayPanel"), QStringLiteral("0"));
    appenv::SetSetting(QStringLiteral("Toggle_Shuffle"), QStringLiteral("1"));
    appenv::SetSetting(QStringLiteral("ShowGrid"), QStringLiteral("abc"));
    writeFile(home() + QStringLiteral("/visiblefields.dat"), "Title\r\nArtist\r\n\r\nAlbum\r\n");
    ExitWatch watch;
    auto form = Start();
    EXPECT_EQ(form->SplitLeft(), 3412);
    EXPECT_EQ(appenv::Setting(QStringLiteral("SplitLeft")), QStringLiteral("3412")); // written back at once
    EXPECT_FALSE(form->isMinimized());
    EXPECT_TRUE(ControlOf<QWidget>(form.get(), "Picture10")->isHidden());
    EXPECT_FALSE(form->MenuAction(QStringLiteral("playlist_menu"))->isChecked());
    EXPECT_TRUE(ControlOf<QWidget>(form.get(), "Picture1")->isHidden());
    EXPECT_TRUE(form->MenuAction(QStringLiteral("toggle_shuffle_repeat"))->isChecked());
    EXPECT_FALSE(form->MenuAction(QStringLiteral("show_grid_menu"))->isChecked());
    EXPECT_EQ(VisibleFields, (QStringList{"Title", "Artist"}));
    Leave(*form, watch);
    QFile f(home() + QStringLiteral("/visiblefields.dat"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("Title\r\nArtist\r\n"));
    EXPECT_EQ(appenv::Setting(QStringLiteral("ShowPlaylist")), QStringLiteral("False"));
}

TEST_F(Form1Test, CatalogueComesFromTheSettingOrFallsBackToMusic) {
    struct Case {
        const char* stored;
    } cases[] = {{"   "}, {"Rock.mmf"}, {"../outside.mmf"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        appenv::NewProgramFolder();
        appenv::ClearSettings();
        appenv::SetSetting(QStringLiteral("LastAccessDatabase"), QString::fromLatin1(c.stored));
        ExitWatch watch;
        auto form = Start();
        EXPECT_EQ(CurrentDatabasePath, home() + QStringLiteral("/Databases/music.mmf"));
        EXPECT_EQ(ControlOf<StatusBarPanels>(form.get(), "StatusBar1")->panelText(2),
                  QStringLiteral("Database: music.mmf"));
        EXPECT_FALSE(QFileInfo::exists(home() + QStringLiteral("/outside.mmf")));
        Leave(*form, watch);
    }
}

TEST_F(Form1Test, StoredCatalogueIsOpenedWhenItExists) {
    QDir().mkpath(home() + QStringLiteral("/Databases"));
    {
        ExitWatch watch;
        auto form = Start(); // makes music.mmf
        Leave(*form, watch);
    }
    ASSERT_TRUE(QFile::copy(home() + QStringLiteral("/Databases/music.mmf"),
                            home() + QStringLiteral("/Databases/Rock.mmf")));
    appenv::SetSetting(QStringLiteral("LastAccessDatabase"), QStringLiteral("Rock.mmf"));
    ExitWatch watch;
    auto form = Start();
    EXPECT_EQ(ControlOf<StatusBarPanels>(form.get(), "StatusBar1")->panelText(2),
              QStringLiteral("Database: Rock.mmf"));
    EXPECT_TRUE(QFileInfo(home() + QStringLiteral("/Databases/Rock.mmf_files/Covers")).isDir());
    EXPECT_TRUE(form->Data1().HasRecordset());
    Leave(*form, watch);
    EXPECT_FALSE(plainOnDisk(home() + QStringLiteral("/Databases/Rock.mmf")));
}

// The oldest layout is rebuilt from the template at the first start: every text kept in Date
// Added and Date Modified that is no date comes over byte for byte, and the dates are read as
// the in-place conversion reads them, in the format the user's settings hold first.
TEST_F(Form1Test, FirstStartRebuildsTheOldestLayoutKeepingItsTextsAndReadingItsDates) {
    appenv::SetSetting(QStringLiteral("CurrentDateFormatString"), QStringLiteral("dd/mm/yyyy"));
    appenv::SetSetting(QStringLiteral("LastAccessDatabase"), QStringLiteral("Oldest.mmf"));
    const QString old = home() + QStringLiteral("/Databases/Oldest.mmf");
    QDir().mkpath(home() + QStringLiteral("/Databases"));
    fixture::MakeOldestCatalogue(old);
    const struct {
        const char* kept;
        QVariant value; // as the catalogue reads it afterwards; Null: empty
    } rows[] = {
        {"03/04/2026", QDate(2026, 4, 3)},                              // the format in force
        {"12/14/2026", QDate(2026, 12, 14)},                            // only month first reads it
        {"  ask Maria ", QStringLiteral("  ask Maria ")},               // blanks kept
        {"04/03/2026 10:00:00", QStringLiteral("04/03/2026 10:00:00")}, // no date here: kept
        {"\tnot yet", QStringLiteral("\tnot yet")},
        {"   ", QVariant()}, // blank: empty, as in place
    };
    {
        auto d = dao::DBEngine::OpenDatabase(old);
        for (const auto& r : rows)
            d->Execute(QStringLiteral("INSERT INTO MediaFiles (Title, DateAdded, DateModified) VALUES ('t', "
                                      "'%1', '%1')")
                           .arg(QString::fromUtf8(r.kept)),
                       dao::dbFailOnError);
        d->Close();
    }
    QStringList messages;
    const AppMessage::Handler previous = AppMessage::SetHandler([&](const MessageRequest& r) {
        messages << r.text;
        return int(vb::vbOK);
    });
    ExitWatch watch;
    auto form = Start();
    AppMessage::SetHandler(previous);
    EXPECT_EQ(messages, QStringList());
    EXPECT_TRUE(QFileInfo::exists(old + QStringLiteral(".old"))); // rebuilt, not converted in place
    auto rs = form->Data1().Database()->OpenRecordset(
        QStringLiteral("SELECT DateAdded, DateModified FROM MediaFiles ORDER BY ID"));
    for (const auto& r : rows) {
        ASSERT_FALSE(rs->Eof());
        for (const char* column : {"DateAdded", "DateModified"}) {
            const QVariant value = rs->Value(QLatin1String(column));
            if (r.value.typeId() == QMetaType::QDate)
                EXPECT_EQ(value.toDate(), r.value.toDate()) << r.kept << " " << column;
            else if (r.value.isNull())
                EXPECT_TRUE(value.isNull()) << r.kept << " " << column;
            else
                EXPECT_TRUE(value.typeId() == QMetaType::QString && value.toString() == r.value.toString())
                    << r.kept << " " << column << " read as " << value.toString().toStdString();
        }
        rs->MoveNext();
    }
    rs->Close();
    Leave(*form, watch);
}

// A file of the user's named `music.mmf.new` beside the catalogue (a name the upgrade once used
// for its copy) is left as it is by the start, whether it finds the catalogue current, rebuilds an
// older one or makes a missing one (the user's file then a catalogue, which that start would have
// taken for an interrupted upgrade's copy); the upgrade's own copy leaves nothing behind.
TEST_F(Form1Test, TheStartLeavesTheUsersFileNamedLikeAnUpgradeCopyAlone) {
    const struct {
        const char* what;
        std::function<void(const QString& music)> make; // the catalogue the start finds
        bool rebuilt;
        bool usersFileIsACatalogue;
    } cases[] = {
        {"a current catalogue",
         [](const QString&) {
             ExitWatch watch;
             auto form = Start(); // makes music.mmf
             Leave(*form, watch);
         },
         false, false},
        {"an older catalogue, rebuilt", [](const QString& music) { fixture::MakeOldestCatalogue(music); },
         true, false},
        {"no catalogue yet", [](const QString&) {}, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        appenv::NewProgramFolder();
        appenv::ClearSettings();
        const QString databases = home() + QStringLiteral("/Databases");
        const QString music = databases + QStringLiteral("/music.mmf");
        QDir().mkpath(databases);
        c.make(music);
        const QString users = music + QStringLiteral(".new");
        if (c.usersFileIsACatalogue)
            fixture::MakeNarrowCatalogue(users);
        else
            writeFile(users, "keep\n");
        const QByteArray kept = fixture::FileBytes(users);

        ExitWatch watch;
        auto form = Start();
        EXPECT_EQ(CurrentDatabasePath, music);
        EXPECT_EQ(fixture::FileBytes(users), kept);
        EXPECT_EQ(QFileInfo::exists(music + QStringLiteral(".old")), c.rebuilt);
        EXPECT_EQ(QDir(databases).entryList({QStringLiteral("*~cantorra-*")}, QDir::Files | QDir::Hidden),
                  QStringList());
        Leave(*form, watch);
    }
}

// The start-up opens the last catalogue before it loads the rest of the settings; an older
// catalogue's text dates are still read in the date format the user's settings hold, and a text
// that is no date stays as written.
TEST_F(Form1Test, FirstStartReadsAnOlderCataloguesTextDatesInTheStoredDateFormat) {
    appenv::SetSetting(QStringLiteral("CurrentDateFormatString"), QStringLiteral("dd/mm/yyyy"));
    appenv::SetSetting(QStringLiteral("LastAccessDatabase"), QStringLiteral("Dated.mmf"));
    const QString old = home() + QStringLiteral("/Databases/Dated.mmf");
    QDir().mkpath(home() + QStringLiteral("/Databases"));
    fixture::MakeTextDatesCatalogue(old);
    const struct {
        const char* added;
        QVariant value; // as the catalogue reads it afterwards
    } rows[] = {
        {"03/04/2026", QDate(2026, 4, 3)},   // 3 April, not 4 March
        {"12/01/2026", QDate(2026, 1, 12)},  // 12 January
        {"25/12/2025", QDate(2025, 12, 25)}, // read in either order, the same day
        {"03/04/20", QDate(2020, 4, 3)},     // a two-digit year, still day first
        {"not yet", QStringLiteral("not yet")},
        {"NOT YET", QStringLiteral("NOT YET")}, // the column compares without case: kept apart
    };
    {
        auto d = dao::DBEngine::OpenDatabase(old);
        for (const auto& r : rows)
            d->Execute(QStringLiteral("INSERT INTO MediaFiles (Title, DateAdded) VALUES ('t', '%1')")
                           .arg(QLatin1String(r.added)),
                       dao::dbFailOnError);
        d->Close();
    }
    QStringList messages;
    const AppMessage::Handler previous = AppMessage::SetHandler([&](const MessageRequest& r) {
        messages << r.text;
        return int(vb::vbOK);
    });
    ExitWatch watch;
    auto form = Start();
    AppMessage::SetHandler(previous);
    EXPECT_EQ(messages, QStringList());
    EXPECT_EQ(CurrentDateFormatString, QStringLiteral("dd/mm/yyyy"));
    auto rs = form->Data1().Database()->OpenRecordset(
        QStringLiteral("SELECT DateAdded FROM MediaFiles ORDER BY ID"));
    for (const auto& r : rows) {
        ASSERT_FALSE(rs->Eof());
        const QVariant value = rs->Value(QStringLiteral("DateAdded"));
        if (r.value.typeId() == QMetaType::QDate)
            EXPECT_EQ(value.toDate(), r.value.toDate()) << r.added;
        else
            EXPECT_EQ(value, r.value) << r.added;
        rs->MoveNext();
    }
    rs->Close();
    Leave(*form, watch);
}

TEST_F(Form1Test, MissingLanguageFileKeepsTheFixedTreeCaptions) {
    appenv::SetSetting(QStringLiteral("Current_Language"), QStringLiteral("Klingon.ini"));
    ExitWatch watch;
    auto form = Start();
    EXPECT_EQ(CaptionLast200Tracks, QStringLiteral("Last200Tracks"));
    EXPECT_EQ(CaptionTracksWithoutArtist, QStringLiteral("TracksWithoutArtist"));
    EXPECT_EQ(CaptionTracksWithoutAlbum, QStringLiteral("TracksWithoutAlbum"));
    EXPECT_EQ(CaptionEntireDatabase, QStringLiteral("EntireDatabase"));
    ASSERT_EQ(ControlOf<vbalTreeView>(form.get(), "vbalTreeView1")->Nodes().Count(), 4);
    EXPECT_EQ(ControlOf<vbalTreeView>(form.get(), "vbalTreeView1")->Nodes().Item(1)->Text(),
              QStringLiteral("Last200Tracks"));
    EXPECT_EQ(form->Menu(QStringLiteral("file_menu"))->title(), QStringLiteral("File"));
    Leave(*form, watch);
}

TEST_F(Form1Test, LanguageFileTranslatesTheMainWindow) {
    QDir().mkpath(home() + QStringLiteral("/Language"));
    writeFile(
        home() + QStringLiteral("/Language/Deutsch.ini"),
        "[Info]\r\nLanguage=Deutsch\r\n[Language]\r\nForm1.file_menu=Datei\r\nForm1.exit_menu=Beenden\r\n"
        "Form1.Label13=Wiedergabe\r\nForm1.Label30(4)=Webseite\r\nForm1.Last200Tracks=Neueste 200\r\n"
        "Form1.EntireDatabase=<b>Alles</b>\r\nForm1.StatusFilter=Filtre :\r\n");
    appenv::SetSetting(QStringLiteral("Current_Language"), QStringLiteral("Deutsch.ini"));
    ExitWatch watch;
    auto form = Start();
    EXPECT_EQ(form->Menu(QStringLiteral("file_menu"))->title(), QStringLiteral("Datei"));
    EXPECT_EQ(form->MenuAction(QStringLiteral("exit_menu"))->text(), QStringLiteral("Beenden"));
    EXPECT_EQ(ControlOf<QLabel>(form.get(), "Label13")->text(), QStringLiteral("Wiedergabe"));
    EXPECT_EQ(ControlOf<QLabel>(form.get(), "Label30", 4)->text(), QStringLiteral("Webseite"));
    EXPECT_EQ(ControlOf<QLabel>(form.get(), "Label30", 4)->property("Tag").toString(),
              QStringLiteral("WebPage")); // the column it shows
    EXPECT_EQ(form->MenuAction(QStringLiteral("open_database"))->text(), QStringLiteral("Open Database"));
    EXPECT_EQ(ControlOf<vbalTreeView>(form.get(), "vbalTreeView1")->Nodes().Item(1)->Text(),
              QStringLiteral("Neueste 200"));
    EXPECT_EQ(ControlOf<vbalTreeView>(form.get(), "vbalTreeView1")->Nodes().Item(4)->Text(),
              QStringLiteral("<b>Alles</b>"));
    // The status bar names the filter in the tree's words: the newest tracks the start lists,
    // then the whole catalogue.
    EXPECT_EQ(ControlOf<StatusBarPanels>(form.get(), "StatusBar1")->panelText(4), QStringLiteral("Filtre : Neueste 200"));
    form->Remove_Filter_Menu_Click();
    EXPECT_EQ(ControlOf<StatusBarPanels>(form.get(), "StatusBar1")->panelText(4), QStringLiteral("Filtre : <b>Alles</b>"));
    // Icons survive the new captions.
    EXPECT_FALSE(form->MenuAction(QStringLiteral("open_database"))->icon().isNull());
    Leave(*form, watch);
}

TEST_F(Form1Test, WindowTakesItsStartSizeAndTheBandsTheirPlaces) {
    ExitWatch watch;
    auto form = Start();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const StartupSize s = StartupWindowSize(screen.width() * kTwips, screen.height() * kTwips);
    EXPECT_EQ(form->width(), s.width / kTwips);
    EXPECT_EQ(form->height(), s.height / kTwips);
    // Every band sits where the layout computed it for this client area.
    form->resize(1000, 700);
    QCoreApplication::processEvents();
    const QWidget* client = form->ClientArea();
    MainLayout expected;
    expected.setVisibility({!ControlOf<QWidget>(form.get(), "Picture1")->isHidden(),
                            !ControlOf<QWidget>(form.get(), "Picture10")->isHidden(),
                            !ControlOf<QWidget>(form.get(), "Picture4")->isHidden()});
    expected.setStatusBarHeight(ControlOf<StatusBarPanels>(form.get(), "StatusBar1")->sizeHint().height() *
                                kTwips);
    expected.Resize(client->width() * kTwips, client->height() * kTwips);
    expected.Arrange(form->SplitLeft());
    auto px = [](const TwipRect& r) {
        auto p = [](int t) { return qRound(t / double(kTwips)); };
        return QRect(p(r.left), p(r.top), p(r.width), p(r.height));
    };
    const MainLayout::Geometry& g = expected.geometry();
    EXPECT_EQ(ControlOf<RozadGridControl>(form.get(), "RozadGrid1")->geometry(), px(g.RozadGrid1));
    EXPECT_EQ(ControlOf<vbalTreeView>(form.get(), "vbalTreeView1")->geometry(), px(g.vbalTreeView1));
    EXPECT_EQ(ControlOf<QWidget>(form.get(), "Picture8")->geometry(), px(g.Picture8));
    EXPECT_EQ(ControlOf<QWidget>(form.get(), "Picture10")->geometry(), px(g.Picture10));
    EXPECT_EQ(ControlOf<QWidget>(form.get(), "Picture1")->geometry(), px(g.Picture1));
    EXPECT_EQ(ControlOf<QWidget>(form.get(), "Picture4")->geometry(), px(g.Picture4));
    EXPECT_EQ(ControlOf<StatusBarPanels>(form.get(), "StatusBar1")->geometry().bottom(),
              client->height() - 1);
    // Hiding the play panel gives its room to the grid at once.
    const int gridHeight = ControlOf<RozadGridControl>(form.get(), "RozadGrid1")->height();
    form->show_play_panel_menu_Click();
    EXPECT_TRUE(ControlOf<QWidget>(form.get(), "Picture1")->isHidden());
    EXPECT_EQ(ControlOf<RozadGridControl>(form.get(), "RozadGrid1")->height(), gridHeight + 1800 / kTwips);
    Leave(*form, watch);
}

TEST_F(Form1Test, CloseRequestDuringStartUpKeepsTheWindowHidden) {
    ExitWatch watch;
    Form1 form;
    ASSERT_TRUE(form.Form_Initialize());
    form.Form_QueryUnload(); // as SIGTERM would
    form.Form_Load();
    EXPECT_FALSE(form.isVisible());
    // The exit timer, started by the request, runs the exit sequence.
    mainwindowfixture::WaitForEnd(watch, 3000);
    EXPECT_EQ(watch.ends, 1);
}

TEST_F(Form1Test, ExitBeforeTheSettingsAreLoadedDoesNotOverwriteThem) {
    appenv::SetSetting(QStringLiteral("ShowAlbumCover"), QStringLiteral("False"));
    ExitWatch watch;
    Form1 form;
    ASSERT_TRUE(form.Form_Initialize());
    Forms::Register(QStringLiteral("Form15"), [&form] { return new Form15(&form, &form); });
    form.UnloadExitWindow();
    EXPECT_EQ(watch.ends, 1);
    EXPECT_EQ(appenv::Setting(QStringLiteral("ShowAlbumCover")), QStringLiteral("False"));
    EXPECT_EQ(appenv::Setting(QStringLiteral("LastAccessDatabase")), QString());
}

} // namespace
