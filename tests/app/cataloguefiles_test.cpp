// The database menu's catalogue commands against real files, in process and
// offscreen: New Database, Open Database, Save Database As and Compact and
// Repair, with the name dialog Form13 and the Open Database dialog Form16.
#include "appenv.h"
#include "appglobals.h"
#include "appmessage.h"
#include "catalogue_fixture.h"
#include "cataloguefiles.h"
#include "cataloguenamedialog.h"
#include "dao/dao.h"
#include "dao/longread.h"
#include "dialogdriver.h"
#include "edittrackwindow.h"
#include "faultvfs.h"
#include "filebytes.h"
#include "forms.h"
#include "mainwindow.h"
#include "mainwindowfixture.h"
#include "opencataloguedialog.h"
#include "othershell.h"
#include "password.h"
#include "playback/playlistview.h"
#include "progresswindow.h"
#include "safefile.h"
#include "schema.h"
#include "splashwindow.h"
#include "statusbarpanels.h"
#include "tracklist/fieldtable.h"
#include "windowcontrols.h"

#include "button/tavbutton.h"
#include "combobox/ecombobox.h"
#include "grid/rozadgridcontrol.h"
#include "progressbar/rozadbar.h"
#include "tree/vbaltreeview.h"

#include <algorithm>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDeadlineTimer>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString home() {
    return qEnvironmentVariable("CANTORRA_HOME");
}

QString databases() {
    return home() + QStringLiteral("/Databases");
}

// Whether a copy of the catalogue `name` is being written: a marked temporary of it in the folder.
bool copyBeingWritten(const char* name) {
    for (const QString& entry : QDir(databases()).entryList(QDir::Files | QDir::Hidden))
        if (files::SafeFile::IsTemporaryName(QFile::encodeName(entry).toStdString(), name)) return true;
    return false;
}

QString db(const QString& name) {
    return databases() + QLatin1Char('/') + name;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList catalogues() {
    return QDir(databases()).entryList({QStringLiteral("*.mmf")}, QDir::Files, QDir::Name);
}

ino_t inodeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// Whether the plain sqlite3 tool (no key) can read the catalogue's tracks.
bool sqlite3Reads(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {path, QStringLiteral("SELECT count(*) FROM MediaFiles;")});
    if (!p.waitForFinished(10000)) return false;
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool opensWithPassword(const QString& path) {
    try {
        dao::DBEngine::OpenDatabase(path, false, false, QStringLiteral(";pwd=") + DatabasePassword())
            ->Close();
        return true;
    } catch (const dao::DaoError&) {
        return false;
    }
}

// The file carries the password, whether open or not: no plain header, another program cannot
// read it without the key, and it opens with the setting's password.
bool keyed(const QString& path) {
    return readFile(path).left(16) != QByteArray("SQLite format 3\0", 16) && !sqlite3Reads(path) &&
           opensWithPassword(path);
}

// Adds an artist row as a mark of this catalogue's own contents.
void addMark(const QString& path, const QString& artist) {
    auto d = dao::DBEngine::OpenDatabase(path);
    d->Execute(QStringLiteral("INSERT INTO Artist (Artist) VALUES ('%1')").arg(artist), dao::dbFailOnError);
    d->Close();
}

int countMark(const std::shared_ptr<dao::Database>& d, const QString& artist) {
    auto rs = d->OpenRecordset(QStringLiteral("SELECT * FROM Artist WHERE Artist = '%1'").arg(artist));
    int n = 0;
    for (; !rs->Eof(); rs->MoveNext())
        ++n;
    rs->Close();
    return n;
}

bool hasMark(const QString& path, const QString& artist, const QString& connect = QString()) {
    try {
        auto d = dao::DBEngine::OpenDatabase(path, false, false, connect);
        const bool found = countMark(d, artist) == 1;
        d->Close();
        return found;
    } catch (const dao::DaoError&) {
        return false;
    }
}

// A new catalogue of an older layout (narrow text columns, no later tables): MediaFiles of
// `mediaColumns` after its ID, and Artist. Left open for the caller's rows.
std::shared_ptr<dao::Database> createOldLayout(const QString& path, const QString& mediaColumns) {
    auto d = dao::DBEngine::CreateDatabase(path);
    d->Execute(QStringLiteral("CREATE TABLE MediaFiles (ID COUNTER PRIMARY KEY, %1)").arg(mediaColumns),
               dao::dbFailOnError);
    d->Execute(QStringLiteral("CREATE TABLE Artist (ID COUNTER PRIMARY KEY, Artist TEXT(50))"),
               dao::dbFailOnError);
    return d;
}

// A catalogue of an older layout holding one artist, "Kept Artist".
void makeOldLayout(const QString& path) {
    createOldLayout(path, QStringLiteral("Title TEXT(255), Artist TEXT(50)"))->Close();
    addMark(path, QStringLiteral("Kept Artist"));
}

// Adds tracks of these titles to the catalogue.
void addTracks(const QString& path, std::initializer_list<const char*> titles) {
    auto d = dao::DBEngine::OpenDatabase(path);
    for (const char* title : titles)
        d->Execute(QStringLiteral("INSERT INTO MediaFiles (Title, FileName, FilePath, ArtistID, AlbumID) "
                                  "VALUES ('%1', '%1.mp3', '/m', 1, 1)")
                       .arg(QLatin1String(title)),
                   dao::dbFailOnError);
    d->Close();
}

// "Track 0" ... in one transaction, their artists' names repeating every 97 tracks.
void addNumberedTracks(const QString& path, int count) {
    auto d = dao::DBEngine::OpenDatabase(path);
    d->BeginTrans();
    for (int i = 0; i < count; ++i)
        d->Execute(QStringLiteral("INSERT INTO MediaFiles (Title, Artist, FileName) VALUES ('Track %1', "
                                  "'Artist %2', 'file%1.mp3')")
                       .arg(i)
                       .arg(i % 97),
                   dao::dbFailOnError);
    d->CommitTrans();
    d->Close();
}

// A new catalogue of this name in the databases folder holding one track, "Song" by "Band" at
// /music/Song.mp3; returns its path.
QString makeOneTrackCatalogue(const QString& name) {
    const QString path = db(name);
    catalogue::CreateCatalogue(path);
    auto d = dao::DBEngine::OpenDatabase(path);
    d->Execute(
        QStringLiteral("INSERT INTO MediaFiles (Title, Artist, FilePath, FileName, FriendlyFilePathID) "
                       "VALUES ('Song', 'Band', '/music', 'Song.mp3', '/music/Song.mp3')"),
        dao::dbFailOnError);
    d->Close();
    return path;
}

// Records every message box and answers them: Yes/OK unless told otherwise.
class Messages {
public:
    Messages() {
        old_ = AppMessage::SetHandler([this](const MessageRequest& r) {
            texts << r.text;
            flags.push_back(r.flags);
            if ((r.flags & 7) == vb::vbYesNo) {
                const int answer = answers.isEmpty() ? vb::vbYes : answers.takeFirst();
                return answer;
            }
            return vb::vbOK;
        });
    }
    ~Messages() { AppMessage::SetHandler(old_); }
    bool contains(const QString& part) const {
        for (const QString& t : texts)
            if (t.contains(part)) return true;
        return false;
    }
    QStringList texts;
    std::vector<int> flags;
    QList<int> answers;

private:
    AppMessage::Handler old_;
};

// The program's own message boxes, shown as the user sees them and answered with a click on a
// button: the buttons given, in turn, then Yes (or OK). The texts shown are kept.
class BoxClicks {
public:
    explicit BoxClicks(QList<QMessageBox::StandardButton> answers = {})
        : answers_(std::move(answers)), old_(AppMessage::SetHandler({})),
          autoAnswer_(qgetenv("CANTORRA_AUTO_ANSWER")) {
        qunsetenv("CANTORRA_AUTO_ANSWER");
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || box == answered_) return;
            answered_ = box;
            texts << box->text();
            QAbstractButton* button = answers_.isEmpty() ? nullptr : box->button(answers_.takeFirst());
            if (!button) button = box->button(QMessageBox::Yes);
            if (!button) button = box->button(QMessageBox::Ok);
            ASSERT_NE(button, nullptr);
            QTest::mouseClick(button, Qt::LeftButton);
        });
        timer_.start(10);
    }
    ~BoxClicks() {
        timer_.stop();
        AppMessage::SetHandler(old_);
        qputenv("CANTORRA_AUTO_ANSWER", autoAnswer_);
    }
    QStringList texts;

private:
    QList<QMessageBox::StandardButton> answers_;
    AppMessage::Handler old_;
    QByteArray autoAnswer_;
    QPointer<QMessageBox> answered_;
    QTimer timer_;
};

// Types (pastes) the name into Form13 and confirms with Enter.
std::unique_ptr<DialogDriver> answerName(const QString& name) {
    return std::make_unique<DialogDriver>(QStringLiteral("Form13"), [name](QWidget* w) {
        auto* f = qobject_cast<Form13*>(w);
        ASSERT_NE(f, nullptr);
        f->Text1->setText(name);
        QTest::keyClick(f->Text1, Qt::Key_Return);
    });
}

// Chooses the catalogue in the Open Database dialog and presses OK.
std::unique_ptr<DialogDriver> chooseCatalogue(const QString& name) {
    return std::make_unique<DialogDriver>(QStringLiteral("Form16"), [name](QWidget* w) {
        auto* f = qobject_cast<Form16*>(w);
        f->Combo1->setCurrentIndex(f->Combo1->findText(name));
        emit f->cmdOK->Click();
    });
}

