// Any bytes read as a play list, whole or in blocks split anywhere, give the
// same lines, none holding a line end or longer than a path can be. Read as a
// catalogue play list (<name>.dat) they give only IDs from 1 to 2^31-1 that
// write and read back the same; read as an .m3u they give only absolute paths
// (relative lines resolved against the list's folder), none blank or a
// comment, that an .m3u written from them gives back unchanged.
#include "playlistfiles.h"

#include <cstdint>
#include <cstdlib>

namespace {

QStringList readLines(const QByteArray& bytes, qsizetype split) {
    QStringList lines;
    playlistfiles::LineReader reader([&lines](QStringView line) {
        lines.append(line.toString());
        return true;
    });
    reader.Feed(QByteArrayView(bytes).first(split));
    reader.Feed(QByteArrayView(bytes).sliced(split));
    reader.Finish();
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QStringList lines = readLines(bytes, 0);
    if (size > 0 && readLines(bytes, qsizetype(data[0]) % qsizetype(size)) != lines) abort();
    for (const QString& line : lines)
        if (line.size() > playlistfiles::kMaxLineBytes || line.contains(QLatin1Char('\r')) ||
            line.contains(QLatin1Char('\n')))
            abort();

    const QList<qint32> ids = playlistfiles::ReadPlaylistIds(lines);
    if (ids.size() > lines.size()) abort();
    for (const qint32 id : ids)
        if (id < 1) abort();
    if (playlistfiles::ReadPlaylistIds(playlistfiles::PlaylistLines(ids)) != ids) abort();

    const QString folder = QStringLiteral("/lists");
    const QStringList paths = playlistfiles::ReadM3uPaths(lines, folder);
    if (paths.size() > lines.size()) abort();
    for (const QString& p : paths) {
        if (p.trimmed().isEmpty() || !p.startsWith(QLatin1Char('/'))) abort();
        if (p.contains(QLatin1Char('\r')) || p.contains(QLatin1Char('\n'))) abort();
    }
    if (playlistfiles::ReadM3uPaths(playlistfiles::M3uLines(paths), folder) != paths) abort();

    // Each line taken as a cell never splits an export row.
    const QString row = playlistfiles::ExportLine(lines);
    if (row.contains(QLatin1Char('\r')) || row.contains(QLatin1Char('\n'))) abort();
    return 0;
}
