// copyfolder_bench: Copy File(s) To Folder as the user drives it in the main window: the tracks
// listed and ticked, the command, the folder chosen in its dialog; 2,500 and 10,000 files of 10 KB.
// Its time from the folder's choice to the end is set against a plain copy of the same files in the
// same run (a read and write loop with one buffer, and cp; each followed by one sync of the folder's
// file system), the two taking turns so that a busy machine slows both alike; the best of each is
// kept, and the command is held to three times the faster of the two, and to three times cp's. The
// longest pause of the window's event loop during the copy is printed beside it. Then a 1 GiB file
// is copied and cancelled from the progress window once the copy is inside it: the time from the
// click to the command's end, and the longest pause meanwhile.
//
//   copyfolder_bench [files ...]   (default: 2500 10000; CANTORRA_BENCH_RUNS runs of each, 3 at most)
//   copyfolder_bench --catalogue FILE MUSIC N   (writes N files of 10 KB into the folder MUSIC, the
//       last one grown to 1 GiB, and a catalogue of their tracks into FILE, keyed as a fresh program
//       folder keys one, for a try of the command in the real program, as realwindow.sh opens one)
#include "appenv.h"
#include "appglobals.h"
#include "appmessage.h"
#include "benchwatch.h"
#include "button/tavbutton.h"
#include "dao/dao.h"
#include "foldertree/rozadviewfolder.h"
#include "mainwindow.h"
#include "mainwindowfixture.h"
#include "progresswindow.h"
#include "trackfixture.h"
#include "tracklistpane.h"
#include "updatefolderdialog.h"

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kFileBytes = 10 * 1024;

void emptyFolder(const QString& folder) {
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
}

// Syncs the file system that holds `folder`, as the copy does once at its end.
void syncFolder(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::syncfs(fd);
        ::close(fd);
    }
}

// The plain copy: each file opened, read and written with one buffer, no temporary, no sync.
void plainCopy(const QStringList& sources, const QString& dest) {
    std::vector<char> buffer(1 << 20);
    for (const QString& source : sources) {
        const int in = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
        const QString target = dest + QLatin1Char('/') + source.section(QLatin1Char('/'), -1);
        const int out =
            ::open(QFile::encodeName(target).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        for (ssize_t n; in >= 0 && out >= 0 && (n = ::read(in, buffer.data(), buffer.size())) > 0;)
            if (::write(out, buffer.data(), std::size_t(n)) != n) break;
        if (in >= 0) ::close(in);
        if (out >= 0) ::close(out);
    }
    syncFolder(dest);
}

void cpCopy(const QStringList& sources, const QString& dest) {
    QProcess::execute(QStringLiteral("cp"), QStringList{QStringLiteral("-t"), dest} + sources);
    syncFolder(dest);
}

// Drives the command: every listed row ticked, Copy File(s) To Folder, `dest` chosen in its dialog.
// `whileCopying` runs at each turn of the loop once the folder is chosen. The milliseconds from the
// choice to the command's end; the longest pause of the loop meanwhile in `pause`.
double runCommand(Form1& form, const QString& dest, double* pause, QString* said,
                  const std::function<void()>& whileCopying = {}) {
    TrackListPane& list = *form.findChild<TrackListPane*>();
    list.select_all_menu_Click();
    QElapsedTimer clock;
    PauseWatch pauses;
    QTimer answer, watch;
    answer.setInterval(5);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<dialogfrm*>(QApplication::activeModalWidget());
        if (!dialog) return;
        answer.stop();
        dialog->FolderTreeview1->setPath(dest);
        clock.start();
        pauses.start();
        if (whileCopying) watch.start(0);
        dialog->TavButton2_Click();
    });
    if (whileCopying) QObject::connect(&watch, &QTimer::timeout, whileCopying);
    answer.start();
    const AppMessage::Handler old = AppMessage::SetHandler([&](const MessageRequest& m) {
        *said = m.title + QLatin1Char('|') + m.text;
        return vb::vbOK;
    });
    form.copy_file_to_menu_Click();
    const double ms = clock.nsecsElapsed() / 1e6;
    watch.stop();
    *pause = pauses.stop();
    AppMessage::SetHandler(old);
    list.deselect_all_Click();
    return ms;
}

