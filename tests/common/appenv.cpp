#include "appenv.h"

#include "registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QUuid>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace appenv {

namespace {

// Names the scratch root of the test program to the processes it starts (a death test's child,
// a probe), which make theirs inside it: the parent removes them all with its own.
constexpr char kRootVariable[] = "CANTORRA_TEST_SCRATCH";

// The process that made the root in the system's temporary folder; only it removes the root, so
// that a forked child ending does not take its parent's folders away.
pid_t& owner() {
    static pid_t pid = 0;
    return pid;
}

// Removes the root, when this process owns it; safe to call more than once.
void removeRoot();

// The system's temporary folder, as the first test program found it: the programs it starts
// that are not its death tests' children make their roots there and keep their files there.
constexpr char kSystemTempVariable[] = "CANTORRA_TEST_SYSTEM_TMPDIR";

// Whether this process is a death test's child, which runs the test program again and ends
// without the exit's clean-up (told by the argument its parent gives it).
bool deathTestChild() {
    QFile cmdline(QStringLiteral("/proc/self/cmdline"));
    return cmdline.open(QIODevice::ReadOnly) &&
           cmdline.readAll().contains("--gtest_internal_run_death_test");
}

// Whether a test program started this process with its scratch root named (a probe, or a death
// test's child).
bool& startedByATest() {
    static bool started = false;
    return started;
}

// A program without its scratch root would point HOME, the XDG folders and the program folder at
// "/config", "/data", ... of the file system's root: it stops before any test runs, naming the
// temporary folder it was given.
[[noreturn]] void stopWithoutScratch(const QString& reason) {
    const QByteArray tmpdir = qgetenv("TMPDIR");
    std::fprintf(stderr,
                 "The test program cannot make its scratch folder (TMPDIR is %s): %s\n"
                 "Point TMPDIR at a folder this user can write to.\n",
                 tmpdir.isEmpty() ? "not set" : tmpdir.constData(), qPrintable(reason));
    std::fflush(stderr);
    std::_Exit(2);
}

QTemporaryDir& scratch() {
    static QTemporaryDir dir = [] {
        const QString parent = qEnvironmentVariable(kRootVariable);
        startedByATest() = !parent.isEmpty() && QFileInfo(parent).isDir();
        if (!parent.isEmpty() && QFileInfo(parent).isDir() && deathTestChild()) {
            // Left to the parent, which outlives this process and removes it with its own root.
            return QTemporaryDir(parent + QStringLiteral("/child-XXXXXX"));
        }
        owner() = ::getpid();
        // Qt names no folder at all for a TMPDIR that does not exist.
        const QString system = qEnvironmentVariable(kSystemTempVariable, QDir::tempPath());
        if (system.isEmpty()) stopWithoutScratch(QStringLiteral("the folder does not exist"));
        qputenv(kSystemTempVariable, system.toLocal8Bit());
        return QTemporaryDir(system + QStringLiteral("/cantorra-tests-XXXXXX"));
    }();
    // Removed by removeRoot(), which a forked child's exit does not run.
    dir.setAutoRemove(false);
    return dir;
}

QString canonicalRoot() {
    return QFileInfo(scratch().path()).canonicalFilePath();
}

// The root as a C string, kept for the crash handler, which must not allocate.
QByteArray& rootBytes() {
    static QByteArray bytes;
    return bytes;
}

int removeEntry(const char* path, const struct stat*, int, struct FTW*) {
    ::remove(path); // what cannot go is left; the walk goes on
    return 0;
}

void removeRoot() {
    if (owner() != ::getpid() || rootBytes().isEmpty()) return;
    ::nftw(rootBytes().constData(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
}

// A test that crashes ends its program without the exit's clean-up: the root goes first, then
// the signal ends the program as it would have.
void onFatalSignal(int signal) {
    removeRoot();
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}


// Before main: the settings store fixes its folder on first use.
const bool kPrepared = [] {
    if (!scratch().isValid()) stopWithoutScratch(scratch().errorString());
    const QString root = canonicalRoot();
    rootBytes() = QFile::encodeName(root);
    if (owner() == ::getpid()) {
        std::atexit(removeRoot);
        for (int signal : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTERM, SIGINT, SIGHUP})
            ::signal(signal, onFatalSignal);
    }
    qputenv(kRootVariable, rootBytes());
    for (const char* sub : {"/config", "/data", "/cache", "/runtime", "/home", "/program"})
        QDir().mkpath(root + QLatin1String(sub));
    // Qt takes a runtime folder only when it is its owner's alone.
    QFile::setPermissions(root + QStringLiteral("/runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_CONFIG_HOME", (root + QStringLiteral("/config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (root + QStringLiteral("/data")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (root + QStringLiteral("/cache")).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", (root + QStringLiteral("/runtime")).toLocal8Bit());
    qputenv("HOME", (root + QStringLiteral("/home")).toLocal8Bit());
    // The temporary files and folders of the tests go with the root, names that are not text
    // included (which Qt cannot remove), and so do those of a death test's child, which ends
    // without removing its own. A probe the tests start keeps its own in the system's folder,
    // so that the paths it shows are as long as a user's.
    if (owner() != ::getpid() || !startedByATest()) {
        QDir().mkpath(root + QStringLiteral("/tmp"));
        qputenv("TMPDIR", (root + QStringLiteral("/tmp")).toLocal8Bit());
    } else {
        qputenv("TMPDIR", qgetenv(kSystemTempVariable));
    }
    qputenv("CANTORRA_HOME", (root + QStringLiteral("/program")).toLocal8Bit());
    qputenv("CANTORRA_AUTO_ANSWER", "yes");
    return true;
}();

} // namespace

QString Root() {
    (void)kPrepared;
    return canonicalRoot();
}

void RemoveRoot() {
    removeRoot();
}

QString ProgramFolder() {
    return Root() + QStringLiteral("/program");
}

QString NewProgramFolder() {
    const QString folder = Root() + QStringLiteral("/home-") + QUuid::createUuid().toString(QUuid::Id128);
    QDir().mkpath(folder);
    qputenv("CANTORRA_HOME", folder.toLocal8Bit());
    return folder;
}

void ClearSettings() {
    QSettings store(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Rozad"),
                    QStringLiteral("Cantorra Database"));
    store.clear();
    store.sync();
}

QString Setting(const QString& name) {
    return GetSetting(QStringLiteral("Rozad"), QStringLiteral("Cantorra Database"), name, QString());
}

void SetSetting(const QString& name, const QString& value) {
    SaveSetting(QStringLiteral("Rozad"), QStringLiteral("Cantorra Database"), name, value);
}

} // namespace appenv
