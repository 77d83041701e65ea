#include "playlistfiles.h"

#include "texthelpers.h"

#include <QDir>
#include <QRegularExpression>

#include <limits>

namespace playlistfiles {

QString PlaylistFileFor(const QString& catalogueFile) {
    if (catalogueFile.isEmpty()) return QString();
    const qsizetype slash = catalogueFile.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash >= 0 ? catalogueFile.left(slash) : QString();
    QString name = slash >= 0 ? catalogueFile.mid(slash + 1) : catalogueFile;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0) name.truncate(dot);
    QString path = folder;
    if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
    if (slash < 0) path.clear();
    return path + name + QStringLiteral(".dat");
}

QList<qint32> ReadPlaylistIds(const QStringList& lines) {
    QList<qint32> ids;
    for (const QString& raw : lines) {
        const QStringView line = QStringView(raw).trimmed();
        if (line.isEmpty()) break;
        if (line.size() > 10) continue;
        qint64 id = 0;
        bool digits = true;
        for (const QChar c : line) {
            digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
            id = id * 10 + (c.unicode() - '0');
        }
        if (!digits || id < 1 || id > std::numeric_limits<qint32>::max()) continue;
        ids.append(static_cast<qint32>(id));
    }
    return ids;
}

QStringList PlaylistLines(const QList<qint32>& ids) {
    QStringList lines;
    for (const qint32 id : ids)
        lines.append((id < 0 ? QStringLiteral("-") : QStringLiteral(" ")) +
                     QString::number(qAbs(qint64(id))) + QLatin1Char(' '));
    return lines;
}

QStringList ReadM3uPaths(const QStringList& lines, const QString& folder) {
    QStringList paths;
    for (const QString& line : lines) {
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        if (line.startsWith(QLatin1Char('/')) || folder.isEmpty())
            paths.append(line);
        else
            paths.append(QDir::cleanPath(folder + QLatin1Char('/') + line));
    }
    return paths;
}

QStringList M3uLines(const QStringList& paths) {
    return QStringList{QStringLiteral("#EXTM3U")} + paths;
}

QString WithM3uExtension(const QString& fileName) {
    if (fileName.endsWith(QLatin1String(".m3u"), Qt::CaseInsensitive)) return fileName;
    return fileName + QStringLiteral(".m3u");
}

QString ExportLine(const QStringList& cells) {
    QString line;
    for (QString cell : cells) {
        cell = AudioFigureText(cell);
        for (QChar& c : cell)
            if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n') ||
                c == QChar(0x2028) || c == QChar(0x2029) || c == QChar(0x85))
                c = QLatin1Char(' ');
        if (line.trimmed().isEmpty())
            line = cell;
        else
            line += QLatin1Char('\t') + cell;
    }
    return line;
}

} // namespace playlistfiles
