// The scan run: walk order, patterns, what is never handed over, counters,
// re-entry, cancel, and a kill in the middle of a scan.
#include "scanrun.h"
#include "writerfixture.h"

#include <chrono>
#include <csignal>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <random>
#include <thread>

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
        events.FileDone = [this](const QString& file, scan::WriteAction action) {
            done << file.mid(Path(QString()).size());
            actions << scan::WriteActionText(action);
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
    QStringList shown, done, actions;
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
