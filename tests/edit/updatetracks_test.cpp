// The Update Tracks window, its dialogs and the main window's relink, copy and
// delete commands, offscreen, on a catalogue and a tree of real MP3 files made
// at test time. Modal dialogs are answered by a timer that waits for them.
#include "appmessage.h"
#include "button/tavbutton.h"
#include "dao/dao.h"
#include "edit/maintenancecommands.h"
#include "editfixture.h"
#include "enginestatements.h"
#include "filebytes.h"
#include "folderdialogresults.h"
#include "foldertree/rozadviewfolder.h"
#include "grid/rozadgridcontrol.h"
#include "gridcells.h"
#include "iocount.h"
#include "lookupcleanup.h"
#include "mediarecordwriter.h"
#include "paintcounter.h"
#include "progressbar/rozadbar.h"
#include "progresswindow.h"
#include "replacepathdialog.h"
#include "scanrun.h"
#include "trackrelink.h"
#include "updatefolderdialog.h"
#include "updatetrackshost.h"
#include "updatetrackswindow.h"
#include "volumeanswers.h"
#include "workpace.h"

#include <functional>
#include <map>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <utility>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

using edittest::EditTest;

// The main window's grid and services, recorded.
class FakeUpdateHost : public UpdateTracksHost {
public:
    QString CatalogueFile() const override { return path; }
    int GridRowCount() const override { return int(rows.size()); }
    bool IsGridRowSelected(int row) const override { return ticked.contains(row); }
    int PosaEinaiSelect() const override {
        int n = 0;
        for (int r = 1; r <= rows.size(); ++r)
            n += ticked.contains(r) ? 1 : 0;
        return n;
    }
    qint32 GridRowTrackId(int row) const override {
        return row >= 1 && row <= rows.size() ? rows[row - 1] : 0;
    }
    bool DeleteTrack(qint32 id) override {
        deleted << id;
        try {
            auto db = dao::DBEngine::OpenDatabase(path);
            catalogue::DeleteTrack(*db, id);
            return true;
        } catch (const dao::DaoError& e) {
            return e.number() == 3021;
        }
    }
    void RefreshListAndTree() override { ++refreshes; }
    int ShowMessage(const QString& text, int flags, const QString& title, QWidget* owner) override {
        return onMessage ? onMessage(text, flags, title.isEmpty() ? AppInfo::Title() : title, owner)
                         : vb::vbOK;
    }

    // The message boxes, with the title they show (the program's for an empty one).
    std::function<int(const QString& text, int flags, const QString& title, QWidget* owner)> onMessage;
    QString path;
    QVector<qint32> rows;
    QSet<int> ticked;
    QVector<qint32> deleted;
    int refreshes = 0;
};

// Runs `act` on the first modal dialog of type T once it shows. The waiting
// timer belongs to the test that set it.
QObject*& timerOwner() {
    static QObject* owner = nullptr;
    return owner;
}

template <typename T> void whenModal(std::function<void(T*)> act) {
    auto* timer = new QTimer(timerOwner());
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            act(dialog);
        }
    });
    timer->start();
}

void chooseFolder(dialogfrm* dialog, const QString& folder, bool forAll = false) {
    dialog->FolderTreeview1->setPath(folder);
    dialog->Check1->setChecked(forAll);
    if (!dialog->Command1->isHidden())
        dialog->Command1_Click();
    else
        dialog->TavButton2_Click();
}

class UpdateTracksTest : public EditTest {
protected:
    void SetUp() override {
        EditTest::SetUp();
        ASSERT_TRUE(tree_.isValid());
        // The trash lives in the per-user data folder: a scratch one.
        qputenv("XDG_DATA_HOME", tree_.filePath(QStringLiteral(".data")).toLocal8Bit());
        QDir().mkpath(tree_.filePath(QStringLiteral(".data")));
        host_.path = catalogue_;
        commands_.SetUpdateTracksHost(&host_);
        oldHandler_ = AppMessage::SetHandler([this](const MessageRequest& r) {
            appMessages_ << r.title + QLatin1Char('|') + r.text;
            return answer_;
        });
        timerOwner() = new QObject();
        // The boxes of the window and its dialogs (owned by them) apart from the commands' (over the
        // main window): recorded, answered as the test says.
        host_.onMessage = [this](const QString& text, int, const QString& title, QWidget* owner) {
            (owner ? messages_ : appMessages_) << title + QLatin1Char('|') + text;
            return answer_;
        };
    }
    void TearDown() override {
        delete timerOwner();
        timerOwner() = nullptr;
        Form6::Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        AppMessage::SetHandler(oldHandler_);
        EditTest::TearDown();
    }

    // A short real MP3 file at `path` (folders made); false when ffmpeg is missing.
    bool MakeMp3(const QString& path) {
        QDir().mkpath(QFileInfo(path).path());
        if (sample_.isEmpty()) {
            if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty()) return false;
            sample_ = tree_.filePath(QStringLiteral(".sample.mp3"));
            const int rc = QProcess::execute(
                QStringLiteral("ffmpeg"),
                {QStringLiteral("-nostdin"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                 QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                 QStringLiteral("sine=frequency=440:duration=0.3"), QStringLiteral("-ac"),
                 QStringLiteral("1"), QStringLiteral("-b:a"), QStringLiteral("32k"), sample_});
            if (rc != 0) return false;
        }
        return QFile::copy(sample_, path);
    }

    // Scans the folder as Add Music Files does, leaving catalogued files alone.
    void Scan(const QString& folder) {
        scan::MediaRecordWriter writer(db_);
        writer.SetDuplicateOption(scan::DuplicateOption::Skip);
        scan::ScanRun run(writer);
        run.SetPatterns({QStringLiteral("*.mp3")});
        run.Start(folder, true);
    }

    QString Path(const QString& rel) const { return tree_.filePath(rel); }

    // The catalogue's tracks by ID, in ID order.
    QVector<qint32> TrackIds() {
        QVector<qint32> ids;
        for (auto rs = db_->OpenRecordset(QStringLiteral("SELECT [ID] FROM [MediaFiles] ORDER BY [ID]"));
             !rs->Eof(); rs->MoveNext())
            ids << rs->Value(QStringLiteral("ID")).toInt();
        return ids;
    }

    Form6* Window6() { return Form6::Open(&host_); }
    RozadGridControl* Grid() { return Window6()->RozadGrid1; }

    QTemporaryDir tree_;
    QString sample_;
    FakeUpdateHost host_;
    MaintenanceCommands commands_{nullptr};
    AppMessage::Handler oldHandler_;
    QStringList appMessages_;
    int answer_ = vb::vbYes;
};

// ---- Path arithmetic

TEST(ReplacedFolder, ReplacesTheFirstMatchWithoutRegardToCase) {
    const struct {
        const char* folder;
        const char* oldPart;
        const char* newPart;
        const char* result; // nullptr: no match
    } cases[] = {
        {"/Music/Rock/music", "/music", "/data", "/data/Rock/music"},
        {"/mnt/Old/Rock", "/mnt/old", "/media/New", "/media/New/Rock"},
        {"/mnt/old/Rockx", "/mnt/old/Rock", "/new/", "/new/x"}, // the character after the match stays
        {"/mnt/old", "/mnt/old", "/new/", "/new"},              // a trailing "/" goes
        {"/mnt/old", "/elsewhere", "/new", nullptr},
        {"/mnt/Ölfolder/a", "/mnt/ölFOLDER", "/x", "/x/a"}, // letters beyond ASCII
        // A folder typed with its closing "/", as the dialog's example writes it.
        {"/mnt/old", "/mnt/old/", "/new/", "/new"},
        {"/mnt/old/Rock", "/mnt/old/", "/new", "/new/Rock"},
        {"/mnt/old/Rock", "/mnt/old", "/new/", "/new/Rock"},
        {"/MyMusic/Mp3", "/", "/MyDocuments/", "/MyDocuments/MyMusic/Mp3"},
        {"/mnt/oldies", "/mnt/old/", "/new/", nullptr},
    };
    for (const auto& c : cases) {
        const auto got = relink::ReplacedFolder(QString::fromUtf8(c.folder), QString::fromUtf8(c.oldPart),
                                                QString::fromUtf8(c.newPart));
        if (!c.result) {
            EXPECT_FALSE(got.has_value()) << c.folder;
        } else {
            ASSERT_TRUE(got.has_value()) << c.folder;
            EXPECT_EQ(*got, QString::fromUtf8(c.result)) << c.folder;
        }
    }
}

// ---- Deleting a track

TEST_F(UpdateTracksTest, DeleteTrackRemovesOnlyLookupRowsNoTrackUses) {
    const qint32 a = AddTrack({{"Artist", "Solo"}, {"Album", "Only"}, {"Title", "Zed"}});
    const qint32 b = AddTrack({{"Artist", "Shared"}, {"Album", "Both"}, {"Title", "Yak"}});
    AddTrack({{"Artist", "Shared"}, {"Album", "Both"}, {"Title", "Yam"}});
    auto db = dao::DBEngine::OpenDatabase(catalogue_);
    catalogue::DeleteTrack(*db, a);
    catalogue::DeleteTrack(*db, b);
    EXPECT_EQ(LookupCount(QStringLiteral("Artist"), QStringLiteral("Solo")), 0);
    EXPECT_EQ(LookupCount(QStringLiteral("Album"), QStringLiteral("Only")), 0);
    EXPECT_EQ(LookupCount(QStringLiteral("Title"), QStringLiteral("Z")), 0);
    EXPECT_EQ(LookupCount(QStringLiteral("Artist"), QStringLiteral("Shared")), 1);
    EXPECT_EQ(LookupCount(QStringLiteral("Album"), QStringLiteral("Both")), 1);
    EXPECT_EQ(LookupCount(QStringLiteral("Format"), QStringLiteral("MP3")), 1);
    EXPECT_THROW(catalogue::DeleteTrack(*db, a), dao::DaoError); // already gone: nothing changes
    EXPECT_EQ(Count(QStringLiteral("MediaFiles")), 1);
}

