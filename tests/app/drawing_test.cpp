// What the main window draws under a real window manager with the program's own fonts: the
// drawing probe started on a virtual display (Xvfb with openbox) in a new program folder, as a
// first run. The closed view box shows the current view's name, the open view list a long name,
// and the column captions of another language chosen in the Settings window are not cut.
// The box the start-up shows over a catalogue that cannot be opened is drawn on the screen soon.
#include "virtualdisplay.h"

#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

namespace {

// A probe run on a virtual display in a new program folder, as a first run, with real message
// boxes: what it says, once it has ended.
class Drawing : public ::testing::Test {
protected:
    void SetUp() override {
        if (VirtualDisplay::Missing())
            GTEST_SKIP() << "needs Xvfb and openbox (scripts/deps.sh --test installs them)";
        QString why;
        ASSERT_TRUE(display_.Start(&why)) << why.toStdString();
    }

    VirtualDisplay::Said run(const QString& probe, const QProcessEnvironment& extra = {}) {
        QProcessEnvironment env = display_.Environment();
        for (const QString& name : extra.keys())
            env.insert(name, extra.value(name));
        const QDir scratch(display_.Scratch());
        env.insert(QStringLiteral("CANTORRA_HOME"), scratch.filePath(QStringLiteral("program")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), scratch.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("CANTORRA_RESOURCE_DIR"), QStringLiteral(CANTORRA_RESOURCE_DIR));
        env.remove(QStringLiteral("CANTORRA_AUTO_ANSWER"));
        VirtualDisplay::Said said = VirtualDisplay::Run(probe, env);
        EXPECT_TRUE(said.ended);
        EXPECT_EQ(said.exitCode, 0) << said.out.toStdString() << said.err.toStdString();
        return said;
    }

    QString scratch() const { return display_.Scratch(); }
    qint64 windowManager() const { return display_.WindowManager(); }

private:
    VirtualDisplay display_;
};

// Keeps the machine as busy as several builds and test runs at once, until the object goes: two
// busy loops per core, a compiler building a source of the standard library's heaviest headers
// again and again (a build's processes, memory and header reads), a loop of short-lived processes
// (a test run's), and a writer that fills and syncs a file in the test's own folder.
class BusyMachine {
public:
    explicit BusyMachine(const QString& folder) {
        // The loads keep to the test's folder: a compiler's temporary files and any cache of it.
        env_ = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"HOME", "TMPDIR", "XDG_CACHE_HOME", "CCACHE_DIR"})
            env_.insert(QString::fromLatin1(name), folder);
        env_.insert(QStringLiteral("CCACHE_DISABLE"), QStringLiteral("1"));
        for (int i = 0; i < 2 * QThread::idealThreadCount(); ++i)
            start(QStringLiteral("while :; do :; done"));
        const QString compiler = QStandardPaths::findExecutable(QStringLiteral("c++"));
        if (!compiler.isEmpty()) {
            const QString source = QDir(folder).filePath(QStringLiteral("heavy.cpp"));
            QFile file(source);
            if (file.open(QIODevice::WriteOnly))
                file.write("#include <regex>\n#include <map>\n#include <string>\n"
                           "std::map<std::string, std::regex> m{{\"a\", std::regex(\"a+b*\")}};\n");
            file.close();
            for (int i = 0; i < qMax(1, QThread::idealThreadCount() / 2); ++i)
                start(
                    QStringLiteral("while :; do '%1' -O2 -c '%2' -o /dev/null; done").arg(compiler, source));
        }
        start(QStringLiteral("while :; do /bin/true; done"));
        start(QStringLiteral("while :; do dd if=/dev/zero of='%1/load.bin' bs=1M count=32 conv=fsync "
                             "status=none; done")
                  .arg(folder));
    }
    ~BusyMachine() {
        // Each loop leads its own process group, so its compiler or writer ends with it.
        for (auto& p : loops_)
            if (p->processId() > 0) ::kill(-static_cast<pid_t>(p->processId()), SIGKILL);
        for (auto& p : loops_)
            p->waitForFinished(5000);
    }

    // Whether every loop is still running a while after the start (a loop the shell refused
    // ends at once, and the machine is then not as busy as it is said to be).
    bool AllRunning() {
        QThread::msleep(500);
        for (auto& p : loops_)
            if (p->waitForFinished(1) || p->state() != QProcess::Running) {
                why_ = QString::fromLocal8Bit(p->readAllStandardError());
                return false;
            }
        return !loops_.empty();
    }
    QString Why() const { return why_; }

