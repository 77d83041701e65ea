// The play-list file formats, without windows: the catalogue's <name>.dat
// (one track ID a line), .m3u play lists and the tab-separated export line.
// Play-list files come from other programs and other users: they are read a
// line at a time (LineReader), never whole, and never trusted: what is not a
// track ID or a path is left out.
#pragma once

#include <climits>
#include <functional>
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringDecoder>
#include <QStringList>
#include <QStringView>

namespace playlistfiles {

// The longest line a play-list reader keeps, in bytes: a path longer than the system allows
// names no file, and no ID is that long.
constexpr qsizetype kMaxLineBytes = PATH_MAX - 1;

// Splits the bytes of a play-list file into lines as they arrive, so a file of any size is read
// in the memory of one line. A line ends at CR LF, LF or a lone CR; a last line without an end
// counts. Each line is decoded on its own: as UTF-8 when it is valid UTF-8, as Windows-1252
// otherwise (a list edited by hand often mixes the two); a UTF-8 byte-order mark before the first
// line is dropped. A line longer than kMaxLineBytes is dropped as it arrives, never held.
class LineReader {
public:
    // Takes each line, without its end; false ends the reading.
    using Line = std::function<bool(QStringView line)>;
    explicit LineReader(Line line) : line_(std::move(line)) {}
    // Takes the next bytes; false once the reading has ended.
    bool Feed(QByteArrayView bytes);
    // The bytes are over: hands on a last line that has no end.
    void Finish();

private:
    bool endLine();

    Line line_;
    QByteArray bytes_; // the line so far
    QStringDecoder utf8_{QStringDecoder::Utf8, QStringDecoder::Flag::Stateless};
    QString text_;
    bool overlong_ = false;
    bool afterCr_ = false; // the last byte was a CR: an LF next ends no other line
    bool started_ = false; // past the place of a byte-order mark
    bool ended_ = false;
};

// Reads the file through a LineReader, a block at a time; `progress` hears the bytes read so far
// and the file's size after each block. False when the file cannot be opened or read.
bool ReadLines(const QString& path, const LineReader::Line& line,
               const std::function<void(qint64 done, qint64 total)>& progress = {});

// <folder>/<catalogue name without its extension>.dat; empty for no catalogue.
QString PlaylistFileFor(const QString& catalogueFile);

// Removes from a folder of catalogues what a save of a play-list file killed midway left there (a
// Save As killed as it saved the copy's list, say): the marked temporaries of `.dat` files, whole
// or not, each only while it is still the file the save made, the running user's own, and no save
// still running holds it (files::SafeFile::RemoveLeftover). The number removed.
int RemovePlaylistLeftovers(const QString& folder);

// The ID of a .dat line: the line trimmed, a whole number from 1 to 2^31-1 (digits only); 0 for
// a line that is none; -1 for a line that is empty after trimming, where reading stops.
qint32 PlaylistId(QStringView line);
// The IDs of a .dat file's lines, as PlaylistId reads them.
QList<qint32> ReadPlaylistIds(const QStringList& lines);
// One line per ID in the print format of a number: a blank, the digits, a blank.
QStringList PlaylistLines(const QList<qint32>& ids);

// The path of an .m3u line; empty for a blank line or a comment line ("#EXTM3U",
// "#EXTINF:..."). A path line is taken as it stands, and a relative one is resolved against
// `folder`, the folder of the list file (lists kept beside the music name their files so).
QString M3uPath(QStringView line, const QString& folder);
// The paths of an .m3u file's lines, as M3uPath reads them.
QStringList ReadM3uPaths(const QStringList& lines, const QString& folder);
// "#EXTM3U" and one line per path.
QStringList M3uLines(const QStringList& paths);
// The name with ".m3u" appended unless it ends so (letter case ignored).
QString WithM3uExtension(const QString& fileName);

// The export line of one row's cells: a cell joins the line by a tab unless the line so
// far is empty or blank, when it replaces it. Tabs and line breaks inside a cell become
// blanks, so a cell never splits its row. A bit rate or a frequency without its channel mode
// ("96 kbit / sec, ", "44100 hz, ") loses the dangling ", ".
QString ExportLine(const QStringList& cells);

} // namespace playlistfiles
