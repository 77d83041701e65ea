// Path rules of the folder tree, without widgets.
#pragma once

#include <QString>

class FolderPaths {
public:
    // True when path is the folder itself or lies inside it. A folder matches
    // only up to a separator: "/a/Program" holds "/a/Program/x" but not
    // "/a/Program Files".
    static bool Holds(const QString& folder, const QString& path, Qt::CaseSensitivity cs = Qt::CaseSensitive);
    // An assigned path in the tree's form: no closing "/" (except "/"), no
    // "." or ".." steps; a relative or empty path gives "".
    static QString Clean(const QString& path);
    // The folder a child named name of folder has.
    static QString Child(const QString& folder, const QString& name);
};
