// playstart_bench: what a play's start costs the window when its file is asked of the mount that
// answers for it (the bounded ask, on a thread), against the same start with the file looked at
// directly (playstart_direct), on a local folder: a share that answers.
//
// Each child process starts from fresh (the ask's first thread included) and plays a two-second
// tone through the Play button's command (PlaybackCommands on the play panel's controls, as the
// main window makes them), then as many again, the same file each time, stopping between. A start's
// figure is the window's pause: the longest stretch in which its event loop did not turn, from the
// command until the file has started, its later steps included where the file was still loading
// when the command returned (the start's waits that let the loop turn are not the window's). The
// first start of each child and the later ones are taken apart; the children of the two programs
// alternate.
//
//   playstart_bench [--new-plugin-list] [children] [starts]   (default 10 children of each, 20 starts
//                                         each; with --new-plugin-list each child's GStreamer makes
//                                         its plugin list anew, as at a first start)
//   playstart_bench --child STARTS        (the same for playstart_direct)
// Needs ffmpeg; GStreamer plays into a sink of its own where no sound server runs.

#include "benchplaybackhost.h"
#include "benchwatch.h"
#include "dao/dao.h"
#include "mcibackend.h"
#include "playbackcommands.h"
#include "playbackpanel.h"
#include "schema.h"

#include <algorithm>
#include <cstdio>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <vector>

namespace {

#ifdef PLAYSTART_DIRECT_EXE
double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
#endif

int child(int starts) {
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/playstart-XXXXXX"));
    const QString tone = dir.filePath(QStringLiteral("tone.mp3"));
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), {"-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                            "sine=frequency=440:duration=2", "-ac", "1", tone});
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0) return 5;
    const QString catalogue = dir.filePath(QStringLiteral("bench.mmf"));
    catalogue::CreateCatalogue(catalogue);
    qint32 id = 0;
    {
        auto db = dao::DBEngine::OpenDatabase(catalogue);
        db->Execute(
            QStringLiteral("INSERT INTO MediaFiles (Title, Artist, Format, FilePath, FileName) VALUES "
                           "('Tone', 'Bench', 'MP3', '%1', 'tone.mp3')")
                .arg(dir.path()));
        id = db->OpenRecordset(QStringLiteral("SELECT MAX(ID) AS Last FROM MediaFiles"))
                 ->Value(QStringLiteral("Last"))
                 .toInt();
        db->Close();
    }
    mci::SetBackend(nullptr);
    BenchPlaybackHost host(catalogue);
    QWidget window;
    playbackfixture::Panel panel(&window);
    PlaybackCommands commands(host, panel.controls, nullptr);
    window.show();
    for (int i = 0; i < starts; ++i) {
        commands.setCurrentTrackID(id);
        PauseWatch pauses;
        pauses.start();
        commands.TavButton2_Click(2);
        // A file still loading when the command returned starts once it has loaded: the start
        // runs until then, its later steps included.
        if (!QTest::qWaitFor([&] { return !host.status.startsWith(QLatin1String("loading")); }, 120000)) {
            std::fprintf(stderr, "playstart_bench: the file never loaded\n");
            return 6;
        }
        const double ms = pauses.longestSoFar();
        pauses.stop();
        if (!panel.controls.Timer1->isActive()) {
            std::fprintf(stderr, "playstart_bench: the file did not play: %s\n", qPrintable(host.said));
            return 6;
        }
        std::printf("%.3f ", ms);
        commands.TavButton2_Click(3);
    }
    host.close();
    return 0;
}

#ifdef PLAYSTART_DIRECT_EXE
// The starts of one child of `program`, in milliseconds; empty when it failed. With `pluginList`
// GStreamer makes that plugin list anew in the child (its first start reads every plugin).
std::vector<double> starts(const QString& program, int count, const QString& pluginList = QString()) {
    QProcess p;
    if (!pluginList.isEmpty()) {
        QFile::remove(pluginList);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("GST_REGISTRY"), pluginList);
        p.setProcessEnvironment(env);
    }
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(program, {QStringLiteral("--child"), QString::number(count)});
    if (!p.waitForFinished(300000) || p.exitCode() != 0) return {};
    std::vector<double> out;
    for (const QString& word :
         QString::fromLatin1(p.readAllStandardOutput()).simplified().split(QLatin1Char(' ')))
        out.push_back(word.toDouble());
    return out;
}
#endif

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() > 2 && args[1] == QLatin1String("--child")) return child(args[2].toInt());
#ifdef PLAYSTART_DIRECT_EXE
    QStringList numbers = args.mid(1);
    const bool newPluginList = numbers.removeAll(QStringLiteral("--new-plugin-list")) > 0;
    const int children = numbers.size() > 0 ? numbers[0].toInt() : 10;
    const int each = numbers.size() > 1 ? numbers[1].toInt() : 20;
    QTemporaryDir lists;
    std::vector<double> firstAsk, firstDirect, laterAsk, laterDirect;
    for (int i = 0; i < children; ++i) {
        for (const bool ask : {true, false}) {
            const std::vector<double> got =
                starts(ask ? app.applicationFilePath() : QStringLiteral(PLAYSTART_DIRECT_EXE), each,
                       newPluginList ? lists.filePath(QStringLiteral("plugins.bin")) : QString());
            if (got.empty()) return 1;
            (ask ? firstAsk : firstDirect).push_back(got.front());
            auto& later = ask ? laterAsk : laterDirect;
            later.insert(later.end(), got.begin() + 1, got.end());
        }
    }
    const auto line = [](const char* what, const std::vector<double>& ask,
                         const std::vector<double>& direct) {
        const double a = median(ask), d = median(direct);
        std::printf("%-22s longest pause of the window: asked %8.3f ms   direct %8.3f ms   ratio %.3f   "
                    "(%zu starts each)\n",
                    what, a, d,
                    d > 0 ? a / d : 0.0, ask.size());
    };
    line("play start, first", firstAsk, firstDirect);
    line("play start, later", laterAsk, laterDirect);
    return 0;
#else
    std::fprintf(stderr, "playstart_direct is run by playstart_bench\n");
    return 2;
#endif
}
