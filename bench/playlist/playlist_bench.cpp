// playlist_bench: what loading and showing a play list costs, against baselines measured in the
// same run.
//
// Builds a keyed catalogue of 1,000,000 tracks (the program's schema, realistic paths and titles,
// the password the program uses), writes the catalogue's play list <name>.dat with every track's
// ID in a shuffled order and an .m3u of 100,000 of its paths (every tenth line a comment, as
// players write them), and measures in one run:
//   - the .dat loaded by the playback commands' OpenPlaylist into the play-list panel's
//     controls (ListView1, List1), against one SELECT of ID, Title, Artist, Length with every
//     ID in one IN list, stepped by SQLite itself;
//   - the .m3u loaded by OpenPlaylist_general, against one SELECT of the same columns with
//     every path key in one IN list;
//   - scrolling the million-entry panel: jumps to rows all over the list, each timed until the
//     panel has drawn the rows it then shows (worst and median);
//   - the tracks of the loaded list deleted, an entry in its middle current: every track (what
//     Empty Database hands over) and every tenth entry's track (ticked tracks deleted), each
//     through TracksDeleted as the main window calls it and timed until the panel has laid out
//     and drawn the list left, against the load of the same list in the same child;
//   - the list's file kept up to date while the program runs: one entry of the loaded list removed
//     with the play list's own delete button, then the window's longest pause (the longest gap
//     between turns of its event loop) until the list's file has been written, against the save
//     of the same list at once (SavePlaylist, as New, Open, Save As and the exit save it, the
//     window's loop turning) in the same child;
//   - with --read: a list file's bytes read as Load Playlist reads them (ReadUserFile, a block an
//     ask of the file's mount), against the same bytes read directly a block at a time;
//   - hostile files on a catalogue of 1,000 tracks: a 200 MB .m3u of blank lines, a 200 MB
//     .dat of lines that name no catalogued track, an .m3u of 64 lines of 1 MB, and .m3u files of
//     lines short enough to be paths that name no track: 50 MB of random bytes, 200 MB and 1 GB of
//     4,094-byte lines: the peak memory and time of each load beside the file's size, and when
//     its progress window appeared;
//   - the real program started on the million catalogue with its million-entry list and without
//     a list (the same catalogue, the list file removed), each until its window is shown; the
//     difference is what the list costs the start.
// Each load runs in a child process of its own (started by this one), so the peak memory it
// prints is the load's: the catalogue built here and the baseline's rows are not in it (the
// peak is the child's own high-water mark, VmHWM, which an exec starts afresh). A load's time
// runs until the shown panel has been drawn with the list, as the user waits for it. Each
// measure is the best of a few runs, the load and its baseline alternating.
//
//   playlist_bench [tracks] [m3u lines]            (defaults 1000000 and 100000)
//   playlist_bench ... --catalogue FILE            (builds the catalogue in FILE once and
//                                                   reuses it afterwards)
//   playlist_bench --hostile                       (the hostile files alone)
//   playlist_bench --removal [tracks]              (the deletions alone)
//   playlist_bench --write [tracks]                (the list's file kept up to date, alone)
//   playlist_bench --read [megabytes]              (a list file's bytes read as Load Playlist
//                                                   reads them, against a direct read; default 512)
// CANTORRA_BENCH_RUNS=n in the environment sets the runs of each measure (default 3).
//   playlist_bench --child dat|m3u|scroll|remove-all|remove-tenth|write CATALOGUE FILE
//                                                  (the child: loads and prints its figures)

#include "benchchild.h"
#include "benchplaybackhost.h"
#include "dao/connection.h"
#include "dao/dao.h"
#include "dao/datacontrol.h"
#include "mmcontrol.h"
#include "password.h"
#include "playbackcommands.h"
#include "playbackhost.h"
#include "playlistpositionlist.h"
#include "playlistview.h"
#include "progresswindow.h"
#include "schema.h"
#include "slider/dmslider.h"
#include "textlines.h"
#include "userfile.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <random>
#include <sqlcipher/sqlite3.h>
#include <sys/stat.h>
#include <vector>

namespace {

const int kRuns = qEnvironmentVariableIsSet("CANTORRA_BENCH_RUNS")
                      ? qMax(1, qEnvironmentVariableIntValue("CANTORRA_BENCH_RUNS"))
                      : 3;

// A figure of /proc/self/status ("VmRSS:", "VmHWM:"), in MB.
double statusMegabytes(const char* key) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qsizetype(qstrlen(key))).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// The memory the process holds now.
double residentMegabytes() {
    return statusMegabytes("VmRSS:");
}

