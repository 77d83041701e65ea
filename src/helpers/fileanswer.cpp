#include "fileanswer.h"

#include "pathhelpers.h"
#include "volumeanswers.h"

#include <QFileInfo>

FileAnswer AskFile(const QString& path, QString* target, const volume::WaitTurn& turn) {
    if (path.isEmpty()) return FileAnswer::Missing;
    return FileAnswerOf(path, volume::AskPath(path, volume::kVolumeWaitMs, turn), turn, target);
}

FileAnswer FileAnswerOf(const QString& path, const std::optional<volume::PathState>& state,
                        const volume::WaitTurn& turn, QString* target, int waitMs) {
    if (path.isEmpty()) return FileAnswer::Missing;
    if (!state) return FileAnswer::NoAnswer;
    if (state->Exists && !state->IsFolder) {
        if (target) *target = state->Target;
        return FileAnswer::There;
    }
    if (target) *target = path;
    // A name with wildcards may still match another file of its folder: its entries are asked
    // too, since the mount may fall silent between the two asks.
    const QFileInfo info(path); // the name's text alone: nothing is asked of the file system
    const QString name = info.fileName();
    if (!HasWildcard(name)) return FileAnswer::Missing;
    const std::optional<QVector<volume::FolderEntry>> entries =
        volume::AskFolder(info.path(), waitMs, false, false, turn);
    if (!entries) return FileAnswer::NoAnswer;
    bool silent = false;
    for (const volume::FolderEntry& e : *entries) {
        if (e.IsFolder || !FileNameMatches(name, e.Name)) continue;
        if (e.Answered) return FileAnswer::There;
        silent = true; // a link into a mount that did not answer: maybe a file there
    }
    return silent ? FileAnswer::NoAnswer : FileAnswer::Missing;
}

QString FilesNotAnswering(const QStringList& paths, const QString& lineEnd, int named) {
    if (paths.size() == 1) return QStringLiteral("The file \"%1\" does not answer.").arg(paths.front());
    QString text = QStringLiteral("These %1 files do not answer:").arg(paths.size());
    for (const QString& path : paths.mid(0, named))
        text += lineEnd + path;
    if (paths.size() > named) text += lineEnd + QStringLiteral("... and %1 more.").arg(paths.size() - named);
    return text;
}

QString FolderNotAnswering(const QString& folder) {
    return QStringLiteral("The folder \"%1\" does not answer.").arg(folder);
}