// ---- The window

TEST_F(UpdateTracksTest, WindowSetsUpItsGridAndButtons) {
    Form6* w = Window6();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Update Tracks"));
    ASSERT_EQ(Grid()->Columns(), 8);
    const char* keys[] = {"Complete",      "title",    "Artist", "filename",
                          "existing_path", "new_path", "status", "id"};
    for (int c = 1; c <= 8; ++c)
        EXPECT_EQ(Grid()->ColumnKey(c), QLatin1String(keys[c - 1]));
    EXPECT_FALSE(Grid()->ColumnVisible(8));
    EXPECT_EQ(w->iconIndexForKey(QStringLiteral("CHECK")), 8);
    EXPECT_EQ(w->iconIndexForKey(QStringLiteral("UNCHECK")), 9);
    EXPECT_EQ(w->iconIndexForKey(QStringLiteral("check")), -1);
    EXPECT_EQ(w->ilsIcons.ItemKey(4), QStringLiteral("CHECKHEADER"));
    EXPECT_TRUE(w->TavButton4->isEnabled());
    for (TavButton* b : {w->TavButton2, w->TavButton3, w->TavButton5})
        EXPECT_FALSE(b->isEnabled());
    EXPECT_FALSE(w->Check1->isChecked());
}

TEST_F(UpdateTracksTest, CheckListsMissingFilesAndLeavesAudioCdTracksOutOnRequest) {
    ASSERT_TRUE(MakeMp3(Path(QStringLiteral("music/here.mp3"))));
    AddTrack({{"FilePath", Path(QStringLiteral("music"))}, {"FileName", "here.mp3"}});
    const qint32 gone =
        AddTrack({{"Title", "Gone"}, {"FilePath", Path(QStringLiteral("music"))}, {"FileName", "gone.mp3"}});
    const qint32 cd = AddTrack({{"FilePath", "/nodrive"}, {"FileName", "Track 01"}, {"Format", "AudioCD"}});

    Window6()->TavButton4_Click();
    ASSERT_EQ(Grid()->Rows(), 2);
    EXPECT_EQ(Grid()->CellText(1, Form6::ColId).toInt(), gone);
    EXPECT_EQ(Grid()->CellText(1, Form6::ColTitle), QStringLiteral("Gone"));
    EXPECT_EQ(Grid()->CellText(1, Form6::ColStatus), QStringLiteral("Missed"));
    EXPECT_TRUE(Window6()->IsGridRowSelected(1));
    EXPECT_EQ(Grid()->CellText(2, Form6::ColId).toInt(), cd);
    EXPECT_TRUE(Window6()->TavButton3->isEnabled());

    Window6()->Check1->setChecked(true);
    Window6()->TavButton4_Click();
    ASSERT_EQ(Grid()->Rows(), 1);
    EXPECT_EQ(Grid()->CellText(1, Form6::ColId).toInt(), gone);
}

TEST_F(UpdateTracksTest, BothPathColumnsReadWhole) {
    // A missing file's folder of the usual length shows whole at the window's size; a longer
    // one gives itself whole as the cell's tooltip. The New Path column is shown the same way.
    const QString usual = QStringLiteral("/home/anna/Music/Kari Vesa/Northern Lights");
    const QString deep = QStringLiteral("/media/anna/Archive Drive/Old Laptop Backups/2019-05-01/"
                                        "Music Collection/Kari Vesa/Northern Lights (Deluxe Edition)");
    AddTrack({{"Title", "A"}, {"FilePath", usual}, {"FileName", "a.mp3"}});
    AddTrack({{"Title", "B"}, {"FilePath", deep}, {"FileName", "b.mp3"}});
    Form6* w = Window6();
    w->resize(1040, 470); // its width on a screen with room for it
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    w->TavButton4_Click();
    ASSERT_EQ(Grid()->Rows(), 2);
    for (int row = 1; row <= 2; ++row)
        Grid()->setCellText(row, Form6::ColNewPath, Grid()->CellText(row, Form6::ColExistingPath));
    for (int col : {int(Form6::ColExistingPath), int(Form6::ColNewPath)}) {
        for (int row = 1; row <= 2; ++row) {
            const QString text = Grid()->CellText(row, col);
            ASSERT_TRUE(text == usual || text == deep);
            const bool whole = text == usual;
            EXPECT_EQ(gridcells::ShowsWhole(*Grid(), row, col), whole) << col << " " << text.toStdString();
            EXPECT_EQ(gridcells::ToolTip(*Grid(), row, col), whole ? QString() : text)
                << col << " " << text.toStdString();
        }
    }
}

TEST_F(UpdateTracksTest, CheckOnAWholeCatalogueLeavesTheActionsDisabled) {
    ASSERT_TRUE(MakeMp3(Path(QStringLiteral("music/here.mp3"))));
    AddTrack({{"FilePath", Path(QStringLiteral("music"))}, {"FileName", "here.mp3"}});
    Window6()->TavButton4_Click();
    EXPECT_EQ(Grid()->Rows(), 0);
    EXPECT_FALSE(Window6()->TavButton3->isEnabled());
}

TEST_F(UpdateTracksTest, CheckOnAnEmptyCatalogueSaysSo) {
    Window6()->TavButton4_Click();
    EXPECT_EQ(Grid()->Rows(), 0);
    ASSERT_EQ(messages_.size(), 1);
    EXPECT_TRUE(messages_[0].endsWith(QStringLiteral("|No records, Database is empty")))
        << messages_[0].toStdString();
}

// The whole road: files moved, Check, Replace Path, and a rescan of the new place adds nothing.
TEST_F(UpdateTracksTest, ReplacePathRelinksMovedFilesAndARescanAddsNoDuplicates) {
    for (const char* name : {"old/Rock/a.mp3", "old/Rock/Rock'n b.mp3", "old/Jazz/c.mp3"})
        ASSERT_TRUE(MakeMp3(Path(QLatin1String(name))));
    Scan(Path(QStringLiteral("old")));
    ASSERT_EQ(Count(QStringLiteral("MediaFiles")), 3);
    const QVector<qint32> ids = TrackIds();
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("new/disk"))));
    ASSERT_TRUE(QDir().rename(Path(QStringLiteral("old")), Path(QStringLiteral("new/disk/Moved"))));
    // One file is gone for good: it stays missing.
    ASSERT_TRUE(QFile::remove(Path(QStringLiteral("new/disk/Moved/Jazz/c.mp3"))));

    Window6()->TavButton4_Click();
    ASSERT_EQ(Grid()->Rows(), 3);
    whenModal<Form23>([this](Form23* d) {
        d->Text1[0]->setText(Path(QStringLiteral("OLD/"))); // the match ignores case
        d->Text1[1]->setText(Path(QStringLiteral("new/disk/Moved/")));
        d->TavButton1_Click();
    });
    Window6()->TavButton5_Click();

    int relinked = 0;
    for (int row = 1; row <= Grid()->Rows(); ++row) {
        const qint32 id = Grid()->CellText(row, Form6::ColId).toInt();
        const QString name = Grid()->CellText(row, Form6::ColFileName);
        if (name == QLatin1String("c.mp3")) {
            EXPECT_EQ(Grid()->CellText(row, Form6::ColStatus), QStringLiteral("Missed"));
            EXPECT_TRUE(Value(QStringLiteral("MediaFiles"), id, QStringLiteral("FilePath"))
                            .toString()
                            .startsWith(Path(QStringLiteral("old"))));
            continue;
        }
        ++relinked;
        const QString folder = Value(QStringLiteral("MediaFiles"), id, QStringLiteral("FilePath")).toString();
        EXPECT_EQ(folder, Path(QStringLiteral("new/disk/Moved/Rock")));
        EXPECT_EQ(Grid()->CellText(row, Form6::ColNewPath), folder);
        EXPECT_EQ(Grid()->CellText(row, Form6::ColStatus), QStringLiteral("OK"));
        QString key = folder + QLatin1Char('/') + name;
        key.replace(QLatin1Char('\''), QLatin1Char('~'));
        EXPECT_EQ(Value(QStringLiteral("MediaFiles"), id, QStringLiteral("FriendlyFilePathID")).toString(),
                  key);
    }
    EXPECT_EQ(relinked, 2);

    // The run says what it did, and the main list shows the new folders.
    EXPECT_EQ(messages_.value(0),
              QStringLiteral("Replace Path|2 paths replaced. 1 not replaced: the files were "
                             "not found at the new paths."));
    EXPECT_EQ(host_.refreshes, 1);

    Scan(Path(QStringLiteral("new")));
    EXPECT_EQ(TrackIds(), ids);
}