private:
    void start(const QString& script) {
        loops_.push_back(std::make_unique<QProcess>());
        loops_.back()->setChildProcessModifier([] { ::setpgid(0, 0); });
        loops_.back()->setProcessEnvironment(env_);
        loops_.back()->setStandardOutputFile(QProcess::nullDevice());
        loops_.back()->start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script});
        loops_.back()->waitForStarted(5000);
    }
    QProcessEnvironment env_;
    std::vector<std::unique_ptr<QProcess>> loops_;
    QString why_;
};

TEST_F(Drawing, TheViewBoxAndTranslatedCaptionsAreDrawnWhole) {
    const VirtualDisplay::Said said = run(QStringLiteral(CANTORRA_DRAWING_PROBE_EXE));
    // The view box, the view list, the bit rate cell, five captions and Add Music Files' three
    // translated options.
    EXPECT_EQ(said.out.count(QStringLiteral("whole: ")), 11) << said.out.toStdString();
}

// Edit Track, opened from a track's row, draws the accented capitals of its Artist and Composer
// whole, and so does every other one-line box of its pages, with its text selected (as the Title
// is on opening) and not: read from the screen. No two controls of a page crowd each other (the
// pickers, as high as their font's ink, touched the next row's boxes).
TEST_F(Drawing, EditTracksOneLineBoxesDrawAccentedCapitalsWhole) {
    QProcessEnvironment extra;
    extra.insert(QStringLiteral("CANTORRA_PROBE_EDIT_TRACK"), QStringLiteral("1"));
    const VirtualDisplay::Said said = run(QStringLiteral(CANTORRA_DRAWING_PROBE_EXE), extra);
    EXPECT_EQ(said.out.count(QStringLiteral("cut: ")), 0) << said.out.toStdString();
    EXPECT_EQ(said.out.count(QStringLiteral("crowded: ")), 0) << said.out.toStdString();
    EXPECT_EQ(said.out.count(QStringLiteral("apart: edit track ")), 6) << said.out.toStdString();
    EXPECT_TRUE(said.out.contains(
        QStringLiteral("whole: edit track tag eCombobox4 \"\u00C4rger \u00DCber \u00C9lan\"")))
        << said.out.toStdString();
    EXPECT_TRUE(
        said.out.contains(QStringLiteral("whole: edit track tag eCombobox6 \"\u00C9mile \u00D4zil\"")))
        << said.out.toStdString();
    EXPECT_TRUE(said.out.contains(
        QStringLiteral("whole: edit track tag Text1(0) selected \"\u00C4rger \u00DCber \u00C9lan\"")))
        << said.out.toStdString();
    EXPECT_TRUE(said.out.contains(
        QStringLiteral("whole: edit track tag eCombobox6 selected \"\u00C9mile \u00D4zil\"")))
        << said.out.toStdString();
    EXPECT_GE(said.out.count(QStringLiteral("whole: edit track ")), 20) << said.out.toStdString();
    EXPECT_GE(said.out.count(QRegularExpression(QStringLiteral("whole: edit track \\S+ \\S+ selected "))), 15)
        << said.out.toStdString();
}

