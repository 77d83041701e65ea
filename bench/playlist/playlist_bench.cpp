// playlist_bench: what loading a play list costs against the one query that reads its keys.
//
// Builds a catalogue of 1,000,000 tracks (the program's schema, realistic paths and titles),
// writes the catalogue's play list <name>.dat with every track's ID in a shuffled order and an
// .m3u of 100,000 of its paths (every tenth line a comment, as players write them), and
// measures in one run:
//   - the .dat loaded by the playback commands' OpenPlaylist into the play-list panel's
//     controls (ListView1, List1), against one SELECT of ID, Title, Artist, Length with every
//     ID in one IN list, stepped by SQLite itself;
//   - the .m3u loaded by OpenPlaylist_general, against one SELECT of the same columns with
//     every path key in one IN list.
// Each load runs in a child process of its own (started by this one), so the peak memory it
// prints is the load's: the catalogue built here and the baseline's rows are not in it (the
// peak is the child's own high-water mark, VmHWM, which an exec starts afresh). A load's time
// runs until the shown panel has been drawn with the list, as the user waits for it. Each
// measure is the best of a few runs, the load and its query alternating. Prints the times, the ratios against
// the query, the peak memory of each load, and whether the figures the play list is held to are met (each
// load at most twice its query; the .dat's peak under 300 MB).
//
//   playlist_bench [tracks] [m3u lines]            (defaults 1000000 and 100000)
//   playlist_bench ... --catalogue FILE            (builds the catalogue in FILE once and
//                                                   reuses it afterwards)
// CANTORRA_BENCH_RUNS=n in the environment sets the runs of each measure (default 3).
//   playlist_bench --child dat|m3u CATALOGUE FILE  (the child: loads and prints its figures)

#include "dao/connection.h"
#include "dao/dao.h"
#include "dao/datacontrol.h"
#include "mmcontrol.h"
#include "playbackcommands.h"
#include "playbackhost.h"
#include "playlistpositionlist.h"
#include "playlistview.h"
#include "schema.h"
#include "slider/dmslider.h"
#include "textlines.h"

#include <algorithm>
#include <cstdio>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <random>
#include <sqlcipher/sqlite3.h>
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

class BenchHost : public PlaybackHost {
public:
    BenchHost(const QString& catalogue, const QString& m3u) : catalogue_(catalogue), m3u_(m3u) {
        data1_.SetDatabaseName(catalogue);
        data1_.SetRecordSource(QStringLiteral("SELECT * FROM [MediaFiles]"));
    }
    QString CatalogueFile() const override { return catalogue_; }
    dao::DataControl& Data1() override { return data1_; }
    QAction* MenuAction(const QString&, int) const override { return nullptr; }
    void Form_Resize() override {}
    int GridRowCount() const override { return 0; }
    int GridColumnCount() const override { return 0; }
    int GridSelectedRow() const override { return 0; }
    void SetGridSelectedRow(int) override {}
    QString GridCellText(int, int) const override { return QString(); }
    bool IsGridRowSelected(int) const override { return false; }
    int PosaEinaiSelect() const override { return 0; }
    void ShowArtistInfoPanel(qint32) override {}
    int MsgBox(const QString& text, int, const QString&) override {
        said = text;
        return 1;
    }
    QString ShowOpenFileDialog(const QString&, const QString&, int) override { return m3u_; }
    bool OpenWithAssociatedProgram(const QString&) override { return false; }
    QString ProgramFolder() const override { return QDir::tempPath(); }
    void SetStatusText(int, const QString&) override {}
    QString DriveSerialNumber(const QString&) override { return QString(); }
    void StopAudioCD() override {}
    bool SoundOutputMissing() const override { return false; }
    void close() { data1_.CloseDatabase(); }
    QString said;

private:
    QString catalogue_;
    QString m3u_;
    dao::DataControl data1_{QStringLiteral("MediaFiles")};
};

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
    BenchHost host(catalogue, file);
    PlaybackCommands commands(host, c, nullptr);
    // The catalogue opened as the program has it open when the list loads.
    host.Data1().Refresh();
    window.show();
    QCoreApplication::processEvents();
    const double before = residentMegabytes();
    QElapsedTimer clock;
    clock.start();
    if (kind == QLatin1String("dat"))
        commands.OpenPlaylist();
    else
        commands.OpenPlaylist_general();
    // The views' layouts the load left pending run, and the panel is drawn with the list.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    const QPixmap drawn = window.grab();
    const double seconds = clock.nsecsElapsed() / 1e9;
    std::printf("%.3f %.1f %d %.1f\n", seconds, peakMegabytes(), drawn.isNull() ? -1 : c.ListView1->count(),
                before);
    std::fflush(stdout);
    host.close();
    return 0;
}