TEST(ReplacePathResult, SaysHowManyPathsWereReplacedOrThatNoneMatched) {
    const struct {
        int matched, replaced, silent;
        const char* said;
    } cases[] = {
        {0, 0, 0, "No path matched \"/a\"."},
        {2, 0, 0, "No path replaced: the files were not found at the new paths."},
        {1, 1, 0, "1 path replaced."},
        {3, 2, 0, "2 paths replaced. 1 not replaced: the files were not found at the new paths."},
        // A file that did not answer is never said to be not found.
        {1, 0, 1, "No path replaced: the files at the new paths do not answer."},
        {3, 1, 2, "1 path replaced. 2 not replaced: the files at the new paths do not answer."},
        {3, 0, 1, "No path replaced: the files were not found at the new paths, or do not answer."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Form6::ReplacePathResult(c.matched, c.replaced, "/a", c.silent).toStdString(), c.said);
}

TEST_F(UpdateTracksTest, UpdatePathRelinksToTheChosenFolderAndUpdatesTheKey) {
    for (const char* name : {"old/a.mp3", "old/b'x.mp3", "old/c.mp3"})
        ASSERT_TRUE(MakeMp3(Path(QLatin1String(name))));
    Scan(Path(QStringLiteral("old")));
    const QVector<qint32> ids = TrackIds();
    ASSERT_EQ(ids.size(), 3);
    ASSERT_TRUE(QDir().rename(Path(QStringLiteral("old")), Path(QStringLiteral("moved"))));

    Window6()->TavButton4_Click();
    ASSERT_EQ(Grid()->Rows(), 3);
    // "Same folder for all": one dialog serves every ticked row.
    int dialogs = 0;
    bool forAll = false;
    whenModal<dialogfrm>([&](dialogfrm* d) {
        ++dialogs;
        chooseFolder(d, Path(QStringLiteral("moved")), true);
        forAll = d->Answer() && d->Answer()->forAll;
    });
    Window6()->TavButton3_Click();
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(forAll);
    for (qint32 id : ids)
        EXPECT_EQ(Value(QStringLiteral("MediaFiles"), id, QStringLiteral("FilePath")).toString(),
                  Path(QStringLiteral("moved")));
    const qint32 apostrophe = Grid()->CellText(2, Form6::ColId).toInt();
    EXPECT_EQ(
        Value(QStringLiteral("MediaFiles"), apostrophe, QStringLiteral("FriendlyFilePathID")).toString(),
        Path(QStringLiteral("moved/b~x.mp3")));

    Scan(Path(QStringLiteral("moved")));
    EXPECT_EQ(TrackIds(), ids);
}

TEST_F(UpdateTracksTest, UpdatePathAsksPerRowAndACancelStopsTheRun) {
    for (const char* name : {"old/a.mp3", "old/b.mp3", "old/c.mp3"})
        ASSERT_TRUE(MakeMp3(Path(QLatin1String(name))));
    Scan(Path(QStringLiteral("old")));
    ASSERT_TRUE(QDir().rename(Path(QStringLiteral("old")), Path(QStringLiteral("moved"))));
    Window6()->TavButton4_Click();
    ASSERT_EQ(Grid()->Rows(), 3);

    int dialogs = 0;
    std::function<void(dialogfrm*)> answer = [&](dialogfrm* d) {
        ++dialogs;
        if (dialogs == 3) {
            d->TavButton1_Click(); // Cancel at the third row
            return;
        }
        chooseFolder(d, Path(QStringLiteral("moved")));
        whenModal<dialogfrm>(answer);
    };
    whenModal<dialogfrm>(answer);
    Window6()->TavButton3_Click();
    EXPECT_EQ(dialogs, 3);
    EXPECT_EQ(Grid()->CellText(1, Form6::ColStatus), QStringLiteral("OK"));
    EXPECT_EQ(Grid()->CellText(2, Form6::ColStatus), QStringLiteral("OK"));
    EXPECT_EQ(Grid()->CellText(3, Form6::ColStatus), QStringLiteral("Missed"));
}

TEST_F(UpdateTracksTest, UpdatePathAsksOnlyForMissingFilesAndNamesTheTrackAndTheFileItSeeks) {
    ASSERT_TRUE(MakeMp3(Path(QStringLiteral("music/here.mp3"))));
    ASSERT_TRUE(MakeMp3(Path(QStringLiteral("moved/gone.mp3"))));
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("elsewhere"))));
    const qint32 here = AddTrack({{"FilePath", Path(QStringLiteral("music"))}, {"FileName", "here.mp3"}});
    // Its last folder is gone; the folder above it is still there.
    const qint32 gone = AddTrack({{"Title", "Night Song"},
                                  {"Artist", "Ångström"},
                                  {"FilePath", Path(QStringLiteral("music/old disc"))},
                                  {"FileName", "gone.mp3"}});
    const qint32 back = AddTrack({{"FilePath", Path(QStringLiteral("music"))}, {"FileName", "back.mp3"}});
    host_.rows = {here, gone, back};
    host_.ticked = {1, 2, 3};
    commands_.update_path_menu_Click();
    ASSERT_EQ(Grid()->Rows(), 3);
    Window6()->select_all_menu_Click(); // the "OK" row ticked as well
    ASSERT_EQ(Grid()->CellText(3, Form6::ColStatus), QStringLiteral("Missed"));
    ASSERT_TRUE(MakeMp3(Path(QStringLiteral("music/back.mp3")))); // back where the catalogue has it

    QStringList asked;
    QString startedAt, pathBox;
    bool stayedOpen = false;
    // Every question is counted; the first is answered, any further one cancelled.
    std::function<void(dialogfrm*)> answer = [&](dialogfrm* d) {
        asked << d->Label1->text();
        whenModal<dialogfrm>(answer);
        if (asked.size() > 1) {
            d->TavButton1_Click();
            return;
        }
        startedAt = d->FolderTreeview1->path();
        pathBox = d->Drive1->currentText();
        chooseFolder(d, Path(QStringLiteral("elsewhere"))); // does not hold the file
        stayedOpen = !d->isHidden();
        if (stayedOpen) chooseFolder(d, Path(QStringLiteral("moved")));
    };
    whenModal<dialogfrm>(answer);
    Window6()->TavButton3_Click();

    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0], QStringLiteral("Track: Ångström - Night Song\nFile sought: gone.mp3\nLast folder: ") +
                            Path(QStringLiteral("music/old disc")));
    EXPECT_EQ(startedAt, Path(QStringLiteral("music")));
    EXPECT_EQ(pathBox, Path(QStringLiteral("music")));
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(messages_,
              QStringList({QStringLiteral("Update Folder|The folder \"%1\" does not hold \"gone.mp3\". "
                                          "Choose the folder that holds the file, or Cancel.")
                               .arg(Path(QStringLiteral("elsewhere")))}));
    EXPECT_EQ(Grid()->CellText(1, Form6::ColNewPath), QString()); // the "OK" row is left alone
    EXPECT_EQ(Grid()->CellText(2, Form6::ColStatus), QStringLiteral("OK"));
    EXPECT_EQ(Value(QStringLiteral("MediaFiles"), gone, QStringLiteral("FilePath")).toString(),
              Path(QStringLiteral("moved")));
    EXPECT_EQ(Grid()->CellText(3, Form6::ColStatus), QStringLiteral("OK")); // found, not asked for
}

