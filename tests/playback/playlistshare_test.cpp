// The play-list files the user chooses (Load Playlist, Make Playlist, the play list's save as an
// .m3u, Export Selected Tracks) on a share of the test's own (sharemount) that answers and then
// stops answering: while it answers each is read or written; once it is silent, each is told as
// not answering, naming the file, while the window's loop turns in every slice, and nothing is put
// in its place when the share answers again.
#include "loopturns.h"
#include "playbackfixture.h"
#include "sharechild.h"
#include "volumeanswers.h"

#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTest>
#include <unistd.h>

namespace {

const char* const kInside = "CANTORRA_PLAYLISTSHARE_AT"; // the scratch folder, set in the child

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
}

} // namespace

TEST(PlaylistShare, AChosenFileOnAShareThatStopsAnsweringIsToldAndNeverHoldsTheWindow) {
    const QString at = qEnvironmentVariable(kInside);
    if (at.isEmpty()) {
        if (!QFile::exists(QStringLiteral("/dev/fuse"))) GTEST_SKIP() << "no /dev/fuse on this machine";
        const ShareScratch scratch;
        ASSERT_TRUE(scratch.Made() && QDir(scratch.root).mkpath(QStringLiteral("served/music")));
        QFile list(scratch.root + QStringLiteral("/served/music/list.m3u"));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly) && list.write("#EXTM3U\r\n/music/One.mp3\r\n") > 0);
        list.close();
        scratch.RunTest(kInside, QStringLiteral("PlaylistShare.") +
                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
        return;
    }
    playbackfixture::Fixture fx;
    const auto ids = playbackfixture::AddTracks(fx.Db(), {{"One", "A"}, {"Two", "B"}});
    PlaybackCommands& cmd = *fx.commands;
    playbackfixture::Host& host = *fx.host;
    const QString music = at + QStringLiteral("/share/music");
    const QString served = at + QStringLiteral("/served/music");
    const auto notAnswering = [](const QString& title, const QString& file, const char* rest) {
        return QStringLiteral("%1|The file \"%2\" does not answer. %3").arg(title, file, QLatin1String(rest));
    };
    const struct {
        const char* what;
        QString name;
        std::function<void()> act;
        QStringList answered; // what the user is told while the share answers
        QByteArray written;   // what is then in the file
        QString silent;       // what the user is told once it is silent
    } cases[] = {
        {"Load Playlist",
         QStringLiteral("list.m3u"),
         [&] { cmd.OpenPlaylist_general(); },
         {},
         "#EXTM3U\r\n/music/One.mp3\r\n",
         notAnswering(QStringLiteral("Load Playlist"), music + QStringLiteral("/list.m3u"),
                      "The play list is unchanged.")},
        {"Make Playlist",
         QStringLiteral("ticked.m3u"),
         [&] { cmd.make_playlist_Click(); },
         {},
         "#EXTM3U\r\n/music/One.mp3\r\n/music/Two.mp3\r\n",
         notAnswering(QString(), music + QStringLiteral("/ticked.m3u"), "It was not written.")},
        {"the play list saved as an .m3u",
         QStringLiteral("saved.m3u"),
         [&] { cmd.SavePlaylistAsM3u(); },
         {},
         "#EXTM3U\r\n/music/One.mp3\r\n",
         notAnswering(QString(), music + QStringLiteral("/saved.m3u"), "It was not written.")},
        {"Export Selected Tracks",
         QStringLiteral("ticked.txt"),
         [&] { cmd.export_playlist_Click(); },
         {QStringLiteral("|Data successfully exported.")},
         "One\tA\r\nTwo\tB\r\n",
         notAnswering(QString(), music + QStringLiteral("/ticked.txt"), "It was not written.")},
    };
    LoopTurns turns;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = music + QLatin1Char('/') + c.name;
        host.nextFile = file;
        fx.SetGrid(ids, {true, true});
        host.messages.clear();
        turns.Begin(std::string(c.what) + ", the share answering");
        c.act();
        EXPECT_EQ(host.messages, c.answered);
        EXPECT_EQ(bytesOf(served + QLatin1Char('/') + c.name), c.written);
        EXPECT_EQ(cmd.PlaylistIds(), QList<qint32>({ids[0]}));

        // The share stops answering (sharemount's SIGUSR1); a write would now hold one row.
        ASSERT_EQ(::kill(::getppid(), SIGUSR1), 0);
        fx.SetGrid(ids, {true, false});
        host.messages.clear();
        turns.Begin(std::string(c.what) + ", the share silent");
        c.act();
        EXPECT_EQ(host.messages, QStringList(c.silent));
        EXPECT_EQ(cmd.PlaylistIds(), QList<qint32>({ids[0]}));
        QTest::qWait(LoopTurns::kSliceMs);
        EXPECT_EQ(turns.StillSlices(), QString());

        // Once it answers again, the held asks end, and nothing took the file's place.
        ASSERT_EQ(::kill(::getppid(), SIGUSR2), 0);
        EXPECT_TRUE(QTest::qWaitFor([&] { return volume::AskPath(file).has_value(); }, 60000));
        EXPECT_EQ(bytesOf(served + QLatin1Char('/') + c.name), c.written);
        EXPECT_EQ(QDir(served).entryList({QStringLiteral("*~cantorra-tmp~*")}, QDir::Files | QDir::Hidden),
                  QStringList());
    }
}