// The most it has held. Not getrusage's ru_maxrss: Linux carries that over an exec from the
// forked copy of the parent, so a child would report the parent's size.
double peakMegabytes() {
    return statusMegabytes("VmHWM:");
}

QString pathOf(int t) {
    return QStringLiteral("/home/user/Music/Artist %1/Album %2/%3 - Track %4 of the night.mp3")
        .arg(t / 100)
        .arg(t / 10)
        .arg(t % 10 + 1, 2, 10, QLatin1Char('0'))
        .arg(t);
}

// The rows go in through SQLite on the engine's own connection: a million statements through
// the engine would take longer than everything measured.
bool buildCatalogue(const QString& path, int tracks) {
    catalogue::CreateCatalogue(path);
    auto db = dao::DBEngine::OpenDatabase(path, true);
    sqlite3* handle = dao::Connection::find(path)->handle();
    sqlite3_exec(handle, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    const char* sql = "INSERT INTO MediaFiles (Title, Artist, Album, Length, Format, FilePath, FileName, "
                      "FriendlyFilePathID) VALUES (?, ?, ?, ?, 'MP3', ?, ?, ?)";
    if (sqlite3_prepare_v2(handle, sql, -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "playlist_bench: %s\n", sqlite3_errmsg(handle));
        return false;
    }
    for (int t = 0; t < tracks; ++t) {
        const QString file = pathOf(t);
        const qsizetype slash = file.lastIndexOf(QLatin1Char('/'));
        const QByteArray values[] = {
            QStringLiteral("Track %1 of the night").arg(t).toUtf8(),
            QStringLiteral("Artist %1").arg(t / 100).toUtf8(),
            QStringLiteral("Album %1").arg(t / 10).toUtf8(),
            QStringLiteral("%1:%2").arg(2 + t % 5).arg(t % 60, 2, 10, QLatin1Char('0')).toUtf8(),
            file.left(slash).toUtf8(),
            file.mid(slash + 1).toUtf8(),
            file.toUtf8()};
        for (int i = 0; i < 7; ++i)
            sqlite3_bind_text(st, i + 1, values[i].constData(), int(values[i].size()), SQLITE_TRANSIENT);
        if (sqlite3_step(st) != SQLITE_DONE) {
            std::fprintf(stderr, "playlist_bench: %s\n", sqlite3_errmsg(handle));
            return false;
        }
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr);
    db->Close();
    return true;
}

// The baseline: one SELECT with every key in one IN list, stepped by SQLite, every column read.
double oneQuery(const QString& catalogue, const QString& column, const QStringList& literals, int* rows) {
    auto db = dao::DBEngine::OpenDatabase(catalogue);
    sqlite3* handle = dao::Connection::find(catalogue)->handle();
    QElapsedTimer clock;
    clock.start();
    const QByteArray sql = (QStringLiteral("SELECT ID, Title, Artist, Length, ") + column +
                            QStringLiteral(" FROM MediaFiles WHERE ") + column + QStringLiteral(" IN (") +
                            literals.join(QLatin1Char(',')) + QStringLiteral(")"))
                               .toUtf8();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(handle, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "playlist_bench: %s\n", sqlite3_errmsg(handle));
        return -1;
    }
    long long sink = 0;
    *rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int j = 0; j < 5; ++j) {
            const unsigned char* text = sqlite3_column_text(st, j);
            sink += text ? sqlite3_column_bytes(st, j) : 1;
        }
        ++*rows;
    }
    sqlite3_finalize(st);
    const double seconds = clock.nsecsElapsed() / 1e9;
    db->Close();
    if (sink < 0) std::printf("%lld", sink);
    return seconds;
}

// ---- The child: the playback commands on a host of their own, as the main window makes them.

// When the progress window of a load first appears, in ms since `clock` started; -1 before.
class ProgressWatch : public QObject {
public:
    explicit ProgressWatch(const QElapsedTimer& clock) : clock_(clock) { qApp->installEventFilter(this); }
    qint64 shownAt = -1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (shownAt < 0 && event->type() == QEvent::Show && qobject_cast<Form14*>(watched))
            shownAt = clock_.elapsed();
        return false;
    }

private:
    const QElapsedTimer& clock_;
};

