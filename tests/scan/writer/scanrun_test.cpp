// The scan run: walk order, patterns, what is never handed over, counters,
// re-entry, cancel, and a kill in the middle of a scan.
#include "faultvfs.h"
#include "safefile.h"
#include "scanrun.h"
#include "writerfixture.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <random>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using writertest::CatalogueTest;
using writertest::Mp3;
using writertest::WriteFile;
using writertest::WriteMp3;

namespace {

class ScanRunTest : public CatalogueTest {
protected:
    void SetUp() override {
        CatalogueTest::SetUp();
        writer.SetDatabase(db_);
        run.SetPatterns({QStringLiteral("*.mp3")});
        scan::ScanEvents events;
        events.UpdateScanForm = [this] {
            ++progress;
            EXPECT_TRUE(run.IsRunning());
        };
        events.Yield = [this] { ++yields; };
        events.ShowPath = [this](const QString& p) { shown << p; };
        events.FileDone = [this](const QString& file, scan::WriteAction action, bool, const QString& reason) {
            done << file.mid(Path(QString()).size());
            actions << scan::WriteActionText(action);
            reasons << reason;
            if (onFile) onFile();
        };
        run.SetEvents(events);
    }

    // root/a.mp3, root/B.MP3, root/c.txt, a folder named like a file, a hidden folder,
    // nested folders and a link back to the root.
    void MakeTree() {
        for (const char* f : {"root/a.mp3", "root/B.MP3", "root/dir.mp3/x.mp3", "root/.hidden/h.mp3",
                              "root/sub/d.mp3", "root/sub/deeper/e.mp3", "root/Zed/z.mp3"})
            ASSERT_TRUE(WriteMp3(Path(QString::fromLatin1(f)), Mp3()));
        ASSERT_TRUE(WriteFile(Path(QStringLiteral("root/c.txt")), "text"));
        ASSERT_TRUE(QFile::link(Path(QStringLiteral("root")), Path(QStringLiteral("root/sub/loop"))));
    }

    scan::MediaRecordWriter writer;
    scan::ScanRun run{writer};
    QStringList shown, done, actions, reasons;
    int progress = 0, yields = 0;
    std::function<void()> onFile;
};

TEST_F(ScanRunTest, WalksOwnFilesFirstThenSubfoldersAndSkipsWhatIsNoFile) {
    MakeTree();
    EXPECT_EQ(run.Start(Path(QStringLiteral("root")), true), scan::ScanRun::Result::Finished);
    EXPECT_EQ(done, (QStringList{"root/a.mp3", "root/B.MP3", "root/dir.mp3/x.mp3", "root/sub/d.mp3",
                                 "root/sub/deeper/e.mp3", "root/Zed/z.mp3"}));
    EXPECT_EQ(run.ScanFilesFound(), 6);
    EXPECT_EQ(run.ScanFilesAdded(), 6);
    EXPECT_EQ(run.ScanFilesUpdated(), 0);
    EXPECT_TRUE(run.ChangedRows());
    EXPECT_FALSE(run.IsRunning());
    EXPECT_EQ(Count(QStringLiteral("MediaFiles")), 6);
    EXPECT_TRUE(shown.contains(Path(QStringLiteral("root/sub/deeper/"))));
    EXPECT_EQ(shown.last(), QString());
    EXPECT_GE(yields, 6);
    EXPECT_GE(progress, 12);
    // The run's commits are folded into the file when it ends: no log is left to grow.
    EXPECT_EQ(QFileInfo(CataloguePath() + QStringLiteral("-wal")).size(), 0);

    // "*.*": every file, and never ".", ".." or a folder.
    done.clear();
    run.SetPatterns({QStringLiteral("*.*")});
    run.Start(Path(QStringLiteral("root/")), false);
    EXPECT_EQ(done, (QStringList{"root/a.mp3", "root/B.MP3", "root/c.txt"}));
    EXPECT_EQ(run.ScanFilesUpdated(), 2);
    EXPECT_EQ(run.ScanFilesAdded(), 1);
}

// A tag save killed before its rename leaves a hidden copy beside a WMA file, named as the safe
// writer names its temporaries: the scan that meets it removes it; the user's files named
// alike, and look-alikes that are not such a copy, stay.
TEST_F(ScanRunTest, AScanRemovesTheCopiesAKilledTagSaveLeft) {
    // An ASF file begins with its header object's GUID.
    const QByteArray music = QByteArray::fromHex("3026b2758e66cf11a6d900aa0062ce6c") + QByteArray(3984, 'w');
    const QString marked =
        QString::fromStdString(files::SafeFile::TemporaryTemplate("root/song.wma")).chopped(6);
    const QString own1 = marked + QStringLiteral("Ab12Cd"), own2 = marked + QStringLiteral("Ef34Gh");
    for (const QString& f :
         {QStringLiteral("root/song.wma"), own1, own2, QStringLiteral("root/.song.wma.Ab12Cd"),
          QStringLiteral("root/.song.wma.backup"), QStringLiteral("root/tune.mp3"),
          QStringLiteral("root/.tune.mp3.Ab12Cd"), QStringLiteral("root/.gone.wma.Ab12Cd")})
        ASSERT_TRUE(WriteFile(Path(f), music));
    ASSERT_TRUE(WriteFile(Path(marked + QStringLiteral("Ij56Kl")), music + "x")); // longer than the file
    run.SetPatterns({QStringLiteral("*.wma")});
    run.Start(Path(QStringLiteral("root")), true);
    EXPECT_EQ(QDir(Path(QStringLiteral("root"))).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{".gone.wma.Ab12Cd", ".song.wma.Ab12Cd", ".song.wma.backup",
                           QFileInfo(marked).fileName() + QStringLiteral("Ij56Kl"), ".tune.mp3.Ab12Cd",
                           "song.wma", "tune.mp3"}));
}

