// updatecheck_bench: Update Tracks' Check (Edit › Update Tracks, then Check) over a catalogue of N
// tracks whose files lie on the local disk, a hundred a folder, one in a hundred missing, against
// the machine's own look at the same files in the same process: every track's path read from the
// catalogue through the same engine and each asked of the file system once with stat (the bare
// look), and besides the stat loop alone over the paths already read.
//
// The parent writes the files and the catalogue once; each child process opens the window on it
// as the main window does (Form6::Open) and clicks Check, the first click of a fresh process
// included (the asks' first threads), then as many again, each click after a bare look. The best
// click, the best bare look and their ratio are printed, the first clicks apart, and the target
// line: the Check within 2.5 times the bare look.
//
//   updatecheck_bench [tracks] [children] [clicks] [--in FOLDER]
//       (default 20000 tracks, 3 children, 3 clicks; the files and catalogue in a new folder in
//       FOLDER, by default the temporary folder, removed at the end)
//   updatecheck_bench --child CATALOGUE CLICKS
#include "dao/dao.h"
#include "grid/rozadgridcontrol.h"
#include "schema.h"
#include "updatetrackshost.h"
#include "updatetrackswindow.h"

#include <algorithm>
#include <cstdio>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <vector>

namespace {

class BenchHost : public UpdateTracksHost {
public:
    explicit BenchHost(QString path) : path_(std::move(path)) {}
    QString CatalogueFile() const override { return path_; }
    int GridRowCount() const override { return 0; }
    qint32 GridRowTrackId(int) const override { return 0; }
    bool DeleteTrack(qint32) override { return false; }
    void RefreshListAndTree() override {}
    int ShowMessage(const QString&, int, const QString&, QWidget*) override { return vb::vbOK; }

private:
    QString path_;
};

double msSince(const QElapsedTimer& clock) {
    return clock.nsecsElapsed() / 1e6;
}

// Each click: a bare look, then Check in a fresh window. Prints for each the bare look's ms, the
// stat loop's ms, the files it found missing, the click's ms and the rows Check listed.
int child(const QString& catalogue, int clicks) {
    BenchHost host(catalogue);
    for (int i = 0; i < clicks; ++i) {
        QElapsedTimer clock;
        clock.start();
        QList<QByteArray> paths;
        {
            auto db = dao::DBEngine::OpenDatabase(catalogue);
            db->ReadRowsUtf8(QStringLiteral("SELECT [FilePath], [FileName] FROM [MediaFiles]"), {},
                             [&](const std::vector<dao::Recordset::Utf8Text>& row) {
                                 paths << QFile::encodeName(QString::fromUtf8(row[0].data, row[0].size) +
                                                            QLatin1Char('/') +
                                                            QString::fromUtf8(row[1].data, row[1].size));
                             });
            db->Close();
        }
        const double read = msSince(clock);
        clock.restart();
        int missing = 0;
        struct stat st;
        for (const QByteArray& path : paths)
            missing += ::stat(path.constData(), &st) != 0 ? 1 : 0;
        const double stats = msSince(clock);

        Form6* window = Form6::Open(&host);
        clock.restart();
        window->TavButton4_Click();
        const double check = msSince(clock);
        std::printf("%.3f %.3f %d %.3f %d\n", read + stats, stats, missing, check,
                    window->RozadGrid1->Rows());
        Form6::Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return 0;
}

struct Clicks {
    std::vector<double> bare, stats, first, later;
    int missing = -1, listed = -1;
};

bool runChild(const QString& catalogue, int clicks, Clicks& into) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--child"), catalogue, QString::number(clicks)});
    if (!p.waitForFinished(-1) || p.exitCode() != 0) return false;
    const QList<QByteArray> lines = p.readAllStandardOutput().trimmed().split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QList<QByteArray> parts = lines[i].split(' ');
        if (parts.size() != 5) return false;
        into.bare.push_back(parts[0].toDouble());
        into.stats.push_back(parts[1].toDouble());
        into.missing = parts[2].toInt();
        (i == 0 ? into.first : into.later).push_back(parts[3].toDouble());
        into.listed = parts[4].toInt();
    }
    return lines.size() == clicks;
}