// The tree marks a folder that holds the missing file; the user types another folder into the
// path box, presses no Enter, and clicks "Update Folder": the folder the box shows is the one
// taken, or named in the refusal.
TEST_F(UpdateTracksTest, UpdatePathTakesTheFolderTypedIntoThePathBoxWithoutEnter) {
    ASSERT_TRUE(MakeMp3(Path(QStringLiteral("marked/gone.mp3"))));
    ASSERT_TRUE(MakeMp3(Path(QStringLiteral("typed/gone.mp3"))));
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("empty"))));
    const struct {
        const char* typed;
        const char* relinkedTo; // nullptr: refused, and then cancelled
        const char* message;    // with %1 for the typed folder
    } cases[] = {
        {"typed", "typed", nullptr},
        {"typed/", "typed", nullptr},
        {"empty", nullptr,
         "Update Folder|The folder \"%1\" does not hold \"gone.mp3\". Choose the folder that holds the file, "
         "or "
         "Cancel."},
        {"nowhere", nullptr,
         "Update Folder|The folder \"%1\" does not exist. Type or choose a folder, or Cancel."},
    };
    for (const auto& c : cases) {
        messages_.clear();
        const qint32 gone = AddTrack(
            {{"FilePath", Path(QStringLiteral("old"))}, {"FileName", "gone.mp3"}, {"Title", c.typed}});
        host_.rows = {gone};
        host_.ticked = {1};
        commands_.update_path_menu_Click();
        ASSERT_EQ(Grid()->Rows(), 1) << c.typed;
        const QString typed = Path(QLatin1String(c.typed));
        QString shown;
        bool stayedOpen = false;
        whenModal<dialogfrm>([&](dialogfrm* d) {
            d->FolderTreeview1->setPath(Path(QStringLiteral("marked"))); // clicked in the tree
            QLineEdit* box = d->Drive1->lineEdit();
            box->selectAll();
            QTest::keyClicks(box, typed);
            shown = d->Drive1->currentText();
            d->Command1_Click();
            stayedOpen = !d->isHidden();
            if (stayedOpen) d->TavButton1_Click();
        });
        Window6()->TavButton3_Click();
        EXPECT_EQ(shown, typed) << c.typed;
        const QString path = Value(QStringLiteral("MediaFiles"), gone, QStringLiteral("FilePath")).toString();
        if (c.relinkedTo) {
            EXPECT_FALSE(stayedOpen) << c.typed;
            EXPECT_TRUE(messages_.isEmpty())
                << c.typed << ": " << messages_.join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(path, Path(QLatin1String(c.relinkedTo))) << c.typed;
        } else {
            EXPECT_TRUE(stayedOpen) << c.typed;
            EXPECT_EQ(messages_, QStringList(QString::fromUtf8(c.message).arg(typed))) << c.typed;
            EXPECT_EQ(path, Path(QStringLiteral("old"))) << c.typed;
        }
        Form6::Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(UpdateTracksTest, UpdatePathSaysWhichFilesTheFolderChosenForAllDoesNotHold) {
    for (const char* name : {"old/a.mp3", "old/b.mp3", "old/c.mp3"})
        ASSERT_TRUE(MakeMp3(Path(QLatin1String(name))));
    Scan(Path(QStringLiteral("old")));
    ASSERT_TRUE(QDir().rename(Path(QStringLiteral("old")), Path(QStringLiteral("moved"))));
    ASSERT_TRUE(QFile::remove(Path(QStringLiteral("moved/b.mp3"))));
    Window6()->TavButton4_Click();
    ASSERT_EQ(Grid()->Rows(), 3);
    whenModal<dialogfrm>([&](dialogfrm* d) { chooseFolder(d, Path(QStringLiteral("moved")), true); });
    Window6()->TavButton3_Click();
    const char* status[] = {"OK", "Missed", "OK"};
    for (int r = 1; r <= 3; ++r)
        EXPECT_EQ(Grid()->CellText(r, Form6::ColStatus), QLatin1String(status[r - 1])) << r;
    EXPECT_EQ(messages_,
              QStringList({QStringLiteral("Update Path|The folder \"%1\" does not hold this file; its "
                                          "track stays Missed:\nb.mp3")
                               .arg(Path(QStringLiteral("moved")))}));
}

TEST_F(UpdateTracksTest, DeleteMissedFilesDeletesTickedMissedRowsOnly) {
    ASSERT_TRUE(MakeMp3(Path(QStringLiteral("music/here.mp3"))));
    const qint32 here = AddTrack({{"FilePath", Path(QStringLiteral("music"))}, {"FileName", "here.mp3"}});
    const qint32 gone1 = AddTrack({{"FilePath", Path(QStringLiteral("music"))}, {"FileName", "g1.mp3"}});
    const qint32 gone2 = AddTrack({{"FilePath", Path(QStringLiteral("music"))}, {"FileName", "g2.mp3"}});
    host_.rows = {here, gone1, gone2};
    host_.ticked = {1, 2, 3};
    commands_.update_path_menu_Click();
    ASSERT_EQ(Grid()->Rows(), 3);
    Grid()->setCellIcon(3, Form6::ColTick, Window6()->iconIndexForKey(QStringLiteral("UNCHECK")));
    Grid()->setCellIcon(1, Form6::ColTick,
                        Window6()->iconIndexForKey(QStringLiteral("CHECK"))); // an OK row, ticked

    Window6()->TavButton2_Click();
    EXPECT_EQ(host_.deleted, QVector<qint32>({gone1}));
    ASSERT_EQ(Grid()->Rows(), 2);
    EXPECT_EQ(Grid()->CellText(1, Form6::ColId).toInt(), here);
    EXPECT_EQ(Grid()->CellText(2, Form6::ColId).toInt(), gone2);
    EXPECT_EQ(Count(QStringLiteral("MediaFiles")), 2);
    // The question counts the rows it deletes; the main list, tree and count are read again.
    ASSERT_FALSE(messages_.isEmpty());
    EXPECT_EQ(messages_[0], QStringLiteral("Delete Records|Are you sure you want to delete 1 missed track?"));
    EXPECT_EQ(host_.refreshes, 1);
}

TEST_F(UpdateTracksTest, TicksToggleInTheTickColumnAndTheHeaderSortsAlternately) {
    ASSERT_TRUE(MakeMp3(Path(QStringLiteral("music/here.mp3"))));
    AddTrack({{"Title", "b"}, {"FilePath", "/none"}, {"FileName", "1.mp3"}});
    AddTrack({{"Title", "a"}, {"FilePath", "/none"}, {"FileName", "2.mp3"}});
    AddTrack({{"Title", "c"}, {"FilePath", "/none"}, {"FileName", "3.mp3"}});
    Window6()->TavButton4_Click();
    ASSERT_EQ(Grid()->Rows(), 3);
    Window6()->RozadGrid1_SelectionChange(2, 1);
    EXPECT_FALSE(Window6()->IsGridRowSelected(2));
    Window6()->RozadGrid1_SelectionChange(2, 2); // another column: no change
    EXPECT_FALSE(Window6()->IsGridRowSelected(2));
    Window6()->RozadGrid1_SelectionChange(2, 1);
    EXPECT_TRUE(Window6()->IsGridRowSelected(2));
    Window6()->deselect_all_menu_Click();
    for (int r = 1; r <= 3; ++r)
        EXPECT_FALSE(Window6()->IsGridRowSelected(r));

    auto titles = [this] {
        QString t;
        for (int r = 1; r <= Grid()->Rows(); ++r)
            t += Grid()->CellText(r, Form6::ColTitle);
        return t;
    };
    Window6()->RozadGrid1_ColumnClick(Form6::ColTitle);
    EXPECT_EQ(titles(), QStringLiteral("abc"));
    Window6()->RozadGrid1_ColumnClick(Form6::ColTitle);
    EXPECT_EQ(titles(), QStringLiteral("cba"));
    Window6()->RozadGrid1_ColumnClick(Form6::ColTitle);
    EXPECT_EQ(titles(), QStringLiteral("abc"));
}

// The user's clicks and keys: the highlighted row's tick box toggles like every other row's.
TEST_F(UpdateTracksTest, ClicksAndSpaceToggleTheTickOfTheHighlightedRowToo) {
    for (const char* name : {"1.mp3", "2.mp3", "3.mp3"})
        AddTrack({{"FilePath", "/none"}, {"FileName", name}});
    Window6()->show();
    Window6()->TavButton4_Click();
    ASSERT_EQ(Grid()->Rows(), 3);
    auto click = [this](int row) {
        const QRect cell = Grid()->visualRect(Grid()->model()->index(row - 1, Form6::ColTick - 1));
        QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, {}, cell.center());
    };
    const struct {
        const char* what;
        std::function<void()> act;
        int row;
        bool ticked;
    } steps[] = {
        {"click on row 2", [&] { click(2); }, 2, false},
        {"again on the highlighted row 2", [&] { click(2); }, 2, true},
        {"and once more", [&] { click(2); }, 2, false},
        {"Space on the highlighted row 2", [&] { QTest::keyClick(Grid(), Qt::Key_Space); }, 2, true},
        {"click on row 3", [&] { click(3); }, 3, false},
        {"Space on row 3", [&] { QTest::keyClick(Grid(), Qt::Key_Space); }, 3, true},
    };
    for (const auto& step : steps) {
        step.act();
        EXPECT_EQ(Window6()->IsGridRowSelected(step.row), step.ticked) << step.what;
    }
    EXPECT_TRUE(Window6()->IsGridRowSelected(1)); // never touched
}

// ---- The main window's commands

TEST_F(UpdateTracksTest, UpdatePathMenuListsTickedTracksAndClearsAnEarlierLongerFill) {
    ASSERT_TRUE(MakeMp3(Path(QStringLiteral("music/a.mp3"))));
    ASSERT_TRUE(MakeMp3(Path(QStringLiteral("music/c.mp3"))));
    const qint32 a = AddTrack({{"FilePath", Path(QStringLiteral("music"))}, {"FileName", "a.mp3"}});
    const qint32 b = AddTrack({{"FilePath", Path(QStringLiteral("music"))}, {"FileName", "b.mp3"}});
    const qint32 c = AddTrack({{"FilePath", Path(QStringLiteral("music"))}, {"FileName", "c.mp3"}});
    host_.rows = {a, b, c, 0}; // and the blank row of a list, which holds no track
    host_.ticked = {1, 2, 3, 4};
    commands_.update_path_menu_Click();
    ASSERT_EQ(Grid()->Rows(), 3);
    const char* status[] = {"OK", "Missed", "OK"};
    for (int r = 1; r <= 3; ++r) {
        EXPECT_EQ(Grid()->CellText(r, Form6::ColStatus), QLatin1String(status[r - 1]));
        EXPECT_EQ(Window6()->IsGridRowSelected(r), r == 2);
        EXPECT_EQ(Grid()->CellText(r, Form6::ColNewPath), QString());
    }
    EXPECT_EQ(Grid()->CellText(2, Form6::ColId).toInt(), b);
    EXPECT_FALSE(Window6()->TavButton4->isEnabled());
    EXPECT_TRUE(Window6()->isVisible());

    host_.ticked = {3};
    commands_.update_path_menu_Click();
    ASSERT_EQ(Grid()->Rows(), 1);
    EXPECT_EQ(Grid()->CellText(1, Form6::ColId).toInt(), c);

    // Opening the window again leaves it as it is; a fresh window has Check enabled.
    commands_.check_update_tracks_Click();
    EXPECT_FALSE(Window6()->TavButton4->isEnabled());
    EXPECT_EQ(Grid()->Rows(), 1);
    Form6::Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    commands_.check_update_tracks_Click();
    EXPECT_TRUE(Window6()->TavButton4->isEnabled());
    EXPECT_EQ(Grid()->Rows(), 0);
}

TEST_F(UpdateTracksTest, UpdatePathMenuWithoutTicksSaysNoSelection) {
    host_.rows = {AddTrack({})};
    commands_.update_path_menu_Click();
    EXPECT_EQ(appMessages_, QStringList({QStringLiteral("No Selection|No selection")}));
    EXPECT_FALSE(Form6::IsLoaded());
}

TEST_F(UpdateTracksTest, NoSecondRunStartsWhileOneGoesOn) {
    const qint32 a = AddTrack({{"FilePath", "/none"}});
    AddTrack({{"FilePath", "/none"}});
    Window6()->TavButton4_Click();
    ASSERT_EQ(Grid()->Rows(), 2);
    ASSERT_TRUE(Window6()->TryBeginRun()); // a run is going on
    Window6()->TavButton4_Click();
    EXPECT_EQ(Grid()->Rows(), 2); // not cleared
    host_.rows = {a};
    host_.ticked = {1};
    commands_.update_path_menu_Click();
    EXPECT_EQ(Grid()->Rows(), 2); // not refilled
    int dialogs = 0;
    whenModal<Form23>([&](Form23* d) {
        ++dialogs;
        d->TavButton2_Click();
    });
    Window6()->TavButton5_Click();
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(dialogs, 0);
    Window6()->TavButton2_Click();
    EXPECT_TRUE(host_.deleted.isEmpty());

    // Closing during the run closes once it ended.
    Window6()->close();
    EXPECT_TRUE(Form6::IsLoaded());
    EXPECT_TRUE(Window6()->CancelRequested());
    Window6()->EndRun();
    EXPECT_FALSE(Form6::IsLoaded());
}