TEST_F(ScanRunTest, PatternsMatchWithoutLetterCase) {
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    };
    for (const Case& c :
         {Case{"*.mp3", "SONG.MP3", true}, Case{"*.mp3", "song.mp3x", false}, Case{"*.*", "README", true},
          Case{"*.ogg", "Ö.OGG", true}, Case{"a?c.*", "ABC", true}, Case{"a?c.*", "ABCD", false},
          Case{"*song*.flac", "My Song 2.FLAC", true}, Case{"", "x", false}, Case{"*.mp3", ".mp3", true},
          Case{"*?", "**2", true}, Case{"a*", "*b", false}})
        EXPECT_EQ(scan::ScanPattern(QString::fromUtf8(c.pattern)).Matches(QString::fromUtf8(c.name)), c.match)
            << c.pattern << " " << c.name;
}

TEST_F(ScanRunTest, TwoPatternsForOneFileAddThenUpdate) {
    ASSERT_TRUE(WriteMp3(Path(QStringLiteral("one/x.mp3")), Mp3()));
    run.SetPatterns({QStringLiteral("*.mp3"), QStringLiteral("*.MP3"), QString()});
    run.Start(Path(QStringLiteral("one")), false);
    EXPECT_EQ(run.ScanFilesFound(), 2);
    EXPECT_EQ(run.ScanFilesAdded(), 1);
    EXPECT_EQ(run.ScanFilesUpdated(), 1);
    EXPECT_EQ(actions, (QStringList{"Added", "Updated"}));

    writer.SetDuplicateOption(scan::DuplicateOption::Skip);
    run.Start(Path(QStringLiteral("one")), false);
    EXPECT_EQ(run.ScanFilesFound(), 2);
    EXPECT_EQ(run.ScanFilesAdded() + run.ScanFilesUpdated(), 0);
    EXPECT_FALSE(run.ChangedRows());
    EXPECT_EQ(actions.size(), 2); // skipped files are not listed

    writer.SetDuplicateOption(scan::DuplicateOption::AddAgain);
    run.Start(Path(QStringLiteral("one")), false);
    EXPECT_EQ(Count(QStringLiteral("MediaFiles")), 3);
}

TEST_F(ScanRunTest, AddFilesWritesTheNamedFilesOnly) {
    for (const char* f : {"pick/1.mp3", "pick/2.mp3", "pick/3.mp3"})
        ASSERT_TRUE(WriteMp3(Path(QString::fromLatin1(f)), Mp3()));
    EXPECT_EQ(run.AddFiles(Path(QStringLiteral("pick")), {QStringLiteral("3.mp3"), QStringLiteral("1.mp3")}),
              scan::ScanRun::Result::Finished);
    EXPECT_EQ(done, (QStringList{"pick/3.mp3", "pick/1.mp3"}));
    EXPECT_EQ(run.ScanFilesFound(), 0);
    EXPECT_EQ(run.ScanFilesAdded(), 2);
    EXPECT_EQ(run.AddFiles(Path(QStringLiteral("pick")), {}), scan::ScanRun::Result::Finished);
    EXPECT_EQ(run.ScanFilesAdded(), 0);
    EXPECT_FALSE(run.ChangedRows());
}

