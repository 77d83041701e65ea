// seek_bench: what a click on the position bar costs in silence and in the window's pause, and what
// a busy window costs a CD track in silence, against baselines measured in the same run.
//
// Each measure runs in a child process of its own (Qt takes its media back end once per run), with
// a PulseAudio server of its own whose null sink is recorded (parec): a silence is counted in the
// recording's missing samples, not by a clock.
//   - seek: a tone whose pitch rises every five seconds, as MP3, Ogg and FLAC; each plays through the
//     playback commands (the Play button) and the bar is clicked (a mouse press posted to it, as the
//     user's click arrives) 100 times in all, back and forth over the file. For each click: the
//     silence in the sink from the click until the asked place's pitch sounds, and the window's
//     pause (from the click until its event loop runs the next event). The default back end
//     (GStreamer) against Qt's ffmpeg back end, the baseline, alternating.
//   - busy: a CD track (a CUE/BIN image of the same rising tone) playing while the window's thread
//     is kept busy for 1.5 s, as a long step of New Database keeps it, against a file track doing
//     the same; then as many clicks on the bar in each as above, the silence until the asked
//     place's pitch sounds and the length of recording until it does.
//   - next: two files of a steady pitch each in the play list; the panel's Next button is clicked
//     (a press and a release posted to it) a fifth as many times as the bar: for each click, the
//     recording from the click until the next entry's pitch sounds, and the window's pause. The
//     default back end against Qt's ffmpeg back end, the baseline.
// Median and worst of each; the ratio to its baseline where that is not zero.
//
//   seek_bench [seeks]              (default 100)
//   seek_bench --child seek BACKEND SEEKS | --child busy cd|file SEEKS | --child next BACKEND CLICKS
// Needs pulseaudio, pactl, parec and ffmpeg.

#include "audiocdregistration.h"
#include "benchchild.h"
#include "benchplaybackhost.h"
#include "cdaudiodevice.h"
#include "cdaudiosink.h"
#include "cueimage.h"
#include "dao/dao.h"
#include "mcibackend.h"
#include "mcicdaudio.h"
#include "playbackcommands.h"
#include "playbackpanel.h"
#include "playlistfiles.h"
#include "schema.h"
#include "sinkrecording.h"
#include "slider/dmslider.h"
#include "soundoutput.h"
#include "textlines.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QMouseEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <vector>

