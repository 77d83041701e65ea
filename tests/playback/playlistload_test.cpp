// Loading play lists on the playback commands: .m3u lines decoded each on its
// own, hostile files read in the memory of what they name, the catalogue's
// list shown without reading every entry's texts, and a list that was never
// loaded never written over its file.
#include "dao/dao.h"
#include "filebytes.h"
#include "playback/playlistfiles.h"
#include "playback/playlistpositionlist.h"
#include "playback/playlistview.h"
#include "playbackfixture.h"
#include "textlines.h"

#include <functional>
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <sys/stat.h>

namespace {

using playbackfixture::TrackRow;

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// A figure of /proc/self/status, in kB.
qint64 statusKb(const char* key) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qsizetype(qstrlen(key))).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

class PlaylistLoad : public ::testing::Test {
protected:
    void SetUp() override { fx_ = std::make_unique<playbackfixture::Fixture>(); }
    PlaybackCommands& cmd() { return *fx_->commands; }
    // Loads the file as Load Playlist does and says how far the process's memory rose above what
    // it held before, at its peak (the high-water mark starts again at what the process holds).
    qint64 loadGrowthKb(const QString& file) {
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        EXPECT_TRUE(clear.open(QIODevice::WriteOnly) && clear.write("5") == 1);
        clear.close();
        const qint64 before = statusKb("VmRSS:");
        host().nextFile = file;
        cmd().OpenPlaylist_general();
        return statusKb("VmHWM:") - before;
    }
    PlaybackControls& ui() { return fx_->panel->controls; }
    playbackfixture::Host& host() { return *fx_->host; }
    QString path(const QString& name) const { return fx_->dir.filePath(name); }

    std::unique_ptr<playbackfixture::Fixture> fx_;
};

// A list written by hand often mixes the encodings: each line is read as UTF-8 when it is valid
// UTF-8 and as Windows-1252 otherwise, so every catalogued line is found.
TEST_F(PlaylistLoad, AnM3uOfUtf8LinesAndOneWindows1252LineFindsEveryTrack) {
    const auto ids =
        playbackfixture::AddTracks(fx_->Db(), {{"Café", "A"}, {"Ölung", "B"}, {"Ñandú", "C"}, {"Zoë", "D"}});
    const QString file = path(QStringLiteral("mixed.m3u"));
    writeBytes(file, "#EXTM3U\r\n/music/Caf\xC3\xA9.mp3\r\n/music/\xC3\x96lung.mp3\r\n"
                     "/music/\xC3\x91"
                     "and\xC3\xBA.mp3\r\n/music/Zo\xEB.mp3\r\n");
    host().nextFile = file;
    cmd().OpenPlaylist_general();
    EXPECT_EQ(cmd().PlaylistIds(), QList<qint32>({ids[0], ids[1], ids[2], ids[3]}));
    EXPECT_EQ(host().messages, QStringList());
    EXPECT_EQ(ui().ListView1->Model().Text(3, 0), QStringLiteral("Zoë"));
}