TEST_F(UpdateTracksTest, CopyPutsTheTickedFilesInTheChosenFolder) {
    ASSERT_TRUE(MakeMp3(Path(QStringLiteral("music/a.mp3"))));
    ASSERT_TRUE(MakeMp3(Path(QStringLiteral("music/c.mp3"))));
    const qint32 a = AddTrack({{"FilePath", Path(QStringLiteral("music"))}, {"FileName", "a.mp3"}});
    const qint32 b = AddTrack({{"FilePath", Path(QStringLiteral("music"))}, {"FileName", "b.mp3"}});
    const qint32 c = AddTrack({{"FilePath", Path(QStringLiteral("music"))}, {"FileName", "c.mp3"}});
    const qint32 d = AddTrack({{"FilePath", Path(QStringLiteral("music"))}, {"FileName", "a.mp3"}});
    host_.rows = {a, b, c, d};
    host_.ticked = {1, 2, 3};
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("dest"))));

    int dialogs = 0;
    whenModal<dialogfrm>([&](dialogfrm* dialog) {
        ++dialogs;
        EXPECT_FALSE(dialog->Command1->isVisible());
        EXPECT_FALSE(dialog->Check1->isVisible());
        EXPECT_TRUE(dialog->TavButton2->isVisible());
        EXPECT_EQ(dialog->TavButton2->x(), dialog->Command1->x());
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Select Destination Folder"));
        chooseFolder(dialog, Path(QStringLiteral("dest")));
    });
    // A second copy asked for while this one runs (its progress shows) does nothing.
    bool secondAsked = false;
    auto* during = new QTimer(timerOwner());
    during->setInterval(0);
    QObject::connect(during, &QTimer::timeout, [&, during] {
        if (!Form14::IsLoaded() || !commands_.CopyRunning()) return;
        during->stop();
        secondAsked = true;
        commands_.copy_file_to_menu_Click();
    });
    during->start();
    commands_.copy_file_to_menu_Click();
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
    EXPECT_TRUE(secondAsked);
    EXPECT_EQ(dialogs, 1);
    EXPECT_FALSE(commands_.CopyRunning());
    EXPECT_TRUE(QFile::exists(Path(QStringLiteral("dest/a.mp3"))));
    EXPECT_TRUE(QFile::exists(Path(QStringLiteral("dest/c.mp3"))));
    EXPECT_EQ(QDir(Path(QStringLiteral("dest"))).entryList(QDir::Files).size(), 2);
    EXPECT_TRUE(QFile::exists(Path(QStringLiteral("music/a.mp3"))));
    // It says when it is done, and how many went where (b.mp3 is missing).
    EXPECT_EQ(appMessages_.value(0),
              QStringLiteral("Copy File(s)|2 files copied to %1/. 1 not copied: the file is "
                             "missing or was kept.")
                  .arg(Path(QStringLiteral("dest"))));
    EXPECT_EQ(host_.FolderDialogStart(), Path(QStringLiteral("dest")));

    // The next Update Folder dialog opens at that folder, in its own layout.
    whenModal<dialogfrm>([&](dialogfrm* dialog) {
        EXPECT_TRUE(dialog->Command1->isVisible());
        EXPECT_TRUE(dialog->Check1->isVisible());
        EXPECT_FALSE(dialog->TavButton2->isVisible());
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Update Folder"));
        EXPECT_EQ(dialog->FolderTreeview1->path(), Path(QStringLiteral("dest")));
        dialog->TavButton1_Click();
    });
    Grid()->AddRow();
    Grid()->setCellIcon(1, Form6::ColTick, 8);
    Window6()->TavButton3_Click();
}

// The copy runs under the progress window with its Cancel: a Cancel stops it, each file copied
// whole or not at all, and it says how many went. The copy runs from the bottom of the list up and
// the top file is large (sparse, 512 MiB): the Cancel, pressed once the middle file is there, is
// taken inside the top one (pressed as the bottom one arrived, a busy machine could take it before
// the middle one began).
TEST_F(UpdateTracksTest, CancelStopsACopyBetweenTwoWholeFiles) {
    QList<qint32> ids;
    for (const char* name : {"a.mp3", "b.mp3", "c.mp3"}) {
        ASSERT_TRUE(MakeMp3(Path(QStringLiteral("music/") + QLatin1String(name))));
        ids << AddTrack({{"FilePath", Path(QStringLiteral("music"))}, {"FileName", name}});
    }
    ASSERT_TRUE(QFile::resize(Path(QStringLiteral("music/a.mp3")), qint64(512) << 20));
    host_.rows = ids;
    host_.ticked = {1, 2, 3};
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("dest"))));
    whenModal<dialogfrm>([&](dialogfrm* dialog) { chooseFolder(dialog, Path(QStringLiteral("dest"))); });
    const QDir dest(Path(QStringLiteral("dest")));
    bool sawCancel = false, clicked = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!Form14::IsLoaded() || !Form14::Instance()->isVisible() || !Form14::Instance()->Command1) return;
        sawCancel = true;
        if (!clicked && dest.exists(QStringLiteral("b.mp3"))) {
            clicked = true;
            QTest::mouseClick(Form14::Instance()->Command1, Qt::LeftButton);
        }
    });
    watch.start(0);
    commands_.copy_file_to_menu_Click();
    watch.stop();
    EXPECT_TRUE(sawCancel);
    ASSERT_TRUE(clicked);
    EXPECT_FALSE(Form14::IsLoaded());
    EXPECT_FALSE(commands_.CopyRunning());
    // From the bottom of the list up: c.mp3 and b.mp3 went, whole; a.mp3 did not, and left nothing.
    EXPECT_EQ(dest.entryList(QDir::Files | QDir::Hidden, QDir::Name),
              QStringList({QStringLiteral("b.mp3"), QStringLiteral("c.mp3")}));
    for (const char* name : {"b.mp3", "c.mp3"})
        EXPECT_EQ(FileBytes(dest.filePath(QLatin1String(name))),
                  FileBytes(Path(QStringLiteral("music/") + QLatin1String(name))))
            << name;
    EXPECT_EQ(
        appMessages_.value(0),
        QStringLiteral("Copy File(s)|Copy cancelled: 2 files were copied to %1/. The other ticked files were "
                       "not copied.")
            .arg(Path(QStringLiteral("dest"))));
}

// The copy's work grows with its files and no faster: the folder is looked through for what killed
// copies left once per run, not before each file, and no copy is synced on its own (the sources
// stay where they are); the folder's file system is synced once, at the end.
TEST_F(UpdateTracksTest, CopyListsAndSyncsTheFolderOncePerRun) {
    const QByteArray bytes(10 * 1024, 'm');
    for (const int files : {10, 40}) {
        SCOPED_TRACE(files);
        const QString music = Path(QStringLiteral("music%1").arg(files));
        ASSERT_TRUE(QDir().mkpath(music));
        host_.rows.clear();
        host_.ticked.clear();
        for (int i = 0; i < files; ++i) {
            const QString name = QStringLiteral("%1.mp3").arg(i, 3, 10, QLatin1Char('0'));
            QFile f(music + QLatin1Char('/') + name);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ASSERT_EQ(f.write(bytes), bytes.size());
            f.close();
            host_.rows << AddTrack({{"FilePath", music}, {"FileName", name}});
            host_.ticked << i + 1;
        }
        const QString dest = Path(QStringLiteral("dest%1").arg(files));
        ASSERT_TRUE(QDir().mkpath(dest));
        whenModal<dialogfrm>([&](dialogfrm* dialog) {
            chooseFolder(dialog, dest);
            iocount_reset(QFile::encodeName(dest).constData());
        });
        appMessages_.clear();
        commands_.copy_file_to_menu_Click();
        EXPECT_EQ(iocount_listings(), 1);
        EXPECT_EQ(iocount_syncs(), 0);
        EXPECT_EQ(iocount_syncfs(), 1);
        iocount_reset(nullptr);
        EXPECT_EQ(QDir(dest).entryList(QDir::Files | QDir::Hidden).size(), files);
        EXPECT_EQ(appMessages_,
                  QStringList{QStringLiteral("Copy File(s)|%1 files copied to %2/.").arg(files).arg(dest)});
    }
}

// Two ticked tracks whose files share a name: the second is asked about once the first is in the
// folder, as it would be had the first been copied by hand, and the answer decides.
TEST_F(UpdateTracksTest, CopyAsksAboutAFileOfTheSameNameCopiedEarlierInTheRun) {
    const struct {
        int answer;
        const char* kept; // the folder whose a.mp3 stands in the destination afterwards
        const char* told;
    } cases[] = {
        {vb::vbYes, "top", "Copy File(s)|2 files copied to %1/."},
        {vb::vbNo, "bottom",
         "Copy File(s)|1 file copied to %1/. 1 not copied: the file is missing or was kept."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kept);
        host_.rows.clear();
        for (const char* folder : {"top", "bottom"}) {
            const QString path = Path(QStringLiteral("same/%1/a.mp3").arg(QLatin1String(folder)));
            QDir().mkpath(QFileInfo(path).path());
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_GT(f.write(QByteArray(folder) + QByteArray(20000, '.')), 0);
            f.close();
            host_.rows << AddTrack({{"FilePath", QFileInfo(path).path()}, {"FileName", "a.mp3"}});
        }
        host_.ticked = {1, 2};
        const QString dest = Path(QStringLiteral("same-dest-%1").arg(QLatin1String(c.kept)));
        ASSERT_TRUE(QDir().mkpath(dest));
        whenModal<dialogfrm>([&](dialogfrm* dialog) { chooseFolder(dialog, dest); });
        appMessages_.clear();
        answer_ = c.answer;
        commands_.copy_file_to_menu_Click();
        EXPECT_EQ(appMessages_.filter(QStringLiteral("Confirm File Replace|")).size(), 1);
        EXPECT_EQ(appMessages_.last(), QString::fromLatin1(c.told).arg(dest));
        EXPECT_EQ(FileBytes(dest + QStringLiteral("/a.mp3")),
                  FileBytes(Path(QStringLiteral("same/%1/a.mp3").arg(QLatin1String(c.kept)))));
        EXPECT_EQ(QDir(dest).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("a.mp3")});
    }
}

