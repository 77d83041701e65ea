/*
 * Locates the user's program folder and the installed resources, and fills the first from the
 * second. Both paths are worked out anew at each call, so a changed environment variable takes
 * effect at the next one. EnsureProgramFolder brings the two together and carries on past single
 * failures, reporting the first. FolderVariableNotText looks at the raw bytes of the variables and
 * has to be asked before EnsureProgramFolder, which would already create the folder under the
 * altered name.
 */
#include "programfolder.h"

#include "writefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <sys/stat.h>

namespace {

// A blank value counts as unset. A relative one is resolved against the current directory:
// "data/../x/" in /home/u gives /home/u/x.
QString envPath(const char* name) {
    const QString value = qEnvironmentVariable(name);
    if (value.trimmed().isEmpty()) return QString();
    return QDir::cleanPath(QFileInfo(value).absoluteFilePath());
}

void setError(QString* error, const QString& text) {
    if (error) *error = text;
}

// What a first run takes from the installed resources.
const char* const kFolders[] = {"Databases", "Language", "Skins", "Views", "Help", "icons"};
const char* const kFiles[] = {"default.dat", "options.ini"};

// Copies `from` to `to` unless `to` exists; the copy is the user's to change.
bool copyIfMissing(const QString& from, const QString& to, QString* error) {
    // exists() follows links and is false for a dangling one, so isSymLink() is needed to leave
    // such a link of the user's alone.
    if (QFileInfo::exists(to) || QFileInfo(to).isSymLink()) return true;
    if (!QDir().mkpath(QFileInfo(to).absolutePath())) {
        setError(error, QStringLiteral("Cannot create the folder %1.").arg(QFileInfo(to).absolutePath()));
        return false;
    }
    QString reason;
    if (!files::CopyFileWhole(from, to, &reason)) {
        // The three texts go in with one arg call, so a "%2" inside a path is not taken for a
        // placeholder.
        setError(error, QStringLiteral("Cannot copy %1 to %2: %3").arg(from, to, reason));
        return false;
    }
    // Installed files may be read-only; the user's copies must not be.
    QFile::setPermissions(to, QFile::permissions(to) | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

// Whether the bytes read as text and back unchanged.
bool readsAsText(const QByteArray& raw) {
    // Decoding replaces invalid bytes with U+FFFD, which encodes to other bytes than the original,
    // so the comparison fails.
    return QFile::encodeName(QFile::decodeName(raw)) == raw;
}

// The bytes shown as text, each one that is not part of valid text as "\xFF".
QString shownBytes(const QByteArray& raw) {
    QString shown;
    for (qsizetype i = 0; i < raw.size();) {
        const uchar lead = uchar(raw[i]);
        // The length a UTF-8 lead byte announces. Stray continuation bytes get 2 here, but the
        // range test below turns them away.
        const qsizetype length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        const QByteArray piece = raw.mid(i, length);
        // The size test catches a sequence cut off at the end. C3 A9 is shown as its letter, while
        // a lone E9 becomes "\xE9" and the scan resumes one byte later.
        if (lead >= 0xC2 && lead <= 0xF4 && piece.size() == length && readsAsText(piece)) {
            shown += QFile::decodeName(piece);
            i += length;
        } else if (lead < 0x80) {
            shown += QLatin1Char(char(lead));
            ++i;
        } else {
            shown += QStringLiteral("\\x") +
                     QStringLiteral("%1").arg(uint(lead), 2, 16, QLatin1Char('0')).toUpper();
            ++i;
        }
    }
    return shown;
}

} // namespace

QString FolderVariableNotText() {
    // Picks the variable that takes effect, with blank meaning unset as in envPath. Those it
    // overrides are not examined, since their bytes name no folder in use.
    const auto firstSet = [](std::initializer_list<const char*> names) -> const char* {
        for (const char* name : names)
            if (!qgetenv(name).trimmed().isEmpty()) return name;
        return nullptr;
    };
    for (const char* name :
         {firstSet({"CANTORRA_HOME", "XDG_DATA_HOME", "HOME"}), firstSet({"XDG_CONFIG_HOME", "HOME"})}) {
        if (!name) continue;
        const QByteArray raw = qgetenv(name);
        if (readsAsText(raw)) continue;
        return QStringLiteral("Cantorra Database cannot use the folder that %1 names:\n%2\nIts name holds "
                              "bytes that are not valid text, and the program would write under another "
                              "name. The program will exit now.")
            .arg(QLatin1String(name), shownBytes(raw));
    }
    return QString();
}

QString ProgramFolder() {
    const QString home = envPath("CANTORRA_HOME");
    if (!home.isEmpty()) return home;
    return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                           QStringLiteral("/cantorra-database"));
}

QString InstalledResourceDir() {
    // The override is returned without a look at the disk; EnsureProgramFolder tests that it is a
    // folder.
    const QString fromEnv = envPath("CANTORRA_RESOURCE_DIR");
    if (!fromEnv.isEmpty()) return fromEnv;
    QStringList candidates;
    // applicationDirPath() needs an application object, so before one exists only the fixed system
    // folders are tried.
    if (QCoreApplication::instance())
        candidates << QCoreApplication::applicationDirPath() + QStringLiteral("/../share/cantorra-database");
    candidates << QStringLiteral("/usr/local/share/cantorra-database")
               << QStringLiteral("/usr/share/cantorra-database");
    for (const QString& c : candidates)
        if (QFileInfo(c).isDir()) return QDir::cleanPath(QFileInfo(c).absoluteFilePath());
    return QString();
}

bool EnsureProgramFolder(QString* error) {
    const QString folder = ProgramFolder();
    if (!QDir().mkpath(folder)) {
        setError(error, QStringLiteral("Cannot create the program folder %1.").arg(folder));
        return false;
    }
    const QString resources = InstalledResourceDir();
    if (resources.isEmpty() || !QFileInfo(resources).isDir()) {
        setError(error, QStringLiteral("The installed resources of Cantorra Database were not found."));
        return false;
    }
    // Canonical paths see through links. When both name the same folder, the resources are already
    // in place and there is nothing to copy.
    if (QFileInfo(resources).canonicalFilePath() == QFileInfo(folder).canonicalFilePath()) return true;

    bool ok = true;
    QString firstError;
    // A failed step does not stop the later ones. `e` is a reference because the copy calls below
    // fill that string while their arguments are evaluated; a copy could be taken too early.
    auto note = [&](bool step, const QString& e) {
        if (!step && ok) firstError = e;
        ok = ok && step;
    };
    for (const char* f : kFiles) {
        const QString from = resources + QLatin1Char('/') + QLatin1String(f);
        if (!QFileInfo(from).isFile()) continue;
        QString e;
        note(copyIfMissing(from, folder + QLatin1Char('/') + QLatin1String(f), &e), e);
    }
    for (const char* d : kFolders) {
        // The result of mkdir below is not needed: mkpath succeeds on a folder that exists and
        // otherwise makes it or reports the failure.
        const QString to = folder + QLatin1Char('/') + QLatin1String(d);
        // The catalogues' folder is made private to the user: nobody else lists or reaches them.
        if (QLatin1String(d) == QLatin1String("Databases") && !QFileInfo::exists(to))
            ::mkdir(QFile::encodeName(to).constData(), 0700);
        // The folders exist even when nothing is installed in them.
        if (!QDir().mkpath(to)) {
            note(false, QStringLiteral("Cannot create the folder %1.").arg(to));
            continue;
        }
        const QString from = resources + QLatin1Char('/') + QLatin1String(d);
        if (!QFileInfo(from).isDir()) continue;
        // Lists files only, so an empty subfolder is not recreated. The relative path keeps the
        // nesting, and copyIfMissing makes the parent folders.
        QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            QString e;
            note(copyIfMissing(file, to + QLatin1Char('/') + QDir(from).relativeFilePath(file), &e), e);
        }
    }
    if (!ok) setError(error, firstError);
    return ok;
}

QString GetWindowsFolder() {
    return ProgramFolder();
}

// Asks nothing about the user's identity: it creates the folder if needed and tries to make a
// uniquely named file there, which QTemporaryFile removes on return.
bool IsUserAdmin() {
    const QString folder = ProgramFolder();
    if (!QDir().mkpath(folder)) return false;
    QTemporaryFile probe(folder + QStringLiteral("/.write-test-XXXXXX"));
    return probe.open();
}