// Jumps to rows all over the list, each timed until the panel has drawn what it then shows: the
// worst and the median, in ms.
std::pair<double, double> scrollFigures(PlaylistView* view) {
    std::mt19937 rng(77);
    std::vector<double> times;
    const int count = view->count();
    for (int i = 0; i < 60 && count > 0; ++i) {
        const int row = int(rng() % unsigned(count));
        QElapsedTimer clock;
        clock.start();
        view->scrollTo(view->Model().index(row, 0), QAbstractItemView::PositionAtTop);
        view->viewport()->repaint();
        times.push_back(clock.nsecsElapsed() / 1e6);
    }
    // Then a page at a time, as the wheel and Page Down go.
    for (int i = 0; i < 40; ++i) {
        QElapsedTimer clock;
        clock.start();
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->value() +
                                            view->verticalScrollBar()->pageStep());
        view->viewport()->repaint();
        times.push_back(clock.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return {times.empty() ? 0 : times.back(), times.empty() ? 0 : times[times.size() / 2]};
}

// The loaded list's tracks deleted as the main window hands them over, its middle entry current:
// every one, or every tenth entry's; timed until the panel has laid out and drawn what is left.
double removalSeconds(PlaybackControls& c, PlaybackCommands& commands, QWidget& window, const QString& kind) {
    const PlaylistModel& model = c.ListView1->Model();
    const int middle = model.Count() / 2;
    c.ListView1->setCurrentRow(middle);
    c.ListView1->scrollTo(c.ListView1->currentIndex(), QAbstractItemView::PositionAtCenter);
    c.List1->setCurrentRow(middle);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    window.grab();
    const int step = kind == QLatin1String("remove-all") ? 1 : 10;
    std::vector<qint32> ids;
    for (int row = 0; row < model.Count(); row += step)
        ids.push_back(model.Id(row));
    // Empty Database hands over the catalogue's IDs in order; a deletion the ticked ones.
    std::sort(ids.begin(), ids.end());
    QElapsedTimer clock;
    clock.start();
    commands.TracksDeleted(ids);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    const QPixmap drawn = window.grab();
    const double seconds = clock.nsecsElapsed() / 1e9;
    return drawn.isNull() ? -1 : seconds;
}

ino_t inodeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

struct WriteFigures {
    double pauseMs = -1;       // the window's longest gap between turns until the file was written
    double landedSeconds = -1; // from the change until the file was written
    double saveSeconds = -1;   // the same list saved at once (SavePlaylist)
    double removalMs = -1;     // the removal that changed the list
    double idlePauseMs = 0;    // the loop's longest gap with nothing to do, before the change
};

// One entry of the loaded list removed as the user removes it (the play list's own delete button on
// its middle entry); the window's event loop turned until the list's file has been replaced.
WriteFigures writeFigures(PlaybackControls& c, PlaybackCommands& commands, const QString& listFile) {
    WriteFigures f;
    const ino_t before = inodeOf(listFile);
    const int middle = c.ListView1->count() / 2;
    c.ListView1->setCurrentRow(middle);
    c.List1->setCurrentRow(middle);
    QCoreApplication::processEvents();
    QElapsedTimer clock;
    // The baseline: the longest gap between turns of the same loop with nothing to do, as long as
    // a write takes to land (the machine's own pauses).
    clock.start();
    qint64 idleLast = 0;
    while (clock.elapsed() < 3000) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 1);
        const qint64 now = clock.nsecsElapsed();
        f.idlePauseMs = qMax(f.idlePauseMs, (now - idleLast) / 1e6);
        idleLast = now;
    }
    clock.restart();
    commands.deletetrack_Click();
    // The removal itself is the user's command, measured apart.
    f.removalMs = clock.nsecsElapsed() / 1e6;
    qint64 last = clock.nsecsElapsed();
    qint64 longest = 0;
    while (inodeOf(listFile) == before && clock.elapsed() < 120000) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 1);
        const qint64 now = clock.nsecsElapsed();
        longest = qMax(longest, now - last);
        last = now;
    }
    if (inodeOf(listFile) == before) return f;
    f.landedSeconds = clock.nsecsElapsed() / 1e9;
    f.pauseMs = longest / 1e6;
    clock.restart();
    commands.SavePlaylist();
    f.saveSeconds = clock.nsecsElapsed() / 1e9;
    return f;
}