// A 10 KB MP3 (ffmpeg), or 10 KB of bytes where there is no ffmpeg: the copy does not look inside.
QByteArray sampleBytes(const QString& scratch) {
    const QString mp3 = scratch + QStringLiteral("/sample.mp3");
    if (!QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty() &&
        QProcess::execute(QStringLiteral("ffmpeg"),
                          {QStringLiteral("-nostdin"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                           QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                           QStringLiteral("-i"), QStringLiteral("sine=frequency=440:duration=0.64"),
                           QStringLiteral("-b:a"), QStringLiteral("128k"), mp3}) == 0) {
        QFile f(mp3);
        if (f.open(QIODevice::ReadOnly)) {
            QByteArray bytes = f.readAll();
            bytes.resize(kFileBytes, '\0');
            return bytes;
        }
    }
    return QByteArray(kFileBytes, 'm');
}

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::vector<int> sizes;
    QString catalogueCopy, musicFolder;
    if (argc == 5 && QLatin1String(argv[1]) == QLatin1String("--catalogue")) {
        catalogueCopy = QString::fromLocal8Bit(argv[2]);
        musicFolder = QString::fromLocal8Bit(argv[3]);
        sizes.push_back(qMax(1, QString::fromLocal8Bit(argv[4]).toInt()));
    }
    for (int i = 1; catalogueCopy.isEmpty() && i < argc; ++i)
        if (const int n = QString::fromLocal8Bit(argv[i]).toInt(); n > 0) sizes.push_back(n);
    if (sizes.empty()) sizes = {2500, 10000};
    std::sort(sizes.begin(), sizes.end());
    const int most = sizes.back();
    const int runs = std::min(kRuns, 3);

    appenv::NewProgramFolder();
    appenv::ClearSettings();
    std::unique_ptr<Form1> form = mainwindowfixture::StartAtOnce();
    const QString scratch = appenv::Root() + QStringLiteral("/copyfolder");
    const QString music = musicFolder.isEmpty() ? scratch + QStringLiteral("/music") : musicFolder;
    QDir().mkpath(scratch);
    QDir().mkpath(music);
    // The catalogue: `most` tracks, the first of each size apart by artist, each with its file.
    std::vector<qint32> ids;
    {
        auto db = dao::DBEngine::OpenDatabase(CurrentDatabasePath);
        std::vector<trackfixture::Track> tracks;
        for (int i = 0; i < most; ++i) {
            QString set = QStringLiteral("All");
            for (const int n : sizes)
                if (i < n) {
                    set = QStringLiteral("First%1").arg(n);
                    break;
                }
            tracks.emplace_back(QStringLiteral("Track %1").arg(i), set);
        }
        dao::Workspace ws(db);
        ws.BeginTrans();
        ids = trackfixture::AddTracks(*db, tracks);
        db->Execute(QStringLiteral("UPDATE [MediaFiles] SET [FilePath] = '%1'").arg(music));
        ws.CommitTrans();
        db->Close();
    }
    const QByteArray bytes = sampleBytes(scratch);
    QStringList sources;
    for (const qint32 id : ids) {
        sources << music + QStringLiteral("/%1.mp3").arg(id);
        QFile f(sources.last());
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "copyfolder_bench: cannot write %s\n", qPrintable(sources.last()));
            return 1;
        }
    }
    syncFolder(music);
    if (!catalogueCopy.isEmpty()) {
        QFile::resize(sources.last(), qint64(1) << 30);
        mainwindowfixture::Leave(*form);
        QFile::remove(catalogueCopy);
        const bool copied = QFile::copy(CurrentDatabasePath, catalogueCopy);
        std::printf("%s: %d tracks, the files in %s (the last one 1 GiB)\n", qPrintable(catalogueCopy), most,
                    qPrintable(music));
        return copied ? 0 : 1;
    }
    std::printf("load before: %s", qPrintable(QString::fromLocal8Bit([] {
                    QFile f(QStringLiteral("/proc/loadavg"));
                    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("?\n");
                }())));

    const QString dest = scratch + QStringLiteral("/dest");
    double perFile[2] = {0, 0};
    for (std::size_t s = 0; s < sizes.size(); ++s) {
        const int n = sizes[s];
        QString where = n == most ? QString() : QStringLiteral(" WHERE [Artist] = 'First%1'").arg(n), display;
        form->findChild<TrackListPane*>()->UpdateRecords_RozadGrid(where, display);
        const QStringList files = sources.mid(0, n);
        double bestPlain = 1e300, bestCp = 1e300, bestCommand = 1e300, pause = 0;
        QString said;
        int copied = 0;
        for (int r = 0; r < runs; ++r) {
            QElapsedTimer t;
            emptyFolder(dest);
            t.start();
            plainCopy(files, dest);
            bestPlain = std::min(bestPlain, t.nsecsElapsed() / 1e6);
            emptyFolder(dest);
            t.restart();
            cpCopy(files, dest);
            bestCp = std::min(bestCp, t.nsecsElapsed() / 1e6);
            emptyFolder(dest);
            double p = 0;
            bestCommand = std::min(bestCommand, runCommand(*form, dest, &p, &said));
            pause = std::max(pause, p);
            copied = int(QDir(dest).entryList(QDir::Files | QDir::Hidden).size());
        }
        const double baseline = std::min(bestPlain, bestCp);
        perFile[s == 0 ? 0 : 1] = bestCommand / n;
        std::printf(
            "copy to folder, %d files of 10 KB: %.0f ms, longest pause %.0f ms (%d files in the folder); "
            "plain copy + one sync %.0f ms, cp + one sync %.0f ms: %.2fx the faster (best of %d)\n",
            n, bestCommand, pause, copied, bestPlain, bestCp, bestCommand / baseline, runs);
        std::printf("  the command said: %s\n",
                    qPrintable(QString(said).replace(QLatin1Char('\r'), QLatin1Char(' '))));
        std::printf(
            "target copy to folder, %d files: at most 3x a plain copy and one sync, every file copied, "
            "no pause over 250 ms: %s\n",
            n, bestCommand <= 3 * baseline && copied == n && pause <= 250 ? "met" : "NOT met");
        std::printf(
            "target copy to folder, %d files: at most 3x cp and one sync (%.2fx), every file copied, no "
            "pause over 250 ms: %s\n",
            n, bestCommand / bestCp,
            bestCommand <= 3 * bestCp && copied == n && pause <= 250 ? "met" : "NOT met");
    }
    if (sizes.size() > 1)
        std::printf("copy to folder, time per file at %d files over at %d files: %.2fx (1.00x is linear)\n",
                    sizes.back(), sizes.front(), perFile[1] / perFile[0]);

    // A large file, cancelled from the progress window once the copy is inside it.
    {
        auto db = dao::DBEngine::OpenDatabase(CurrentDatabasePath);
        db->Execute(
            QStringLiteral("UPDATE [MediaFiles] SET [Artist] = 'Large' WHERE [ID] = %1").arg(ids.back()));
        db->Close();
        QFile::resize(sources.last(), qint64(1) << 30);
        QString where = QStringLiteral(" WHERE [Artist] = 'Large'"), display;
        form->findChild<TrackListPane*>()->UpdateRecords_RozadGrid(where, display);
        emptyFolder(dest);
        const QString temporary = QStringLiteral(".%1.").arg(sources.last().section(QLatin1Char('/'), -1));
        QElapsedTimer sinceClick;
        double pause = 0;
        QString said;
        runCommand(*form, dest, &pause, &said, [&] {
            if (sinceClick.isValid() || !Form14::IsLoaded() || !Form14::Instance()->Command1) return;
            for (const QFileInfo& f : QDir(dest).entryInfoList(QDir::Files | QDir::Hidden))
                if (f.fileName().startsWith(temporary) && f.size() > 0) {
                    sinceClick.start();
                    QTest::mouseClick(Form14::Instance()->Command1, Qt::LeftButton);
                    return;
                }
        });
        const double taken = sinceClick.isValid() ? sinceClick.nsecsElapsed() / 1e6 : -1;
        const int left = int(QDir(dest).entryList(QDir::Files | QDir::Hidden).size());
        std::printf(
            "copy to folder, a 1 GiB file cancelled inside it: the command ended %.0f ms after the click, "
            "longest pause %.0f ms, %d files left in the folder\n",
            taken, pause, left);
        std::printf("target cancel inside a large file: taken within 250 ms, nothing left, no pause over 250 "
                    "ms: %s\n",
                    taken >= 0 && taken <= 250 && left == 0 && pause <= 250 ? "met" : "NOT met");
        QFile::resize(sources.last(), kFileBytes);
    }
    std::printf("load after: %s", qPrintable(QString::fromLocal8Bit([] {
                    QFile f(QStringLiteral("/proc/loadavg"));
                    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("?\n");
                }())));
    emptyFolder(dest);
    mainwindowfixture::Leave(*form);
    return 0;
}