TEST_F(ScanRunTest, CancelStopsAfterTheFileInHandAndASecondRunCannotStart) {
    run.SetGroupLimits(1, 0); // each file reported as soon as it is saved
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(WriteMp3(Path(QStringLiteral("many/%1.mp3").arg(i)), Mp3()));
    onFile = [this] {
        // A second start from inside a yield is refused and changes nothing.
        EXPECT_EQ(run.Start(Path(QStringLiteral("many")), true), scan::ScanRun::Result::AlreadyRunning);
        EXPECT_EQ(run.AddFiles(Path(QStringLiteral("many")), {QStringLiteral("9.mp3")}),
                  scan::ScanRun::Result::AlreadyRunning);
        if (done.size() == 3) run.Cancel();
    };
    EXPECT_EQ(run.Start(Path(QStringLiteral("many")), true), scan::ScanRun::Result::Cancelled);
    EXPECT_EQ(done.size(), 3);
    EXPECT_EQ(run.ScanFilesFound(), 3);
    EXPECT_EQ(run.ScanFilesAdded(), 3);
    EXPECT_FALSE(run.IsRunning());
    EXPECT_EQ(Count(QStringLiteral("MediaFiles")), 3);
    EXPECT_EQ(Count(QStringLiteral("Artist")), 1);

    // The next run starts afresh.
    onFile = nullptr;
    EXPECT_EQ(run.Start(Path(QStringLiteral("many")), true), scan::ScanRun::Result::Finished);
    EXPECT_EQ(run.ScanFilesFound(), 10);
    EXPECT_EQ(run.ScanFilesUpdated(), 3);
    EXPECT_EQ(run.ScanFilesAdded(), 7);
}

TEST_F(ScanRunTest, CancelWhileListingStopsBeforeAnyFile) {
    MakeTree();
    run.SetEvents({[this] { run.Cancel(); }, {}, {}, {}});
    EXPECT_EQ(run.Start(Path(QStringLiteral("root")), true), scan::ScanRun::Result::Cancelled);
    EXPECT_EQ(run.ScanFilesFound(), 0);
    EXPECT_EQ(Count(QStringLiteral("MediaFiles")), 0);
}

// Files are committed a group at a time and reported once their group is committed, in the
// order they were written; the last group is committed when the run ends.
TEST_F(ScanRunTest, FilesAreReportedWhenTheirGroupIsCommitted) {
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(WriteMp3(Path(QStringLiteral("g/%1.mp3").arg(i)), Mp3()));
    run.SetGroupLimits(4, 600000);
    QList<int> foundAtReport, addedAtReport;
    onFile = [&] {
        foundAtReport << run.ScanFilesFound();
        addedAtReport << run.ScanFilesAdded();
    };
    EXPECT_EQ(run.Start(Path(QStringLiteral("g")), false), scan::ScanRun::Result::Finished);
    EXPECT_EQ(foundAtReport, (QList<int>{4, 4, 4, 4, 8, 8, 8, 8, 10, 10}));
    EXPECT_EQ(addedAtReport, (QList<int>{4, 4, 4, 4, 8, 8, 8, 8, 10, 10}));
    QStringList expected;
    for (int i = 0; i < 10; ++i)
        expected << QStringLiteral("g/%1.mp3").arg(i);
    EXPECT_EQ(done, expected);
    EXPECT_EQ(Count(QStringLiteral("MediaFiles")), 10);
}