int child(const QString& kind, const QString& catalogue, const QString& file) {
    // The play-list panel as the main window places it, shown.
    QWidget window;
    window.resize(1000, 300);
    PlaybackControls c;
    c.Picture1 = new QWidget(&window);
    c.Picture10 = new QWidget(&window);
    c.Picture10->setGeometry(0, 100, 1000, 100);
    c.ListView1 = new PlaylistView(c.Picture10);
    c.ListView1->setGeometry(0, 16, 811, 87);
    c.ListView1->setColumnWidth(0, 320);
    c.ListView1->setColumnWidth(1, 220);
    c.MMControl1 = new MMControl(&window);
    c.Timer1 = new QTimer(&window);
    c.List1 = new PlaylistPositionList(c.Picture10);
    c.List1->hide();
    c.RozadSlider1 = new DMSlider(c.Picture1);
    c.Image8 = new QLabel(c.Picture1);
    c.Imgbar = new QLabel(c.Picture1);
    for (QLabel** l : {&c.Label4, &c.Label5, &c.Label8, &c.Label9, &c.Label15})
        *l = new QLabel(c.Picture1);
    c.Text2 = new QTextEdit(c.Picture1);
    BenchPlaybackHost host(catalogue, file);
    PlaybackCommands commands(host, c, nullptr);
    // The catalogue opened as the program has it open when the list loads.
    host.CatalogueConnection();
    window.show();
    QCoreApplication::processEvents();
    const double before = residentMegabytes();
    QElapsedTimer clock;
    clock.start();
    ProgressWatch progress(clock);
    if (kind == QLatin1String("m3u"))
        commands.OpenPlaylist_general();
    else
        commands.OpenPlaylist();
    // The views' layouts the load left pending run, and the panel is drawn with the list.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    const QPixmap drawn = window.grab();
    const double seconds = clock.nsecsElapsed() / 1e9;
    std::pair<double, double> scroll{0, 0};
    if (kind == QLatin1String("scroll")) scroll = scrollFigures(c.ListView1);
    const int entries = drawn.isNull() ? -1 : c.ListView1->count();
    double removal = -1;
    if (kind.startsWith(QLatin1String("remove-"))) removal = removalSeconds(c, commands, window, kind);
    WriteFigures written;
    if (kind == QLatin1String("write")) {
        // A ping on the loop, so a turn comes at least every millisecond while nothing else happens.
        QTimer ping;
        ping.start(1);
        written = writeFigures(c, commands, file);
    }
    std::printf("%.3f %.1f %d %.1f %lld %.1f %.1f %.3f %d %.3f %.3f %.3f %.3f %.3f\n", seconds,
                peakMegabytes(), entries, before, progress.shownAt, scroll.first, scroll.second, removal,
                c.ListView1->count(), written.pauseMs, written.landedSeconds, written.saveSeconds,
                written.removalMs, written.idlePauseMs);
    std::fflush(stdout);
    host.close();
    return 0;
}

struct Load {
    double seconds = -1;
    double peak = 0;
    int entries = 0;
    double before = 0; // held before the load began (the open catalogue)
    qint64 progressShownMs = -1;
    double worstScrollMs = 0;
    double medianScrollMs = 0;
    double removalSeconds = -1; // the deletion after the load, when the child made one
    int entriesLeft = -1;       // and the entries it left
    WriteFigures written;       // the list's file kept up to date, when the child measured it
};

Load runChild(const QString& kind, const QString& catalogue, const QString& file) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const QStringList figures = ChildWords({"--child", kind, catalogue, file}, -1, env);
    Load load;
    if (figures.size() < 3) return load;
    load.seconds = figures[0].toDouble();
    load.peak = figures[1].toDouble();
    load.entries = figures[2].toInt();
    load.before = figures.value(3).toDouble();
    load.progressShownMs = figures.value(4).toLongLong();
    load.worstScrollMs = figures.value(5).toDouble();
    load.medianScrollMs = figures.value(6).toDouble();
    load.removalSeconds = figures.value(7).toDouble();
    load.entriesLeft = figures.value(8).toInt();
    load.written.pauseMs = figures.value(9, QStringLiteral("-1")).toDouble();
    load.written.landedSeconds = figures.value(10, QStringLiteral("-1")).toDouble();
    load.written.saveSeconds = figures.value(11, QStringLiteral("-1")).toDouble();
    load.written.removalMs = figures.value(12, QStringLiteral("-1")).toDouble();
    load.written.idlePauseMs = figures.value(13, QStringLiteral("-1")).toDouble();
    return load;
}

// Writes `bytes` again and again until the file holds `size` bytes.
bool writeRepeated(const QString& path, const QByteArray& bytes, qint64 size) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    QByteArray block;
    while (block.size() < (1 << 20))
        block += bytes;
    for (qint64 written = 0; written < size; written += block.size())
        if (f.write(block) != block.size()) return false;
    return true;
}

// Random bytes (the same every run) until the file holds `size` bytes.
bool writeRandom(const QString& path, qint64 size) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    std::mt19937_64 rng(5150);
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (qint64 written = 0; written < size; written += block.size()) {
        for (qsizetype i = 0; i + 8 <= block.size(); i += 8) {
            const quint64 r = rng();
            memcpy(block.data() + i, &r, 8);
        }
        if (f.write(block) != block.size()) return false;
    }
    return true;
}