namespace {

// A host whose discs and sound output are the machine's own.
class BenchHost : public BenchPlaybackHost {
public:
    using BenchPlaybackHost::BenchPlaybackHost;
    QString DriveSerialNumber(const QString& drive) override { return AudioCdSerialInDrive(drive); }
    bool SoundOutputMissing() const override { return mci::SoundOutputMissing(); }
};

bool run(const QString& program, const QStringList& args) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(program, args);
    return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// A tone of `seconds` whose pitch rises by 40 Hz every five seconds from 220 Hz.
bool risingTone(const QString& path, int seconds) {
    return run(QStringLiteral("ffmpeg"),
               {"-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                QStringLiteral("aevalsrc='0.5*sin(2*PI*(220+40*floor(t/5))*t)':s=44100:d=%1").arg(seconds),
                "-ac", "1", path});
}

// A tone of `seconds` at `hz`.
bool steadyTone(const QString& path, int seconds, int hz) {
    return run(QStringLiteral("ffmpeg"),
               {"-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                QStringLiteral("sine=frequency=%1:sample_rate=44100:duration=%2").arg(hz).arg(seconds), "-ac", "1",
                path});
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
double worst(const std::vector<double>& v) {
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

// The play panel's controls on one shown window, the position bar as wide as the main window's.
struct Panel {
    QWidget window;
    playbackfixture::Panel made{&window};
    PlaybackControls& c = made.controls;
    Panel() {
        window.resize(600, 120);
        c.Picture1->setGeometry(0, 0, 600, 100);
    }
};

qint32 addTrack(dao::Database& db, const QString& folder, const QString& file, const QString& format,
                const QString& serial) {
    db.Execute(
        QStringLiteral("INSERT INTO MediaFiles (Title, Artist, Album, Length, Format, FilePath, FileName, "
                       "FriendlyFilePathID, AudioCDSerial, TrackNo) VALUES ('%1', 'Bench', 'Bench', "
                       "'0:40', '%2', '%3', '%4', '%5', %6, '1')")
            .arg(file, format, folder, file, folder + QLatin1Char('/') + file,
                 serial.isEmpty() ? QStringLiteral("NULL") : QLatin1Char('\'') + serial + QLatin1Char('\'')));
    auto rs = db.OpenRecordset(QStringLiteral("SELECT MAX(ID) AS Last FROM MediaFiles"));
    return rs->Value(QStringLiteral("Last")).toInt();
}

struct Child {
    NullSinkSound sound;
    SinkRecording heard;
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/seek-XXXXXX")};
    std::unique_ptr<BenchHost> host;
    std::unique_ptr<Panel> panel;
    std::unique_ptr<PlaybackCommands> commands;
    std::shared_ptr<dao::Database> db;

    bool start() {
        if (!StartHearing(sound, heard, "seek_bench: ")) return false;
        mci::SetCdAudioHandler(volume::CdAudioSendString);
        volume::SetCdAudioOutput(mci::MakeCdAudioSink);
        const QString catalogue = dir.filePath(QStringLiteral("bench.mmf"));
        catalogue::CreateCatalogue(catalogue);
        db = dao::DBEngine::OpenDatabase(catalogue);
        host = std::make_unique<BenchHost>(catalogue);
        panel = std::make_unique<Panel>();
        commands = std::make_unique<PlaybackCommands>(*host, panel->c, nullptr);
        QObject::connect(panel->c.Timer1, &QTimer::timeout, commands.get(),
                         [this] { commands->Timer1_Timer(); });
        panel->window.show();
        return true;
    }
    // Plays the track through the Play button's command; false when nothing sounds.
    bool play(qint32 id) {
        commands->setCurrentTrackID(id);
        commands->TavButton2_Click(2);
        return QTest::qWaitFor([&] { return sounding(0); }, 60000);
    }
    // The last tenth of a second recorded sounds (at `pitch`, when one is given).
    bool sounding(int pitch) const {
        const std::vector<qint16> s = heard.Samples();
        constexpr size_t kTenth = SinkRecording::kRate / 10;
        if (s.size() < kTenth) return false;
        const double p = sinkmeasure::Pitch(s, s.size() - kTenth, kTenth);
        return pitch > 0 ? std::abs(p - pitch) < 12 : p > 100;
    }
    // Seconds of recording from `from` until a tenth of a second first sounds at `pitch`.
    static double until(const std::vector<qint16>& s, size_t from, int pitch) {
        constexpr size_t kTenth = SinkRecording::kRate / 10, kStep = SinkRecording::kRate / 100;
        for (size_t at = from; at + kTenth <= s.size(); at += kStep)
            if (std::abs(sinkmeasure::Pitch(s, at, kTenth) - pitch) < 12) return double(at - from) / SinkRecording::kRate;
        return double(s.size() - from) / SinkRecording::kRate;
    }
    static double silence(const std::vector<qint16>& s, size_t from) {
        long missing = 0;
        for (int stretch : sinkmeasure::SilentStretches(s, from, s.size(), 44))
            missing += stretch;
        return double(missing) / SinkRecording::kRate;
    }
};

int childSeek(int seeks) {
    Child ch;
    if (!ch.start()) return 4;
    std::vector<qint32> ids;
    for (const char* name : {"rise.mp3", "rise.ogg", "rise.flac"}) {
        if (!risingTone(ch.dir.filePath(QLatin1String(name)), 40)) return 5;
        ids.push_back(addTrack(*ch.db, ch.dir.path(), QLatin1String(name), QStringLiteral("MP3"), QString()));
    }
    std::vector<double> silences, pauses;
    int stuck = 0;
    QLabel* bar = ch.panel->c.Image8;
    for (size_t f = 0; f < ids.size(); ++f) {
        if (!ch.play(ids[f])) {
            std::fprintf(stderr, "seek_bench: the file did not sound: %s\n", qPrintable(ch.host->said));
            return 5;
        }
        const double length = ch.panel->c.RozadSlider1->MaxValue();
        const int share = seeks / int(ids.size()) + (f == 0 ? seeks % int(ids.size()) : 0);
        for (int i = 0; i < share; ++i) {
            const int stretch = (i * 3 + int(f)) % 7;
            const int x = qRound((stretch * 5000 + 1500) / length * (bar->width() - 1));
            const size_t from = ch.heard.Samples().size();
            // The click arrives as the user's does; the pause runs until the loop's next event.
            QElapsedTimer clock;
            clock.start();
            QCoreApplication::postEvent(bar, new QMouseEvent(QEvent::MouseButtonPress, QPointF(x, 5),
                                                             bar->mapToGlobal(QPointF(x, 5)), Qt::LeftButton,
                                                             Qt::LeftButton, Qt::NoModifier));
            qint64 pause = -1;
            QTimer::singleShot(0, bar, [&] { pause = clock.elapsed(); });
            const bool heard =
                QTest::qWaitFor([&] { return pause >= 0 && ch.sounding(220 + 40 * stretch); }, 20000);
            if (!heard) ++stuck;
            pauses.push_back(pause / 1000.0);
            silences.push_back(heard ? Child::silence(ch.heard.Samples(), from) : 20.0);
            // A little of the new place before the next click.
            QTest::qWait(300);
        }
    }
    ch.commands->stop_menu_Click();
    std::printf("%.3f %.3f %.3f %.3f %d %zu\n", median(silences), worst(silences), median(pauses),
                worst(pauses), stuck, silences.size());
    std::fflush(stdout);
    ch.host->close();
    return 0;
}

int childNext(int clicks) {
    Child ch;
    if (!ch.start()) return 4;
    // Two files of a pitch each, so that a recording tells which one sounds.
    const int pitches[] = {330, 550};
    std::map<qint32, int> pitchOf;
    QStringList entries;
    for (int i = 0; i < 2; ++i) {
        const QString name = QStringLiteral("tone%1.ogg").arg(i);
        if (!steadyTone(ch.dir.filePath(name), 60, pitches[i])) return 5;
        const qint32 id = addTrack(*ch.db, ch.dir.path(), name, QStringLiteral("OGG"), QString());
        pitchOf[id] = pitches[i];
        entries << QString::number(id);
    }
    if (!WriteTextLines(playlistfiles::PlaylistFileFor(ch.host->CatalogueFile()), entries)) return 5;
    ch.commands->OpenPlaylist();
    if (!ch.play(entries.first().toInt())) {
        std::fprintf(stderr, "seek_bench: the file did not sound: %s\n", qPrintable(ch.host->said));
        return 5;
    }
    QLabel* next = ch.panel->c.cbutton[4];
    const QPointF at(next->width() / 2.0, next->height() / 2.0);
    std::vector<double> waits, pauses;
    int stuck = 0;
    for (int i = 0; i < clicks; ++i) {
        QTest::qWait(500);
        const size_t from = ch.heard.Samples().size();
        const qint32 was = ch.commands->CurrentTrackID();
        QElapsedTimer clock;
        clock.start();
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
            QCoreApplication::postEvent(next, new QMouseEvent(type, at, next->mapToGlobal(at), Qt::LeftButton,
                                                              type == QEvent::MouseButtonPress ? Qt::LeftButton
                                                                                               : Qt::NoButton,
                                                              Qt::NoModifier));
        qint64 pause = -1;
        QTimer::singleShot(0, next, [&] { pause = clock.elapsed(); });
        if (!QTest::qWaitFor([&] { return pause >= 0; }, 20000)) return 6;
        if (ch.commands->CurrentTrackID() == was) {
            std::fprintf(stderr, "seek_bench: the click on Next did not move to the next entry\n");
            return 7;
        }
        const int pitch = pitchOf[ch.commands->CurrentTrackID()];
        const bool heard = QTest::qWaitFor([&] { return ch.sounding(pitch); }, 20000);
        if (!heard) ++stuck;
        pauses.push_back(pause / 1000.0);
        waits.push_back(heard ? Child::until(ch.heard.Samples(), from, pitch) : 20.0);
    }
    ch.commands->stop_menu_Click();
    std::printf("%.3f %.3f %.3f %.3f %d %zu\n", median(waits), worst(waits), median(pauses), worst(pauses), stuck,
                waits.size());
    std::fflush(stdout);
    ch.host->close();
    return 0;
}

int childBusy(bool cd, int seeks) {
    Child ch;
    if (!ch.start()) return 4;
    // Both tracks the rising tone, so a recording tells where in the track it sounded.
    constexpr int kSeconds = 40;
    qint32 id = 0;
    if (cd) {
        const QString cue =
            cdtest::WriteCueImage(ch.dir.path(), QStringLiteral("disc"), cdtest::Seconds({kSeconds}), 220, 40);
        qputenv("CANTORRA_CD_IMAGES", QFile::encodeName(cue));
        id = addTrack(*ch.db, cue, QStringLiteral("Track01.cda"), QStringLiteral("AudioCD"),
                      AudioCdSerialInDrive(cue));
    } else {
        if (!risingTone(ch.dir.filePath(QStringLiteral("rise.ogg")), kSeconds)) return 5;
        id = addTrack(*ch.db, ch.dir.path(), QStringLiteral("rise.ogg"), QStringLiteral("OGG"), QString());
    }
    std::vector<double> silences;
    for (int round = 0; round < 5; ++round) {
        if (round == 0 && !ch.play(id)) {
            std::fprintf(stderr, "seek_bench: the track did not sound: %s\n", qPrintable(ch.host->said));
            return 5;
        }
        QTest::qWait(500);
        const size_t from = ch.heard.Samples().size();
        // The window's thread busy, as in a long step of New Database.
        QElapsedTimer busy;
        busy.start();
        volatile long spin = 0;
        while (busy.elapsed() < 1500)
            spin = spin + 1;
        // Until the recording has the busy stretch and a second more.
        if (!QTest::qWaitFor([&] { return ch.heard.Samples().size() > from + SinkRecording::kRate * 5 / 2; },
                             30000))
            return 6;
        silences.push_back(Child::silence(ch.heard.Samples(), from));
    }
    // Then clicks on the bar as in the seek measure, each timed in the sink until the asked place's
    // pitch sounds.
    std::vector<double> seekSilences, seekWaits;
    int stuck = 0;
    QLabel* bar = ch.panel->c.Image8;
    for (int i = 0; i < seeks; ++i) {
        const int stretch = (i * 3) % 7;
        const int x = qRound((stretch * 5 + 1.5) / kSeconds * (bar->width() - 1));
        const size_t from = ch.heard.Samples().size();
        QCoreApplication::postEvent(bar, new QMouseEvent(QEvent::MouseButtonPress, QPointF(x, 5),
                                                         bar->mapToGlobal(QPointF(x, 5)), Qt::LeftButton,
                                                         Qt::LeftButton, Qt::NoModifier));
        const bool heard = QTest::qWaitFor([&] { return ch.sounding(220 + 40 * stretch); }, 20000);
        if (!heard) ++stuck;
        seekSilences.push_back(heard ? Child::silence(ch.heard.Samples(), from) : 20.0);
        seekWaits.push_back(heard ? Child::until(ch.heard.Samples(), from, 220 + 40 * stretch) : 20.0);
        // A little of the new place before the next click.
        QTest::qWait(300);
    }
    ch.commands->stop_menu_Click();
    std::printf("%.3f %.3f %.3f %.3f %d %zu %.3f %.3f\n", median(silences), worst(silences), median(seekSilences),
                worst(seekSilences), stuck, seekSilences.size(), median(seekWaits), worst(seekWaits));
    std::fflush(stdout);
    ch.host->close();
    return 0;
}

QList<double> runChild(const QStringList& args, const QString& backEnd) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    if (!backEnd.isEmpty()) env.insert(QStringLiteral("QT_MEDIA_BACKEND"), backEnd);
    QList<double> figures;
    for (const QString& f : ChildWords(QStringList{QStringLiteral("--child")} + args, -1, env))
        figures << f.toDouble();
    return figures;
}

QString ratio(double value, double baseline) {
    return baseline > 0 ? QStringLiteral("%1x").arg(value / baseline, 0, 'f', 2)
                        : QStringLiteral("(baseline 0)");
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() > 2 && args[1] == QLatin1String("--child")) {
        if (args[2] == QLatin1String("seek") && args.size() > 4) return childSeek(args[4].toInt());
        if (args[2] == QLatin1String("next") && args.size() > 4) return childNext(args[4].toInt());
        if (args[2] == QLatin1String("busy") && args.size() > 4)
            return childBusy(args[3] == QLatin1String("cd"), args[4].toInt());
        return 2;
    }
    if (NullSinkSound::Missing()) {
        std::fprintf(stderr, "seek_bench: needs pulseaudio and pactl\n");
        return 1;
    }
    const int seeks = args.size() > 1 ? qMax(3, args[1].toInt()) : 100;
    // The default back end and the baseline alternate, each in a run of its own.
    const QList<double> ffmpeg = runChild(
        {QStringLiteral("seek"), QStringLiteral("ffmpeg"), QString::number(seeks)}, QStringLiteral("ffmpeg"));
    const QList<double> gst =
        runChild({QStringLiteral("seek"), QStringLiteral("gstreamer"), QString::number(seeks)}, QString());
    if (gst.size() < 6 || ffmpeg.size() < 6) {
        std::fprintf(stderr, "seek_bench: a seek run failed\n");
        return 1;
    }
    std::printf(
        "seek, %d clicks on the position bar over MP3, Ogg and FLAC, silence until the asked place sounds:\n",
        seeks);
    std::printf(
        "  default back end (GStreamer): median %.3f s, worst %.3f s, stuck %d of %d; ratio to ffmpeg %s "
        "(median), %s (worst)\n",
        gst[0], gst[1], int(gst[4]), int(gst[5]), qPrintable(ratio(gst[0], ffmpeg[0])),
        qPrintable(ratio(gst[1], ffmpeg[1])));
    std::printf("  baseline (Qt's ffmpeg back end): median %.3f s, worst %.3f s, stuck %d of %d\n", ffmpeg[0],
                ffmpeg[1], int(ffmpeg[4]), int(ffmpeg[5]));
    std::printf(
        "seek, the window's pause for a click: GStreamer median %.3f s, worst %.3f s; ffmpeg median %.3f s, "
        "worst %.3f s; ratio %s (worst)\n",
        gst[2], gst[3], ffmpeg[2], ffmpeg[3], qPrintable(ratio(gst[3], ffmpeg[3])));
    const int clicks = qMax(3, seeks / 5);
    const QList<double> nextFfmpeg = runChild(
        {QStringLiteral("next"), QStringLiteral("ffmpeg"), QString::number(clicks)}, QStringLiteral("ffmpeg"));
    const QList<double> nextGst =
        runChild({QStringLiteral("next"), QStringLiteral("gstreamer"), QString::number(clicks)}, QString());
    if (nextGst.size() < 6 || nextFfmpeg.size() < 6) {
        std::fprintf(stderr, "seek_bench: a next run failed\n");
        return 1;
    }
    std::printf(
        "next, %d clicks on the panel's Next button, recording from the click until the next entry sounds: "
        "GStreamer median %.3f s, worst %.3f s, stuck %d; ffmpeg (baseline) median %.3f s, worst %.3f s, stuck "
        "%d; ratio %s (median)\n",
        clicks, nextGst[0], nextGst[1], int(nextGst[4]), nextFfmpeg[0], nextFfmpeg[1], int(nextFfmpeg[4]),
        qPrintable(ratio(nextGst[0], nextFfmpeg[0])));
    std::printf(
        "next, the window's pause for a click: GStreamer median %.3f s, worst %.3f s; ffmpeg median %.3f s, "
        "worst %.3f s; ratio %s (worst)\n",
        nextGst[2], nextGst[3], nextFfmpeg[2], nextFfmpeg[3], qPrintable(ratio(nextGst[3], nextFfmpeg[3])));
    const QList<double> file =
        runChild({QStringLiteral("busy"), QStringLiteral("file"), QString::number(seeks)}, QString());
    const QList<double> cd =
        runChild({QStringLiteral("busy"), QStringLiteral("cd"), QString::number(seeks)}, QString());
    if (file.size() < 2 || cd.size() < 2) {
        std::fprintf(stderr, "seek_bench: a busy run failed\n");
        return 1;
    }
    std::printf(
        "busy window (1.5 s, 5 times): CD track silence median %.3f s, worst %.3f s; file track (baseline) "
        "median %.3f s, worst %.3f s; difference %.3f s\n",
        cd[0], cd[1], file[0], file[1], cd[1] - file[1]);
    if (cd.size() >= 8 && file.size() >= 8) {
        std::printf(
            "seek in a track, %d clicks, silence until the asked place sounds: CD track median %.3f s, worst "
            "%.3f s, stuck %d; file track (baseline) median %.3f s, worst %.3f s, stuck %d; ratio %s "
            "(median)\n",
            int(cd[5]), cd[2], cd[3], int(cd[4]), file[2], file[3], int(file[4]), qPrintable(ratio(cd[2], file[2])));
        std::printf(
            "seek in a track, recording from the click until the asked place's pitch: CD track median %.3f s, "
            "worst %.3f s; file track (baseline) median %.3f s, worst %.3f s; ratio %s (median)\n",
            cd[6], cd[7], file[6], file[7], qPrintable(ratio(cd[6], file[6])));
    }
    return 0;
}