// Inside a group, a file the catalogue refuses rolls back alone: the files before and after it in
// the same group are saved, and its own lookup rows are gone with it.
TEST_F(ScanRunTest, ARefusedFileRollsBackAloneInsideItsGroup) {
    db_->Execute(QStringLiteral("CREATE UNIQUE INDEX OneRowPerFile ON MediaFiles (FriendlyFilePathID)"));
    auto tagged = [](const std::string& artist) {
        Mp3 m;
        m.v2 = {{"TPE1", artist}, {"TALB", artist + " Album"}};
        return m;
    };
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(
            WriteMp3(Path(QStringLiteral("r/%1 old.mp3").arg(i)), tagged("Kept " + std::to_string(i))));
    run.Start(Path(QStringLiteral("r")), false);
    ASSERT_EQ(Count(QStringLiteral("MediaFiles")), 3);

    // "Add it again.": the catalogued files are refused by the index, the new ones between
    // them are added.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(
            WriteMp3(Path(QStringLiteral("r/%1 old.mp3").arg(i)), tagged("Refused " + std::to_string(i))));
        ASSERT_TRUE(
            WriteMp3(Path(QStringLiteral("r/%1 new.mp3").arg(i)), tagged("New " + std::to_string(i))));
    }
    writer.SetDuplicateOption(scan::DuplicateOption::AddAgain);
    run.SetGroupLimits(100, 600000);
    actions.clear();
    reasons.clear();
    run.Start(Path(QStringLiteral("r")), false);
    // new, old, ...: the refused ones are reported with the catalogue's error.
    EXPECT_EQ(actions, (QStringList{"Added", "Not saved", "Added", "Not saved", "Added", "Not saved"}));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(reasons.value(i).startsWith(QLatin1String("3022 ")), i % 2 == 1)
            << reasons.value(i).toStdString();
    EXPECT_EQ(run.ScanFilesAdded(), 3);
    EXPECT_EQ(run.ScanFilesFailed(), 3);
    EXPECT_EQ(Count(QStringLiteral("MediaFiles")), 6);
    EXPECT_TRUE(Rows(QStringLiteral("SELECT * FROM Artist WHERE Artist LIKE 'Refused*'")).empty());
    EXPECT_TRUE(Rows(QStringLiteral("SELECT * FROM Album WHERE Album LIKE 'Refused*'")).empty());
    EXPECT_EQ(Rows(QStringLiteral("SELECT * FROM Artist WHERE Artist LIKE 'New*'")).size(), 3u);
}