// Lines of `lineBytes` (their ends included), each a different absolute path, until the file
// holds `size` bytes.
bool writePathLines(const QString& path, qsizetype lineBytes, qint64 size) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    const QByteArray folder = "/home/user/Music/" + QByteArray(lineBytes - 40, 'm') + "/";
    QByteArray block;
    qint64 written = 0;
    for (qint64 n = 0; written < size; ++n) {
        QByteArray line = folder + QByteArray::number(n) + ".mp3";
        line += QByteArray(lineBytes - 2 - line.size(), 'x') + "\r\n";
        block += line;
        if (block.size() >= (1 << 20)) {
            if (f.write(block) != block.size()) return false;
            written += block.size();
            block.clear();
        }
    }
    return true;
}

// Hostile files on a small catalogue in `folder`: what a load holds at its peak, how long it takes
// beside the file's size, and when it shows progress. Each file is written just before its loads
// and removed after them. 1 when every load met its targets, 0 when not, -1 when a file could not
// be made.
int hostileFiles(const QString& folder) {
    const QDir dir(folder);
    const QString small = dir.filePath(QStringLiteral("small.mmf"));
    if (!buildCatalogue(small, 1000)) return -1;
    const QString m3u = dir.filePath(QStringLiteral("hostile.m3u"));
    const QString dat = dir.filePath(QStringLiteral("small.dat"));
    const qint64 megabyte = 1LL << 20;
    const struct {
        const char* name;
        const char* kind;
        std::function<bool()> write;
    } hostile[] = {
        {".m3u of blank lines", "m3u", [&] { return writeRepeated(m3u, "\r\n", 200 * megabyte); }},
        {".dat of lines naming no track", "dat",
         [&] { return writeRepeated(dat, " 0 \r\nabc\r\n 999999999 \r\n", 200 * megabyte); }},
        {".m3u of 64 lines of 1 MB", "m3u",
         [&] { return writeRepeated(m3u, "/" + QByteArray(megabyte - 3, 'x') + "\r\n", 64 * megabyte); }},
        {".m3u of random bytes", "m3u", [&] { return writeRandom(m3u, 50 * megabyte); }},
        {".m3u of 4,094-byte lines", "m3u", [&] { return writePathLines(m3u, 4094, 200 * megabyte); }},
        {".m3u of 4,094-byte lines", "m3u", [&] { return writePathLines(m3u, 4094, 1024 * megabyte); }},
    };
    bool allOk = true;
    for (const auto& h : hostile) {
        const bool isDat = qstrcmp(h.kind, "dat") == 0;
        const QString file = isDat ? dat : m3u;
        if (!h.write()) return -1;
        const double size = double(QFileInfo(file).size()) / double(megabyte);
        Load best;
        for (int run = 0; run < kRuns; ++run) {
            // The child finds the catalogue's own list beside it; an .m3u is what its dialog gives.
            const Load l = runChild(QString::fromLatin1(h.kind), small, isDat ? QString() : file);
            if (l.seconds >= 0 && (best.seconds < 0 || l.peak < best.peak)) best = l;
        }
        QFile::remove(file);
        // A load over before the window's half second needs no window.
        const bool shownInTime =
            best.progressShownMs >= 0 ? best.progressShownMs <= 1000 : best.seconds < 1.0;
        const bool ok = best.seconds >= 0 && best.peak < 100 && shownInTime;
        allOk = allOk && ok;
        std::printf("%.0f MB %s: loaded in %.2f s (%.0f MB/s), peak %.0f MB (%.0f MB held before the load), "
                    "progress window shown after %lld ms; peak < 100 MB and progress within 1 s: %s\n",
                    size, h.name, best.seconds, best.seconds > 0 ? size / best.seconds : 0.0, best.peak,
                    best.before, best.progressShownMs, ok ? "met" : "NOT met");
        std::fflush(stdout);
    }
    QFile::remove(small);
    return allOk ? 1 : 0;
}

// The real program started in the scratch world until its window is shown (its ready file
// written), then closed as the user closes it; seconds, or -1 when it did not show.
double startProgram(const QString& root) {
    const QString ready = root + QStringLiteral("/ready");
    QFile::remove(ready);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CANTORRA_READY_FILE"), ready);
    env.insert(QStringLiteral("CANTORRA_AUTO_ANSWER"), QStringLiteral("yes"));
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    p.start(QStringLiteral(CANTORRA_PROGRAM), {});
    if (!p.waitForStarted(10000)) return -1;
    double seconds = -1;
    while (p.state() == QProcess::Running && clock.elapsed() < 120000) {
        if (QFileInfo::exists(ready)) {
            seconds = clock.nsecsElapsed() / 1e9;
            break;
        }
        p.waitForFinished(5);
    }
    ::kill(pid_t(p.processId()), SIGTERM);
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished(-1);
    }
    return seconds;
}