// Check, Update File Path's list and Copy File(s) To Folder ask their files as runs on the worker of
// the mount that holds them: the asks they wait for one by one do not grow with the files (each
// folder is walked once for the run, a folder reached through a link included, and the
// destination is asked once), nor do the asks of the mounts' workers grow by more than one a file
// for Check, two for the copy (its source, opened there, and its name in the destination). Counted
// in asks, not time: the runs of 8 and of 32 files cost the same waits.
TEST_F(UpdateTracksTest, CheckListAndCopyAskTheFilesAsRunsOnTheirMounts) {
    const QByteArray bytes(1024, 'm');
    const QString real = Path(QStringLiteral("runs/real")), linked = Path(QStringLiteral("runs/linked"));
    ASSERT_TRUE(QDir().mkpath(real) && QDir().mkpath(Path(QStringLiteral("runs/plain"))));
    ASSERT_TRUE(QFile::link(real, linked));
    struct Cost {
        quint64 alone = 0, queued = 0;
    };
    const auto cost = [](const std::function<void()>& act) {
        const volume::AskCount before = volume::CountAsks();
        act();
        const volume::AskCount after = volume::CountAsks();
        return Cost{after.Alone - before.Alone, after.Queued - before.Queued};
    };
    std::map<int, Cost> check, list, copy;
    for (const int files : {8, 32}) {
        SCOPED_TRACE(files);
        // Half the files through the link, half in a plain folder; one in four missing.
        while (host_.rows.size() < files) {
            const int i = int(host_.rows.size());
            const QString folder = i % 2 ? linked : Path(QStringLiteral("runs/plain"));
            const QString name = QStringLiteral("%1.mp3").arg(i, 3, 10, QLatin1Char('0'));
            if (i % 4 != 3) {
                QFile f(folder + QLatin1Char('/') + name);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                ASSERT_EQ(f.write(bytes), bytes.size());
            }
            host_.rows << AddTrack({{"FilePath", folder}, {"FileName", name}});
            host_.ticked << i + 1;
        }
        check[files] = cost([&] { Window6()->TavButton4_Click(); });
        EXPECT_EQ(Grid()->Rows(), files / 4);
        list[files] = cost([&] { commands_.update_path_menu_Click(); });
        EXPECT_EQ(Grid()->Rows(), files);
        EXPECT_EQ(Grid()->CellText(4, Form6::ColStatus), QStringLiteral("Missed"));
        EXPECT_EQ(Grid()->CellText(5, Form6::ColStatus), QStringLiteral("OK"));
        const QString dest = Path(QStringLiteral("runs/dest%1").arg(files));
        ASSERT_TRUE(QDir().mkpath(dest));
        whenModal<dialogfrm>([&](dialogfrm* dialog) { chooseFolder(dialog, dest); });
        appMessages_.clear();
        copy[files] = cost([&] { commands_.copy_file_to_menu_Click(); });
        EXPECT_EQ(QDir(dest).entryList(QDir::Files | QDir::Hidden).size(), files * 3 / 4);
        EXPECT_EQ(appMessages_,
                  QStringList{QStringLiteral("Copy File(s)|%1 files copied to %2/. %3 not copied: "
                                             "the file is missing or was kept.")
                                  .arg(files * 3 / 4)
                                  .arg(dest)
                                  .arg(files / 4)});
    }
    EXPECT_EQ(check[32].alone, check[8].alone)
        << "Check waited for " << check[8].alone << " asks alone over 8 "
        << "files, " << check[32].alone << " over 32";
    EXPECT_EQ(list[32].alone, list[8].alone)
        << "the list waited for " << list[8].alone << " asks alone over 8 "
        << "files, " << list[32].alone << " over 32";
    EXPECT_EQ(copy[32].alone, copy[8].alone)
        << "the copy waited for " << copy[8].alone << " asks alone over 8 "
        << "files, " << copy[32].alone << " over 32";
    EXPECT_LE(check[32].queued - check[8].queued, 24u);
    EXPECT_LE(list[32].queued - list[8].queued, 24u);
    // A missing source has no name in the destination to ask about.
    EXPECT_LE(copy[32].queued - copy[8].queued, 24u + 18u);
}

TEST_F(UpdateTracksTest, CopyWithoutTicksOrWhenCancelledDoesNothing) {
    host_.rows = {AddTrack({})};
    commands_.copy_file_to_menu_Click();
    EXPECT_EQ(appMessages_, QStringList({QStringLiteral("No Selection|No selection")}));
    host_.ticked = {1};
    bool answered = true;
    whenModal<dialogfrm>([&](dialogfrm* dialog) {
        dialog->TavButton1_Click();
        answered = dialog->Answer().has_value();
    });
    commands_.copy_file_to_menu_Click();
    EXPECT_FALSE(answered);
    EXPECT_TRUE(host_.FolderDialogStart().isEmpty());
}

TEST_F(UpdateTracksTest, DeleteSendsFilesToTheTrashWithTheirRows) {
    ASSERT_TRUE(MakeMp3(Path(QStringLiteral("music/a.mp3"))));
    ASSERT_TRUE(MakeMp3(Path(QStringLiteral("music/ro.mp3"))));
    ASSERT_TRUE(MakeMp3(Path(QStringLiteral("music/kept.mp3"))));
    QFile::setPermissions(Path(QStringLiteral("music/ro.mp3")), QFile::ReadOwner | QFile::ReadUser);
    const qint32 a = AddTrack({{"FilePath", Path(QStringLiteral("music"))}, {"FileName", "a.mp3"}});
    const qint32 ro = AddTrack({{"FilePath", Path(QStringLiteral("music"))}, {"FileName", "ro.mp3"}});
    const qint32 missing = AddTrack({{"FilePath", Path(QStringLiteral("music"))}, {"FileName", "none.mp3"}});
    const qint32 kept = AddTrack({{"FilePath", Path(QStringLiteral("music"))},
                                  {"FileName", "kept.mp3"},
                                  {"Title", "Help"},
                                  {"Artist", "Beatles"}});
    host_.rows = {a, ro, missing, kept};
    // One file ticked: the question names it and its track.
    host_.ticked = {4};
    answer_ = vb::vbNo;
    commands_.delete_file_menu_Click();
    EXPECT_EQ(
        appMessages_.last(),
        QStringLiteral("Delete File from Hard Disk?|Are you sure you want to move the file \"kept.mp3\" "
                       "of the track \"Help\" by Beatles from the hard disk to the trash? Its track "
                       "leaves the catalogue."));
    host_.ticked = {1};
    commands_.delete_file_menu_Click();
    EXPECT_EQ(appMessages_.last(),
              QStringLiteral("Delete File from Hard Disk?|Are you sure you want to move the file \"a.mp3\" "
                             "of a track without a title (no artist) from the hard disk to the trash? Its "
                             "track leaves the catalogue."));
    host_.ticked = {1, 2, 3};

    answer_ = vb::vbNo;
    commands_.delete_file_menu_Click();
    EXPECT_TRUE(QFile::exists(Path(QStringLiteral("music/a.mp3"))));
    EXPECT_EQ(host_.refreshes, 0);

    answer_ = vb::vbYes;
    commands_.delete_file_menu_Click();
    EXPECT_EQ(appMessages_.last(),
              QStringLiteral("Delete File from Hard Disk?|Are you sure you want to move the 3 "
                             "selected files from the hard disk to the trash? Their tracks "
                             "leave the catalogue."));
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("music/a.mp3"))));
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("music/ro.mp3"))));
    EXPECT_TRUE(QFile::exists(Path(QStringLiteral("music/kept.mp3"))));
    EXPECT_EQ(QDir(Path(QStringLiteral(".data/Trash/files"))).entryList(QDir::Files).size(), 2);
    EXPECT_EQ(host_.deleted, QVector<qint32>({ro, a})); // from the bottom up
    EXPECT_EQ(TrackIds(), QVector<qint32>({missing, kept}));
    EXPECT_EQ(host_.refreshes, 1);

    // Nothing ticked: the question, then only the refresh.
    host_.ticked.clear();
    commands_.delete_file_menu_Click();
    EXPECT_EQ(host_.refreshes, 2);
}

// The copy's question before it replaces a file, its "Operation Failed" and a delete's failure
// are the host's boxes, as every other box of the commands: a box of their own would reach
// neither the host nor the program's unattended answers.
TEST_F(UpdateTracksTest, CopyAndDeleteAskAndTellThroughTheHostsBoxes) {
    ASSERT_TRUE(MakeMp3(Path(QStringLiteral("music/a.mp3"))));
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("dest"))));
    {
        QFile old(Path(QStringLiteral("dest/a.mp3")));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        ASSERT_EQ(old.write("old"), 3);
    }
    const qint32 a = AddTrack({{"FilePath", Path(QStringLiteral("music"))}, {"FileName", "a.mp3"}});
    // A file that exists and that no one, root included, can move or delete.
    ASSERT_TRUE(QFileInfo(QStringLiteral("/proc/version")).isFile());
    const qint32 kernel = AddTrack({{"FilePath", "/proc"}, {"FileName", "version"}});
    // A box of anyone's own is closed and counted.
    QStringList ownBoxes;
    auto* watch = new QTimer(timerOwner());
    watch->setInterval(5);
    QObject::connect(watch, &QTimer::timeout, [&ownBoxes] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            ownBoxes << box->windowTitle() + QLatin1Char('|') + box->text();
            box->reject();
        }
    });
    watch->start();

    host_.rows = {a};
    host_.ticked = {1};
    whenModal<dialogfrm>([&](dialogfrm* dialog) { chooseFolder(dialog, Path(QStringLiteral("dest"))); });
    answer_ = vb::vbNo;
    commands_.copy_file_to_menu_Click();
    EXPECT_EQ(ownBoxes, QStringList());
    EXPECT_EQ(appMessages_,
              QStringList({QStringLiteral("Confirm File Replace|This folder already contains a file named "
                                          "'a.mp3'.\n\nWould you like to replace the existing file?"),
                           QStringLiteral("Cantorra Database|Operation Failed"),
                           QStringLiteral("Copy File(s)|0 files copied to %1/. 1 not copied: the file is "
                                          "missing or was kept.")
                               .arg(Path(QStringLiteral("dest")))}));
    EXPECT_EQ(FileBytes(Path(QStringLiteral("dest/a.mp3"))), QByteArray("old"));

    appMessages_.clear();
    host_.rows = {kernel};
    answer_ = vb::vbYes;
    commands_.delete_file_menu_Click();
    EXPECT_EQ(ownBoxes, QStringList());
    ASSERT_EQ(appMessages_.size(), 2) << appMessages_.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(appMessages_[0].startsWith(QStringLiteral("Delete File from Hard Disk?|")));
    EXPECT_TRUE(appMessages_[1].startsWith(QStringLiteral("Error ! (Source : DeleteFileEx)|")))
        << appMessages_[1].toStdString();
    EXPECT_TRUE(appMessages_[1].contains(QStringLiteral(" : \n\n"))) << appMessages_[1].toStdString();
    EXPECT_TRUE(TrackIds().contains(kernel)); // its row stays with its file
}