std::unique_ptr<DialogDriver> cancelDialog(const QString& form) {
    return std::make_unique<DialogDriver>(form, [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
}

class CatalogueFiles : public ::testing::Test {
protected:
    void SetUp() override {
        appenv::NewProgramFolder();
        appenv::ClearSettings();
        VisibleFields.clear();
        form = std::make_unique<Form1>();
        ASSERT_TRUE(form->Form_Initialize());
        ASSERT_TRUE(form->Form_Load());
        music = db(QStringLiteral("music.mmf"));
        ASSERT_EQ(CurrentDatabasePath, music);
    }
    void TearDown() override {
        form->Form_Unload();
        form.reset();
        Form1::ReleaseInstanceLock();
    }

    void newDatabase(const QString& typed) {
        auto driver = answerName(typed);
        form->new_database_Click();
        EXPECT_TRUE(driver->done());
    }
    void saveAs(const QString& typed) {
        auto driver = answerName(typed);
        form->save_database_Click();
        EXPECT_TRUE(driver->done());
    }

    // Every data control is bound to the path and Data1 reads it.
    void expectBoundTo(const QString& path) {
        for (dao::DataControl* data : form->DataControls())
            EXPECT_EQ(data->DatabaseName(), path);
        ASSERT_TRUE(form->Data1().HasDatabase());
        EXPECT_EQ(QFileInfo(form->Data1().Database()->Name()).absoluteFilePath(), path);
    }

    std::unique_ptr<Form1> form;
    QString music;
};

TEST_F(CatalogueFiles, NewDatabaseCreatesTheCatalogueAndLocksThePreviousOne) {
    Messages messages;
    addMark(music, QStringLiteral("Music mark"));
    bool sawNewMode = false;
    DialogDriver driver(QStringLiteral("Form13"), [&](QWidget* w) {
        auto* f = qobject_cast<Form13*>(w);
        sawNewMode = f->windowTitle() == QStringLiteral("New Database") && f->TavButton3->isVisible() &&
                     !f->TavButton1->isVisible() && f->TavButton3->x() == f->TavButton1->x();
        QTest::keyClicks(f->Text1, QStringLiteral("Rock"));
        QTest::keyClick(f->Text1, Qt::Key_Return);
    });
    form->new_database_Click();
    ASSERT_TRUE(driver.done());
    EXPECT_TRUE(sawNewMode);
    EXPECT_FALSE(Forms::IsLoaded(QStringLiteral("Form13")));

    const QString rock = db(QStringLiteral("Rock.mmf"));
    EXPECT_TRUE(QFileInfo(rock).isFile());
    for (const char* folder : {"Rock.mmf_files", "Rock.mmf_files/Artists", "Rock.mmf_files/Covers"})
        EXPECT_TRUE(QFileInfo(db(QLatin1String(folder))).isDir()) << folder;
    EXPECT_EQ(CurrentDatabasePath, rock);
    EXPECT_EQ(ControlOf<StatusBarPanels>(form.get(), "StatusBar1")->panelText(2),
              QStringLiteral("Database: Rock.mmf"));
    expectBoundTo(rock);
    EXPECT_TRUE(keyed(rock)); // written with the password, and open with it
    EXPECT_FALSE(hasMark(rock, QStringLiteral("Music mark")));

    // The catalogue left carries the password: other tools cannot read it.
    EXPECT_TRUE(keyed(music));
    EXPECT_TRUE(hasMark(music, QStringLiteral("Music mark"), QStringLiteral(";pwd=") + DatabasePassword()));
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(QLatin1Char('|')).toStdString();
}

TEST_F(CatalogueFiles, TypedNamesBecomeFileNamesAsEachCommandSays) {
    struct Case {
        bool saveAs;
        QString typed;
        QString file; // empty: cancelled
    };
    const std::vector<Case> cases = {
        {false, QStringLiteral("Rock.MMF"), QStringLiteral("Rock.MMF")},
        {true, QStringLiteral("Rock.MMF"), QStringLiteral("Rock.MMF.mmf")},
        {false, QStringLiteral(" Pop "), QStringLiteral(" Pop .mmf")},
        {true, QStringLiteral("Jazz.mmf"), QStringLiteral("Jazz.mmf")},
        {false, QStringLiteral("   "), QString()},
        {true, QStringLiteral("   "), QString()},
    };
    Messages messages;
    for (const Case& c : cases) {
        const QString before = CurrentDatabasePath;
        const QStringList filesBefore = catalogues();
        if (c.saveAs)
            saveAs(c.typed);
        else
            newDatabase(c.typed);
        if (c.file.isEmpty()) {
            EXPECT_EQ(CurrentDatabasePath, before) << c.typed.toStdString();
            EXPECT_EQ(catalogues(), filesBefore) << c.typed.toStdString();
        } else {
            EXPECT_EQ(CurrentDatabasePath, db(c.file)) << c.typed.toStdString();
            EXPECT_TRUE(QFileInfo(db(c.file)).isFile()) << c.file.toStdString();
            EXPECT_TRUE(QFileInfo(db(c.file + QStringLiteral("_files/Covers"))).isDir())
                << c.file.toStdString();
        }
    }
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(QLatin1Char('|')).toStdString();
}

TEST_F(CatalogueFiles, CancelInEitherDialogChangesNothing) {
    const QStringList filesBefore = catalogues();
    QFile::remove(db(QStringLiteral("music.dat")));
    {
        auto driver = cancelDialog(QStringLiteral("Form13"));
        form->new_database_Click();
        EXPECT_TRUE(driver->done());
    }
    {
        auto driver = std::make_unique<DialogDriver>(QStringLiteral("Form13"), [](QWidget* w) {
            auto* f = qobject_cast<Form13*>(w);
            f->Text1->setText(QStringLiteral("Ignored"));
            emit f->TavButton2->Click();
        });
        form->save_database_Click();
        EXPECT_TRUE(driver->done());
    }
    {
        auto driver = cancelDialog(QStringLiteral("Form16"));
        form->open_database_Click();
        EXPECT_TRUE(driver->done());
    }
    EXPECT_EQ(CurrentDatabasePath, music);
    EXPECT_EQ(catalogues(), filesBefore);
    // New and Open save the play list even when cancelled.
    EXPECT_TRUE(QFileInfo(db(QStringLiteral("music.dat"))).isFile());
    expectBoundTo(music);
    EXPECT_TRUE(keyed(music));
}

TEST(NameDialog, KeyFilterDropsReservedCharactersAndEnterConfirms) {
    Form13 dialog;
    dialog.show();
    QTest::keyClicks(dialog.Text1, QStringLiteral("a:b*c"));
    EXPECT_EQ(dialog.Text1->text(), QStringLiteral("abc"));
    dialog.Text1->clear();
    QTest::keyClicks(dialog.Text1, QStringLiteral("x\\/<>|?\"y"));
    EXPECT_EQ(dialog.Text1->text(), QStringLiteral("x?\"y"));

    EXPECT_FALSE(dialog.Answer());
    dialog.Text1->setText(QStringLiteral("Live"));
    QTest::keyClick(dialog.Text1, Qt::Key_Return);
    EXPECT_EQ(dialog.Answer().value_or(QString()), QStringLiteral("Live"));
    EXPECT_FALSE(dialog.isVisible());
}

TEST(NameDialog, WholeNameIsCheckedAtOk) {
    struct Case {
        QString name;
        bool valid;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("Rock"), true},
        {QStringLiteral(" Rock & Roll "), true},
        {QStringLiteral("a.b.mmf"), true},
        {QStringLiteral("../Rock"), false},
        {QStringLiteral(".."), false},
        {QStringLiteral("Rock..Live"), false},
        {QStringLiteral("a/b"), false},
        {QStringLiteral("a\\b"), false},
        {QStringLiteral("a\tb"), false},
        {QStringLiteral("a\nb"), false},
        {QStringLiteral("a") + QChar(0x7f), false},
        {QStringLiteral("a") + QChar(0x85), false},
    };
    for (const Case& c : cases) {
        Messages messages;
        Form13 dialog;
        dialog.SetNewDatabaseMode();
        dialog.show();
        dialog.Text1->setText(c.name); // pasted: the key filter does not see it
        emit dialog.TavButton3->Click();
        EXPECT_EQ(Form13::IsValidDatabaseName(c.name), c.valid) << c.name.toStdString();
        if (c.valid) {
            EXPECT_EQ(dialog.Answer().value_or(QString()), c.name);
            EXPECT_TRUE(messages.texts.isEmpty());
        } else {
            EXPECT_FALSE(dialog.Answer()) << c.name.toStdString();
            EXPECT_TRUE(dialog.isVisible()) << c.name.toStdString();
            ASSERT_EQ(messages.texts.size(), 1) << c.name.toStdString();
            EXPECT_TRUE(messages.texts[0].contains(QStringLiteral("can't contain")));
        }
    }
}

TEST_F(CatalogueFiles, PastedPathIsRefusedAndNothingLeavesTheDatabasesFolder) {
    Messages messages;
    DialogDriver driver(QStringLiteral("Form13"), [](QWidget* w) {
        auto* f = qobject_cast<Form13*>(w);
        f->Text1->setText(QStringLiteral("../Evil"));
        emit f->TavButton3->Click(); // refused: the dialog stays
        EXPECT_TRUE(f->isVisible());
        emit f->TavButton2->Click();
    });
    form->new_database_Click();
    ASSERT_TRUE(driver.done());
    EXPECT_EQ(messages.texts.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(home() + QStringLiteral("/Evil.mmf")));
    EXPECT_EQ(CurrentDatabasePath, music);
}

TEST_F(CatalogueFiles, NewDatabaseNeverOverwritesTheOpenCatalogueAndAsksBeforeReplacingAnother) {
    Messages messages;
    addMark(music, QStringLiteral("Music mark"));
    newDatabase(QStringLiteral("music"));
    EXPECT_TRUE(messages.contains(QStringLiteral("is the open database")));
    EXPECT_EQ(CurrentDatabasePath, music);
    EXPECT_TRUE(hasMark(music, QStringLiteral("Music mark")));
    expectBoundTo(music);

    // Another catalogue of that name: No keeps it, Yes replaces it.
    const QString pop = db(QStringLiteral("Pop.mmf"));
    ASSERT_TRUE(QFile::copy(home() + QStringLiteral("/default.dat"), pop));
    addMark(pop, QStringLiteral("Pop mark"));
    messages.texts.clear();
    messages.answers = {vb::vbNo};
    newDatabase(QStringLiteral("Pop"));
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts[0].contains(QStringLiteral("already exists")));
    EXPECT_EQ(CurrentDatabasePath, music);
    EXPECT_TRUE(hasMark(pop, QStringLiteral("Pop mark")));

    messages.answers = {vb::vbYes};
    newDatabase(QStringLiteral("Pop"));
    EXPECT_EQ(CurrentDatabasePath, pop);
    EXPECT_FALSE(hasMark(pop, QStringLiteral("Pop mark")));
    EXPECT_FALSE(sqlite3Reads(music));

    // A link of that name, even to nothing, is asked about as a link: No leaves it, Yes puts the
    // new catalogue in place of the link itself, creating nothing where it pointed.
    const QString gone = home() + QStringLiteral("/gone/x.mmf");
    const QString link = db(QStringLiteral("Gone.mmf"));
    ASSERT_TRUE(QFile::link(gone, link));
    const QString question = QStringLiteral("Database [ Gone.mmf ] is a symbolic link to ") + gone +
                             QStringLiteral(". Do you want to replace the link with the new database? "
                                            "Nothing is written to the file it points to.");
    messages.texts.clear();
    messages.answers = {vb::vbNo};
    newDatabase(QStringLiteral("Gone"));
    EXPECT_EQ(messages.texts, QStringList{question});
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), gone);
    EXPECT_EQ(CurrentDatabasePath, pop);
    messages.texts.clear();
    messages.answers = {vb::vbYes};
    newDatabase(QStringLiteral("Gone"));
    EXPECT_EQ(messages.texts, QStringList{question});
    EXPECT_EQ(CurrentDatabasePath, link);
    EXPECT_TRUE(QFileInfo(link).isFile());
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(gone));
}

// A file of the user's named as a copy beside the catalogue might be ("Trial.mmf.NEW") stays as it
// was, whether New makes the catalogue under a new name or replaces one of that name.
TEST_F(CatalogueFiles, NewDatabaseLeavesTheUsersFileBesideTheNameAsItWas) {
    const struct {
        const char* what;
        QString name;
        bool taken;
    } cases[] = {{"a new name", QStringLiteral("Trial"), false},
                 {"a taken name, replaced", QStringLiteral("Taken"), true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString target = db(c.name + QStringLiteral(".mmf"));
        const QString users = target + QStringLiteral(".NEW");
        writeFile(users, "keep\n");
        if (c.taken) makeOneTrackCatalogue(c.name + QStringLiteral(".mmf"));
        Messages messages; // "already exists": Yes
        auto driver = answerName(c.name);
        form->MenuAction(QStringLiteral("new_database"))->trigger();
        EXPECT_TRUE(driver->done());
        EXPECT_EQ(CurrentDatabasePath, target);
        EXPECT_EQ(messages.texts.size(), c.taken ? 1 : 0)
            << messages.texts.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(readFile(users), QByteArray("keep\n"));
        EXPECT_TRUE(keyed(target));
    }
}

TEST_F(CatalogueFiles, FailedTemplateCopyKeepsThePreviousCatalogueOpen) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::function<void()> undo;
    };
    const QString pop = db(QStringLiteral("Pop.mmf"));
    const QString templ = home() + QStringLiteral("/default.dat");
    std::shared_ptr<dao::Database> held;
    const std::vector<Case> cases = {
        {"template missing", [&] { ASSERT_TRUE(QFile::rename(templ, templ + QStringLiteral(".away"))); },
         [&] { QFile::rename(templ + QStringLiteral(".away"), templ); }},
        {"target in use",
         [&] {
             ASSERT_TRUE(QFile::copy(templ, pop));
             addMark(pop, QStringLiteral("Pop mark"));
             held = dao::DBEngine::OpenDatabase(pop, true);
         },
         [&] { held->Close(); }},
    };
    for (const Case& c : cases) {
        Messages messages;
        c.arrange();
        newDatabase(QStringLiteral("Pop"));
        c.undo();
        EXPECT_FALSE(messages.texts.isEmpty()) << c.what;
        EXPECT_EQ(CurrentDatabasePath, music) << c.what;
        expectBoundTo(music);
        EXPECT_TRUE(keyed(music)) << c.what;
        EXPECT_EQ(ControlOf<StatusBarPanels>(form.get(), "StatusBar1")->panelText(2),
                  QStringLiteral("Database: music.mmf"));
    }
    EXPECT_TRUE(hasMark(pop, QStringLiteral("Pop mark")));
}

TEST_F(CatalogueFiles, OpenDatabaseListsCataloguesAndSwitchesToTheChosenOne) {
    newDatabase(QStringLiteral("Jazz")); // music.mmf is left and locked
    const QString jazz = db(QStringLiteral("Jazz.mmf"));
    ASSERT_EQ(CurrentDatabasePath, jazz);
    ASSERT_FALSE(sqlite3Reads(music));
    writeFile(db(QStringLiteral("notes.txt")), "x");
    QDir().mkpath(db(QStringLiteral("folder.mmf")));
    ASSERT_TRUE(QFile::copy(home() + QStringLiteral("/default.dat"), db(QStringLiteral("Blues.MMF"))));

    QStringList listed;
    int selected = -2;
    DialogDriver driver(QStringLiteral("Form16"), [&](QWidget* w) {
        auto* f = qobject_cast<Form16*>(w);
        for (int i = 0; i < f->Combo1->count(); ++i)
            listed << f->Combo1->itemText(i);
        selected = f->Combo1->currentIndex();
        EXPECT_FALSE(f->Combo1->isEditable());
        f->Combo1->setCurrentIndex(listed.indexOf(QStringLiteral("music.mmf")));
        QTest::keyClick(f->Combo1, Qt::Key_Return);
    });
    form->open_database_Click();
    ASSERT_TRUE(driver.done());
    EXPECT_EQ(listed, (QStringList{QStringLiteral("Blues.MMF"), QStringLiteral("Jazz.mmf"),
                                   QStringLiteral("music.mmf")}));
    EXPECT_EQ(selected, 0);

    EXPECT_EQ(CurrentDatabasePath, music);
    expectBoundTo(music);
    EXPECT_EQ(ControlOf<StatusBarPanels>(form.get(), "StatusBar1")->panelText(2),
              QStringLiteral("Database: music.mmf"));
    EXPECT_TRUE(keyed(music)); // open, and keyed all the same
    EXPECT_TRUE(keyed(jazz));

    // Choosing the open catalogue again keeps it open and readable.
    auto again = chooseCatalogue(QStringLiteral("music.mmf"));
    form->open_database_Click();
    ASSERT_TRUE(again->done());
    EXPECT_EQ(CurrentDatabasePath, music);
    expectBoundTo(music);
    EXPECT_TRUE(keyed(music));
}