// The open drop-down lists draw accented capitals whole: the main window's search fields, search
// history, view box and tree mode, the Settings window's lists and Edit Track's pickers, each a
// row of "Émile Ôzil" (the album picker "Île Ôde"), read from the screen. A very long
// artist does not stretch Edit Track's artist list across the screen, and the photo choice
// shows a tile's number once after a preview that is not square replaced its square tile.
TEST_F(Drawing, DropDownListsDrawAccentedCapitalsWholeAndPhotoTilesRepaintWhole) {
    QProcessEnvironment extra;
    extra.insert(QStringLiteral("CANTORRA_PROBE_LISTS"), QStringLiteral("1"));
    const VirtualDisplay::Said said = run(QStringLiteral(CANTORRA_DRAWING_PROBE_EXE), extra);
    const struct {
        const char* list;
        const char* text;
    } lists[] = {
        {"main Combo2", "\u00C9mile \u00D4zil"},        {"main Combo3", "\u00C9mile \u00D4zil"},
        {"main Combo5", "\u00C9mile \u00D4zil"},        {"main Combo1", "\u00C9mile \u00D4zil"},
        {"settings Combo1", "\u00C9mile \u00D4zil"},    {"settings Combo2", "\u00C9mile \u00D4zil"},
        {"settings Combo3", "\u00C9mile \u00D4zil"},    {"edit track eCombobox4", "\u00C9mile \u00D4zil"},
        {"edit track eCombobox5", "\u00CEle \u00D4de"}, {"edit track eCombobox6", "\u00C9mile \u00D4zil"},
    };
    for (const auto& l : lists)
        EXPECT_TRUE(said.out.contains(
            QStringLiteral("whole: list %1 \"%2\"").arg(QLatin1String(l.list), QString::fromUtf8(l.text))))
            << l.list << "\n"
            << said.out.toStdString();
    EXPECT_EQ(said.out.count(QStringLiteral("cut: ")), 0) << said.out.toStdString();
    EXPECT_TRUE(said.out.contains(QStringLiteral("fits: list edit track eCombobox4 with a long name")))
        << said.out.toStdString();
    EXPECT_TRUE(said.out.contains(QStringLiteral("repainted: photo choice tile"))) << said.out.toStdString();
}

// Rename Files over 20,000 ticked tracks: while its list fills under the progress window, the
// screen shows the list drawn (empty or partly filled), not a black area. The window manager
// shows the window only after the opener's first turn of the event loop, as on a slow system: the
// list is painted all the same before the fill takes its first turn, since painting is held
// while it fills.
TEST_F(Drawing, RenameFilesListIsDrawnWhileItFills) {
    QProcessEnvironment extra;
    extra.insert(QStringLiteral("CANTORRA_PROBE_RENAME_FILES"), QStringLiteral("1"));
    extra.insert(QStringLiteral("CANTORRA_PROBE_WM_PID"), QString::number(windowManager()));
    const VirtualDisplay::Said said = run(QStringLiteral(CANTORRA_DRAWING_PROBE_EXE), extra);
    EXPECT_TRUE(said.out.contains(QStringLiteral("rename list: drawn"))) << said.out.toStdString();
    EXPECT_TRUE(said.out.contains(QStringLiteral("rename list: painted before the fill")))
        << said.out.toStdString();
}

// The box that says why the catalogue could not be opened comes up during the start-up, while
// the splash is shown; the screen shows its text soon, not a black or blank frame, and the
// start-up finishes once it is answered.
TEST_F(Drawing, TheStartUpBoxOverACatalogueThatCannotBeOpenedIsDrawnAtOnce) {
    const VirtualDisplay::Said said = run(QStringLiteral(CANTORRA_STARTUPBOX_PROBE_EXE));
    EXPECT_TRUE(said.out.startsWith(QStringLiteral("drawn after "))) << said.out.toStdString();
    EXPECT_TRUE(said.out.contains(QStringLiteral("The catalogue could not be opened:")))
        << said.out.toStdString();
}

} // namespace

// The same box over a catalogue under a password the program does not know, on a machine kept
// as busy as builds and test runs make it while the program starts: the box's text reaches the
// screen.
TEST_F(Drawing, TheStartUpBoxIsDrawnOnABusyMachine) {
    QProcessEnvironment extra;
    extra.insert(QStringLiteral("CANTORRA_PROBE_LOCKED"), QStringLiteral("1"));
    extra.insert(QStringLiteral("CANTORRA_PROBE_SHOT"), QDir(scratch()).filePath(QStringLiteral("box.png")));
    BusyMachine busy(scratch());
    ASSERT_TRUE(busy.AllRunning()) << busy.Why().toStdString();
    const VirtualDisplay::Said said = run(QStringLiteral(CANTORRA_STARTUPBOX_PROBE_EXE), extra);
    EXPECT_TRUE(said.out.startsWith(QStringLiteral("drawn after "))) << said.out.toStdString();
    EXPECT_TRUE(said.out.contains(QStringLiteral("The catalogue could not be opened:")))
        << said.out.toStdString();
}