// Blank lines and lines longer than any path are never kept: a file of millions of them is read
// in little more memory than its entries, and the lines around them still count.
TEST_F(PlaylistLoad, AHostileM3uIsReadInTheMemoryOfTheLinesItKeeps) {
    const auto ids = playbackfixture::AddTracks(fx_->Db(), {{"One", "A"}, {"Two", "B"}});
    const QString file = path(QStringLiteral("hostile.m3u"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("/music/One.mp3\r\n");
        const QByteArray blanks(1 << 20, '\n');
        for (int i = 0; i < 24; ++i)
            f.write(blanks);
        const QByteArray megabyteLine = "/" + QByteArray(1 << 20, 'x') + "\r\n";
        for (int i = 0; i < 4; ++i)
            f.write(megabyteLine);
        f.write("/" + QByteArray(playlistfiles::kMaxLineBytes, 'p') + "\n"); // one byte too long
        f.write("/" + QByteArray(playlistfiles::kMaxLineBytes - 1, 'q') + "\n");
        f.write("/music/Two.mp3");
    }
    const qint64 grown = loadGrowthKb(file);
    EXPECT_LT(grown, 8 * 1024) << grown << " kB more at the peak";
    EXPECT_EQ(cmd().PlaylistIds(), QList<qint32>({ids[0], ids[1]}));
    // The longest line a path can be is looked up like any other; the longer ones name nothing.
    EXPECT_EQ(host().messages, QStringList({"Load Playlist|1 of 3 lines of\r" + file +
                                            "\rwere not found in this catalogue."}));
}

// Lines as long as a path can be, that name no catalogued track, are looked up as they are read
// and let go of: the load of a large file holds a bounded part of it at a time, whatever its size,
// and the tracks named before, among and after them are found in their order.
TEST_F(PlaylistLoad, ALargeM3uOfPathLinesIsLookedUpAsItIsRead) {
    const auto ids = playbackfixture::AddTracks(fx_->Db(), {{"One", "A"}, {"Two", "B"}, {"Three", "C"}});
    const QString file = path(QStringLiteral("large.m3u"));
    const int longLines = 12 * 1024; // 48 MB
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#EXTM3U\r\n/music/Two.mp3\r\n");
        const QByteArray folder = "/music/" + QByteArray(playlistfiles::kMaxLineBytes - 40, 'n') + "/";
        for (int i = 0; i < longLines; ++i) {
            f.write(folder + QByteArray::number(i) + ".mp3\r\n");
            if (i == longLines / 2) f.write("/music/One.mp3\r\n");
        }
        f.write("/music/Three.mp3\r\n/music/Two.mp3\r\n");
    }
    const qint64 grown = loadGrowthKb(file);
    EXPECT_LT(grown, 24 * 1024) << grown << " kB more at the peak, for a file of "
                                << QFileInfo(file).size() / 1024 << " kB";
    EXPECT_EQ(cmd().PlaylistIds(), QList<qint32>({ids[1], ids[0], ids[2], ids[1]}));
    EXPECT_EQ(ui().ListView1->Model().Text(2, 0), QStringLiteral("Three"));
    EXPECT_EQ(
        host().messages,
        QStringList({QStringLiteral("Load Playlist|%1 of %2 lines of\r").arg(longLines).arg(longLines + 4) +
                     file + "\rwere not found in this catalogue."}));
}