// A catalogue that does not open with the password the settings hold leaves its play list file
// byte for byte: through a start and an exit, and through opening another catalogue from it,
// whose own list then loads and is saved as usual.
TEST(CatalogueWithAnotherPassword, KeepsItsPlayListFileThroughAStartAnExitAndAnotherOpening) {
    appenv::NewProgramFolder();
    appenv::ClearSettings();
    VisibleFields.clear();
    const QString locked = db(QStringLiteral("music.mmf"));
    const QString lockedList = db(QStringLiteral("music.dat"));
    ASSERT_TRUE(QDir().mkpath(databases()));
    {
        const QString inUse = dao::DBEngine::DefaultPassword();
        dao::DBEngine::SetDefaultPassword(QStringLiteral("a password of another day"));
        catalogue::CreateCatalogue(locked);
        dao::DBEngine::SetDefaultPassword(inUse);
    }
    const QByteArray list = " 12 \r\n 34567 \r\n";
    ASSERT_EQ(list.size(), 15);
    writeFile(lockedList, list);
    {
        Messages messages; // the catalogue that does not open is reported, and the report answered
        mainwindowfixture::ExitWatch watch;
        auto form = mainwindowfixture::StartAtOnce();
        EXPECT_FALSE(form->Data1().HasDatabase());
        mainwindowfixture::Leave(*form, watch);
    }
    EXPECT_EQ(readFile(lockedList), list);

    const QString other = makeOneTrackCatalogue(QStringLiteral("Other.mmf"));
    writeFile(db(QStringLiteral("Other.dat")), " 1 \r\n");
    Messages messages;
    mainwindowfixture::ExitWatch watch;
    auto form = mainwindowfixture::StartAtOnce();
    auto driver = chooseCatalogue(QStringLiteral("Other.mmf"));
    form->open_database_Click();
    ASSERT_TRUE(driver->done());
    EXPECT_EQ(CurrentDatabasePath, other);
    EXPECT_EQ(readFile(lockedList), list);
    mainwindowfixture::Leave(*form, watch);
    EXPECT_EQ(readFile(lockedList), list);
    EXPECT_EQ(readFile(db(QStringLiteral("Other.dat"))), QByteArray(" 1 \r\n"));
}

// A start on a catalogue keyed with a password the program does not know reads no columns; the
// catalogue opened next from File › Open Database shows them: the grid has its header (the
// columns the user chose) and the rows their texts.
TEST(CatalogueWithAnotherPassword, TheCatalogueOpenedNextHasItsColumns) {
    appenv::NewProgramFolder();
    appenv::ClearSettings();
    // As a new process has them: the table read by no catalogue yet.
    VisibleFields.clear();
    FieldTable.clear();
    ASSERT_TRUE(QDir().mkpath(databases()));
    {
        const QString inUse = dao::DBEngine::DefaultPassword();
        dao::DBEngine::SetDefaultPassword(QStringLiteral("a password of another day"));
        catalogue::CreateCatalogue(db(QStringLiteral("music.mmf")));
        dao::DBEngine::SetDefaultPassword(inUse);
    }
    const QString other = makeOneTrackCatalogue(QStringLiteral("Other.mmf"));
    writeFile(home() + QStringLiteral("/visiblefields.dat"), "Title\r\nArtist\r\n");

    mainwindowfixture::ExitWatch watch;
    BoxClicks boxes; // the box naming the catalogue that does not open, answered OK
    auto form = mainwindowfixture::StartAtOnce();
    ASSERT_EQ(boxes.texts.size(), 1);
    EXPECT_TRUE(boxes.texts[0].contains(QStringLiteral("3031"))) << boxes.texts[0].toStdString();

    const eCombobox* fields = TrackListOf(form.get()).Controls().Combo2;
    EXPECT_EQ(fields->ListCount(), 0); // no catalogue, no fields to search in

    auto driver = chooseCatalogue(QStringLiteral("Other.mmf"));
    form->MenuAction(QStringLiteral("open_database"))->trigger();
    ASSERT_TRUE(driver->done());
    ASSERT_EQ(CurrentDatabasePath, other);
    EXPECT_EQ(boxes.texts.size(), 1) << boxes.texts.join(QLatin1Char('|')).toStdString();

    auto* grid = ControlOf<RozadGridControl>(form.get(), "RozadGrid1");
    QStringList keys, headers;
    for (int c = 1; c <= grid->Columns(); ++c) {
        keys << grid->ColumnKey(c);
        headers << grid->ColumnHeader(c);
    }
    EXPECT_EQ(keys, (QStringList{QStringLiteral("Complete"), QStringLiteral("Title"),
                                 QStringLiteral("Artist"), QStringLiteral("ID")}))
        << keys.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(headers.mid(1, 2), (QStringList{QStringLiteral("Title"), QStringLiteral("Artist")}));
    EXPECT_FALSE(grid->horizontalHeader()->isHidden());
    ASSERT_EQ(grid->Rows(), 1);
    ASSERT_GT(grid->ColumnIndex(QStringLiteral("Title")), 0);
    ASSERT_GT(grid->ColumnIndex(QStringLiteral("Artist")), 0);
    EXPECT_EQ(grid->CellText(1, grid->ColumnIndex(QStringLiteral("Title"))), QStringLiteral("Song"));
    EXPECT_EQ(grid->CellText(1, grid->ColumnIndex(QStringLiteral("Artist"))), QStringLiteral("Band"));
    // The quick search offers the catalogue's fields too.
    EXPECT_GT(fields->ListCount(), 0);
    mainwindowfixture::Leave(*form, watch);
    // The columns the user chose are kept for the next start.
    EXPECT_EQ(readFile(home() + QStringLiteral("/visiblefields.dat")), QByteArray("Title\r\nArtist\r\n"));
}

// A catalogue just made or opened lists all its tracks at once, and the count panel says how
// many are listed.
TEST_F(CatalogueFiles, TheGridListsTheOpenedCatalogueAndCountsItsTracks) {
    addTracks(music, {"One", "Two", "Three"});
    auto* grid = ControlOf<RozadGridControl>(form.get(), "RozadGrid1");
    auto* status = ControlOf<StatusBarPanels>(form.get(), "StatusBar1");
    newDatabase(QStringLiteral("Empty"));
    EXPECT_EQ(status->panelText(1), QStringLiteral("0 tracks."));
    EXPECT_EQ(status->panelText(4), QStringLiteral("Filter: Entire Database"));

    for (int round = 0; round < 2; ++round) { // the second time the open catalogue is chosen again
        DialogDriver driver(QStringLiteral("Form16"), [](QWidget* w) {
            auto* f = qobject_cast<Form16*>(w);
            f->Combo1->setCurrentIndex(f->Combo1->findText(QStringLiteral("music.mmf")));
            emit f->cmdOK->Click();
        });
        form->open_database_Click();
        ASSERT_TRUE(driver.done());
        EXPECT_EQ(grid->Rows(), 3) << round;
        EXPECT_EQ(status->panelText(1), QStringLiteral("3 tracks.")) << round;
        EXPECT_EQ(status->panelText(4), QStringLiteral("Filter: Entire Database")) << round;
    }
}

// A catalogue that cannot be opened at the start (here bytes of no catalogue) is named in the
// start-up's message with the engine's reason, and the program starts on.
TEST_F(CatalogueFiles, ACatalogueThatCannotBeOpenedAtStartIsNamedWithTheReason) {
    form->Form_Unload();
    form.reset();
    Form1::ReleaseInstanceLock();
    {
        QFile file(music);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(8192, '\x5a'));
    }
    Messages messages;
    form = std::make_unique<Form1>();
    ASSERT_TRUE(form->Form_Initialize());
    ASSERT_TRUE(form->Form_Load());
    ASSERT_FALSE(messages.texts.isEmpty());
    EXPECT_TRUE(messages.texts[0].startsWith(QStringLiteral("The catalogue could not be opened:\n") + music +
                                             QStringLiteral("\n\n")))
        << messages.texts[0].toStdString();
    EXPECT_EQ(messages.flags[0], vb::vbOKOnly | vb::vbCritical);
}

// A large catalogue of an older layout, as the start-up finds it: the splash's figure moves while
// the rows are copied, and the loop turns between its moves. A range of rows copied between two
// turns is at most twice the one before it, from 1024 on, and no longer than a step of the figure,
// however fast the machine: MediaFiles' 20,000 tracks (the second of three tables, which weighs
// most of the figure by its rows) show at least four figures between 25 % and 50 %.
TEST_F(CatalogueFiles, AnOlderCatalogueAtStartIsUpgradedWithTheSplashMoving) {
    form->Form_Unload();
    form.reset();
    Form1::ReleaseInstanceLock();
    QFile::remove(music);
    {
        auto d =
            createOldLayout(music, QStringLiteral("Title TEXT(255), Artist TEXT(50), FileName TEXT(255)"));
        d->BeginTrans();
        auto rs = d->OpenRecordset(QStringLiteral("MediaFiles"), dao::dbOpenTable);
        for (int i = 0; i < 20000; ++i) {
            rs->AddNew();
            rs->SetValue(QStringLiteral("Title"), QStringLiteral("Track %1").arg(i));
            rs->SetValue(QStringLiteral("Artist"), QString::fromUtf8("Ärtist %1").arg(i % 97));
            rs->SetValue(QStringLiteral("FileName"), QStringLiteral("file%1.mp3").arg(i));
            rs->Update();
        }
        rs->Close();
        d->CommitTrans();
        d->Close();
    }
    QStringList figures; // the splash's upgrade texts, each as it first shows
    int turns = 0;       // turns of the loop while it shows one
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* splash = qobject_cast<Form18*>(Forms::Loaded(QStringLiteral("Form18")));
        const QString text = splash ? splash->Label5->text() : QString();
        if (!text.startsWith(QLatin1String("Upgrading Database"))) return;
        ++turns;
        if (figures.isEmpty() || figures.back() != text) figures << text;
    });
    watch.start();
    Messages messages;
    form = std::make_unique<Form1>();
    ASSERT_TRUE(form->Form_Initialize());
    ASSERT_TRUE(form->Form_Load());
    watch.stop();
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('\n').toStdString();

    QList<int> percents;
    for (const QString& text : figures)
        percents << text.section(QLatin1Char(' '), 3, 3).toInt();
    int ownFigures = 0;
    for (int percent : percents)
        ownFigures += percent > 25 && percent < 50;
    EXPECT_GE(ownFigures, 4) << figures.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(std::is_sorted(percents.begin() + 1, percents.end())) << figures.join('|').toStdString();
    EXPECT_GE(turns, int(figures.size()));

    // Every track is there with its text, in the current layout.
    EXPECT_TRUE(QFile::exists(music + QStringLiteral(".old")));
    auto d = dao::DBEngine::OpenDatabase(music);
    auto rs = d->OpenRecordset(QStringLiteral("SELECT * FROM MediaFiles ORDER BY ID"));
    EXPECT_EQ(rs->RecordCount(), 20000);
    rs->MoveLast();
    EXPECT_EQ(rs->Value(QStringLiteral("Title")).toString(), QStringLiteral("Track 19999"));
    EXPECT_EQ(rs->Value(QStringLiteral("Artist")).toString(), QString::fromUtf8("Ärtist %1").arg(19999 % 97));
    EXPECT_TRUE(rs->Value(QStringLiteral("IDAudioCD")).isNull());
    rs->Close();
    d->Close();
}

// After Save As the list shows the copy, which is now the open catalogue: every track of it,
// counted.
TEST_F(CatalogueFiles, TheGridListsTheCopyAfterSaveAs) {
    addTracks(music, {"One", "Two", "Three"});
    auto* grid = ControlOf<RozadGridControl>(form.get(), "RozadGrid1");
    auto* status = ControlOf<StatusBarPanels>(form.get(), "StatusBar1");
    form->refresh_database_Click();
    ASSERT_EQ(grid->Rows(), 3);
    Messages messages;
    saveAs(QStringLiteral("Copy"));
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(CurrentDatabasePath, db(QStringLiteral("Copy.mmf")));
    EXPECT_EQ(grid->Rows(), 3);
    EXPECT_EQ(status->panelText(1), QStringLiteral("3 tracks."));
    EXPECT_EQ(status->panelText(4), QStringLiteral("Filter: Entire Database"));
    // The rows listed are the copy's: a track added to it shows at the next refresh.
    form->Data1().Database()->Execute(
        QStringLiteral("INSERT INTO MediaFiles (Title, FileName, FilePath, "
                       "ArtistID, AlbumID) VALUES ('Four', 'Four.mp3', '/m', 1, 1)"),
        dao::dbFailOnError);
    form->refresh_database_Click();
    EXPECT_EQ(grid->Rows(), 4);
}