// A file that an unticked row still names, by its path or through a linked folder, stays with
// its row; the user is told which files stayed and why.
TEST_F(UpdateTracksTest, DeleteKeepsAFileThatAnUntickedRowStillNames) {
    ASSERT_TRUE(MakeMp3(Path(QStringLiteral("music/shared.mp3"))));
    ASSERT_TRUE(MakeMp3(Path(QStringLiteral("music/linked.mp3"))));
    ASSERT_TRUE(MakeMp3(Path(QStringLiteral("music/alone.mp3"))));
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("music")), Path(QStringLiteral("link"))));
    const QString music = Path(QStringLiteral("music"));
    const qint32 shared = AddTrack({{"FilePath", music}, {"FileName", "shared.mp3"}});
    const qint32 sharedToo = AddTrack({{"FilePath", music}, {"FileName", "shared.mp3"}});
    const qint32 linked = AddTrack({{"FilePath", music}, {"FileName", "linked.mp3"}});
    const qint32 viaLink = AddTrack({{"FilePath", Path(QStringLiteral("link"))}, {"FileName", "linked.mp3"}});
    const qint32 alone = AddTrack({{"FilePath", music}, {"FileName", "alone.mp3"}});
    host_.rows = {shared, sharedToo, linked, viaLink, alone};
    host_.ticked = {1, 3, 5}; // rows
    answer_ = vb::vbYes;
    commands_.delete_file_menu_Click();
    EXPECT_TRUE(QFile::exists(Path(QStringLiteral("music/shared.mp3"))));
    EXPECT_TRUE(QFile::exists(Path(QStringLiteral("music/linked.mp3"))));
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("music/alone.mp3"))));
    EXPECT_EQ(TrackIds(), QVector<qint32>({shared, sharedToo, linked, viaLink}));
    EXPECT_EQ(appMessages_.last(),
              QStringLiteral("Delete File from Hard Disk|These files were not deleted: another track in the "
                             "catalogue still names them.\r\r") +
                  music + QStringLiteral("/linked.mp3\r") + music + QStringLiteral("/shared.mp3"));

    // Both rows ticked: the file goes with them.
    host_.rows = {shared, sharedToo};
    host_.ticked = {1, 2};
    commands_.delete_file_menu_Click();
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("music/shared.mp3"))));
    EXPECT_EQ(TrackIds(), QVector<qint32>({linked, viaLink}));
}

// ---- The dialogs

TEST_F(UpdateTracksTest, ReplacePathDialogStoresBothPartsAsTyped) {
    {
        QPointer<Form23> d = new Form23();
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Replace Path"));
        EXPECT_EQ(d->Label3->text(),
                  QStringLiteral("With this function you can replace an existing path with a "
                                 "new one\nif you have moved your original folder to "
                                 "another folder or drive."));
        EXPECT_EQ(d->Label4->text(),
                  QStringLiteral("For example, \nto replace '/MyMusic/Mp3/myfile.mp3' with "
                                 "'/MyDocuments/MyMusic/Mp3/myfile.mp3'\nuse as Old Path: /\n"
                                 "and as New Path: /MyDocuments/"));
        EXPECT_EQ(d->Label2->text(), QStringLiteral("New Path:"));
        d->TavButton2_Click();
        EXPECT_FALSE(d->Answer());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(d.isNull());
    }
    auto* d = new Form23();
    d->Text1[0]->setText(QStringLiteral(" /a "));
    d->Text1[1]->setText(QStringLiteral(""));
    d->TavButton1_Click();
    ASSERT_TRUE(d->Answer());
    EXPECT_EQ(d->Answer()->oldPart, QStringLiteral(" /a "));
    EXPECT_EQ(d->Answer()->newPart, QString());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(UpdateTracksTest, UpdateFolderDialogStoresTheFolderAndTheBox) {
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("x"))));
    auto* d = new dialogfrm(&host_);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Update Folder"));
    EXPECT_FALSE(d->TavButton2->isVisibleTo(d));
    EXPECT_FALSE(d->Answer());
    chooseFolder(d, Path(QStringLiteral("x")), false);
    ASSERT_TRUE(d->Answer());
    EXPECT_EQ(d->Answer()->folder, Path(QStringLiteral("x")));
    EXPECT_FALSE(d->Answer()->forAll);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(host_.FolderDialogStart().isEmpty()); // Update Folder does not move the start folder
}

// ---- A long Check, the window's size and the folder dialog's first view

// Tracks whose files are missing, written at once: "/nowhere/<i>/t<i>.mp3".
void AddMissingTracks(dao::Database& db, int count) {
    db.BeginTrans();
    for (int i = 0; i < count; ++i)
        db.Execute(QStringLiteral("INSERT INTO [MediaFiles] ([Title], [FilePath], [FileName], [Format]) "
                                  "VALUES ('Track %1', '/nowhere/%1', 't%1.mp3', 'MP3')")
                       .arg(i));
    db.CommitTrans();
}

// What the event loop sees of a run on each of its turns: how many there were, the progress
// window's bar (its paints, the values it showed) and whether its Cancel stood under it.
class RunWatch {
public:
    RunWatch() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            ++turns;
            if (!Form14::IsLoaded()) return;
            Form14* f = Form14::Instance();
            if (f != watched_) {
                watched_ = f;
                f->RozadBar1->installEventFilter(&barPaints);
            }
            if (!f->isVisible()) return;
            values.insert(f->RozadBar1->Value());
            if (f->Command1 && f->Command1->isVisible()) {
                sawCancel = true;
                if (onCancel && (!cancelWhen || cancelWhen())) std::exchange(onCancel, nullptr)(f->Command1);
            }
        });
        timer_.start(0);
    }
    int turns = 0;
    QSet<int> values;
    bool sawCancel = false;
    PaintCounter barPaints;
    // Called once with the Cancel button the first time it is seen (once cancelWhen holds, when
    // that is given).
    std::function<void(QWidget*)> onCancel;
    std::function<bool()> cancelWhen;

private:
    QTimer timer_;
    QPointer<Form14> watched_;
};

// Check walks the catalogue a track at a time: the window answers at its pace (here a track takes
// a millisecond) and the bar moves, painted by the hundredth, not for every track; the progress
// window's Cancel stops the walk with what it listed so far.
TEST_F(UpdateTracksTest, CheckShowsItsProgressByTheBatchAndCancelStopsIt) {
    constexpr int kTracks = 3000;
    AddMissingTracks(*db_, kTracks);
    const WorkPace pace;
    Form6* w = Window6();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    {
        RunWatch watch;
        QTest::mouseClick(w->TavButton4, Qt::LeftButton);
        EXPECT_EQ(Grid()->Rows(), kTracks);
        EXPECT_TRUE(watch.sawCancel);
        // A turn at least once an interval's tracks are checked.
        EXPECT_GE(watch.turns, kTracks / (ProgressRun::kTurnMs + 1) - 1);
        EXPECT_GE(watch.values.size(), 3);
        // The bar paints as it moves by a hundredth, not at every track.
        EXPECT_GT(watch.barPaints.paints, 0);
        EXPECT_LE(watch.barPaints.paints, 110);
    }
    {
        RunWatch watch;
        watch.onCancel = [](QWidget* cancel) { QTest::mouseClick(cancel, Qt::LeftButton); };
        // Part-way through the walk: the bar has moved.
        watch.cancelWhen = [] { return Form14::Instance()->RozadBar1->Value() > 0; };
        QTest::mouseClick(w->TavButton4, Qt::LeftButton);
        EXPECT_TRUE(watch.sawCancel);
        EXPECT_GT(Grid()->Rows(), 0);
        EXPECT_LT(Grid()->Rows(), kTracks);
        EXPECT_FALSE(Form14::IsLoaded());
        EXPECT_TRUE(w->TavButton3->isEnabled()); // the rows listed can be relinked
    }
}

