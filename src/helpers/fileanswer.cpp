#include "fileanswer.h"

#include "pathhelpers.h"
#include "volumeanswers.h"

FileAnswer AskFile(const QString& path) {
    if (path.isEmpty()) return FileAnswer::Missing;
    const std::optional<volume::PathState> state = volume::AskPath(path);
    if (!state) return FileAnswer::NoAnswer;
    if (state->Exists && !state->IsFolder) return FileAnswer::There;
    // A name with wildcards may still match another file of its folder, whose mount has just
    // answered; any other name is missing as asked.
    const QString name = path.section(QLatin1Char('/'), -1);
    if (!name.contains(QLatin1Char('*')) && !name.contains(QLatin1Char('?'))) return FileAnswer::Missing;
    return FileExists(path) ? FileAnswer::There : FileAnswer::Missing;
}

QString FilesNotAnswering(const QStringList& paths, const QString& lineEnd, int named) {
    if (paths.size() == 1) return QStringLiteral("The file \"%1\" does not answer.").arg(paths.front());
    QString text = QStringLiteral("These %1 files do not answer:").arg(paths.size());
    for (const QString& path : paths.mid(0, named))
        text += lineEnd + path;
    if (paths.size() > named) text += lineEnd + QStringLiteral("... and %1 more.").arg(paths.size() - named);
    return text;
}