// The lookup rows a refused file added go with it, also from the run's memory: a later file of
// the same group with the same artist and album adds them again and links to rows that exist.
TEST_F(ScanRunTest, ALaterFileOfTheGroupAddsTheRefusedFilesLookupRowsAgain) {
    db_->Execute(QStringLiteral("CREATE UNIQUE INDEX OneRowPerFile ON MediaFiles (FriendlyFilePathID)"));
    Mp3 m;
    m.v2 = {{"TPE1", "First"}};
    ASSERT_TRUE(WriteMp3(Path(QStringLiteral("s/a.mp3")), m));
    run.Start(Path(QStringLiteral("s")), false);
    m.v2 = {{"TPE1", "Twice"}, {"TALB", "Twice Album"}};
    ASSERT_TRUE(WriteMp3(Path(QStringLiteral("s/a.mp3")), m)); // refused: already catalogued
    ASSERT_TRUE(WriteMp3(Path(QStringLiteral("s/b.mp3")), m));
    writer.SetDuplicateOption(scan::DuplicateOption::AddAgain);
    run.SetGroupLimits(100, 600000);
    actions.clear();
    run.Start(Path(QStringLiteral("s")), false);
    EXPECT_EQ(actions, (QStringList{"Not saved", "Added"}));
    const auto linked = Rows(QStringLiteral(
        "SELECT Artist.Artist, Album.Album FROM (MediaFiles INNER JOIN Artist ON MediaFiles.ArtistID = "
        "Artist.ID) INNER JOIN Album ON MediaFiles.AlbumID = Album.ID WHERE MediaFiles.FileName = 'b.mp3'"));
    ASSERT_EQ(linked.size(), 1u);
    EXPECT_EQ(linked[0].at("Artist").toString(), QStringLiteral("Twice"));
    EXPECT_EQ(linked[0].at("Album").toString(), QStringLiteral("Twice Album"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT * FROM Artist WHERE Artist = 'Twice'")).size(), 1u);
}

// Names that are not UTF-8: "a\xfe.mp3" and "a\xff.mp3" would both become "a\uFFFD.mp3". Each is
// refused and reported, and so is a folder of such a name; no row stands for them.
TEST_F(ScanRunTest, NamesThatAreNotUtf8AreRefusedAndReported) {
    const QByteArray folder = QFile::encodeName(Path(QStringLiteral("names")));
    ASSERT_TRUE(WriteMp3(Path(QStringLiteral("names/good.mp3")), Mp3()));
    for (const QByteArray& name :
         {QByteArray("/a\xfe.mp3"), QByteArray("/a\xff.mp3"), QByteArray("/sub\xff")}) {
        const QByteArray path = folder + name;
        if (name.startsWith("/sub")) {
            ASSERT_EQ(::mkdir(path.constData(), 0755), 0);
            const int fd = ::open((path + "/inside.mp3").constData(), O_WRONLY | O_CREAT, 0644);
            ASSERT_GE(fd, 0);
            ::close(fd);
        } else {
            const int fd = ::open(path.constData(), O_WRONLY | O_CREAT, 0644);
            ASSERT_GE(fd, 0);
            ::close(fd);
        }
    }
    run.SetGroupLimits(100, 600000);
    run.Start(Path(QStringLiteral("names")), true);
    EXPECT_EQ(run.ScanFilesFound(), 3);
    EXPECT_EQ(run.ScanFilesAdded(), 1);
    EXPECT_EQ(run.ScanFilesRefused(), 3);
    EXPECT_EQ(actions.count(QStringLiteral("Refused (name not UTF-8)")), 3);
    EXPECT_TRUE(done.contains(QStringLiteral("names/sub\uFFFD/")));
    EXPECT_EQ(Count(QStringLiteral("MediaFiles")), 1);
    EXPECT_EQ(FileRow(Path(QStringLiteral("names/good.mp3"))).at("FileName").toString(),
              QStringLiteral("good.mp3"));
    EXPECT_TRUE(run.ChangedRows());
}

// A disk that refuses the writes of some groups' commits: every group committed is there whole,
// every group that failed is absent and its files are reported failed, and the groups after it
// do not link to lookup rows that went with a failed group.
class ScanRunFaults : public ScanRunTest {
protected:
    void SetUp() override {
        faultvfs::Install(); // before the catalogue is opened
        ScanRunTest::SetUp();
    }
    void TearDown() override {
        faultvfs::Disarm();
        ScanRunTest::TearDown();
    }
};

TEST_F(ScanRunFaults, CommittedGroupsArePresentAndFailedOnesAbsent) {
    // Files 0-9 have artists of their own; files 10-29 share five artists, which the first failing
    // group inserts (and learns) and loses.
    const int files = 30;
    for (int i = 0; i < files; ++i) {
        Mp3 m;
        const std::string artist = i < 10 ? "Own " + std::to_string(i) : "Shared " + std::to_string(i % 5);
        m.v2 = {{"TPE1", artist}, {"TALB", artist + " Album"}};
        ASSERT_TRUE(WriteMp3(Path(QStringLiteral("f/%1.mp3").arg(i, 2, 10, QLatin1Char('0'))), m));
    }
    for (const faultvfs::Fault fault :
         {faultvfs::Fault::Full, faultvfs::Fault::IoError, faultvfs::Fault::ShortWrite}) {
        SCOPED_TRACE(faultvfs::Name(fault));
        db_->Execute(QStringLiteral("DELETE * FROM MediaFiles"));
        for (const char* table :
             {"Artist", "Album", "ArtistFirstLetter", "Title", "Composer", "Year", "Format"})
            db_->Execute(QStringLiteral("DELETE * FROM [%1]").arg(QLatin1String(table)));
        done.clear();
        actions.clear();
        reasons.clear();
        run.SetGroupLimits(5, 600000);
        // Groups 3 and 4 (files 10 to 19) meet the fault when they commit.
        run.SetEvents({[&] {
                           if (run.ScanFilesFound() == 11) faultvfs::Arm(fault, "-wal");
                           if (run.ScanFilesFound() == 21) faultvfs::Disarm();
                       },
                       {},
                       {},
                       [&](const QString& file, scan::WriteAction action, bool, const QString& reason) {
                           done << file.mid(Path(QString()).size());
                           actions << scan::WriteActionText(action);
                           reasons << reason;
                       }});
        EXPECT_EQ(run.Start(Path(QStringLiteral("f")), false), scan::ScanRun::Result::Finished);
        faultvfs::Disarm();
        EXPECT_EQ(run.ScanFilesAdded(), 20);
        EXPECT_EQ(run.ScanFilesFailed(), 10);
        ASSERT_EQ(actions.size(), files);
        QSet<QString> reportedAdded;
        for (int i = 0; i < files; ++i) {
            const bool failed = i >= 10 && i < 20;
            EXPECT_EQ(actions[i], failed ? QStringLiteral("Not saved") : QStringLiteral("Added")) << i;
            // The group's commit gives its files their reason.
            EXPECT_EQ(reasons[i].isEmpty(), !failed) << i << reasons[i].toStdString();
            if (actions[i] == QLatin1String("Added")) reportedAdded.insert(Path(done[i]));
        }

        // What the catalogue holds once it is opened again.
        db_->Close();
        db_ = dao::DBEngine::OpenDatabase(CataloguePath());
        writer.SetDatabase(db_);
        QSet<QString> stored;
        for (const auto& row : Rows(QStringLiteral("SELECT FriendlyFilePathID FROM MediaFiles")))
            stored.insert(row.at("FriendlyFilePathID").toString());
        EXPECT_EQ(stored, reportedAdded);
        // Every row links to its own artist and album rows; no lookup row of a failed group is left.
        EXPECT_EQ(
            Rows(QStringLiteral("SELECT MediaFiles.ID FROM MediaFiles, Artist, Album WHERE "
                                "MediaFiles.ArtistID = Artist.ID AND MediaFiles.Artist = Artist.Artist AND "
                                "MediaFiles.AlbumID = Album.ID AND MediaFiles.Album = Album.Album"))
                .size(),
            20u);
        EXPECT_EQ(Count(QStringLiteral("Artist")), 15);
        EXPECT_EQ(
            Rows(QStringLiteral("SELECT * FROM MediaFiles WHERE Artist LIKE 'Shared*' AND FileName < '20'"))
                .size(),
            0u);
    }
    // The next scan adds what failed, by its key.
    run.SetEvents({});
    run.Start(Path(QStringLiteral("f")), false);
    EXPECT_EQ(run.ScanFilesAdded(), 10);
    EXPECT_EQ(run.ScanFilesUpdated(), 20);
    EXPECT_EQ(Count(QStringLiteral("MediaFiles")), files);
}

// A scan killed at any moment leaves a catalogue that opens, with every file
// reported finished and no lookup row of a file that was not finished. Each
// file has its own artist and album, so a file cut in half would leave rows
// that no track uses.
TEST_F(ScanRunTest, KillInTheMiddleLeavesEveryFinishedFile) {
    const int files = 300;
    for (int i = 0; i < files; ++i) {
        Mp3 m;
        const std::string n = std::to_string(i);
        m.v2 = {{"TIT2", "Title " + n}, {"TPE1", "Artist " + n}, {"TALB", "Album " + n}};
        ASSERT_TRUE(WriteMp3(Path(QStringLiteral("kill/%1.mp3").arg(i, 3, 10, QLatin1Char('0'))), m));
    }
    std::mt19937 random(12345);
    for (int round = 0; round < 8; ++round) {
        // A new catalogue each round: every file then inserts lookup rows of its own.
        db_->Close();
        db_.reset();
        dao::CloseAllConnections(CataloguePath());
        QFile::remove(CataloguePath());
        ASSERT_TRUE(QFile::copy(writertest::TemplateCatalogue(), CataloguePath()));

        QProcess probe;
        probe.setProgram(QStringLiteral(SCANWRITER_PROBE));
        probe.setArguments({CataloguePath(), Path(QStringLiteral("kill"))});
        probe.start();
        ASSERT_TRUE(probe.waitForStarted());
        QStringList finished;
        QByteArray pending;
        const int stopAt = 20 + static_cast<int>(random() % 200);
        while (finished.size() < stopAt && probe.state() == QProcess::Running) {
            probe.waitForReadyRead(2000);
            pending += probe.readAllStandardOutput();
            int nl;
            while ((nl = pending.indexOf('\n')) >= 0) {
                finished << QString::fromUtf8(pending.left(nl));
                pending.remove(0, nl + 1);
            }
        }
        // Somewhere inside one of the next files.
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 1500));
        ::kill(static_cast<pid_t>(probe.processId()), SIGKILL);
        probe.waitForFinished();
        ASSERT_GE(finished.size(), stopAt) << probe.readAllStandardError().toStdString();

        db_ = dao::DBEngine::OpenDatabase(CataloguePath());
        QSet<QString> stored;
        for (const auto& row : Rows(QStringLiteral("SELECT FriendlyFilePathID FROM MediaFiles")))
            stored.insert(row.at("FriendlyFilePathID").toString());
        for (const QString& f : finished)
            EXPECT_TRUE(stored.contains(f)) << f.toStdString();
        const int rows = Count(QStringLiteral("MediaFiles"));
        EXPECT_EQ(rows, stored.size());
        EXPECT_EQ(Count(QStringLiteral("Artist")), rows) << "round " << round;
        EXPECT_EQ(Count(QStringLiteral("Album")), rows) << "round " << round;
        // Every row is whole: its artist and album rows are there and belong together.
        EXPECT_EQ(Rows(QStringLiteral("SELECT MediaFiles.ID FROM MediaFiles, Artist, Album WHERE "
                                      "MediaFiles.ArtistID = Artist.ID AND MediaFiles.AlbumID = Album.ID AND "
                                      "Album.ArtistID = Artist.ID"))
                      .size(),
                  static_cast<size_t>(rows));
    }
    // A new scan on the last killed catalogue goes on from there.
    writer.SetDatabase(db_);
    EXPECT_EQ(run.Start(Path(QStringLiteral("kill")), true), scan::ScanRun::Result::Finished);
    EXPECT_EQ(run.ScanFilesAdded() + run.ScanFilesUpdated(), files);
    EXPECT_EQ(Count(QStringLiteral("MediaFiles")), files);
    EXPECT_EQ(Count(QStringLiteral("Artist")), files);
}

} // namespace

