// folderdialog_bench: the folder dialogs as the user opens them from the main window, each the
// first time in a fresh program: the toolbar's Add (Add Music Files, its folder tree on the home
// folder), then Edit › Copy File(s) To Folder with a track ticked (the folder dialog, its drives
// and tree). The home holds N folders, each holding a few, and links among them into a folder that
// stands for a share that answers (a local folder). The figure is the longest pause of the
// window's own event loop from the click until the dialog has shown and drawn, as the user meets
// it. The program's asks go through the bounded ask; the baseline is the same program with every
// ask answered directly on the window's thread (folderdialog_direct), each run in a child process
// of its own (first time included), the two taking turns so that a busy machine slows both alike;
// the best of each is kept and their ratio printed beside the machine's load.
//
//   folderdialog_bench [folders ...]   (default: 50 500; CANTORRA_BENCH_RUNS runs of each, 5 by default)
//   folderdialog_bench --child HOME    (one measure, in the program as built: "<add ms> <copy ms>")
#include "appenv.h"
#include "appglobals.h"
#include "benchchild.h"
#include "benchwatch.h"
#include "dao/dao.h"
#include "mainwindow.h"
#include "mainwindowfixture.h"
#include "toolbar/mctoolbar.h"
#include "trackfixture.h"
#include "updatefolderdialog.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

[[maybe_unused]] QString loadAverage() {
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 2)
                                       : QStringLiteral("?");
}

// The longest pause of the window's loop from `act` (which opens a modal window) until a window
// that `wanted` takes shows and has drawn; the window is then closed. -1 when none showed.
double pauseUntilShown(const std::function<bool(QWidget*)>& wanted, const std::function<void()>& act) {
    PauseWatch pauses;
    double pause = -1;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || !wanted(modal)) return;
        watch.stop();
        QCoreApplication::processEvents(); // its first paint
        pause = pauses.longestSoFar();
        modal->close();
    });
    pauses.start();
    watch.start();
    act();
    pauses.stop();
    return pause;
}

int measure(const QString& home) {
    appenv::NewProgramFolder();
    appenv::ClearSettings();
    qputenv("HOME", QFile::encodeName(home));
    std::unique_ptr<Form1> form = mainwindowfixture::StartAtOnce();
    {
        auto db = dao::DBEngine::OpenDatabase(CurrentDatabasePath);
        trackfixture::AddTracks(*db, {trackfixture::Track(QStringLiteral("Ticked"))});
        db->Close();
    }
    QString where, display = QStringLiteral("Entire Database");
    form->UpdateRecords_RozadGrid(where, display);
    form->select_all_menu_Click();
    auto* bar = form->findChild<McToolBar*>(QStringLiteral("McToolBar1"));
    const double add = pauseUntilShown(
        [](QWidget* w) { return w->objectName() == QLatin1String("Form2"); },
        [bar] { QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->ButtonRect(1).center()); });
    const double copy = pauseUntilShown(
        [](QWidget* w) { return qobject_cast<dialogfrm*>(w) != nullptr; },
        [&form] { form->findChild<QAction*>(QStringLiteral("copy_file_to_menu"))->trigger(); });
    std::printf("%.2f %.2f\n", add, copy);
    std::fflush(stdout);
    // The exit sequence is not measured.
    std::_Exit(add < 0 || copy < 0 ? 1 : 0);
}

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 3 && QLatin1String(argv[1]) == QLatin1String("--child"))
        return measure(QString::fromLocal8Bit(argv[2]));
#ifdef FOLDERDIALOG_DIRECT_EXE
    QList<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes << QString::fromLocal8Bit(argv[i]).toInt();
    if (sizes.isEmpty()) sizes = {50, 500};
    std::printf("load before: %s\n", qPrintable(loadAverage()));
    for (int n : sizes) {
        QTemporaryDir dir;
        const QString home = dir.path() + QStringLiteral("/home"),
                      share = dir.path() + QStringLiteral("/share");
        for (int i = 0; i < 20; ++i)
            QDir().mkpath(share + QStringLiteral("/album%1").arg(i));
        for (int i = 0; i < n; ++i) {
            const QString folder = home + QStringLiteral("/folder%1").arg(i);
            QDir().mkpath(folder + QStringLiteral("/a"));
            QDir().mkpath(folder + QStringLiteral("/b"));
            // One folder in five is a link into the share, as ~/nas is.
            if (i % 5 == 0) QFile::link(share, home + QStringLiteral("/nas%1").arg(i));
        }
        double best[2][2] = {{1e300, 1e300}, {1e300, 1e300}}; // [direct, asked][add, copy]
        int failed = 0;
        for (int r = 0; r < kRuns; ++r) {
            for (int asked = 0; asked < 2; ++asked) {
                const QStringList words =
                    ProgramWords(asked ? app.applicationFilePath() : QStringLiteral(FOLDERDIALOG_DIRECT_EXE),
                                 {QStringLiteral("--child"), home}, 300000);
                if (words.size() != 2) {
                    ++failed;
                    continue;
                }
                for (int i = 0; i < 2; ++i)
                    best[asked][i] = std::min(best[asked][i], words[i].toDouble());
            }
        }
        const char* what[2] = {"Add Music Files", "Copy File(s) To Folder's folder dialog"};
        for (int i = 0; i < 2; ++i)
            std::printf("%s first shown on a home of %d folders and %d links, longest pause of the window: "
                        "bounded ask %.1f ms, direct %.1f ms, ratio %.2f (best of %d)\n",
                        what[i], n, (n + 4) / 5, best[1][i], best[0][i], best[1][i] / best[0][i], kRuns);
        if (failed) std::printf("  %d runs did not show the dialogs\n", failed);
    }
    std::printf("load after: %s\n", qPrintable(loadAverage()));
    return 0;
#else
    std::fprintf(stderr, "folderdialog_direct: run by folderdialog_bench (--child HOME)\n");
    return 2;
#endif
}
