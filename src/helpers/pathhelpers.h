// Path and file-name helpers. Paths use "/": a "\" is an ordinary character
// of a Linux file name ("AC\DC.mp3" is one name). The root folder is spelt ""
// when a folder is given without its trailing separator (as "C:" is for
// "C:\"), so folder & "/" & name rebuilds the path.
#pragma once

#include <QString>

// The text after the last "/" ("" when there is none). Without the
// extension: the name cut before its last "." (".hidden" gives "").
QString GetFileNameFromPath(const QString& path, bool keepExtension);

// The text before the last "/" (no trailing "/"): "/Music/a.mp3" gives
// "/Music", "/a.mp3" gives "" (the root), "/Music/" gives "/Music"; a path
// without "/" gives "".
QString GetFolderFromPath(const QString& path);

// Removes one trailing "/" from `path` (in place), then returns the text up to
// and including the last remaining "/", or "": "/Music/Album/" leaves
// "/Music/Album" and gives "/Music/"; "/a.mp3" gives "/"; "/" leaves "" and
// gives "".
QString GetParentFolder(QString& path);

// The text after the last "/" of an address; "" when it ends with "/" or has none.
QString GetUrlFileName(const QString& url);

// The canonical form of an existing path (symbolic links resolved, "." and
// ".." removed); "" when the path does not exist.
QString GetLongFileName(const QString& path);

// True when a file (hidden ones included, folders not) exists at the path.
// "*" and "?" in the file name match any existing file, without case.
bool FileExists(const QString& path);

// Whether the file name `name` is matched by `pattern` as FileExists matches a name with "*" and
// "?" (any other character stands for itself, without case).
bool FileNameMatches(const QString& pattern, const QString& name);
// Whether `name` holds "*" or "?".
bool HasWildcard(const QString& name);

// Replaces each of * : / \ ? > < | by "~" in place and returns the result;
// the names it makes are valid on Windows file systems too.
QString ReplaceInvalidFileNameChars(QString& text);

// A file name that a folder entry can hold (255 bytes of UTF-8): a longer
// name loses characters at the end of its stem, never part of a character,
// and keeps its extension (the text from its last "." when that is at most 16
// characters). `tag` goes between the stem and the extension whole (" (2)").
QString FitFileName(const QString& name, const QString& tag = QString());

// Key filter of the name fields: 0 for \ / : * < > |, else the code itself.
int IsValidFileNameChar(int keyAscii);