// The category tree keeps the nodes the user opened and the highlighted node across Save As
// (the same catalogue under another name) and Open (one where those nodes are the same).
TEST_F(CatalogueFiles, TheTreeKeepsItsOpenAndHighlightedNodesAfterSaveAsAndOpen) {
    addTracks(music, {"One", "Two"});
    QString artist;
    {
        // The tracks' artist and album, as a scan writes them.
        auto d = dao::DBEngine::OpenDatabase(music);
        d->Execute(QStringLiteral("INSERT INTO [Artist] ([Artist]) VALUES ('Band')"), dao::dbFailOnError);
        d->Execute(QStringLiteral("INSERT INTO [Album] ([Album]) VALUES ('First')"), dao::dbFailOnError);
        d->Execute(QStringLiteral("UPDATE MediaFiles SET ArtistID = (SELECT MAX(ID) FROM [Artist]), "
                                  "AlbumID = (SELECT MAX(ID) FROM [Album])"),
                   dao::dbFailOnError);
        auto rs = d->OpenRecordset(QStringLiteral("SELECT MAX(ID) FROM [Artist]"));
        artist = QLatin1Char('@') + rs->Fields(0).Value().toString();
        d->Close();
    }
    form->Combo1_Click(); // the tree read again, as after a scan
    auto* tree = ControlOf<vbalTreeView>(form.get(), "vbalTreeView1");
    ASSERT_TRUE(tree->Nodes().Exists(artist)) << tree->Nodes().Count() << " nodes";
    tree->Nodes().Item(artist)->setExpanded(true);
    ASSERT_GT(tree->Nodes().Item(artist)->Children().Count(), 0);
    const QString album = tree->Nodes().Item(artist)->Children().Item(1)->Key();
    tree->setSelectedItem(tree->Nodes().Item(album));
    auto expectKept = [&](const char* after) {
        SCOPED_TRACE(after);
        ASSERT_TRUE(tree->Nodes().Exists(artist));
        EXPECT_TRUE(tree->Nodes().Item(artist)->Expanded());
        ASSERT_TRUE(tree->SelectedItem());
        EXPECT_EQ(tree->SelectedItem()->Key(), album);
    };
    saveAs(QStringLiteral("Copy"));
    ASSERT_EQ(CurrentDatabasePath, db(QStringLiteral("Copy.mmf")));
    expectKept("Save As");
    auto driver = chooseCatalogue(QStringLiteral("music.mmf"));
    form->open_database_Click();
    ASSERT_TRUE(driver->done());
    ASSERT_EQ(CurrentDatabasePath, music);
    expectKept("Open");
}

// Help > Index that cannot show the help says so instead of doing nothing.
TEST_F(CatalogueFiles, HelpIndexThatCannotOpenSaysSo) {
    Messages messages;
    QFile::remove(home() + QStringLiteral("/Help/contents.html"));
    form->index_help_menu_Click();
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.contains(QStringLiteral("The help could not be opened")));
    EXPECT_TRUE(messages.contains(QStringLiteral("/Help/contents.html")));
}

// The desktop takes the page (as a display's desktop service does by starting its opener), but
// the opener finds no program for it: the menu says so. An opener that shows the page says
// nothing. The opener here is one of the test's own, first on the PATH.
TEST_F(CatalogueFiles, HelpIndexThatNoProgramShowsSaysSo) {
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    const QString said = bin.filePath(QStringLiteral("said"));
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin.path()) + ':' + path);
    QObject desktop;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &desktop, "open");
    const struct {
        int exitCode;
        bool message;
    } cases[] = {{3, true}, {4, true}, {0, false}};
    for (const auto& c : cases) {
        QFile opener(bin.filePath(QStringLiteral("xdg-open")));
        ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
        opener.write(
            QStringLiteral("#!/bin/sh\necho \"$1\" > '%1'\nexit %2\n").arg(said).arg(c.exitCode).toUtf8());
        opener.close();
        opener.setPermissions(opener.permissions() | QFileDevice::ExeOwner);
        QFile::remove(said);
        Messages messages;
        form->index_help_menu_Click();
        EXPECT_EQ(messages.texts.size(), c.message ? 1 : 0) << c.exitCode;
        if (c.message) {
            EXPECT_TRUE(messages.contains(QStringLiteral("The help could not be opened")));
            EXPECT_TRUE(messages.contains(QStringLiteral("code %1").arg(c.exitCode)));
        }
        QFile page(said);
        ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << c.exitCode; // the opener was handed the page
        EXPECT_TRUE(page.readAll().trimmed().endsWith("/Help/contents.html"));
    }
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    qputenv("PATH", path);
}

// A catalogue of an older layout must be rebuilt from the template when it is opened; when the
// rebuild cannot be done (here the template is gone) the catalogue stays as it was and the user
// is told why.
TEST_F(CatalogueFiles, AnUpgradeThatCannotFinishIsReportedAndKeepsTheCatalogue) {
    const QString old = db(QStringLiteral("Old.mmf"));
    makeOldLayout(old);
    const QString templ = home() + QStringLiteral("/default.dat");
    ASSERT_TRUE(QFile::rename(templ, templ + QStringLiteral(".away")));
    Messages messages;
    DialogDriver driver(QStringLiteral("Form16"), [](QWidget* w) {
        auto* f = qobject_cast<Form16*>(w);
        f->Combo1->setCurrentIndex(f->Combo1->findText(QStringLiteral("Old.mmf")));
        emit f->cmdOK->Click();
    });
    form->open_database_Click();
    ASSERT_TRUE(QFile::rename(templ + QStringLiteral(".away"), templ));
    ASSERT_TRUE(driver.done());
    EXPECT_TRUE(messages.contains(QStringLiteral("3024\t"))) << messages.texts.join('\n').toStdString();
    EXPECT_EQ(CurrentDatabasePath, old);
    EXPECT_TRUE(hasMark(old, QStringLiteral("Kept Artist")));
    EXPECT_FALSE(QFile::exists(old + QStringLiteral(".old")));
    const QStringList copies =
        QDir(databases()).entryList({QStringLiteral(".Old.mmf.~cantorra-*")}, QDir::Files | QDir::Hidden);
    EXPECT_EQ(copies, QStringList()) << "no copy is left";
}

// A catalogue of an older layout opened from the shown window is upgraded under the progress
// window of every long run: titled, modal over the whole program (no command reaches the catalogue
// while it is rebuilt), without a Cancel the rebuild could not honour, and gone at the end.
TEST_F(CatalogueFiles, AnUpgradeFromTheShownWindowHoldsOffEveryCommandUntilItEnds) {
    const QString old = db(QStringLiteral("Old.mmf"));
    makeOldLayout(old);
    form->show();
    Messages messages;
    DialogDriver driver(QStringLiteral("Form16"), [](QWidget* w) {
        auto* f = qobject_cast<Form16*>(w);
        f->Combo1->setCurrentIndex(f->Combo1->findText(QStringLiteral("Old.mmf")));
        emit f->cmdOK->Click();
    });
    QStringList seen; // the progress window at each turn while it is shown
    QTimer probe;
    probe.setInterval(0);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (!Form14::IsLoaded() || !Form14::Instance()->isVisible()) return;
        Form14* f = Form14::Instance();
        seen << f->Label1->text() +
                    (QApplication::activeModalWidget() == f ? QString() : QStringLiteral(" not modal")) +
                    (f->Command1 ? QStringLiteral(" with Cancel") : QString());
    });
    probe.start();
    form->open_database_Click();
    probe.stop();
    ASSERT_TRUE(driver.done());
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('\n').toStdString();
    EXPECT_EQ(CurrentDatabasePath, old);
    EXPECT_TRUE(hasMark(old, QStringLiteral("Kept Artist")));
    ASSERT_FALSE(seen.isEmpty());
    seen.removeDuplicates();
    EXPECT_EQ(seen, QStringList(QStringLiteral("Upgrading Database")))
        << seen.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(Form14::IsLoaded());
}

TEST(OpenDialog, EmptyDatabasesFolderGivesAnEmptyListAndNoName) {
    const QString folder = appenv::NewProgramFolder();
    QDir().mkpath(folder + QStringLiteral("/Databases"));
    Form16 dialog;
    EXPECT_EQ(dialog.Combo1->count(), 0);
    emit dialog.cmdOK->Click();
    EXPECT_TRUE(dialog.Answer().value_or(QString()).isEmpty());
}

TEST_F(CatalogueFiles, SaveAsCopiesTheCatalogueWithItsPicturesAndEveryDataControlReadsIt) {
    Messages messages;
    const QString covers = db(QStringLiteral("music.mmf_files/Covers/"));
    const QString artists = db(QStringLiteral("music.mmf_files/Artists/"));
    writeFile(covers + QStringLiteral("a.jpg"), "cover a");
    writeFile(covers + QStringLiteral("b b.png"), "cover b");
    writeFile(covers + QStringLiteral("sub/c.jpg"), "in a subfolder");
    writeFile(artists + QStringLiteral("x.jpg"), "artist x");
    const QString target = db(QStringLiteral("Live.mmf"));
    writeFile(target + QStringLiteral("_files/Covers/a.jpg"), "older picture");

    // While another connection holds the catalogue, what it writes during the copy would miss
    // the copy: Save As is refused, as Compact is, naming the file, and makes nothing.
    auto other = dao::DBEngine::OpenDatabase(music);
    other->Execute(QStringLiteral("INSERT INTO Artist (Artist) VALUES ('Logged mark')"), dao::dbFailOnError);
    saveAs(QStringLiteral("Live"));
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts[0].startsWith(QStringLiteral("3045\t"))) << messages.texts[0].toStdString();
    EXPECT_TRUE(messages.texts[0].contains(music)) << messages.texts[0].toStdString();
    EXPECT_EQ(CurrentDatabasePath, music);
    EXPECT_FALSE(QFileInfo::exists(target));
    expectBoundTo(music);
    // Once it lets go, the copy carries the change it left in its log.
    other->Close();
    messages.texts.clear();
    saveAs(QStringLiteral("Live"));

    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(CurrentDatabasePath, target);
    EXPECT_EQ(ControlOf<StatusBarPanels>(form.get(), "StatusBar1")->panelText(2),
              QStringLiteral("Database: Live.mmf"));
    EXPECT_EQ(readFile(target + QStringLiteral("_files/Covers/a.jpg")), QByteArray("cover a"));
    EXPECT_EQ(readFile(target + QStringLiteral("_files/Covers/b b.png")), QByteArray("cover b"));
    EXPECT_EQ(readFile(target + QStringLiteral("_files/Artists/x.jpg")), QByteArray("artist x"));
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral("_files/Covers/sub")));
    EXPECT_FALSE(Form14::IsLoaded());

    // Every data control, Data200 included, reads the new file.
    for (dao::DataControl* data : form->DataControls()) {
        EXPECT_EQ(data->DatabaseName(), target);
        if (data->RecordSource().isEmpty()) data->SetRecordSource(QStringLiteral("Artist"));
        ASSERT_NO_THROW(data->Refresh());
        EXPECT_EQ(QFileInfo(data->Database()->Name()).absoluteFilePath(), target);
        EXPECT_EQ(countMark(data->Database(), QStringLiteral("Logged mark")), 1);
    }
    // Both files carry the password: the copy too.
    EXPECT_TRUE(keyed(music));
    EXPECT_TRUE(keyed(target));
}

TEST_F(CatalogueFiles, FailedSaveAsKeepsTheCurrentCatalogueBound) {
    Messages messages;
    TrackListOf(form.get()).Data18().SetRecordSource(QStringLiteral("SELECT * FROM MediaFiles"));
    TrackListOf(form.get()).Data18().Refresh();
    // A folder in the way of the copy.
    // A folder in the way of the copy: asked about as any name that is taken, then refused.
    QDir().mkpath(db(QStringLiteral("Blocked.mmf")));
    saveAs(QStringLiteral("Blocked"));
    ASSERT_EQ(messages.texts.size(), 2);
    EXPECT_TRUE(messages.texts[0].contains(QStringLiteral("already exists")));
    EXPECT_TRUE(messages.texts[1].startsWith(QStringLiteral("75\t"))) << messages.texts[1].toStdString();
    EXPECT_EQ(CurrentDatabasePath, music);
    expectBoundTo(music);
    EXPECT_TRUE(TrackListOf(form.get()).Data18().HasRecordset());
    EXPECT_FALSE(Form14::IsLoaded());

    // The open catalogue itself as the target is refused before anything is touched.
    messages.texts.clear();
    const QByteArray before = readFile(music);
    saveAs(QStringLiteral("music"));
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts[0].contains(QStringLiteral("is the open database")));
    EXPECT_EQ(readFile(music).size(), before.size());
    expectBoundTo(music);
}

// What stands under a name: the bytes of a file, or the name a link holds.
QByteArray entryOf(const QString& path) {
    const QFileInfo info(path);
    if (info.isSymLink()) {
        char target[4096];
        const ssize_t n = ::readlink(QFile::encodeName(path).constData(), target, sizeof target);
        return QByteArray("link:") + QByteArray(target, n < 0 ? 0 : int(n));
    }
    return info.exists() ? QByteArray("file:") + readFile(path) : QByteArray("none");
}

