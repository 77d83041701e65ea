/*
 * Compares, normalises and joins slash-separated paths purely as text, without asking the file
 * system.
 */
#include "foldertree/folderpaths.h"

#include <QDir>

bool FolderPaths::Holds(const QString& folder, const QString& path, Qt::CaseSensitivity cs) {
    if (folder.isEmpty() || !path.startsWith(folder, cs)) return false;
    // A folder ending in "/" needs its own case: in "/a" the character after the root "/" is 'a',
    // not a separator.
    if (path.size() == folder.size() || folder.endsWith(QLatin1Char('/'))) return true;
    return path.at(folder.size()) == QLatin1Char('/');
}

QString FolderPaths::Clean(const QString& path) {
    if (path.isEmpty() || !path.startsWith(QLatin1Char('/'))) return QString();
    return QDir::cleanPath(path);
}

QString FolderPaths::Child(const QString& folder, const QString& name) {
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}