QString loadAverage() {
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("?");
    return QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 2);
}

// The deletions of the list's tracks, each against the load of the same list in the same child
// (the best of the runs of each); true when each left the entries it should.
bool removals(const QString& catalogue, const QString& dat) {
    bool ok = true;
    for (const char* kind : {"remove-all", "remove-tenth"}) {
        Load best;
        for (int run = 0; run < kRuns; ++run) {
            const Load l = runChild(QString::fromLatin1(kind), catalogue, dat);
            if (l.removalSeconds >= 0 && (best.removalSeconds < 0 || l.removalSeconds < best.removalSeconds))
                best = l;
        }
        const bool all = qstrcmp(kind, "remove-all") == 0;
        const int left = all ? 0 : best.entries - (best.entries + 9) / 10;
        const bool done = best.removalSeconds >= 0 && best.entriesLeft == left;
        ok = ok && done;
        std::printf(
            "deleting %s of the %d entries' tracks (the middle entry current, panel shown): %.3f s to "
            "the panel drawn, %d entries left; the load of the same list: %.3f s; ratio %.2f "
            "(load average %s)%s\n",
            all ? "every one" : "every tenth", best.entries, best.removalSeconds, best.entriesLeft,
            best.seconds, best.seconds > 0 ? best.removalSeconds / best.seconds : 0.0,
            qPrintable(loadAverage()), done ? "" : " NOT done");
        std::fflush(stdout);
    }
    return ok;
}

// The list's file kept up to date after a change of the loaded list, against the save of the same
// list at once (the best run of each); true when each run wrote the file. Each run
// removes one entry from the list file.
bool listWrites(const QString& catalogue, const QString& dat) {
    Load best;
    bool ok = true;
    for (int run = 0; run < kRuns; ++run) {
        const Load l = runChild(QStringLiteral("write"), catalogue, dat);
        ok = ok && l.written.landedSeconds >= 0;
        if (l.written.pauseMs >= 0 && (best.written.pauseMs < 0 || l.written.pauseMs < best.written.pauseMs))
            best = l;
    }
    std::printf("the %d-entry list's file written after a change (one entry removed, in %.1f ms): the "
                "window's longest pause after it %.1f ms (%.1f ms with nothing to do, just before), "
                "written %.2f s after the change; the same list saved at once (SavePlaylist): %.3f s; "
                "ratio %.3f (load average %s)%s\n",
                best.entries, best.written.removalMs, best.written.pauseMs, best.written.idlePauseMs,
                best.written.landedSeconds, best.written.saveSeconds,
                best.written.saveSeconds > 0 ? best.written.pauseMs / 1000 / best.written.saveSeconds : 0.0,
                qPrintable(loadAverage()), ok ? "" : " NOT written");
    std::printf("write_pause_ms=%.1f save_on_window_s=%.3f\n", best.written.pauseMs,
                best.written.saveSeconds);
    std::fflush(stdout);
    return ok;
}

// A list file of `megabytes` read as Load Playlist reads it (ReadUserFile: a block an ask of its
// mount's worker, the caller turning meanwhile) against the same bytes read directly, a block at a
// time, on the window's thread, the best of kRuns each, alternating; true when both read it whole.
bool userFileReads(const QString& folder, qint64 megabytes) {
    const QString file = QDir(folder).filePath(QStringLiteral("read.m3u"));
    const qint64 size = megabytes << 20;
    if (!writePathLines(file, 4094, size)) return false;
    const qint64 total = QFileInfo(file).size();
    double asked = 1e9, direct = 1e9;
    bool whole = true;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer clock;
        clock.start();
        qint64 got = 0;
        const UserFileOutcome read = ReadUserFile(
            file,
            [&got](QByteArrayView bytes, qint64, qint64) {
                got += bytes.size();
                return true;
            },
            [] { QCoreApplication::processEvents(); });
        asked = qMin(asked, clock.nsecsElapsed() / 1e9);
        whole = whole && read == UserFileOutcome::Done && got == total;
        clock.restart();
        QFile f(file);
        got = 0;
        if (f.open(QIODevice::ReadOnly)) {
            QByteArray block(kUserFileBlockBytes, Qt::Uninitialized);
            for (qint64 n; (n = f.read(block.data(), block.size())) > 0;)
                got += n;
        }
        direct = qMin(direct, clock.nsecsElapsed() / 1e9);
        whole = whole && got == total;
    }
    QFile::remove(file);
    std::printf("a %lld MB list file read as Load Playlist reads it (a block an ask of its mount): %.3f s; "
                "the same bytes read directly, %lld KiB at a time: %.3f s; ratio %.2f (load average %s)%s\n",
                megabytes, asked, kUserFileBlockBytes >> 10, direct, direct > 0 ? asked / direct : 0.0,
                qPrintable(loadAverage()), whole ? "" : " NOT read whole");
    std::fflush(stdout);
    return whole;
}

} // namespace