struct Load {
    double seconds = -1;
    double peak = 0;
    int entries = 0;
    double before = 0; // held before the load began (the open catalogue)
};

Load runChild(const QString& kind, const QString& catalogue, const QString& file) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.start(QCoreApplication::applicationFilePath(), {"--child", kind, catalogue, file});
    Load load;
    if (!p.waitForFinished(-1) || p.exitCode() != 0) return load;
    const QStringList figures = QString::fromLatin1(p.readAllStandardOutput()).simplified().split(' ');
    if (figures.size() < 3) return load;
    load.seconds = figures[0].toDouble();
    load.peak = figures[1].toDouble();
    load.entries = figures[2].toInt();
    load.before = figures.value(3).toDouble();
    return load;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.size() == 4 && args[0] == QLatin1String("--child")) return child(args[1], args[2], args[3]);

    QString keep;
    if (const qsizetype at = args.indexOf(QStringLiteral("--catalogue")); at >= 0 && at + 1 < args.size()) {
        keep = args[at + 1];
        args.remove(at, 2);
    }
    const int tracks = args.size() > 0 ? args[0].toInt() : 1000000;
    const int lines = args.size() > 1 ? args[1].toInt() : 100000;
    QTemporaryDir dir;
    const QString catalogue = dir.filePath(QStringLiteral("music.mmf"));
    QElapsedTimer clock;
    clock.start();
    if (!keep.isEmpty() && QFileInfo::exists(keep)) {
        QFile::copy(keep, catalogue);
    } else {
        if (!buildCatalogue(catalogue, tracks)) return 1;
        if (!keep.isEmpty()) QFile::copy(catalogue, keep);
    }
    std::printf("catalogue of %d tracks ready in %.1f s\n", tracks, clock.nsecsElapsed() / 1e9);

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
    const QString dat = dir.filePath(QStringLiteral("music.dat"));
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

    struct Measure {
        const char* name;
        QString kind, file, column;
        const QStringList* literals;
        double query = 1e9;
        int queryRows = 0;
        Load load;
    } measures[] = {{".dat", QStringLiteral("dat"), dat, QStringLiteral("ID"), &idLiterals, 1e9, 0, Load{}},
                    {".m3u", QStringLiteral("m3u"), m3u, QStringLiteral("FriendlyFilePathID"), &keyLiterals,
                     1e9, 0, Load{}}};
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
    const Measure& d = measures[0];
    const Measure& m = measures[1];
    const bool datOk = d.load.seconds >= 0 && d.load.seconds <= 2 * d.query && d.load.peak < 300;
    const bool m3uOk = m.load.seconds >= 0 && m.load.seconds <= 2 * m.query;
    std::printf("targets: .dat load <= 2x query and peak < 300 MB: %s; .m3u load <= 2x query: %s\n",
                datOk ? "met" : "NOT met", m3uOk ? "met" : "NOT met");
    std::printf("dat_ratio=%.2f dat_peak_mb=%.0f m3u_ratio=%.2f\n", d.load.seconds / d.query, d.load.peak,
                m.load.seconds / m.query);
    return datOk && m3uOk ? 0 : 2;
}
