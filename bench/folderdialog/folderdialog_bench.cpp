// folderdialog_bench: the folder tree of Add Music Files and the folder dialog, shown the first
// time on the home folder, as their Form_Load does it (a new tree, its path set to home): a home
// of N folders, each holding a few, with links among them into a folder that stands for a share
// that answers (a local folder). The tree's sub-folders go through the bounded ask
// (volume::AskFolder); the baseline is the same tree over a shell that lists with QDir on the
// window's thread, as before the ask, the two taking turns so that a busy machine slows both
// alike; the best of each is kept and their ratio printed.
//
//   folderdialog_bench [folders ...]   (default: 50 500; CANTORRA_BENCH_RUNS runs of each, 5 by default)
#include "foldertree/foldershell.h"
#include "foldertree/rozadviewfolder.h"

#include <algorithm>
#include <cstdio>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

namespace {

// The shell as it listed before the bounded ask: QDir on the caller's thread, links followed there.
class PlainShell : public FolderShell {
public:
    explicit PlainShell(QString home) : home_(std::move(home)) {}
    QString HomePath() const override { return home_; }
    QString DocumentsPath() const override { return QString(); }
    QString DesktopPath() const override { return QString(); }
    QStringList SubFolders(const QString& folder) const override {
        return QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    }
    bool HasSubFolders(const QString& folder) const override {
        QDirIterator it(folder, QDir::Dirs | QDir::NoDotAndDotDot);
        return it.hasNext();
    }

private:
    QString home_;
};

// The same shell with the program's own listing: the bounded ask.
class AskShell : public PlainShell {
public:
    using PlainShell::PlainShell;
    QStringList SubFolders(const QString& folder) const override { return FolderShell::SubFolders(folder); }
    bool HasSubFolders(const QString& folder) const override { return FolderShell::HasSubFolders(folder); }
};

double showOnce(const std::shared_ptr<const FolderShell>& shell, const QString& home) {
    QElapsedTimer clock;
    clock.start();
    RozadViewFolder tree(nullptr, shell);
    tree.resize(400, 300);
    tree.setPath(home);
    tree.show();
    QApplication::processEvents();
    return double(clock.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QList<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes << QString::fromLocal8Bit(argv[i]).toInt();
    if (sizes.isEmpty()) sizes = {50, 500};
    const int runs = qEnvironmentVariableIntValue("CANTORRA_BENCH_RUNS") > 0
                         ? qEnvironmentVariableIntValue("CANTORRA_BENCH_RUNS")
                         : 5;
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
        const auto plain = std::make_shared<PlainShell>(home);
        const auto asked = std::make_shared<AskShell>(home);
        double bestPlain = 1e18, bestAsked = 1e18;
        for (int r = 0; r < runs; ++r) {
            bestPlain = std::min(bestPlain, showOnce(plain, home));
            bestAsked = std::min(bestAsked, showOnce(asked, home));
        }
        std::printf("folder tree first shown on a home of %d folders and %d links: bounded ask %.1f ms, "
                    "plain listing %.1f ms, ratio %.2f\n",
                    n, (n + 4) / 5, bestAsked, bestPlain, bestAsked / bestPlain);
    }
    return 0;
}
