// updatecheck_bench: Update Tracks' Check (Edit › Update Tracks, then Check) over a catalogue of N
// tracks whose files lie on the local disk, one in a hundred missing: every track's file is asked
// of the mount that answers for it (the bounded ask), against the same Check with each file looked
// at directly on the window's thread (updatecheck_direct, as before the ask).
//
// The parent writes the files and the catalogue once; each child process opens the window on it
// as the main window does (Form6::Open) and clicks Check, the first click of a fresh process
// included (the ask's first thread), then as many again. The children of the two programs take
// turns, so that a busy machine slows both alike; the best click of each and their ratio are
// printed, the first clicks apart.
//
//   updatecheck_bench [tracks] [children] [clicks]   (default 20000 tracks, 3 children, 3 clicks)
//   updatecheck_bench --child CATALOGUE CLICKS       (the same for updatecheck_direct)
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

// Clicks Check `clicks` times in a fresh window each; prints each click's time in ms and the rows
// listed.
int child(const QString& catalogue, int clicks) {
    BenchHost host(catalogue);
    for (int i = 0; i < clicks; ++i) {
        Form6* window = Form6::Open(&host);
        QElapsedTimer clock;
        clock.start();
        window->TavButton4_Click();
        const double ms = clock.nsecsElapsed() / 1e6;
        std::printf("%.3f %d\n", ms, window->RozadGrid1->Rows());
        Form6::Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return 0;
}

#ifdef UPDATECHECK_DIRECT_EXE
struct Clicks {
    std::vector<double> first, later;
    int listed = -1;
};

bool runChild(const QString& program, const QString& catalogue, int clicks, Clicks& into) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(program, {QStringLiteral("--child"), catalogue, QString::number(clicks)});
    if (!p.waitForFinished(-1) || p.exitCode() != 0) return false;
    const QList<QByteArray> lines = p.readAllStandardOutput().trimmed().split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QList<QByteArray> parts = lines[i].split(' ');
        if (parts.size() != 2) return false;
        (i == 0 ? into.first : into.later).push_back(parts[0].toDouble());
        into.listed = parts[1].toInt();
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
#endif

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 4 && QLatin1String(argv[1]) == QLatin1String("--child"))
        return child(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]).toInt());
#ifdef UPDATECHECK_DIRECT_EXE
    const int tracks = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 20000;
    const int children = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 3;
    const int clicks = argc > 3 ? QString::fromLocal8Bit(argv[3]).toInt() : 3;
    if (tracks < 100 || children < 1 || clicks < 1) {
        std::fprintf(stderr, "usage: updatecheck_bench [tracks >= 100] [children] [clicks]\n");
        return 2;
    }
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/updatecheck-XXXXXX"));
    const QString catalogue = dir.filePath(QStringLiteral("bench.mmf"));
    if (!build(dir.path(), catalogue, tracks)) {
        std::fprintf(stderr, "updatecheck_bench: the files or the catalogue could not be written\n");
        return 1;
    }
    Clicks asked, direct;
    for (int i = 0; i < children; ++i) {
        if (!runChild(QCoreApplication::applicationFilePath(), catalogue, clicks, asked) ||
            !runChild(QStringLiteral(UPDATECHECK_DIRECT_EXE), catalogue, clicks, direct)) {
            std::fprintf(stderr, "updatecheck_bench: a child failed\n");
            return 1;
        }
    }
    std::printf("update tracks check over %d tracks on the local disk (%d missing), %d children of each, "
                "%d clicks each:\n",
                tracks, tracks / 100, children, clicks);
    std::printf("  first click: bounded ask %.0f ms, direct look %.0f ms, ratio %.2f\n", best(asked.first),
                best(direct.first), best(asked.first) / best(direct.first));
    if (clicks > 1)
        std::printf("  later clicks: bounded ask %.0f ms, direct look %.0f ms, ratio %.2f\n",
                    best(asked.later), best(direct.later), best(asked.later) / best(direct.later));
    std::printf("  rows listed: bounded ask %d, direct look %d\n", asked.listed, direct.listed);
    return asked.listed == direct.listed && asked.listed == tracks / 100 ? 0 : 1;
#else
    std::fprintf(stderr, "usage: updatecheck_direct --child CATALOGUE CLICKS\n");
    return 2;
#endif
}