// The catalogue's list keeps only its entries' IDs at the load; the texts of any row are read
// when shown, and every command works on the whole list as before.
TEST_F(PlaylistLoad, TheCataloguesListShowsTheTextsOfAnyRowAndItsCommandsCoverEveryEntry) {
    std::vector<TrackRow> rows;
    for (int i = 0; i < 1500; ++i)
        rows.push_back({QStringLiteral("Title %1").arg(i), QStringLiteral("Artist %1").arg(i)});
    const auto ids = playbackfixture::AddTracks(fx_->Db(), rows);
    fx_->Db().Execute(QStringLiteral("DELETE * FROM [MediaFiles] WHERE [ID]=") + QString::number(ids[700]));
    // Backwards, with the deleted track and a track listed twice.
    QStringList lines;
    for (int i = 1499; i >= 0; --i)
        lines << QStringLiteral(" %1 ").arg(ids[size_t(i)]);
    lines << QString::number(ids[3]);
    fx_->LoadDat(lines);
    PlaylistModel& shown = ui().ListView1->Model();
    ASSERT_EQ(shown.Count(), 1500);
    EXPECT_EQ(ui().List1->count(), 1500);
    EXPECT_EQ(cmd().ScrollItemCount(), 1500);
    const struct {
        int row;
        int track;
    } cases[] = {{0, 1499}, {1, 1498}, {798, 701}, {799, 699}, {1498, 0}, {1499, 3}, {600, 899}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(shown.Id(c.row), ids[size_t(c.track)]);
        EXPECT_EQ(shown.Text(c.row, 0), QStringLiteral("Title %1").arg(c.track));
        EXPECT_EQ(shown.Text(c.row, 1), QStringLiteral("Artist %1").arg(c.track));
        EXPECT_EQ(shown.Text(c.row, 2), QStringLiteral("3:00"));
        EXPECT_EQ(ui().List1->LineText(c.row), QStringLiteral("Title %1 - Artist %1").arg(c.track));
    }
    // Removing a far entry and adding one; the save writes every ID in order.
    ui().ListView1->setCurrentRow(1200);
    cmd().ListView1_Click();
    cmd().deletetrack_Click();
    fx_->SetGrid({ids[700 + 1]});
    host().selectedRow = 1;
    cmd().addtoplaylist_menu_Click();
    EXPECT_EQ(cmd().AddedPlaylistIndex(), 799);
    EXPECT_EQ(shown.Text(1200, 0), QStringLiteral("Title 297"));
    cmd().SavePlaylist();
    QStringList expected;
    for (int i = 1499; i >= 0; --i)
        if (i != 700 && i != 298) expected << QStringLiteral(" %1 ").arg(ids[size_t(i)]);
    expected << QStringLiteral(" %1 ").arg(ids[3]);
    EXPECT_EQ(FileBytes(fx_->DatFile()),
              (expected.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
}

// An .m3u that names one catalogued file millions of times makes the list no longer than a play
// list holds; the user hears how many lines were left out. Both views hold that many entries.
TEST_F(PlaylistLoad, AnM3uRepeatingOneFileFillsTheListToItsRoomAndSaysWhatWasLeftOut) {
    const auto ids = playbackfixture::AddTracks(fx_->Db(), {{"One", "A"}, {"Two", "B"}});
    const int room = PlaylistModel::kMaxEntries;
    const int past = 3 * 16384 + 7; // more than one batch of look-ups past the room
    const QString file = path(QStringLiteral("repeated.m3u"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#EXTM3U\n/music/Two.mp3\n/music/Nowhere.mp3\n");
        const QByteArray line = "/music/One.mp3\n";
        QByteArray block;
        for (int i = 0; i < 4096; ++i)
            block += line;
        int written = 0;
        for (; written + 4096 <= room - 1 + past; written += 4096)
            ASSERT_EQ(f.write(block), block.size());
        for (; written < room - 1 + past; ++written)
            f.write(line);
    }
    host().nextFile = file;
    cmd().OpenPlaylist_general();
    EXPECT_EQ(ui().ListView1->count(), room);
    EXPECT_EQ(ui().List1->count(), room);
    const PlaylistModel& shown = ui().ListView1->Model();
    EXPECT_EQ(shown.Id(0), ids[1]);
    EXPECT_EQ(shown.Id(1), ids[0]);
    EXPECT_EQ(shown.Id(room - 1), ids[0]);
    EXPECT_EQ(shown.Text(room - 1, 0), QStringLiteral("One"));
    EXPECT_EQ(ui().List1->LineText(room - 1), QStringLiteral("One - A"));
    const QString total = QString::number(1 + 1 + room - 1 + past);
    EXPECT_EQ(host().messages,
              QStringList({"Load Playlist|1 of " + total + " lines of\r" + file +
                           "\rwere not found in this catalogue.\r\r" + QString::number(past) + " lines of\r" +
                           file + "\rafter the first " + QString::number(room) +
                           " entries were left out: a play list holds at most " + QString::number(room) +
                           " entries."}));
}

// The catalogue's own list file is held to the same room, and a full list takes no more entries
// from Add to PlayList.
TEST_F(PlaylistLoad, TheCataloguesListIsHeldToTheRoomAndAFullListRefusesAnAdd) {
    const auto ids = playbackfixture::AddTracks(fx_->Db(), {{"One", "A"}, {"Two", "B"}});
    const int room = PlaylistModel::kMaxEntries;
    {
        QFile f(fx_->DatFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const QByteArray line = QByteArray::number(ids[0]) + "\r\n";
        for (int i = 0; i < room + 10; ++i)
            f.write(line);
    }
    cmd().OpenPlaylist();
    EXPECT_EQ(ui().ListView1->count(), room);
    EXPECT_EQ(ui().List1->count(), room);
    EXPECT_EQ(host().messages,
              QStringList({"Load Playlist|10 lines of\r" + fx_->DatFile() + "\rafter the first " +
                           QString::number(room) + " entries were left out: a play list holds at most " +
                           QString::number(room) + " entries."}));
    host().messages.clear();
    fx_->SetGrid({ids[1]});
    host().selectedRow = 1;
    cmd().addtoplaylist_menu_Click();
    EXPECT_EQ(ui().ListView1->count(), room);
    EXPECT_EQ(cmd().AddedPlaylistIndex(), -1);
    EXPECT_EQ(host().messages, QStringList({"Add to PlayList|The play list is full: it holds at most " +
                                            QString::number(room) + " entries."}));
}

// A full list (a million entries) changed and then written as another catalogue opens, or as the
// program ends: the window's loop turns while the write is under way, before the list's file is
// the new one, and the list then read back holds the change.
TEST_F(PlaylistLoad, TheWaitForAWriteOfAFullListTurnsTheLoop) {
    const auto ids = playbackfixture::AddTracks(fx_->Db(), {{"One", "A"}});
    const int room = PlaylistModel::kMaxEntries;
    const QString dat = fx_->DatFile();
    const auto inode = [&dat] {
        struct stat st;
        return ::stat(QFile::encodeName(dat).constData(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    const struct {
        const char* what;
        std::function<void()> write;
    } cases[] = {
        {"a catalogue opened: the change due is written first", [&] { cmd().OpenPlaylist(); }},
        {"the list saved at the exit", [&] { cmd().SavePlaylist(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            QFile f(dat);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            const QByteArray lines = QByteArray::number(ids[0]).append("\r\n").repeated(room);
            ASSERT_EQ(f.write(lines), lines.size());
        }
        cmd().OpenPlaylist();
        ASSERT_EQ(ui().ListView1->count(), room);
        // A change: the list is due to be written.
        ui().ListView1->setCurrentRow(0);
        cmd().ListView1_Click();
        cmd().deletetrack_Click();
        ASSERT_EQ(ui().ListView1->count(), room - 1);
        // The loop's turns while the old file stands: a timer that ticks at every turn.
        const ino_t before = inode();
        int turnsWhileWriting = 0;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            if (inode() == before) ++turnsWhileWriting;
        });
        tick.start(0);
        c.write();
        tick.stop();
        EXPECT_NE(inode(), before);
        EXPECT_GT(turnsWhileWriting, 0);
        cmd().OpenPlaylist();
        EXPECT_EQ(ui().ListView1->count(), room - 1);
        EXPECT_EQ(host().messages, QStringList());
    }
}

// A list that was not loaded, because the catalogue did not open or its list file could not be
// read, is never saved over that file.
TEST_F(PlaylistLoad, AListThatWasNotLoadedLeavesItsFileAsItWas) {
    const auto ids = playbackfixture::AddTracks(fx_->Db(), {{"One", "A"}});
    const QByteArray listed = QStringLiteral(" %1 \r\n").arg(ids[0]).toLatin1();
    const QString garbage = path(QStringLiteral("garbage.mmf"));
    writeBytes(garbage, QByteArray(4096, 'g'));
    const struct {
        const char* name;
        bool catalogueOpens;
        bool listIsFolder;
    } cases[] = {{"the catalogue does not open", false, false}, {"the list file cannot be read", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString catalogue = c.catalogueOpens ? fx_->catalogue : garbage;
        const QString list = playlistfiles::PlaylistFileFor(catalogue);
        QFile::remove(list);
        QDir(list).removeRecursively();
        if (c.listIsFolder)
            ASSERT_TRUE(QDir().mkpath(list));
        else
            writeBytes(list, listed);
        host().SetCatalogueFile(catalogue);
        cmd().OpenPlaylist();
        EXPECT_EQ(ui().ListView1->count(), 0);
        cmd().SavePlaylist();
        if (c.listIsFolder)
            EXPECT_TRUE(QFileInfo(list).isDir());
        else
            EXPECT_EQ(FileBytes(list), listed);
    }
    // Once the catalogue opens, its list loads and saves again.
    QDir(fx_->DatFile()).removeRecursively();
    writeBytes(fx_->DatFile(), listed + listed);
    host().SetCatalogueFile(fx_->catalogue);
    cmd().OpenPlaylist();
    cmd().SavePlaylist();
    EXPECT_EQ(FileBytes(fx_->DatFile()), listed + listed);
}

} // namespace
