/*
 * Splits, shortens, matches and cleans file names, mostly as plain string work. GetLongFileName
 * and FileExists ask the file system; the other functions answer from the text alone, whether or
 * not the path exists. FileExists and FileNameMatches both build their expression with
 * wildcardPattern, so they agree on what a name matches. Nothing is kept between calls, but
 * GetParentFolder and ReplaceInvalidFileNameChars change the caller's string.
 */
#include "pathhelpers.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>

QString GetFileNameFromPath(const QString& path, bool keepExtension) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0) return QString();
    QString name = path.mid(slash + 1);
    if (!keepExtension) {
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        // Just the last extension goes: "a.tar.gz" becomes "a.tar".
        if (dot >= 0) name.truncate(dot);
    }
    return name;
}

QString GetFolderFromPath(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0) return QString();
    return path.left(slash);
}

QString GetParentFolder(QString& path) {
    // Without this chop, a path ending in "/" would give itself back instead of its parent.
    if (path.endsWith(QLatin1Char('/'))) path.chop(1);
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0) return QString();
    return path.left(slash + 1);
}

QString FitFileName(const QString& name, const QString& tag) {
    constexpr qsizetype kEntryBytes = 255;
    constexpr qsizetype kLongestExtension = 16;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // The length counts the dot. A dot at index 0 starts a hidden name, which is all stem.
    const bool hasExtension = dot > 0 && name.size() - dot <= kLongestExtension;
    QString stem = hasExtension ? name.left(dot) : name;
    const QString extension = hasExtension ? name.mid(dot) : QString();
    // Counted in UTF-8 bytes, not characters. For 300 ASCII letters plus ".mp3" and the tag "
    // (2)", room is 255 - 8 = 247, so the loop drops 53 letters.
    const qsizetype room = kEntryBytes - (tag + extension).toUtf8().size();
    qsizetype bytes = stem.toUtf8().size();
    while (bytes > qMax<qsizetype>(room, 0) && !stem.isEmpty()) {
        // One whole character (both halves of a surrogate pair) at a time.
        const qsizetype cut =
            stem.size() >= 2 && stem.back().isLowSurrogate() && stem.at(stem.size() - 2).isHighSurrogate()
                ? 2
                : 1;
        bytes -= stem.right(cut).toUtf8().size();
        stem.chop(cut);
    }
    return stem + tag + extension;
}

QString GetUrlFileName(const QString& url) {
    const qsizetype slash = url.lastIndexOf(QLatin1Char('/'));
    if (slash < 0) return QString();
    return url.mid(slash + 1);
}

QString GetLongFileName(const QString& path) {
    if (path.isEmpty()) return QString();
    return QFileInfo(path).canonicalFilePath();
}

namespace {

// Only "*" and "?" are wildcards, as in a Windows directory search; "[" is
// an ordinary character of a name.
QRegularExpression wildcardPattern(const QString& name) {
    QString rx;
    for (QChar c : name) {
        if (c == QLatin1Char('*'))
            rx += QStringLiteral(".*");
        else if (c == QLatin1Char('?'))
            rx += QLatin1Char('.');
        else
            rx += QRegularExpression::escape(QString(c));
    }
    // Anchored, so "*.mp3" does not match "a.mp3.bak". The dot option lets "*" and "?" match a
    // newline, which a Linux name may hold.
    return QRegularExpression(QRegularExpression::anchoredPattern(rx),
                              QRegularExpression::CaseInsensitiveOption |
                                  QRegularExpression::DotMatchesEverythingOption);
}

} // namespace

bool HasWildcard(const QString& name) {
    return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'));
}

bool FileNameMatches(const QString& pattern, const QString& name) {
    return wildcardPattern(pattern).match(name).hasMatch();
}

bool FileExists(const QString& path) {
    if (path.isEmpty()) return false;
    const QFileInfo info(path);
    // The literal name is tried first, since a Linux file may really have "*" or "?" in its name.
    if (info.exists() && !info.isDir()) return true;
    const QString name = info.fileName();
    if (!HasWildcard(name)) return false;
    const QRegularExpression rx = wildcardPattern(name);
    // Subfolders are not searched; a bare "a*.mp3" looks in the current folder.
    QDirIterator it(info.path(), QDir::Files | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        it.next();
        if (rx.match(it.fileName()).hasMatch()) return true;
    }
    return false;
}

QString ReplaceInvalidFileNameChars(QString& text) {
    // Read through the constant side: a name that has nothing to change (the usual one) is
    // never written to, so a text shared with another is not copied.
    for (qsizetype at = 0; at < text.size(); ++at) {
        switch (text.at(at).unicode()) {
        case u'*':
        case u':':
        case u'/':
        case u'\\':
        case u'?':
        case u'>':
        case u'<':
        case u'|':
            text[at] = QLatin1Char('~');
            break;
        default:
            break;
        }
    }
    return text;
}

int IsValidFileNameChar(int keyAscii) {
    switch (keyAscii) {
    case '\\':
    case '/':
    case ':':
    case '*':
    case '<':
    case '>':
    case '|':
        return 0;
    default:
        return keyAscii;
    }
}