// Every row a scan writes, to the last text and ID: new files with shared, new, cut and refused
// lookup texts; then a rescan with "Update it." after one file changed its tags and the last row
// was deleted, and one file more (its ID is not the deleted one's).
TEST_F(ScanRunTest, AScanWritesExactlyTheseRows) {
    const auto tagged = [](std::vector<std::pair<std::string, std::string>> frames) {
        Mp3 m;
        m.v2 = std::move(frames);
        return m;
    };
    Mp3 v1Only;
    v1Only.v1 = true;
    v1Only.v1Title = "V1 Song";
    v1Only.v1Artist = "Solo";
    v1Only.v1Album = "Alone";
    v1Only.v1Year = "2001";
    const std::string longAlbum(300, 'x');
    ASSERT_TRUE(WriteMp3(Path(QStringLiteral("set/01 a.mp3")), tagged({{"TIT2", "Night Song"},
                                                                       {"TPE1", "Ångström"},
                                                                       {"TALB", "Blue"},
                                                                       {"TDRC", "1999"},
                                                                       {"TCON", "Jazz"},
                                                                       {"TRCK", "1"},
                                                                       {"TCOM", "Composer X"},
                                                                       {"COMM", "hello"}})));
    ASSERT_TRUE(WriteMp3(Path(QStringLiteral("set/02 b.mp3")), tagged({{"TIT2", "river"},
                                                                       {"TPE1", "ångström"},
                                                                       {"TALB", "BLUE"},
                                                                       {"TDRC", "1999"},
                                                                       {"TCON", "Rock"}})));
    ASSERT_TRUE(WriteMp3(Path(QStringLiteral("set/03 c.mp3")), v1Only));
    ASSERT_TRUE(WriteMp3(Path(QStringLiteral("set/04 d.mp3")), Mp3()));
    ASSERT_TRUE(WriteMp3(Path(QStringLiteral("set/05 e.mp3")),
                         tagged({{"TPE1", "Zoë"}, {"TALB", longAlbum}, {"TDRC", "20x1"}})));
    run.Start(Path(QStringLiteral("set")), false);
    ASSERT_EQ(run.ScanFilesAdded(), 5);

    db_->Execute(QStringLiteral("DELETE FROM MediaFiles WHERE FileName = '05 e.mp3'"));
    ASSERT_TRUE(
        WriteMp3(Path(QStringLiteral("set/02 b.mp3")),
                 tagged({{"TIT2", "River"}, {"TPE1", "New One"}, {"TALB", "Other"}, {"TCON", "Rock"}})));
    ASSERT_TRUE(WriteMp3(Path(QStringLiteral("set/06 f.mp3")), tagged({{"TIT2", "Last"}, {"TPE1", "Solo"}})));
    run.Start(Path(QStringLiteral("set")), false);
    ASSERT_EQ(run.ScanFilesUpdated(), 4);
    ASSERT_EQ(run.ScanFilesAdded(), 2); // 05 e.mp3 again, and 06 f.mp3

    QStringList dump;
    const char* const columns[] = {"ID",          "FileName",
                                   "Title",       "Artist",
                                   "Album",       "Year",
                                   "Genre",       "TrackNo",
                                   "Composer",    "TagComment",
                                   "Length",      "Bitrate",
                                   "Frequency",   "Format",
                                   "TitleID",     "ArtistID",
                                   "AlbumID",     "YearID",
                                   "GenreID",     "ComposerID",
                                   "FormatID",    "ArtistFirstLetterID",
                                   "HasMP3TagV1", "HasMP3TagV2"};
    for (const auto& row : Rows(QStringLiteral("SELECT * FROM MediaFiles ORDER BY ID"))) {
        QStringList cells;
        for (const char* c : columns) {
            const QVariant v = row.at(QLatin1String(c));
            cells << (v.isNull() ? QStringLiteral("<null>") : v.toString().left(12));
        }
        cells << (row.at(QStringLiteral("DateAdded")).isNull() ? QStringLiteral("-")
                                                               : QStringLiteral("added"));
        cells << (row.at(QStringLiteral("DateModified")).isNull() ? QStringLiteral("-")
                                                                  : QStringLiteral("modified"));
        dump << cells.join(QLatin1Char('|'));
    }
    for (const char* table :
         {"Title", "ArtistFirstLetter", "Album", "Artist", "Genre", "Format", "Year", "Composer"})
        for (const auto& row :
             Rows(QStringLiteral("SELECT * FROM [%1] ORDER BY ID").arg(QLatin1String(table)))) {
            QString line = QLatin1String(table) + QLatin1Char('|') + row.at(QStringLiteral("ID")).toString() +
                           QLatin1Char('|') + row.at(QLatin1String(table)).toString().left(12);
            if (QLatin1String(table) == QLatin1String("Album"))
                line += QLatin1Char('|') + row.at(QStringLiteral("ArtistID")).toString();
            dump << line;
        }
    const QStringList expected = {
        "1|01 a.mp3|Night Song|Ångström|Blue|1999|Jazz|1|Composer X|hello|0:01|128 kbit / s|44100 hz, jo|MP3|"
        "1|1|1|1|1|1|1|1|No|Yes|added|modified",
        "2|02 b.mp3|River|New One|Other||Rock||||0:01|128 kbit / s|44100 hz, "
        "jo|MP3|2|5|5|0|2|2|1|5|No|Yes|added|"
        "modified",
        "3|03 c.mp3|V1 Song|Solo|Alone|2001|||<null>||0:01|128 kbit / s|44100 hz, "
        "jo|MP3|3|2|2|2|0|2|1|2|"
        "Yes|No|added|modified",
        "4|04 d.mp3|04 d|Unknown|Unknown|||<null>|<null>||0:01|128 kbit / s|44100 hz, "
        "jo|MP3|4|3|3|0|0|2|1|3|No|"
        "No|added|modified",
        "6|05 e.mp3|05 e|Zoë|xxxxxxxxxxxx|20x1|||||0:01|128 kbit / s|44100 hz, jo|MP3|4|4|4|0|0|2|1|4|No|Yes|"
        "added|-",
        "7|06 f.mp3|Last|Solo|Unknown||||||0:01|128 kbit / s|44100 hz, jo|MP3|5|2|3|0|0|2|1|2|No|Yes|added|-",
        "Title|1|N",
        "Title|2|R",
        "Title|3|V",
        "Title|4|0",
        "Title|5|L",
        "ArtistFirstLetter|1|Å",
        "ArtistFirstLetter|2|S",
        "ArtistFirstLetter|3|U",
        "ArtistFirstLetter|4|Z",
        "ArtistFirstLetter|5|N",
        "Album|1|Blue|1",
        "Album|2|Alone|2",
        "Album|3|Unknown|3",
        "Album|4|xxxxxxxxxxxx|4",
        "Album|5|Other|5",
        "Artist|1|Ångström",
        "Artist|2|Solo",
        "Artist|3|Unknown",
        "Artist|4|Zoë",
        "Artist|5|New One",
        "Genre|1|Jazz",
        "Genre|2|Rock",
        "Format|1|MP3",
        "Year|1|1999",
        "Year|2|2001",
        "Composer|1|Composer X",
        "Composer|2|Unknown",
    };
    EXPECT_EQ(dump, expected) << dump.join(QLatin1Char('\n')).toStdString();
}