double best(const std::vector<double>& v) {
    return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
}

// The tracks' files, a hundred a folder, and the catalogue naming them; one in a hundred of the
// files is not written.
bool build(const QString& root, const QString& catalogue, int tracks) {
    catalogue::CreateCatalogue(catalogue);
    auto db = dao::DBEngine::OpenDatabase(catalogue, true);
    db->BeginTrans();
    for (int t = 0; t < tracks; ++t) {
        const QString folder = root + QStringLiteral("/music/album%1").arg(t / 100);
        const QString name = QStringLiteral("track %1.mp3").arg(t);
        if (t % 100 == 0 && !QDir().mkpath(folder)) return false;
        if (t % 100 != 50) {
            QFile f(folder + QLatin1Char('/') + name);
            if (!f.open(QIODevice::WriteOnly)) return false;
        }
        db->Execute(
            QStringLiteral("INSERT INTO MediaFiles (Title, Artist, Format, FilePath, FileName) VALUES "
                           "('Track %1', 'Bench', 'MP3', '%2', '%3')")
                .arg(t)
                .arg(folder, name),
            dao::dbFailOnError);
    }
    db->CommitTrans();
    db->Close();
    return true;
}

QByteArray load() {
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed() : QByteArray("?");
}

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 4 && QLatin1String(argv[1]) == QLatin1String("--child"))
        return child(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]).toInt());
    QStringList args = app.arguments().mid(1);
    QString in = QDir::tempPath();
    if (const qsizetype at = args.indexOf(QStringLiteral("--in")); at >= 0 && at + 1 < args.size()) {
        in = args[at + 1];
        args.remove(at, 2);
    }
    const int tracks = args.size() > 0 ? args[0].toInt() : 20000;
    const int children = args.size() > 1 ? args[1].toInt() : 3;
    const int clicks = args.size() > 2 ? args[2].toInt() : 3;
    if (tracks < 100 || children < 1 || clicks < 1) {
        std::fprintf(stderr, "usage: updatecheck_bench [tracks >= 100] [children] [clicks] [--in FOLDER]\n");
        return 2;
    }
    QTemporaryDir dir(in + QStringLiteral("/updatecheck-XXXXXX"));
    const QString catalogue = dir.filePath(QStringLiteral("bench.mmf"));
    if (!dir.isValid() || !build(dir.path(), catalogue, tracks)) {
        std::fprintf(stderr, "updatecheck_bench: the files or the catalogue could not be written\n");
        return 1;
    }
    std::printf("load before: %s\n", load().constData());
    Clicks c;
    for (int i = 0; i < children; ++i) {
        if (!runChild(catalogue, clicks, c)) {
            std::fprintf(stderr, "updatecheck_bench: a child failed\n");
            return 1;
        }
    }
    std::printf("load after: %s\n", load().constData());
    const double bare = best(c.bare);
    std::printf("update tracks check over %d tracks on the local disk (%d missing), %d children, %d clicks "
                "each:\n",
                tracks, tracks / 100, children, clicks);
    std::printf("  the bare look (every path read from the catalogue and stat'd once): %.0f ms, of it the "
                "stat loop %.0f ms\n",
                bare, best(c.stats));
    std::printf("  first click: %.0f ms, %.2fx the bare look\n", best(c.first), best(c.first) / bare);
    if (clicks > 1)
        std::printf("  later clicks: %.0f ms, %.2fx the bare look\n", best(c.later), best(c.later) / bare);
    std::printf("  rows listed %d, missing by the bare look %d\n", c.listed, c.missing);
    const double check = best(clicks > 1 ? c.later : c.first);
    const bool met = check <= 2.5 * bare && c.listed == c.missing && c.listed == tracks / 100;
    std::printf("target update tracks check, files present: within 2.5x the bare look, every missing file "
                "listed: %s\n",
                met ? "met" : "NOT met");
    return c.listed == c.missing ? 0 : 1;
}