// Save As onto the name of another catalogue asks New's question first, through File › Save
// Database As and its name dialog; No leaves both files as they were, Yes puts the copy in its
// place. A name that is a link (to a catalogue, to nothing, to another link, to the open
// catalogue) gets a question that says it is a link, and Yes puts the copy in place of the link
// itself: the file behind it stays as it was.
TEST_F(CatalogueFiles, SaveAsOntoAnotherCataloguesNameAsksFirst) {
    addMark(music, QStringLiteral("Music mark"));
    const QString templ = home() + QStringLiteral("/default.dat");
    const QString foreign = db(QStringLiteral("Foreign.mmf"));
    const QString middle = db(QStringLiteral("Middle.mmf"));
    const QString real = home() + QStringLiteral("/elsewhere/Real.mmf");
    const QString gone = home() + QStringLiteral("/gone/x.mmf");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(real).path()));
    ASSERT_TRUE(QFile::copy(templ, real));
    addMark(real, QStringLiteral("Real mark"));
    const auto catalogueThere = [&] {
        ASSERT_TRUE(QFile::copy(templ, foreign));
        addMark(foreign, QStringLiteral("Foreign mark"));
    };
    const auto linkTo = [&](const QString& to) {
        return [&foreign, to] { ASSERT_TRUE(QFile::link(to, foreign)); };
    };
    const QString replaceLink = QStringLiteral(
        " Do you want to replace the link with the copy? Nothing is written to the file it points to.");
    struct Case {
        const char* what;
        QString typed;
        std::function<void()> arrange; // what stands under Foreign.mmf
        QString question;
        QString behind; // the file a link leads to, which stays as it was
    };
    const std::vector<Case> cases = {
        {"a catalogue", QStringLiteral("Foreign"), catalogueThere,
         QStringLiteral("Database [ Foreign.mmf ] already exists. Do you want to replace it?"), QString()},
        {"a catalogue, the extension typed", QStringLiteral("Foreign.mmf"), catalogueThere,
         QStringLiteral("Database [ Foreign.mmf ] already exists. Do you want to replace it?"), QString()},
        {"a link to a catalogue", QStringLiteral("Foreign"), linkTo(real),
         QStringLiteral("Database [ Foreign.mmf ] is a symbolic link to ") + real + QLatin1Char('.') +
             replaceLink,
         real},
        {"a link to nothing", QStringLiteral("Foreign"), linkTo(gone),
         QStringLiteral("Database [ Foreign.mmf ] is a symbolic link to ") + gone + QLatin1Char('.') +
             replaceLink,
         gone},
        {"a link to a link", QStringLiteral("Foreign.mmf"),
         [&] {
             ASSERT_TRUE(QFile::link(real, middle));
             ASSERT_TRUE(QFile::link(middle, foreign));
         },
         QStringLiteral("Database [ Foreign.mmf ] is a symbolic link to ") + middle + QLatin1Char('.') +
             replaceLink,
         middle},
        {"a link to the open catalogue", QStringLiteral("Foreign"), linkTo(music),
         QStringLiteral("Database [ Foreign.mmf ] is a symbolic link to ") + music + QLatin1Char('.') +
             replaceLink,
         music},
    };
    const auto saveAsByMenu = [&](const QString& typed) {
        DialogDriver driver(QStringLiteral("Form13"), [typed](QWidget* w) {
            auto* f = qobject_cast<Form13*>(w);
            QTest::keyClicks(f->Text1, typed);
            QTest::keyClick(f->Text1, Qt::Key_Return);
        });
        form->MenuAction(QStringLiteral("save_database"))->trigger();
        EXPECT_TRUE(driver.done());
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        const QByteArray musicBefore = readFile(music), foreignBefore = entryOf(foreign);
        const QByteArray behindBefore = entryOf(c.behind), realBefore = readFile(real);
        {
            BoxClicks boxes({QMessageBox::No});
            saveAsByMenu(c.typed);
            EXPECT_EQ(boxes.texts, QStringList{c.question});
        }
        EXPECT_EQ(CurrentDatabasePath, music);
        expectBoundTo(music);
        EXPECT_EQ(readFile(music), musicBefore);
        EXPECT_EQ(entryOf(foreign), foreignBefore);
        EXPECT_EQ(entryOf(c.behind), behindBefore);

        {
            BoxClicks boxes({QMessageBox::Yes});
            saveAsByMenu(c.typed);
            EXPECT_EQ(boxes.texts, QStringList{c.question});
        }
        EXPECT_EQ(CurrentDatabasePath, foreign);
        expectBoundTo(foreign);
        EXPECT_FALSE(QFileInfo(foreign).isSymLink());
        EXPECT_TRUE(hasMark(foreign, QStringLiteral("Music mark")));
        EXPECT_FALSE(hasMark(foreign, QStringLiteral("Foreign mark")));
        // Nothing written through a link: what it led to is as it was, or still not there.
        if (c.behind != music) {
            EXPECT_EQ(entryOf(c.behind), behindBefore);
        }
        EXPECT_EQ(readFile(real), realBefore);
        EXPECT_FALSE(QFileInfo::exists(gone));
        EXPECT_TRUE(hasMark(music, QStringLiteral("Music mark")));

        // Back to music.mmf for the next case.
        BoxClicks boxes;
        auto driver = chooseCatalogue(QStringLiteral("music.mmf"));
        form->open_database_Click();
        ASSERT_TRUE(driver->done());
        ASSERT_EQ(CurrentDatabasePath, music);
        EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(QLatin1Char('|')).toStdString();
        ASSERT_TRUE(QFile::remove(foreign));
        QFile::remove(middle);
    }

    // The open catalogue's own name is refused, and a name whose extension is in capitals is a
    // file of its own: Foreign.mmf is not touched.
    catalogueThere();
    const QByteArray musicBefore = readFile(music), foreignBefore = readFile(foreign);
    {
        BoxClicks boxes;
        saveAsByMenu(QStringLiteral("music"));
        EXPECT_EQ(boxes.texts,
                  QStringList{QStringLiteral(
                      "Database [ music.mmf ] is the open database. Please, choose another name.")});
    }
    EXPECT_EQ(CurrentDatabasePath, music);
    EXPECT_EQ(readFile(music), musicBefore);
    {
        BoxClicks boxes;
        saveAsByMenu(QStringLiteral("Foreign.MMF"));
        EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(QLatin1Char('|')).toStdString();
    }
    EXPECT_EQ(CurrentDatabasePath, db(QStringLiteral("Foreign.MMF.mmf")));
    EXPECT_EQ(readFile(foreign), foreignBefore);
    EXPECT_TRUE(hasMark(foreign, QStringLiteral("Foreign mark")));
}

// A catalogue's play list is the file "<name>.dat" beside it. Save As onto another catalogue's name
// (or onto a link's) replaces that catalogue with the copy, and the copy's list is the one the
// window shows: never the replaced catalogue's list, whose IDs would name the copy's tracks. The
// catalogue left keeps the list it showed, as New and Open leave it. New onto a catalogue's name
// leaves the new, empty catalogue no list of the replaced one's.
TEST_F(CatalogueFiles, SaveAsAndNewOntoAnotherCataloguesNameLeaveNoneOfItsPlayList) {
    Messages messages; // Yes to each question: a catalogue, then a link, is replaced
    const auto listFile = [](const char* name) { return db(QLatin1String(name) + QStringLiteral(".dat")); };
    const QString foreign = db(QStringLiteral("Foreign.mmf"));
    const QString linked = db(QStringLiteral("Linked.mmf"));
    const QString real = home() + QStringLiteral("/far/Real.mmf");
    catalogue::CreateCatalogue(foreign);
    addTracks(foreign, {"Spring Date"});
    writeFile(listFile("Foreign"), " 1 \r\n");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(real).path()));
    catalogue::CreateCatalogue(real);
    addTracks(real, {"Far Away"});
    ASSERT_TRUE(QFile::link(real, linked));
    writeFile(listFile("Linked"), " 1 \r\n");
    const QByteArray realBefore = readFile(real);

    addTracks(music, {"Slow River", "Amber", "Blue", "Cold"});
    const auto openByMenu = [&](const char* name) {
        auto driver = chooseCatalogue(QLatin1String(name));
        form->MenuAction(QStringLiteral("open_database"))->trigger();
        ASSERT_TRUE(driver->done());
    };
    auto* playlist = ControlOf<PlaylistView>(form.get(), "ListView1");
    const auto shown = [playlist] {
        QList<qint32> ids;
        for (int row = 0; row < playlist->count(); ++row)
            ids << playlist->Model().Id(row);
        return ids;
    };
    openByMenu("music.mmf"); // the grid lists the tracks just added
    auto* grid = ControlOf<RozadGridControl>(form.get(), "RozadGrid1");
    ASSERT_EQ(grid->Rows(), 4);
    for (int row : {4, 2, 3, 1}) {
        grid->setSelectedRow(row);
        form->addtoplaylist_menu_Click();
    }
    const QList<qint32> list = shown();
    ASSERT_EQ(list.size(), 4);

    saveAs(QStringLiteral("Foreign"));
    ASSERT_EQ(CurrentDatabasePath, foreign);
    EXPECT_EQ(shown(), list);
    saveAs(QStringLiteral("Linked"));
    ASSERT_EQ(CurrentDatabasePath, linked);
    ASSERT_FALSE(QFileInfo(linked).isSymLink());
    EXPECT_EQ(messages.texts.size(), 2) << messages.texts.join(QLatin1Char('|')).toStdString();

    for (const char* name : {"Foreign.mmf", "Linked.mmf", "music.mmf"}) {
        SCOPED_TRACE(name);
        openByMenu(name);
        ASSERT_EQ(QFileInfo(CurrentDatabasePath).fileName(), QLatin1String(name));
        EXPECT_EQ(shown(), list);
    }
    EXPECT_EQ(messages.texts.size(), 2) << messages.texts.join(QLatin1Char('|')).toStdString();

    // New onto the name of the catalogue just made: the list file of that name goes with it, and
    // the new catalogue starts with an empty list.
    newDatabase(QStringLiteral("Foreign"));
    ASSERT_EQ(CurrentDatabasePath, foreign);
    EXPECT_FALSE(QFileInfo::exists(listFile("Foreign")));
    EXPECT_TRUE(shown().isEmpty());
    // Nothing was written through the link that was replaced.
    EXPECT_EQ(readFile(real), realBefore);

    // A catalogue whose list file cannot be read shows an empty list and writes none: a copy of it
    // saved onto another catalogue's name has no list either, not the replaced one's.
    ASSERT_TRUE(QFile::remove(listFile("music")));
    ASSERT_TRUE(QDir().mkpath(listFile("music")));
    openByMenu("music.mmf");
    ASSERT_TRUE(shown().isEmpty());
    writeFile(listFile("Linked"), " 1 \r\n");
    saveAs(QStringLiteral("Linked"));
    ASSERT_EQ(CurrentDatabasePath, linked);
    openByMenu("Foreign.mmf");
    openByMenu("Linked.mmf");
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_TRUE(QFileInfo(listFile("music")).isDir());
}

TEST_F(CatalogueFiles, CompactAnsweredNoChangesNothing) {
    Messages messages;
    messages.answers = {vb::vbNo};
    const ino_t inode = inodeOf(music);
    form->compact_database_Click();
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_EQ(messages.texts[0],
              QStringLiteral("Are you sure you want to Compact and Repair Database [ music.mmf ]?"));
    EXPECT_EQ(messages.flags[0], vb::vbYesNo | vb::vbQuestion);
    EXPECT_EQ(inodeOf(music), inode);
    EXPECT_FALSE(QFileInfo::exists(music + QStringLiteral(".NEW")));
    expectBoundTo(music);
}

TEST_F(CatalogueFiles, CompactReplacesTheCatalogueByTheCompactedCopy) {
    Messages messages;
    {
        auto d = dao::DBEngine::OpenDatabase(music);
        for (int i = 0; i < 400; ++i)
            d->Execute(QStringLiteral("INSERT INTO Artist (Artist, Biography) VALUES ('Filler %1', '%2')")
                           .arg(i)
                           .arg(QString(2000, QLatin1Char('x'))),
                       dao::dbFailOnError);
        d->Execute(QStringLiteral("DELETE * FROM Artist WHERE Artist LIKE 'Filler*'"), dao::dbFailOnError);
        d->Execute(QStringLiteral("INSERT INTO Artist (Artist) VALUES ('Kept mark')"), dao::dbFailOnError);
        d->Close();
    }
    // A file of the user's named as the design's scratch copy is neither taken for the result nor
    // touched.
    writeFile(music + QStringLiteral(".NEW"), "left from before");
    TrackListOf(form.get()).Data18().SetRecordSource(QStringLiteral("SELECT * FROM MediaFiles"));
    TrackListOf(form.get()).Data18().Refresh();
    const ino_t inode = inodeOf(music);
    const qint64 sizeBefore = QFileInfo(music).size();

    form->compact_database_Click();
    ASSERT_EQ(messages.texts.size(), 2) << messages.texts.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(messages.texts[1], QStringLiteral("Completed successfully."));
    EXPECT_EQ(messages.flags[1], vb::vbOKOnly | vb::vbInformation);
    EXPECT_NE(inodeOf(music), inode);
    EXPECT_LT(QFileInfo(music).size(), sizeBefore);
    EXPECT_EQ(FileBytes(music + QStringLiteral(".NEW")), QByteArray("left from before"));
    EXPECT_EQ(QDir(databases()).entryList({QStringLiteral(".music.mmf.~cantorra-tmp~*")}, QDir::Files | QDir::Hidden),
              QStringList());
    expectBoundTo(music);
    EXPECT_TRUE(TrackListOf(form.get()).Data18().HasRecordset());
    EXPECT_EQ(countMark(form->Data1().Database(), QStringLiteral("Kept mark")), 1);
    EXPECT_TRUE(keyed(music));
}