int main(int argc, char** argv) {
    const bool isChild = argc == 5 && qstrcmp(argv[1], "--child") == 0;
    // The program's world for this run (settings, program folder, catalogues), made before anything
    // reads the settings; the children and the started program inherit it.
    QTemporaryDir world(QDir::tempPath() + QStringLiteral("/playlist-bench-XXXXXX"));
    if (!isChild) {
        for (const char* sub : {"/config", "/data", "/home/Databases"})
            QDir().mkpath(world.path() + QLatin1String(sub));
        qputenv("XDG_CONFIG_HOME", (world.path() + QStringLiteral("/config")).toLocal8Bit());
        qputenv("XDG_DATA_HOME", (world.path() + QStringLiteral("/data")).toLocal8Bit());
        qputenv("CANTORRA_HOME", (world.path() + QStringLiteral("/home")).toLocal8Bit());
        if (!qEnvironmentVariableIsSet("XDG_RUNTIME_DIR")) {
            QDir().mkpath(world.path() + QStringLiteral("/runtime"));
            QFile::setPermissions(world.path() + QStringLiteral("/runtime"),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            qputenv("XDG_RUNTIME_DIR", (world.path() + QStringLiteral("/runtime")).toLocal8Bit());
        }
    }
    QApplication app(argc, argv);
    // Catalogues are keyed with the password the program uses, as the user's file is.
    DatabasePasswordInUse();
    QStringList args = app.arguments().mid(1);
    if (isChild) return child(args[1], args[2], args[3]);

    QString keep;
    if (const qsizetype at = args.indexOf(QStringLiteral("--catalogue")); at >= 0 && at + 1 < args.size()) {
        keep = args[at + 1];
        args.remove(at, 2);
    }
    if (args.contains(QStringLiteral("--hostile"))) {
        QTemporaryDir dir;
        const int hostile = hostileFiles(dir.path());
        std::printf("hostile files: %s\n", hostile == 1 ? "met" : "NOT met");
        return hostile == 1 ? 0 : 2;
    }
    if (const qsizetype at = args.indexOf(QStringLiteral("--read")); at >= 0) {
        QTemporaryDir dir;
        const qint64 megabytes = at + 1 < args.size() ? args[at + 1].toLongLong() : 512;
        return userFileReads(dir.path(), megabytes > 0 ? megabytes : 512) ? 0 : 2;
    }
    const bool removalOnly = args.removeAll(QStringLiteral("--removal")) > 0;
    const bool writeOnly = args.removeAll(QStringLiteral("--write")) > 0;
    const int tracks = args.size() > 0 ? args[0].toInt() : 1000000;
    const int lines = args.size() > 1 ? args[1].toInt() : 100000;
    QTemporaryDir dir;
    const QString databases = world.path() + QStringLiteral("/home/Databases");
    const QString catalogue = databases + QStringLiteral("/music.mmf");
    QElapsedTimer clock;
    clock.start();
    if (!keep.isEmpty() && QFileInfo::exists(keep)) {
        QFile::copy(keep, catalogue);
    } else {
        if (!buildCatalogue(catalogue, tracks)) return 1;
        if (!keep.isEmpty()) QFile::copy(catalogue, keep);
    }
    std::printf("keyed catalogue of %d tracks ready in %.1f s\n", tracks, clock.nsecsElapsed() / 1e9);

    // The play lists: every ID in a shuffled order; 100,000 paths with a comment every tenth line.
    std::mt19937 rng(4242);
    std::vector<int> order(static_cast<size_t>(tracks));
    for (int t = 0; t < tracks; ++t)
        order[size_t(t)] = t;
    std::shuffle(order.begin(), order.end(), rng);
    QStringList datLines, idLiterals;
    datLines.reserve(tracks);
    for (int t : order) {
        datLines << QStringLiteral(" %1 ").arg(t + 1);
        idLiterals << QString::number(t + 1);
    }
    const QString dat = databases + QStringLiteral("/music.dat");
    WriteTextLines(dat, datLines);
    datLines.clear();
    QStringList m3uLines{QStringLiteral("#EXTM3U")}, keyLiterals;
    for (int i = 0; i < lines; ++i) {
        const int t = order[size_t(i)];
        if (i % 10 == 0) m3uLines << QStringLiteral("#EXTINF:180,Artist - Track %1").arg(t);
        m3uLines << pathOf(t);
        keyLiterals << QLatin1Char('\'') + pathOf(t) + QLatin1Char('\'');
    }
    const QString m3u = dir.filePath(QStringLiteral("list.m3u"));
    WriteTextLines(m3u, m3uLines);
    m3uLines.clear();
    if (removalOnly) return removals(catalogue, dat) ? 0 : 2;
    if (writeOnly) return listWrites(catalogue, dat) ? 0 : 2;

    struct Measure {
        const char* name;
        QString kind, file, column;
        const QStringList* literals;
        double query = 1e9;
        int queryRows = 0;
        Load load;
    } measures[] = {
        {".dat", QStringLiteral("scroll"), dat, QStringLiteral("ID"), &idLiterals, 1e9, 0, Load{}},
        {".m3u", QStringLiteral("m3u"), m3u, QStringLiteral("FriendlyFilePathID"), &keyLiterals, 1e9, 0,
         Load{}}};
    for (Measure& m : measures) {
        for (int run = 0; run < kRuns; ++run) {
            int rows = 0;
            const double q = oneQuery(catalogue, m.column, *m.literals, &rows);
            if (q >= 0 && q < m.query) {
                m.query = q;
                m.queryRows = rows;
            }
            const Load l = runChild(m.kind, catalogue, m.file);
            if (l.seconds >= 0 && (m.load.seconds < 0 || l.seconds < m.load.seconds)) m.load = l;
        }
        std::printf("%s: %d entries loaded in %.3f s (peak %.0f MB, %.0f MB of it held before the load by "
                    "the open catalogue); one query of the same %d keys: %.3f s; ratio %.2f\n",
                    m.name, m.load.entries, m.load.seconds, m.load.peak, m.load.before, m.queryRows, m.query,
                    m.load.seconds / m.query);
    }
    idLiterals.clear();
    keyLiterals.clear();
    const Measure& d = measures[0];
    const Measure& m = measures[1];
    std::printf(
        "scrolling the %d-entry panel (100 jumps and pages, best run): worst %.1f ms, median %.1f ms\n",
        d.load.entries, d.load.worstScrollMs, d.load.medianScrollMs);
    const bool removalsOk = removals(catalogue, d.file);

    const int hostile = hostileFiles(dir.path());
    if (hostile < 0) return 1;
    const bool hostileOk = hostile == 1;

    // The real program's start on the million catalogue, with its list and without one.
    const QString away = dat + QStringLiteral(".away");
    const QString root = world.path();
    double with = 1e9, without = 1e9;
    startProgram(root); // the first start of a program folder makes its files; not counted
    for (int run = 0; run < kRuns; ++run) {
        const double w = startProgram(root);
        if (w >= 0) with = qMin(with, w);
        QFile::remove(away);
        QFile::rename(dat, away);
        const double wo = startProgram(root);
        if (wo >= 0) without = qMin(without, wo);
        QFile::remove(dat);
        QFile::rename(away, dat);
    }
    const bool startOk = with < 1e9 && without < 1e9 && with - without <= 1.0;
    // Last: each run takes an entry from the list file.
    const bool writesOk = listWrites(catalogue, dat);
    std::printf("program start to its window: with the %d-entry list %.2f s, without a list %.2f s; "
                "the list costs %.2f s (ratio %.2f)\n",
                d.load.entries, with, without, with - without, with / without);

    const bool datOk = d.load.seconds >= 0 && d.load.seconds <= 2 * d.query && d.load.peak < 300;
    const bool m3uOk = m.load.seconds >= 0 && m.load.seconds <= 2 * m.query;
    const bool scrollOk = d.load.worstScrollMs <= 100;
    std::printf("targets: .dat load <= 2x query and peak < 300 MB: %s; .m3u load <= 2x query: %s; scroll "
                "within 100 ms: %s; hostile files: %s; start with the list <= 1 s more: %s; deletions "
                "done: %s\n",
                datOk ? "met" : "NOT met", m3uOk ? "met" : "NOT met", scrollOk ? "met" : "NOT met",
                hostileOk ? "met" : "NOT met", startOk ? "met" : "NOT met", removalsOk ? "met" : "NOT met");
    std::printf("dat_ratio=%.2f dat_peak_mb=%.0f m3u_ratio=%.2f scroll_worst_ms=%.1f start_with_s=%.2f "
                "start_without_s=%.2f\n",
                d.load.seconds / d.query, d.load.peak, m.load.seconds / m.query, d.load.worstScrollMs, with,
                without);
    return datOk && m3uOk && scrollOk && hostileOk && startOk && removalsOk && writesOk ? 0 : 2;
}
