// Any bytes read as a catalogue play list (<name>.dat) give only IDs from 1 to
// 2^31-1 that write and read back the same; read as an .m3u they give only
// absolute paths (relative lines resolved against the list's folder), none
// blank or a comment, that an .m3u written from them gives back unchanged.
#include "playlistfiles.h"
#include "textlines.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QStringList lines = SplitTextLines(DecodeTextBytes(bytes));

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