// Update File Path of the main window with many ticked tracks: they are listed in the main
// list's order, read by the batch under the progress window (the window answering between the
// batches, the bar moving), each missing file ticked and a found one not, a track deleted since
// the list was read left out; the progress window's Cancel stops the listing and leaves the list
// empty, Check still at hand.
TEST_F(UpdateTracksTest, UpdatePathMenuListsManyTickedTracksByTheBatchAndCancelStopsIt) {
    constexpr int kTracks = 3000;
    AddMissingTracks(*db_, kTracks);
    ASSERT_TRUE(MakeMp3(Path(QStringLiteral("music/here.mp3"))));
    const qint32 here = AddTrack({{"FilePath", Path(QStringLiteral("music"))}, {"FileName", "here.mp3"}});
    QVector<qint32> ids;
    for (auto rs = db_->OpenRecordset(QStringLiteral("SELECT [ID] FROM [MediaFiles] ORDER BY [Title] DESC"));
         !rs->Eof(); rs->MoveNext())
        ids << rs->Value(QStringLiteral("ID")).toInt();
    ASSERT_EQ(ids.size(), kTracks + 1);
    const QVector<qint32> listed = ids;
    ids.insert(ids.size() / 2, 99999999); // deleted since the main list was read
    host_.rows = ids;
    host_.rows << 0; // the blank row of a list, ticked as well
    for (int r = 1; r <= host_.rows.size(); ++r)
        host_.ticked.insert(r);
    const WorkPace pace(ProgressRun::kTurnMs); // a batch read takes an interval
    Form6* w = Window6();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    {
        RunWatch watch;
        commands_.update_path_menu_Click();
        ASSERT_EQ(Grid()->Rows(), listed.size());
        bool inOrder = true;
        for (int r = 1; r <= Grid()->Rows() && inOrder; ++r) {
            const qint32 id = Grid()->CellText(r, Form6::ColId).toInt();
            inOrder = id == listed[r - 1] && w->IsGridRowSelected(r) == (id != here) &&
                      Grid()->CellText(r, Form6::ColStatus) == QLatin1String(id == here ? "OK" : "Missed") &&
                      !Grid()->CellText(r, Form6::ColFileName).isEmpty();
            EXPECT_TRUE(inOrder) << "row " << r;
        }
        EXPECT_TRUE(watch.sawCancel);
        // At most 500 tracks between two turns of the event loop; the bar moves by the hundredth.
        EXPECT_GE(watch.turns, kTracks / 500 - 1);
        EXPECT_GE(watch.values.size(), 3);
        EXPECT_LE(watch.barPaints.paints, 110);
        EXPECT_FALSE(Form14::IsLoaded());
        EXPECT_FALSE(w->TavButton4->isEnabled());
        // The listed tracks can be relinked or deleted.
        for (TavButton* action : {w->TavButton3, w->TavButton5, w->TavButton2})
            EXPECT_TRUE(action->isEnabled()) << action->objectName().toStdString();
    }
    {
        RunWatch watch;
        watch.onCancel = [](QWidget* cancel) { QTest::mouseClick(cancel, Qt::LeftButton); };
        commands_.update_path_menu_Click();
        EXPECT_TRUE(watch.sawCancel);
        EXPECT_EQ(Grid()->Rows(), 0);
        EXPECT_FALSE(Form14::IsLoaded());
        EXPECT_TRUE(w->TavButton4->isEnabled());
        for (TavButton* action : {w->TavButton3, w->TavButton5, w->TavButton2})
            EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
        EXPECT_TRUE(w->isVisible());
        EXPECT_FALSE(w->Busy());
    }
}

// The window opens within the screen it opens on, every control inside it, and the two path
// columns share the grid's width.
// Delete File(s) from Hard Disk asks of each file whether another track still names it: the rows
// of its name, read through the name's index. The same ten files cost the engine the same steps in
// a catalogue twenty times as large, and no statement of the run reads a whole table.
TEST_F(UpdateTracksTest, DeleteReadsOnlyTheRowsOfItsFilesWhateverTheCatalogueHolds) {
    constexpr int kFiles = 10;
    qint64 steps[2] = {0, 0}, fullScanSteps[2] = {0, 0};
    int run = 0, catalogued = 0;
    answer_ = vb::vbYes;
    for (const int tracks : {200, 4000}) {
        AddMissingTracks(*db_, tracks - catalogued);
        catalogued = tracks;
        host_.rows.clear();
        host_.ticked.clear();
        QStringList paths;
        for (int i = 0; i < kFiles; ++i) {
            const QString name = QStringLiteral("song %1-%2.mp3").arg(tracks).arg(i);
            paths << Path(QStringLiteral("music/") + name);
            ASSERT_TRUE(MakeMp3(paths.back()));
            host_.rows << AddTrack({{"FilePath", Path(QStringLiteral("music"))}, {"FileName", name}});
            host_.ticked.insert(i + 1);
        }
        {
            EngineStatements engine(catalogue_);
            ASSERT_TRUE(engine.Tracing());
            commands_.delete_file_menu_Click();
            steps[run] = engine.steps;
            fullScanSteps[run] = engine.fullScanSteps;
        }
        for (const QString& path : paths)
            EXPECT_FALSE(QFile::exists(path)) << path.toStdString();
        const QVector<qint32> left = TrackIds();
        for (const qint32 id : host_.rows)
            EXPECT_FALSE(left.contains(id)) << id;
        EXPECT_EQ(left.size(), tracks);
        ++run;
    }
    EXPECT_EQ(fullScanSteps[0], 0);
    EXPECT_EQ(fullScanSteps[1], 0);
    EXPECT_GT(steps[0], 0);
    // A larger catalogue's indexes are a level or so deeper: a little more, never a step a track.
    EXPECT_LE(steps[1], steps[0] + steps[0] / 2) << steps[0] << " steps in a catalogue of 200 tracks";
}

// Delete File(s) from Hard Disk of many files runs under the progress window: the window answers
// as it goes (here at every file), and its Cancel stops the run between two whole files: each file
// is in the trash with its row gone, or in its place with its row, and the box says how many went.
TEST_F(UpdateTracksTest, DeleteOfManyFilesAnswersAsItGoesAndCancelStopsItBetweenTwoFiles) {
    constexpr int kFiles = 300;
    QStringList names;
    for (int i = 0; i < kFiles; ++i) {
        names << QStringLiteral("many/%1/f%2.mp3").arg(i / 10).arg(i);
        ASSERT_TRUE(MakeMp3(Path(names.back())));
        host_.rows << AddTrack({{"FilePath", QFileInfo(Path(names.back())).path()},
                                {"FileName", QFileInfo(names.back()).fileName()}});
        host_.ticked.insert(i + 1);
    }
    const WorkPace pace(ProgressRun::kTurnMs); // a step takes an interval: the loop turns at each
    answer_ = vb::vbYes;
    {
        RunWatch watch;
        watch.onCancel = [](QWidget* cancel) { QTest::mouseClick(cancel, Qt::LeftButton); };
        // A fifth of the files moved: the bar stands at 60 of its 100 (the check fills half of it).
        watch.cancelWhen = [] { return Form14::Instance()->RozadBar1->Value() >= 60; };
        commands_.delete_file_menu_Click();
        EXPECT_TRUE(watch.sawCancel);
        EXPECT_GE(watch.turns, kFiles);
        EXPECT_GE(watch.values.size(), 10); // the bar moved
        EXPECT_FALSE(Form14::IsLoaded());
    }
    const QVector<qint32> left = TrackIds();
    const QStringList inTrash = QDir(Path(QStringLiteral(".data/Trash/files"))).entryList(QDir::Files);
    int gone = 0;
    for (int i = 0; i < kFiles; ++i) {
        const bool there = QFile::exists(Path(names[i]));
        const bool trashed = inTrash.contains(QFileInfo(names[i]).fileName());
        EXPECT_NE(there, trashed) << names[i].toStdString();
        EXPECT_EQ(left.contains(host_.rows[i]), there) << names[i].toStdString();
        gone += trashed ? 1 : 0;
    }
    EXPECT_GE(gone, kFiles / 5 - 1);
    EXPECT_LT(gone, kFiles / 2);
    EXPECT_EQ(host_.refreshes, 1);
    EXPECT_EQ(
        appMessages_.last(),
        QStringLiteral("Delete File from Hard Disk|Cancelled: %1 of the %2 selected files were moved to the "
                       "trash, and their tracks left the catalogue. The other files and their tracks are "
                       "as they were.")
            .arg(gone)
            .arg(kFiles));
}

TEST_F(UpdateTracksTest, TheWindowFitsTheScreenItOpensOn) {
    Form6* w = Window6();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    const QRect area = w->screen()->availableGeometry();
    ASSERT_LT(area.width(), 1040 + 1) << "the test's screen is narrower than the window's own width";
    EXPECT_TRUE(area.contains(w->frameGeometry())) << w->frameGeometry().width() << " on " << area.width();
    const QList<QWidget*> controls = {w->RozadGrid1, w->Check1,     w->TavButton4, w->TavButton3,
                                      w->TavButton5, w->TavButton2, w->TavButton1};
    for (QWidget* c : controls) {
        const QRect at(c->mapTo(w, QPoint(0, 0)), c->size());
        EXPECT_TRUE(w->rect().contains(at)) << c->objectName().toStdString();
        for (QWidget* other : controls) {
            if (other == c) continue;
            EXPECT_FALSE(at.intersects(QRect(other->mapTo(w, QPoint(0, 0)), other->size())))
                << c->objectName().toStdString() << " over " << other->objectName().toStdString();
        }
    }
    int columns = 0;
    for (int c = 1; c <= Grid()->Columns(); ++c)
        if (Grid()->ColumnVisible(c)) columns += Grid()->ColumnWidth(c);
    EXPECT_LE(columns, Grid()->viewport()->width());
    EXPECT_EQ(Grid()->ColumnWidth(Form6::ColExistingPath), Grid()->ColumnWidth(Form6::ColNewPath));
}

// Update Path's folder dialog opens at the tree's left edge, the upper folders' icons and names
// whole, with the folder it offers in view.
TEST_F(UpdateTracksTest, UpdateFolderOpensAtItsLeftEdgeWithTheFolderInView) {
    const QString deep = Path(QStringLiteral("Music/Various/Compilations/2019/Disc 1/"
                                             "An Album Folder With A Rather Long Name Indeed"));
    ASSERT_TRUE(QDir().mkpath(deep));
    AddTrack({{"Title", "Lost"}, {"FilePath", deep}, {"FileName", "lost.mp3"}});
    Form6* w = Window6();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    QTest::mouseClick(w->TavButton4, Qt::LeftButton);
    ASSERT_EQ(Grid()->Rows(), 1);
    int value = -1, maximum = -1;
    QString offered;
    bool inView = false;
    whenModal<dialogfrm>([&](dialogfrm* d) {
        QTreeWidget* tree = d->FolderTreeview1->TreeView1;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(d));
        QCoreApplication::processEvents(); // what the dialog left for the event loop when it showed
        QScrollBar* sideways = tree->horizontalScrollBar();
        value = sideways->value();
        maximum = sideways->maximum();
        offered = d->FolderTreeview1->path();
        if (tree->currentItem()) {
            const QRect item = tree->visualItemRect(tree->currentItem());
            inView = item.top() >= 0 && item.bottom() <= tree->viewport()->height() &&
                     item.left() < tree->viewport()->width();
        }
        QTest::mouseClick(d->TavButton1, Qt::LeftButton);
    });
    QTest::mouseClick(w->TavButton3, Qt::LeftButton);
    EXPECT_EQ(offered, deep);
    ASSERT_GT(maximum, 0) << "the folders' names reach past the tree's width";
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(inView);
}

} // namespace
