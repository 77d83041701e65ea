// The file looked at directly on the caller's thread, as before the bounded ask: the baseline of
// playstart_bench. Linked ahead of the helpers' library, so its definitions are the ones taken.
#include "fileanswer.h"

#include "pathhelpers.h"

FileAnswer AskFile(const QString& path, QString* target, const volume::WaitTurn&) {
    if (target) *target = path;
    return FileExists(path) ? FileAnswer::There : FileAnswer::Missing;
}

QString FilesNotAnswering(const QStringList& paths, const QString&, int) {
    return paths.join(QLatin1Char(' '));
}

QString FolderNotAnswering(const QString& folder) {
    return folder;
}