// A catalogue opened through a link in the Databases folder (to a file in another folder, by an
// absolute or a relative name, or through a second link): Compact writes the compacted copy beside
// the file the link leads to and puts it in that file's place, with its permissions. The link
// stays the same link, the copy holds the change made before the Compact, nothing is left in
// either folder, and the catalogue opens through the link again with its password.
TEST_F(CatalogueFiles, CompactThroughALinkCompactsTheFileItLeadsToAndKeepsTheLink) {
    const QString linked = db(QStringLiteral("Linked.mmf"));
    const QString far = home() + QStringLiteral("/far");
    const QString real = far + QStringLiteral("/Real.mmf");
    const QString hop = home() + QStringLiteral("/hop/Hop.mmf");
    const struct {
        const char* what;
        QByteArray link; // what Linked.mmf holds
        QByteArray hop;  // what Hop.mmf holds, when the chain goes through it
    } cases[] = {
        {"an absolute link", QFile::encodeName(real), QByteArray()},
        {"a relative link", "../far/Real.mmf", QByteArray()},
        {"a chain of links", "../hop/Hop.mmf", "../far/Real.mmf"},
    };
    const auto inFolder = [](const QString& folder, const QString& filter) {
        return QDir(folder).entryList({filter}, QDir::Files | QDir::Hidden | QDir::System);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(QDir().mkpath(far));
        catalogue::CreateCatalogue(real);
        {
            auto d = dao::DBEngine::OpenDatabase(real);
            for (int i = 0; i < 200; ++i)
                d->Execute(QStringLiteral("INSERT INTO Artist (Artist, Biography) VALUES ('Filler %1', '%2')")
                               .arg(i)
                               .arg(QString(2000, QLatin1Char('x'))),
                           dao::dbFailOnError);
            d->Execute(QStringLiteral("DELETE * FROM Artist WHERE Artist LIKE 'Filler*'"),
                       dao::dbFailOnError);
            d->Close();
        }
        ASSERT_TRUE(QFile::setPermissions(real, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        if (!c.hop.isEmpty()) {
            ASSERT_TRUE(QDir().mkpath(QFileInfo(hop).path()));
            ASSERT_EQ(::symlink(c.hop.constData(), QFile::encodeName(hop).constData()), 0);
        }
        ASSERT_EQ(::symlink(c.link.constData(), QFile::encodeName(linked).constData()), 0);

        Messages messages;
        auto open = chooseCatalogue(QStringLiteral("Linked.mmf"));
        form->MenuAction(QStringLiteral("open_database"))->trigger();
        ASSERT_TRUE(open->done());
        ASSERT_EQ(CurrentDatabasePath, linked);
        addMark(linked, QStringLiteral("Linked mark")); // a change the window's connection holds
        const ino_t inode = inodeOf(real);
        const qint64 sizeBefore = QFileInfo(real).size();

        form->MenuAction(QStringLiteral("compact_database"))->trigger();
        ASSERT_EQ(messages.texts.size(), 2) << messages.texts.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(messages.texts[1], QStringLiteral("Completed successfully."));
        ASSERT_TRUE(QFileInfo(linked).isSymLink());
        EXPECT_EQ(entryOf(linked), QByteArray("link:") + c.link);
        if (!c.hop.isEmpty()) {
            EXPECT_EQ(entryOf(hop), QByteArray("link:") + c.hop);
        }
        EXPECT_NE(inodeOf(real), inode);
        EXPECT_LT(QFileInfo(real).size(), sizeBefore);
        EXPECT_EQ(QFileInfo(real).permissions() & (QFile::ReadUser | QFile::WriteUser | QFile::ExeUser |
                                                   QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                                   QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
                  QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup);
        EXPECT_TRUE(hasMark(real, QStringLiteral("Linked mark")));
        EXPECT_EQ(inFolder(databases(), QStringLiteral("*~cantorra-*")), QStringList());
        EXPECT_EQ(inFolder(databases(), QStringLiteral("Linked.mmf-*")), QStringList());
        EXPECT_EQ(inFolder(far, QStringLiteral("*~cantorra-*")), QStringList());
        expectBoundTo(linked);
        EXPECT_EQ(countMark(form->Data1().Database(), QStringLiteral("Linked mark")), 1);

        // Left and opened again through the link: it opens with its password, nothing to report.
        messages.texts.clear();
        for (const char* name : {"music.mmf", "Linked.mmf"}) {
            auto driver = chooseCatalogue(QLatin1String(name));
            form->MenuAction(QStringLiteral("open_database"))->trigger();
            ASSERT_TRUE(driver->done());
        }
        EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(QLatin1Char('|')).toStdString();
        ASSERT_EQ(CurrentDatabasePath, linked);
        expectBoundTo(linked);
        EXPECT_EQ(countMark(form->Data1().Database(), QStringLiteral("Linked mark")), 1);
        EXPECT_TRUE(keyed(real));

        auto back = chooseCatalogue(QStringLiteral("music.mmf"));
        form->MenuAction(QStringLiteral("open_database"))->trigger();
        ASSERT_TRUE(back->done());
        ASSERT_TRUE(QFile::remove(linked));
        QFile::remove(hop);
        ASSERT_TRUE(QDir(far).removeRecursively());
    }

    // The folder of the file the link leads to refuses the copy: Compact says so and changes
    // nothing, the link included (the owner of everything may write anywhere).
    if (::geteuid() == 0) return;
    ASSERT_TRUE(QDir().mkpath(far));
    catalogue::CreateCatalogue(real);
    ASSERT_TRUE(QFile::link(real, linked));
    Messages messages;
    auto open = chooseCatalogue(QStringLiteral("Linked.mmf"));
    form->MenuAction(QStringLiteral("open_database"))->trigger();
    ASSERT_TRUE(open->done());
    const ino_t inode = inodeOf(real);
    ASSERT_TRUE(QFile::setPermissions(far, QFile::ReadOwner | QFile::ExeOwner));
    form->MenuAction(QStringLiteral("compact_database"))->trigger();
    QFile::setPermissions(far, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_EQ(messages.texts.size(), 2) << messages.texts.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(messages.texts[1].section(QLatin1Char('\r'), 0, 1),
              QStringLiteral("Compact Database Error \rError Number: 75"))
        << messages.texts[1].toStdString();
    EXPECT_EQ(entryOf(linked), QByteArray("link:") + QFile::encodeName(real));
    EXPECT_EQ(inodeOf(real), inode);
    EXPECT_EQ(inFolder(databases(), QStringLiteral("*~cantorra-*")), QStringList());
    expectBoundTo(linked);
}

// Compact and Save As copy the whole catalogue: while the copy is being written the window's
// event loop turns (so it repaints and answers) and the progress window is up with its title,
// its bar within its range; afterwards it is gone and the command ends as before.
TEST_F(CatalogueFiles, CompactAndSaveAsLetTheWindowAnswerWhileTheyCopy) {
    addNumberedTracks(music, 3000);
    const struct {
        const char* command;
        std::function<void()> run;
        std::function<bool()> copying; // the copy is being written now
        const char* title;
        QStringList messages;
    } cases[] = {
        {"Compact",
         [&] { form->compact_database_Click(); },
         [&] { return copyBeingWritten("music.mmf"); },
         "Compact Database",
         {QStringLiteral("Are you sure you want to Compact and Repair Database [ music.mmf ]?"),
          QStringLiteral("Completed successfully.")}},
        {"Save As",
         [&] { saveAs(QStringLiteral("Live")); },
         [&] {
             for (const QString& entry : QDir(databases()).entryList(QDir::Files | QDir::Hidden))
                 if (files::SafeFile::IsTemporaryName(QFile::encodeName(entry).toStdString(), "Live.mmf"))
                     return true;
             return false;
         },
         "Save Database",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        Messages messages;
        int turns = 0;
        QStringList seen; // the progress window at each turn: "<title> <value>/<max>" or "none"
        QTimer probe;
        probe.setInterval(0);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            if (!c.copying()) return;
            ++turns;
            if (!Form14::IsLoaded() || !Form14::Instance()->isVisible()) {
                seen << QStringLiteral("none");
                return;
            }
            const RozadBar* bar = Form14::Instance()->RozadBar1;
            seen << Form14::Instance()->Label1->text() + (bar->Value() >= 0 && bar->Value() <= bar->Max()
                                                              ? QString()
                                                              : QStringLiteral(" out of range"));
        });
        probe.start();
        c.run();
        probe.stop();
        EXPECT_GE(turns, 1);
        EXPECT_EQ(seen.filter(QLatin1String(c.title)).size(), seen.size()) << seen.join('|').toStdString();
        EXPECT_EQ(messages.texts, c.messages);
        EXPECT_FALSE(Form14::IsLoaded());
        auto rs = form->Data1().Database()->OpenRecordset(
            QStringLiteral("SELECT ID FROM MediaFiles WHERE Title = 'Track 2999'"));
        EXPECT_FALSE(rs->Eof());
        rs->Close();
    }
    EXPECT_EQ(CurrentDatabasePath, db(QStringLiteral("Live.mmf")));
}

// After the copy, Compact and Save As bind the window to the catalogue again without reading it
// whole with the window waiting: with the whole catalogue listed and its tracks' columns read
// (as a rating reads them), no stretch between two turns of the event loop reads more rows than
// the list's own fill reads between two turns. What is read lazily reads the new file.
TEST_F(CatalogueFiles, CompactAndSaveAsBindAgainWithoutReadingTheCatalogueWhileTheWindowWaits) {
    constexpr int kRows = 3000;
    constexpr std::uint64_t kRowsPerTurn = 300; // the list's fill turns the loop this often
    addNumberedTracks(music, kRows);
    auto* grid = ControlOf<RozadGridControl>(form.get(), "RozadGrid1");
    TrackListPane& list = TrackListOf(form.get());
    const struct {
        const char* command;
        const char* menu;
        QString typed; // the name typed into the name dialog
        QString after; // the catalogue open afterwards
    } cases[] = {
        {"Compact", "compact_database", QString(), db(QStringLiteral("music.mmf"))},
        {"Save As", "save_database", QStringLiteral("Live"), db(QStringLiteral("Live.mmf"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        Messages messages;
        form->MenuAction(QStringLiteral("Remove_Filter_Menu"))->trigger();
        ASSERT_EQ(grid->Rows(), kRows);
        ASSERT_TRUE(list.Data18().HasRecordset());
        std::unique_ptr<DialogDriver> driver;
        if (!c.typed.isEmpty()) driver = answerName(c.typed);

        // The rows this thread reads between two turns, while the command's own steps run: Save
        // As's end with its progress window, and the list it then fills is the list's.
        std::uint64_t last = dao::RowsRead(), most = 0;
        bool counting = true, savingSeen = false;
        auto stretchEnds = [&] {
            if (counting) most = std::max(most, dao::RowsRead() - last);
            last = dao::RowsRead();
            const bool saving =
                Form14::IsLoaded() && Form14::Instance()->Label1->text() == QLatin1String("Save Database");
            savingSeen = savingSeen || saving;
            counting = counting && !(savingSeen && !saving);
        };
        QTimer probe;
        probe.setInterval(0);
        QObject::connect(&probe, &QTimer::timeout, stretchEnds);
        probe.start();
        form->MenuAction(QLatin1String(c.menu))->trigger();
        stretchEnds();
        probe.stop();

        EXPECT_LE(most, kRowsPerTurn);
        if (driver) {
            EXPECT_TRUE(driver->done());
        }
        EXPECT_EQ(CurrentDatabasePath, c.after);
        EXPECT_EQ(messages.texts.size(), c.typed.isEmpty() ? 2 : 0)
            << messages.texts.join(QLatin1Char('|')).toStdString();
        // What is read afterwards is the file now open, whole.
        EXPECT_EQ(grid->Rows(), kRows);
        auto rs = list.Data18().Recordset();
        rs->MoveLast();
        EXPECT_EQ(rs->RecordCount(), kRows);
        EXPECT_EQ(QFileInfo(list.Data18().Database()->Name()).absoluteFilePath(), c.after);
        expectBoundTo(c.after);
    }
}

// While Save As or Compact copies the catalogue the window answers, but what the user does in it
// waits: a double click on a row (Edit Track), F5 (Refresh), Alt+E (the Edit menu) and a click on
// the tree, as the window system delivers them, open nothing and ask nothing. Whenever Edit Track
// saves, its change is in the catalogue open afterwards: the same double click after the command
// opens Edit Track on the row, and its save is there.
TEST_F(CatalogueFiles, WhatTheUserDoesWhileACatalogueIsCopiedWaitsAndNoEditIsLost) {
    addNumberedTracks(music, 3000);
    {
        // Linked as a scan links them, so that Edit Track can save them.
        auto d = dao::DBEngine::OpenDatabase(music);
        d->Execute(QStringLiteral("UPDATE MediaFiles SET ArtistID = 0, AlbumID = 0, GenreID = 0, "
                                  "ArtistFirstLetterID = 0, YearID = 0, FormatID = 0, TitleID = 0, "
                                  "ComposerID = 0"),
                   dao::dbFailOnError);
        d->Close();
    }
    auto* grid = ControlOf<RozadGridControl>(form.get(), "RozadGrid1");
    auto* tree = ControlOf<vbalTreeView>(form.get(), "vbalTreeView1");
    QWindow* window = form->windowHandle();
    ASSERT_TRUE(window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const auto inWindow = [&](QWidget* w, QPoint p) { return w->mapTo(form.get(), p); };
    const auto rowPoint = [&](int row) {
        return inWindow(grid->viewport(), grid->visualRect(grid->model()->index(row - 1, 1)).center());
    };
    const auto hasTitle = [&](const QString& title) {
        auto rs = form->Data1().Database()->OpenRecordset(
            QStringLiteral("SELECT ID FROM MediaFiles WHERE Title = '%1'").arg(title));
        const bool found = !rs->Eof();
        rs->Close();
        return found;
    };
    const auto doubleClickRow = [&](int row) {
        QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, rowPoint(row));
    };
    // Edit Track, whenever it opens: the title typed over, Save and Close.
    QStringList saved, refusedEdits;
    int editsOpened = 0;
    QTimer editor;
    editor.setInterval(5);
    bool editing = false; // the save may turn the event loop
    QObject::connect(&editor, &QTimer::timeout, [&] {
        if (editing || !Form3::IsLoaded() || !Form3::Instance()->isVisible()) return;
        editing = true;
        Form3* f = Form3::Instance();
        ++editsOpened;
        const QString title = QStringLiteral("Edited %1").arg(editsOpened);
        Form3::SetBoxText(f->Text1[0], title);
        f->TavButton8_Click();
        if (Form3::IsLoaded() && Form3::Instance()->isVisible()) {
            // The save was refused: the window keeps the edit, and the user cancels it.
            Form3::Instance()->TavButton4_Click();
            refusedEdits << title;
        } else {
            saved << title;
        }
        editing = false;
    });
    editor.start();

    const struct {
        const char* command;
        std::function<void()> run;
        std::function<bool()> copying; // the copy is being written now
        QString after;                 // the catalogue open afterwards
    } cases[] = {
        {"Save As", [&] { saveAs(QStringLiteral("Live")); },
         [&] {
             for (const QString& entry : QDir(databases()).entryList(QDir::Files | QDir::Hidden))
                 if (files::SafeFile::IsTemporaryName(QFile::encodeName(entry).toStdString(), "Live.mmf"))
                     return true;
             return false;
         },
         db(QStringLiteral("Live.mmf"))},
        {"Compact", [&] { form->compact_database_Click(); },
         [&] { return copyBeingWritten("Live.mmf"); },
         db(QStringLiteral("Live.mmf"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        Messages messages;
        form->MenuAction(QStringLiteral("Remove_Filter_Menu"))->trigger();
        ASSERT_EQ(grid->Rows(), 3000);
        saved.clear();
        editsOpened = 0;
        bool sent = false, popup = false;
        int openedMeanwhile = 0;
        QTimer probe;
        probe.setInterval(0);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            if (sent || !c.copying()) return;
            sent = true;
            doubleClickRow(2);
            QTest::keyClick(window, Qt::Key_F5);
            QTest::keyClick(window, Qt::Key_E, Qt::AltModifier);
            if (QWidget* menu = QApplication::activePopupWidget()) {
                popup = true;
                menu->close();
            }
            const QModelIndex node = tree->model()->index(0, 0);
            QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier,
                              inWindow(tree->viewport(), tree->visualRect(node).center()));
            openedMeanwhile = editsOpened;
        });
        probe.start();
        c.run();
        probe.stop();
        ASSERT_TRUE(sent) << "the window did not answer during the copy";
        EXPECT_EQ(openedMeanwhile, 0) << "Edit Track opened over the copy";
        EXPECT_FALSE(popup) << "the Edit menu opened during the copy";
        ASSERT_EQ(CurrentDatabasePath, c.after);
        // Every save reached the catalogue now open.
        for (const QString& title : saved)
            EXPECT_TRUE(hasTitle(title)) << title.toStdString() << " was lost";

        // Afterwards the same double click edits the copy now open.
        form->MenuAction(QStringLiteral("Remove_Filter_Menu"))->trigger();
        ASSERT_EQ(grid->Rows(), 3000);
        saved.clear();
        doubleClickRow(2);
        ASSERT_EQ(saved.size(), 1) << "Edit Track did not save: " << refusedEdits.join(' ').toStdString()
                                   << " " << messages.texts.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(hasTitle(saved[0]));
        // Nothing had to be refused: the input waited.
        const QStringList said =
            QLatin1String(c.command) == QLatin1String("Compact")
                ? QStringList{QStringLiteral(
                                  "Are you sure you want to Compact and Repair Database [ Live.mmf ]?"),
                              QStringLiteral("Completed successfully.")}
                : QStringList{};
        EXPECT_EQ(messages.texts, said) << messages.texts.join(QLatin1Char('|')).toStdString();
    }
}

// While Compact runs the window answers, and another window may try to write to the catalogue
// then (through a connection of its own): until the compacted copy has taken the catalogue's
// place such a change is refused, as the catalogue is held alone; none goes to the file being
// replaced and is lost with it.
TEST_F(CatalogueFiles, AChangeMadeWhileCompactRunsIsRefusedOrKept) {
    Messages messages;
    int tried = 0, refused = 0;
    QStringList written;
    QTimer probe;
    probe.setInterval(0);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (!copyBeingWritten("music.mmf")) return;
        ++tried;
        const QString mark = QStringLiteral("Meanwhile %1").arg(tried);
        try {
            auto d = dao::DBEngine::OpenDatabase(music);
            d->Execute(QStringLiteral("INSERT INTO Artist (Artist) VALUES ('%1')").arg(mark),
                       dao::dbFailOnError);
            d->Close();
            written << mark;
        } catch (const dao::DaoError& e) {
            EXPECT_EQ(e.number(), 3045) << e.description().toStdString();
            ++refused;
        }
    });
    probe.start();
    form->MenuAction(QStringLiteral("compact_database"))->trigger();
    probe.stop();
    ASSERT_EQ(messages.texts.size(), 2) << messages.texts.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(messages.texts[1], QStringLiteral("Completed successfully."));
    EXPECT_GE(tried, 1);
    for (const QString& mark : written)
        EXPECT_EQ(countMark(form->Data1().Database(), mark), 1) << mark.toStdString() << " was lost";
    EXPECT_EQ(refused + written.size(), tried);
}

// Another program that has the catalogue open makes Save As and Compact refuse, naming the file,
// and so does one that has open the catalogue Save As would replace (under a password of its own):
// a copy taken past it would leave out the commits its read keeps in the log, and its later commits
// would go to a file replaced. One that has opened the file and read nothing holds no lock, but
// writes through its descriptor all the same: at its leaving it folds into the file replaced the
// log that holds the program's commits to the new one, and deletes it. The window stays on the
// catalogue, nothing is left behind, the other program's later commit reaches its file, and the
// program's edit is kept after it has gone. Once it has gone, Save As's copy holds the last edit,
// and no other program reads the catalogue while it is copied.
// The title of the catalogue's one track as another process reads it (the shell, the README's way).
QString titleReadBeside(const QString& path, const QString& key) {
    QProcess shell;
    shell.start(QStringLiteral("sqlcipher"), {QStringLiteral("-batch"), path});
    shell.write(
        QStringLiteral("PRAGMA key = '%1';\nPRAGMA cipher_page_size = 4096;\nSELECT Title FROM MediaFiles;\n")
            .arg(QString(key).replace(QLatin1Char('\''), QStringLiteral("''")))
            .toUtf8());
    shell.closeWriteChannel();
    if (!shell.waitForFinished(30000)) return QStringLiteral("the shell did not end");
    const QString said = QString::fromUtf8(shell.readAllStandardOutput()).trimmed();
    return said.section(QLatin1Char('\n'), -1) + QString::fromUtf8(shell.readAllStandardError()).trimmed();
}

TEST_F(CatalogueFiles, AnotherProgramThatHasTheCatalogueOpenMakesSaveAsAndCompactRefuse) {
    {
        // Linked as a scan links it, so that Edit Track can save it.
        auto d = dao::DBEngine::OpenDatabase(music);
        d->Execute(QStringLiteral("INSERT INTO MediaFiles (Title, FileName, FilePath, ArtistID, AlbumID, "
                                  "GenreID, ArtistFirstLetterID, YearID, FormatID, TitleID, ComposerID) "
                                  "VALUES ('Song', 'Song.mp3', '/m', 0, 0, 0, 0, 0, 0, 0, 0)"),
                   dao::dbFailOnError);
        d->Close();
    }
    const QString other = db(QStringLiteral("Other.mmf"));
    const QString otherKey = QStringLiteral("another's key");
    {
        auto d = dao::DBEngine::CreateDatabase(other, QStringLiteral(";pwd=") + otherKey);
        d->Execute(
            QStringLiteral("CREATE TABLE MediaFiles (ID COUNTER PRIMARY KEY, Title TEXT(50), Rating LONG)"),
            dao::dbFailOnError);
        d->Execute(QStringLiteral("INSERT INTO MediaFiles (Title, Rating) VALUES ('Theirs', 0)"),
                   dao::dbFailOnError);
        d->Close();
    }
    const QString key = dao::DBEngine::DefaultPassword();
    auto* grid = ControlOf<RozadGridControl>(form.get(), "RozadGrid1");
    const auto stored = [&](const QString& column) {
        auto rs =
            form->Data1().Database()->OpenRecordset(QStringLiteral("SELECT %1 FROM MediaFiles").arg(column));
        const QVariant value = rs->Eof() ? QVariant() : rs->Fields(0).Value();
        rs->Close();
        return value;
    };
    const auto ratingOf = [](const QString& path, const QString& password) {
        try {
            auto d = dao::DBEngine::OpenDatabase(path, false, false, QStringLiteral(";pwd=") + password);
            auto rs = d->OpenRecordset(QStringLiteral("SELECT Rating FROM MediaFiles"));
            const int rating = rs->Fields(0).Value().toInt();
            rs->Close();
            d->Close();
            return rating;
        } catch (const dao::DaoError& e) {
            ADD_FAILURE() << e.description().toStdString();
            return -1;
        }
    };
    // Edit Track on the track, as the user: the title typed over, Save and Close.
    const auto editTitle = [&](const QString& title) {
        form->MenuAction(QStringLiteral("Remove_Filter_Menu"))->trigger();
        ASSERT_EQ(grid->Rows(), 1);
        grid->setSelectedRow(1);
        bool saved = false;
        QTimer editor;
        QObject::connect(&editor, &QTimer::timeout, [&] {
            if (saved || !Form3::IsLoaded() || !Form3::Instance()->isVisible()) return;
            saved = true;
            Form3::SetBoxText(Form3::Instance()->Text1[0], title);
            Form3::Instance()->TavButton8_Click();
        });
        editor.start(10);
        form->MenuAction(QStringLiteral("track_info"))->trigger();
        ASSERT_TRUE(saved);
        ASSERT_EQ(stored(QStringLiteral("Title")).toString(), title);
    };
    const auto byMenu = [&](const char* action, const QString& typed) {
        std::unique_ptr<DialogDriver> driver;
        if (!typed.isEmpty()) driver = answerName(typed);
        form->MenuAction(QLatin1String(action))->trigger();
        if (driver) {
            EXPECT_TRUE(driver->done());
        }
    };
    const auto inUse = [](const QString& file) {
        return QStringLiteral("Could not use the file: another program has it open.\n\n") + file +
               QStringLiteral("\n\nClose the file in that program, then try again.");
    };
    const struct {
        const char* command;
        const char* action;
        QString typed;
        QString held; // the file the other program has open
        QString heldKey;
        QStringList said;
        // The command puts another file in the held one's place. Save As only reads the catalogue
        // it leaves: a program that has read nothing of it holds no lock, and the copy goes ahead.
        bool replacesHeld;
    } commands[] = {
        {"Save As",
         "save_database",
         QStringLiteral("Copy"),
         music,
         key,
         {QStringLiteral("3045\t") + inUse(music)},
         false},
        {"Compact",
         "compact_database",
         QString(),
         music,
         key,
         {QStringLiteral("Are you sure you want to Compact and Repair Database [ music.mmf ]?"),
          QStringLiteral("Compact Database Error \rError Number: 3045\r") + inUse(music)},
         true},
        {"Save As onto another catalogue",
         "save_database",
         QStringLiteral("Other"),
         other,
         otherKey,
         {QStringLiteral("Database [ Other.mmf ] already exists. Do you want to replace it?"),
          QStringLiteral("3045\t") + inUse(other)},
         true},
    };
    int edits = 0;
    for (const auto& h : OtherProgram::kEveryWay) {
        for (const auto& c : commands) {
            if (h.hold == OtherProgram::OpenedUnread && !c.replacesHeld) continue;
            SCOPED_TRACE(std::string(c.command) + ", the other program " + h.what);
            OtherProgram holder(c.held, c.heldKey, QStringLiteral(JETNOCASE_EXTENSION), h.hold);
            ASSERT_TRUE(holder.holding());
            // The edit goes to the log, which the other program's read keeps from the file.
            const QString title = QStringLiteral("Edited %1").arg(++edits);
            editTitle(title);
            // What the folder holds but the open catalogue's play list, which Save As saves under the
            // catalogue it leaves before it holds it, as New and Open do.
            const auto entries = [] {
                QStringList names =
                    QDir(databases()).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot);
                names.removeAll(QStringLiteral("music.dat"));
                return names.join(QLatin1Char('|')).toStdString();
            };
            const std::string before = entries();
            const QByteArray otherBefore = readFile(other);
            {
                BoxClicks boxes;
                byMenu(c.action, c.typed);
                EXPECT_EQ(boxes.texts.join(QLatin1Char('|')).toStdString(),
                          c.said.join(QLatin1Char('|')).toStdString());
            }
            if (CurrentDatabasePath != music) {
                ADD_FAILURE() << "the window went to " << CurrentDatabasePath.toStdString();
                BoxClicks boxes;
                auto driver = chooseCatalogue(QStringLiteral("music.mmf"));
                form->open_database_Click();
                ASSERT_EQ(CurrentDatabasePath, music);
            }
            expectBoundTo(music);
            EXPECT_EQ(entries(), before);
            EXPECT_EQ(readFile(other), otherBefore);
            EXPECT_EQ(stored(QStringLiteral("Title")).toString().toStdString(), title.toStdString());
            // The other program's later commit reaches the file it has open.
            EXPECT_EQ(holder.commitAndLeave(QStringLiteral("UPDATE MediaFiles SET Rating = %1;").arg(edits))
                          .toStdString(),
                      "");
            EXPECT_EQ(ratingOf(c.held, c.heldKey), edits);
            // Read by a process of its own: this one's connection still reads a log deleted under it.
            EXPECT_EQ(titleReadBeside(music, key).toStdString(), title.toStdString())
                << "the edit was lost when the other program left";
        }
    }

    // The other program gone, Save As copies the last edit. While the catalogue is copied, and
    // after, until the window has let go of it, no other program reads it: asked at the window's
    // turns during the copy (there may be none for a small file) and once the copy is in place.
    const QString copy = db(QStringLiteral("Copy.mmf"));
    QStringList refusedReads;
    bool readWhileCopied = false, readAfter = false;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (!dao::IsOpen(music)) return;
        bool& read = QFileInfo::exists(copy) ? readAfter : readWhileCopied;
        if (read || (!copyBeingWritten("Copy.mmf") && !QFileInfo::exists(copy))) return;
        read = true;
        QProcess shell;
        shell.start(QStringLiteral("sqlcipher"), {QStringLiteral("-batch"), music});
        shell.write(QStringLiteral("PRAGMA key = '%1'; PRAGMA cipher_page_size = 4096;\nSELECT count(*) FROM "
                                   "MediaFiles;\n")
                        .arg(QString(key).replace(QLatin1Char('\''), QStringLiteral("''")))
                        .toUtf8());
        shell.closeWriteChannel();
        if (shell.waitForFinished(30000)) refusedReads << QString::fromUtf8(shell.readAllStandardError());
    });
    probe.start(0);
    {
        BoxClicks boxes;
        byMenu("save_database", QStringLiteral("Copy"));
        EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(QLatin1Char('|')).toStdString();
    }
    probe.stop();
    ASSERT_EQ(CurrentDatabasePath.toStdString(), copy.toStdString());
    EXPECT_EQ(stored(QStringLiteral("Title")).toString().toStdString(),
              QStringLiteral("Edited %1").arg(edits).toStdString());
    EXPECT_EQ(stored(QStringLiteral("Rating")).toInt(), edits - 1); // the last commit went to Other.mmf
    EXPECT_TRUE(readAfter);
    ASSERT_EQ(refusedReads.size(), int(readWhileCopied) + int(readAfter));
    for (const QString& said : refusedReads)
        EXPECT_TRUE(said.contains(QStringLiteral("database is locked"))) << said.toStdString();
}

// The Edit Track window keeps a connection to the catalogue while it is
// loaded; the commands unload it by name before they compact or switch.
TEST_F(CatalogueFiles, CompactAndSwitchLetTheEditTrackWindowGoFirst) {
    Messages messages;
    Form3::Instance();
    ASSERT_TRUE(Form3::IsLoaded());
    form->compact_database_Click();
    EXPECT_FALSE(Form3::IsLoaded());
    ASSERT_EQ(messages.texts.size(), 2) << messages.texts.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(messages.texts[1], QStringLiteral("Completed successfully."));

    Form3::Instance();
    ASSERT_TRUE(Form3::IsLoaded());
    newDatabase(QStringLiteral("Rock"));
    EXPECT_FALSE(Form3::IsLoaded());
    EXPECT_FALSE(sqlite3Reads(music)) << "the catalogue left must carry its password";
}

TEST_F(CatalogueFiles, FailedCompactKeepsTheCatalogueAndShowsNoSuccess) {
    struct Case {
        const char* what;
        int number; // the engine's error number shown
        std::function<void()> arrange;
        std::function<void()> undo;
        QString named = QString(); // a file the message names
    };
    std::shared_ptr<dao::Database> held;
    std::vector<Case> cases = {
        {"connection held elsewhere", 3045, [&] { held = dao::DBEngine::OpenDatabase(music); },
         [&] { held->Close(); }},
    };
    if (::geteuid() != 0) // the owner of everything may write anywhere
        cases.push_back({"folder not writable", 75,
                         [&] { QFile::setPermissions(databases(), QFile::ReadOwner | QFile::ExeOwner); },
                         [&] {
                             QFile::setPermissions(databases(),
                                                   QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
                         }});
    addMark(music, QStringLiteral("Kept mark"));
    for (const Case& c : cases) {
        Messages messages;
        const ino_t inode = inodeOf(music);
        c.arrange();
        form->compact_database_Click();
        c.undo();
        ASSERT_EQ(messages.texts.size(), 2) << c.what;
        EXPECT_EQ(messages.texts[1].section(QLatin1Char('\r'), 0, 1),
                  QStringLiteral("Compact Database Error \rError Number: %1").arg(c.number))
            << c.what << ": " << messages.texts[1].toStdString();
        EXPECT_FALSE(messages.contains(QStringLiteral("Completed successfully."))) << c.what;
        if (!c.named.isEmpty()) {
            EXPECT_TRUE(messages.texts[1].contains(c.named))
                << c.what << ": " << messages.texts[1].toStdString();
        }
        EXPECT_EQ(inodeOf(music), inode) << c.what;
        EXPECT_FALSE(copyBeingWritten("music.mmf")) << c.what;
        expectBoundTo(music);
        EXPECT_EQ(countMark(form->Data1().Database(), QStringLiteral("Kept mark")), 1) << c.what;
    }
}

TEST_F(CatalogueFiles, CopyAllResourcesReportsFoldersItCannotMake) {
    Messages messages;
    // A file where the target's picture folder would go.
    writeFile(db(QStringLiteral("Blocked.mmf_files")), "in the way");
    writeFile(db(QStringLiteral("music.mmf_files/Covers/a.jpg")), "cover a");
    CopyAllResources(music, db(QStringLiteral("Blocked.mmf")));
    ASSERT_EQ(messages.texts.size(), 2);
    EXPECT_TRUE(messages.texts[0].startsWith(QStringLiteral("75\t")));
    EXPECT_EQ(messages.texts[1], QStringLiteral("Can't create ") + db(QStringLiteral("Blocked.mmf")));
    EXPECT_TRUE(QFileInfo(db(QStringLiteral("Blocked.mmf_files"))).isFile());
}

} // namespace

namespace {

TEST(OldTool, DeleteAllEggrafesEmptiesTheOldTableAndSkipsAMissingFile) {
    const QString folder = appenv::NewProgramFolder();
    Delete_All_Eggrafes(); // no music.mdb: nothing happens
    const QString mdb = folder + QStringLiteral("/music.mdb");
    {
        auto d = dao::DBEngine::CreateDatabase(mdb);
        d->Execute(QStringLiteral("CREATE TABLE mp3s (ID COUNTER PRIMARY KEY, Title TEXT(50))"),
                   dao::dbFailOnError);
        for (const char* title : {"one", "two"})
            d->Execute(QStringLiteral("INSERT INTO mp3s (Title) VALUES ('%1')").arg(QLatin1String(title)),
                       dao::dbFailOnError);
        d->Close();
    }
    Delete_All_Eggrafes();
    EXPECT_FALSE(dao::IsOpen(mdb)); // closed again
    auto d = dao::DBEngine::OpenDatabase(mdb);
    EXPECT_TRUE(d->OpenRecordset(QStringLiteral("SELECT * FROM mp3s"))->Eof());
    d->Close();
}

} // namespace

// A catalogue that cannot be opened for a reason outside its contents: the user is told which
// file and why (the system's words), never that it may be corrupt.
TEST_F(CatalogueFiles, AnOpeningThatFailsForADiskOrAPermissionNamesItsCause) {
    const QString other = db(QStringLiteral("Other.mmf"));
    catalogue::CopyTemplate(home() + QStringLiteral("/default.dat"), other);
    faultvfs::Install();
    const struct {
        faultvfs::Fault fault;
        const char* reason;
    } cases[] = {{faultvfs::Fault::ShmFull, "No space left on device"},
                 {faultvfs::Fault::Denied, "Permission denied"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(faultvfs::Name(k.fault));
        Messages messages;
        faultvfs::Arm(k.fault, "/Other.mmf");
        form->OpenDatabaseRozad(QStringLiteral("Other.mmf"));
        faultvfs::Disarm();
        ASSERT_EQ(messages.texts.size(), 1) << messages.texts.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(messages.texts[0].contains(other)) << messages.texts[0].toStdString();
        EXPECT_TRUE(messages.texts[0].contains(QLatin1String(k.reason))) << messages.texts[0].toStdString();
        EXPECT_FALSE(messages.texts[0].contains(QLatin1String("corrupt"))) << messages.texts[0].toStdString();
        form->OpenDatabaseRozad(QStringLiteral("music.mmf"));
    }
    // Once the disk lets it, the catalogue opens.
    Messages messages;
    form->OpenDatabaseRozad(QStringLiteral("Other.mmf"));
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(QLatin1Char('|')).toStdString();
    expectBoundTo(other);
}

// An older catalogue keeps Date Added as text in the date format of its day: opening it reads
// the texts with the format in force; a text that is no date stays as written, without a word.
TEST_F(CatalogueFiles, AnOlderCataloguesTextDatesAreReadInTheDateFormatAndTheRestKept) {
    const QString old = db(QStringLiteral("Dated.mmf"));
    fixture::MakeTextDatesCatalogue(old, {QStringLiteral("DateAdded")});
    {
        auto d = dao::DBEngine::OpenDatabase(old);
        for (const char* added : {"03/04/2026", "yesterday"})
            d->Execute(QStringLiteral("INSERT INTO MediaFiles (Title, DateAdded) VALUES ('t', '%1')")
                           .arg(QLatin1String(added)));
        d->Close();
    }
    const QString before = CurrentDateFormatString;
    CurrentDateFormatString = QStringLiteral("dd/mm/yyyy");
    Messages messages;
    form->OpenDatabaseRozad(QStringLiteral("Dated.mmf"));
    CurrentDateFormatString = before;
    EXPECT_EQ(messages.texts, QStringList());
    auto rs = form->Data1().Database()->OpenRecordset(
        QStringLiteral("SELECT DateAdded FROM MediaFiles ORDER BY ID"));
    ASSERT_FALSE(rs->Eof());
    EXPECT_EQ(rs->Value(QStringLiteral("DateAdded")).toDate(), QDate(2026, 4, 3)); // 3 April, not 4 March
    rs->MoveNext();
    ASSERT_FALSE(rs->Eof());
    EXPECT_EQ(rs->Value(QStringLiteral("DateAdded")), QVariant(QStringLiteral("yesterday")));
}
