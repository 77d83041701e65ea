/*
 * Turns play-list bytes into lines, lines into track IDs or paths, and IDs, paths and cells back
 * into lines. ReadLines feeds blocks to a LineReader, which keeps the unfinished line and its CR
 * and byte-order-mark state between blocks and hands each finished line to a callback that can
 * stop the reading. The parsers further down work on single lines and hold no state, so they serve
 * both a streamed file and a list of lines.
 */
#include "playlistfiles.h"

#include "cp1252.h"
#include "safefile.h"
#include "texthelpers.h"

#include <dirent.h>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace playlistfiles {

bool LineReader::Feed(QByteArrayView bytes) {
    const char* at = bytes.data();
    const char* const end = at + bytes.size();
    // Bytes that match the mark so far wait in bytes_. After EF BB, a following BF clears them; a
    // following 'A' leaves them there, and the loop below appends 'A' to them.
    if (!started_ && at < end) {
        // A mark split over two blocks is a mark all the same.
        static constexpr char kMark[] = "\xEF\xBB\xBF";
        while (at < end && bytes_.size() < 3 && *at == kMark[bytes_.size()])
            bytes_.append(*at++);
        if (bytes_.size() == 3) {
            bytes_.clear();
            started_ = true;
        } else if (at < end) {
            started_ = true; // no mark: what was taken for one is the line's start
        }
    }
    while (at < end && !ended_) {
        // The CR may have been the last byte of the previous block, so its LF is skipped here and
        // not where the CR was found.
        if (afterCr_ && *at == '\n') ++at;
        afterCr_ = false;
        const char* lineEnd = at;
        while (lineEnd < end && *lineEnd != '\n' && *lineEnd != '\r')
            ++lineEnd;
        // Counts what earlier blocks left in bytes_, so a line spread over many blocks meets the
        // same limit as one within a block.
        const qsizetype room = kMaxLineBytes - bytes_.size();
        if (overlong_ || lineEnd - at > room) {
            overlong_ = true;
            bytes_.clear();
        } else {
            bytes_.append(at, lineEnd - at);
        }
        // The line goes on in the next block: bytes_ and overlong_ carry it over.
        if (lineEnd == end) break;
        afterCr_ = *lineEnd == '\r';
        at = lineEnd + 1;
        ended_ = !endLine();
    }
    return !ended_;
}

void LineReader::Finish() {
    // A reading the callback ended hands on nothing more, even if bytes are left.
    if (!ended_ && (!bytes_.isEmpty() || overlong_)) ended_ = !endLine();
    ended_ = true;
}

bool LineReader::endLine() {
    started_ = true;
    const bool overlong = std::exchange(overlong_, false);
    // Feed has already emptied bytes_, and true lets the reading go on with the next line.
    if (overlong) return true;
    // A blank line, as a file of nothing else has millions of, costs no decoding.
    if (bytes_.isEmpty()) return line_(QStringView());
    // hasError must speak of this line alone: an error left from an earlier line would send valid
    // UTF-8 to the Windows-1252 branch.
    utf8_.resetState();
    text_ = utf8_.decode(bytes_);
    if (utf8_.hasError())
        text_ = QString::fromStdString(cp1252::toUtf8(bytes_.constData(), std::size_t(bytes_.size())));
    bytes_.clear();
    // The view points into text_, which the next line overwrites: a callback that keeps a line has
    // to copy it.
    return line_(text_);
}

bool ReadLines(const QString& path, const LineReader::Line& line,
               const std::function<void(qint64 done, qint64 total)>& progress) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const qint64 total = f.size();
    LineReader reader(line);
    QByteArray block(256 * 1024, Qt::Uninitialized);
    qint64 done = 0;
    for (;;) {
        const qint64 got = f.read(block.data(), block.size());
        // Lines of the earlier blocks have been handed on by now, so a caller that gets false may
        // already hold part of the list.
        if (got < 0) return false;
        if (got == 0) break;
        done += got;
        const bool more = reader.Feed(QByteArrayView(block.constData(), got));
        if (progress) progress(done, total);
        // A reading stopped by the callback counts as a success.
        if (!more) return true;
    }
    reader.Finish();
    return true;
}

QString PlaylistFileFor(const QString& catalogueFile) {
    if (catalogueFile.isEmpty()) return QString();
    const qsizetype slash = catalogueFile.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash >= 0 ? catalogueFile.left(slash) : QString();
    QString name = slash >= 0 ? catalogueFile.mid(slash + 1) : catalogueFile;
    // Searched in the name alone, so a dot in a folder's name cuts nothing: "/a.b/list" gives
    // "/a.b/list.dat", and "/a/x.y.z" gives "/a/x.y.dat".
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0) name.truncate(dot);
    QString path = folder;
    // For a file in the root, "/x.z", the folder is empty and this slash makes "/x.dat"; a bare
    // name gets no folder at all.
    if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
    if (slash < 0) path.clear();
    return path + name + QStringLiteral(".dat");
}

int RemovePlaylistLeftovers(const QString& folder) {
    const QByteArray at = QFile::encodeName(folder);
    DIR* dir = ::opendir(at.constData());
    if (!dir) return 0;
    // Names are gathered first and removed after closedir, since removing entries while readdir
    // walks the folder leaves open what it returns next.
    std::vector<std::string> found;
    while (const dirent* e = ::readdir(dir)) {
        const std::string target = files::SafeFile::TargetOfTemporary(e->d_name);
        if (target.size() > 4 && target.compare(target.size() - 4, 4, ".dat") == 0)
            found.emplace_back(e->d_name);
    }
    ::closedir(dir);
    int removed = 0;
    for (const std::string& entry : found)
        if (files::SafeFile::RemoveLeftover(at.toStdString() + "/" + entry)) ++removed;
    return removed;
}

qint32 PlaylistId(QStringView raw) {
    const QStringView line = raw.trimmed();
    if (line.isEmpty()) return -1;
    // Ten digits reach at most 9999999999, which qint64 holds, so the sum below cannot overflow.
    // Leading zeros count towards the ten: "00000000012" gives 0.
    if (line.size() > 10) return 0;
    qint64 id = 0;
    for (const QChar c : line) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return 0;
        id = id * 10 + (c.unicode() - '0');
    }
    return id > std::numeric_limits<qint32>::max() ? 0 : qint32(id);
}

// The lines " 7 ", "x", "", " 9 " give just 7: "x" is skipped, and the empty line ends the list
// before 9.
QList<qint32> ReadPlaylistIds(const QStringList& lines) {
    QList<qint32> ids;
    for (const QString& line : lines) {
        const qint32 id = PlaylistId(line);
        if (id < 0) break;
        if (id > 0) ids.append(id);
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

QString M3uPath(QStringView line, const QString& folder) {
    if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#'))) return QString();
    if (line.startsWith(QLatin1Char('/')) || folder.isEmpty()) return line.toString();
    // With folder "/m/lists", the line "../a.mp3" gives "/m/a.mp3".
    return QDir::cleanPath(folder + QLatin1Char('/') + line.toString());
}

QStringList ReadM3uPaths(const QStringList& lines, const QString& folder) {
    QStringList paths;
    for (const QString& line : lines)
        if (QString path = M3uPath(line, folder); !path.isEmpty()) paths.append(std::move(path));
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
        // Cells "", "A", "", "B" give "A", two tabs, "B": leading blanks vanish, while an empty
        // cell after text keeps its place.
        if (line.trimmed().isEmpty())
            line = cell;
        else
            line += QLatin1Char('\t') + cell;
    }
    return line;
}

} // namespace playlistfiles
