/*
 * Fills a tag record from the ID3v2 tags at the start or end of a file, or from the 128-byte ID3v1
 * block at its end. For ID3v2, ReadID3v2Tag finds a tag and ParseID3v2Tag loads its body into a
 * buffer and walks the frames; each known frame id is mapped to a field, its data decoded by
 * GetFrameText and the text put into the record by store. A SEEK frame hands the offset of a
 * further tag back to ReadID3v2Tag, which goes on from there. The `failed` flag ends that chain
 * when a size cannot be read.
 */
#include "id3reader.h"

#include "filesource.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace tags {
namespace {

constexpr std::uint8_t kZeros[10] = {};

// The record's field for a frame id (2.2 ids have three letters).
enum class Field {
    None,
    Artist,
    Album,
    Title,
    Year,
    // Kept apart from Year so that a full date can be cut to its year. The two are also tracked
    // separately, so when a tag has both frames, the later one sets the record's year.
    YearFromDate,
    Genre,
    Comment,
    Track,
    Encoder,
    LinkTo,
    Copyright,
    Composer,
    OriginalArtist,
    // Must stay the last entry: ParseID3v2Tag sizes its `taken` array from it.
    Seek
};

Field fieldFor(const char* id, std::size_t len) {
    struct Entry {
        const char* id;
        Field field;
    };
    static constexpr Entry kIds[] = {
        {"TPE1", Field::Artist},   {"TALB", Field::Album},          {"TIT2", Field::Title},
        {"TYER", Field::Year},     {"TDRC", Field::YearFromDate},   {"TCON", Field::Genre},
        {"COMM", Field::Comment},  {"COM ", Field::Comment},        {"TRCK", Field::Track},
        {"TENC", Field::Encoder},  {"WXXX", Field::LinkTo},         {"TCOP", Field::Copyright},
        {"TCOM", Field::Composer}, {"TOPE", Field::OriginalArtist}, {"SEEK", Field::Seek},
        {"TP1", Field::Artist},    {"TAL", Field::Album},           {"TT2", Field::Title},
        {"TYE", Field::Year},      {"TCO", Field::Genre},           {"COM", Field::Comment},
        {"TRK", Field::Track},     {"TEN", Field::Encoder},         {"WXX", Field::LinkTo},
        {"TCR", Field::Copyright}, {"TCM", Field::Composer},        {"TOA", Field::OriginalArtist},
    };
    // The lengths are compared first, so the 2.2 id "TCO" does not match "TCOM" or "TCON", and
    // `id` needs no terminator.
    for (const Entry& e : kIds)
        if (std::strlen(e.id) == len && std::memcmp(e.id, id, len) == 0) return e.field;
    return Field::None;
}

// The first `n` characters of UTF-8 text.
std::string firstChars(const std::string& text, std::size_t n) {
    std::size_t i = 0;
    while (i < text.size() && n > 0) {
        ++i;
        // Bytes of the form 10xxxxxx continue a character, so they are taken along with its first
        // byte and the cut never splits a sequence.
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            ++i;
        --n;
    }
    return text.substr(0, i);
}

// Replaces what the field held, even with an empty text; the caller decides whether a frame may
// still write. Title, year and track are stored at full length, the other texts are cut to the
// record's widths.
void store(TagRecord& tag, Field field, const std::string& text) {
    switch (field) {
    case Field::Artist:
        tag.Artist = CutToWidth(text, TagRecord::kArtistWidth);
        break;
    case Field::Album:
        tag.Album = CutToWidth(text, TagRecord::kAlbumWidth);
        break;
    case Field::Title:
        tag.Title = text;
        break;
    case Field::Year:
        tag.Year = text;
        break;
    case Field::YearFromDate:
        // A 2.4 date such as "2004-05-17" becomes "2004".
        tag.Year = firstChars(text, 4);
        break;
    case Field::Genre:
        // The genre is resolved before the cut, so a number in parentheses is never lost to the
        // width limit.
        tag.Genre = CutToWidth(ParseGenreText(text), TagRecord::kGenreWidth);
        break;
    case Field::Comment:
        tag.Comment = CutToWidth(text, TagRecord::kCommentWidth);
        break;
    case Field::Track:
        tag.Track = text;
        break;
    case Field::Encoder:
        tag.Encoder = CutToWidth(text, TagRecord::kEncoderWidth);
        break;
    case Field::LinkTo:
        tag.LinkTo = CutToWidth(text, TagRecord::kLinkToWidth);
        break;
    case Field::Copyright:
        tag.Copyright = CutToWidth(text, TagRecord::kCopyrightWidth);
        break;
    case Field::Composer:
        tag.Composer = CutToWidth(text, TagRecord::kComposerWidth);
        break;
    case Field::OriginalArtist:
        tag.OriginalArtist = CutToWidth(text, TagRecord::kOriginalArtistWidth);
        break;
    case Field::None:
    case Field::Seek:
        break;
    }
}

// Where the terminator of a text that starts at `from` ends, so the next
// text starts there; `count` when there is none.
std::size_t afterTerminator(const std::uint8_t* d, std::size_t from, std::size_t count, int encoding) {
    if (encoding == kUtf16Bom || encoding == kUtf16BE) {
        // Steps by whole 16-bit units from the start of the text. In the little-endian bytes 41 00
        // 00 01 the two zeros belong to different characters and are not a terminator.
        for (std::size_t i = from; i + 1 < count; i += 2)
            if (d[i] == 0 && d[i + 1] == 0) return i + 2;
        return count;
    }
    for (std::size_t i = from; i < count; ++i)
        if (d[i] == 0) return i + 1;
    return count;
}

} // namespace

bool IsValidFrameID(const std::uint8_t* d) {
    for (int i = 0; i < 4; ++i) {
        const std::uint8_t c = d[i];
        // Zero bytes pass, so that padding after a frame counts as a valid place for that frame to
        // end.
        if (!(c == 0 || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

std::size_t RemoveUnsync(std::uint8_t* data, std::size_t count) {
    if (count == 0) return 0;
    // The first byte has no predecessor and always stays. Writing never overtakes reading, so
    // data[in - 1] is still the original byte: FF 00 00 becomes FF 00, losing only the first zero.
    // The bytes behind the shortened data are left over and must not be used.
    std::size_t out = 1;
    for (std::size_t in = 1; in < count; ++in) {
        if (data[in] == 0x00 && data[in - 1] == 0xFF) continue;
        data[out++] = data[in];
    }
    return count - out;
}

// The first data byte names the encoding. Decoding stops at the first zero character, so of
// several values in one frame only the first is returned.
std::string GetFrameText(const std::uint8_t* data, const std::string& id, std::int64_t size) {
    if (size <= 0 || !data) return std::string();
    const std::size_t n = static_cast<std::size_t>(size);
    const int encoding = data[0];
    if (id[0] == 'T') return BytesToText(data + 1, n - 1, encoding, true);
    if (id == "COMM" || id == "COM " || id == "COM") {
        if (n < 4) return std::string();
        // A comment holds the encoding byte, three language bytes, a description and then the
        // text. Without a terminator after the description the text is empty.
        const std::size_t text = afterTerminator(data, 4, n, encoding);
        return BytesToText(data + text, n - text, encoding, true);
    }
    if (id == "WXXX" || id == "WXX") {
        const std::size_t url = afterTerminator(data, 1, n, encoding);
        // The encoding byte applies to the description only; the address behind it is always
        // Latin-1.
        return BytesToText(data + url, n - url, kLatin1, true);
    }
    return std::string();
}

std::int64_t GetID3v2Size(ByteSource& source, std::uint64_t offset) {
    std::uint8_t h[10];
    if (!source.readExact(offset, h, 10) || std::memcmp(h, "ID3", 3) != 0) return 0;
    const auto size = ReadBE32(h + 6, true);
    if (!size) return 0;
    // The stored size leaves out the 10-byte header and the footer. Size bytes 00 00 02 01 mean
    // 257, so the tag takes 267 bytes, or 277 with a footer.
    std::int64_t total = std::int64_t(*size) + 10;
    if (h[3] >= 4 && (h[5] & 0x10)) total += 10;
    return total;
}

// The caller must have checked for "ID3" at `offset`; only the version and sizes are examined
// here. Positions within the tag count from the end of its 10-byte header.
std::int64_t ParseID3v2Tag(ByteSource& source, std::uint64_t offset, TagRecord& tag, bool& failed) {
    std::uint8_t h[10];
    if (!source.readExact(offset, h, 10)) return -1;
    const int major = h[3];
    // An unsupported version is not a failure: the record stays untouched and the caller still
    // counts the tag as found.
    if (major < 2 || major > 4) return -1;
    const auto declared = ReadBE32(h + 6, true);
    if (!declared) {
        failed = true;
        return -1;
    }
    std::int64_t size = *declared;
    const bool unsync = h[5] & 0x80;
    const bool extended = (h[5] & 0x40) && major >= 3;
    std::int64_t footer = 0;
    if (major == 4 && (h[5] & 0x10)) {
        // From here `size` includes the footer, so `size - footer` is where the frames end and
        // `size` is where the tag ends, which the SEEK offset needs.
        size += 10;
        footer = 10;
    }

    // Only what the file holds is read; the bytes a larger size claims read
    // as zeros, which end the frames like padding.
    const std::uint64_t bodyStart = offset + 10;
    const std::uint64_t inFile = source.size() > bodyStart ? source.size() - bodyStart : 0;
    // Limiting the buffer to the bytes in the file keeps a damaged size from causing a huge
    // allocation.
    std::size_t have = static_cast<std::size_t>(std::min<std::uint64_t>(std::uint64_t(size), inFile));
    std::vector<std::uint8_t> buf(have);
    have = source.read(bodyStart, buf.data(), have);
    // In 2.2 and 2.3 the whole tag is unsynchronised and frame sizes count the restored bytes, so
    // this must come before the frames are walked. In 2.4 the sizes count the stored bytes, so it
    // is done frame by frame below.
    if ((major == 2 || major == 3) && unsync) {
        const std::size_t removed = RemoveUnsync(buf.data(), have);
        size -= static_cast<std::int64_t>(removed);
        have -= removed;
    }
    // `n` bytes at `pos`, zero-filled past the end of what was read.
    auto bytesAt = [&](std::int64_t pos, std::uint8_t* out, std::size_t n) {
        std::memset(out, 0, n);
        if (pos < 0 || std::uint64_t(pos) >= have) return;
        std::memcpy(out, buf.data() + pos, std::min<std::size_t>(n, have - std::size_t(pos)));
    };
    // How many of `n` bytes at `pos` were really read.
    auto readable = [&](std::int64_t pos, std::int64_t n) -> std::int64_t {
        if (n <= 0 || pos < 0 || std::uint64_t(pos) >= have) return 0;
        return std::min<std::int64_t>(n, std::int64_t(have) - pos);
    };

    std::int64_t pos = 0;
    bool update = false;
    if (extended) {
        std::uint8_t e[6];
        bytesAt(0, e, 6);
        const auto extSize = ReadBE32(e, major == 4);
        if (!extSize) {
            failed = true;
            return -1;
        }
        if (major == 3) {
            // The 2.3 size leaves out its own four bytes, the 2.4 size includes them: a stated 6
            // puts the first 2.3 frame at 10.
            pos = std::int64_t(*extSize) + 4;
        } else {
            pos = *extSize;
            update = e[5] & 0x40;
        }
    }
    // An update tag adds to what an earlier tag in the chain supplied, so fields without a frame
    // here keep their values.
    if (!update) ClearID3Tag(tag);

    // Of several frames of one kind in a tag the first that gives a text is
    // kept (some taggers write a second artist frame, or one per value).
    bool taken[int(Field::Seek) + 1] = {};
    std::int64_t next = -1;
    const std::size_t idLen = major == 2 ? 3 : 4;
    const std::int64_t headerLen = major == 2 ? 6 : 10;
    for (;;) {
        if (pos < 0 || pos > size - footer - headerLen) break;
        std::uint8_t fh[10];
        bytesAt(pos, fh, 10);
        pos += headerLen;
        // A zero id marks the start of the padding, and also the bytes missing from a file that
        // was cut short.
        if (std::memcmp(fh, kZeros, idLen) == 0) break;
        std::int64_t frameSize;
        if (major == 2) {
            frameSize = fh[3] << 16 | fh[4] << 8 | fh[5];
        } else {
            const auto s = ReadBE32(fh + 4, major == 4);
            if (!s) {
                failed = true;
                return next;
            }
            frameSize = *s;
        }
        // A frame reaching past the end of the frames stops the walk; the fields already stored
        // remain.
        if (pos > size - footer - frameSize) break;
        if (major == 4 && pos <= size - footer - frameSize - 4) {
            // Some writers put plain sizes into 2.4 frames; if the syncsafe
            // reading does not land on a frame id, take the plain one, but
            // only where that one does: a malformed frame after this one
            // must not cost this one and the rest of the tag.
            std::uint8_t after[4];
            // The size bytes 00 00 01 00 mean 128 when syncsafe but 256 when plain, so what
            // follows the frame has to decide.
            bytesAt(pos + frameSize, after, 4);
            if (!IsValidFrameID(after)) {
                const auto plain = ReadBE32(fh + 4, false);
                if (plain && pos <= size - footer - *plain) {
                    std::uint8_t afterPlain[4];
                    bytesAt(pos + *plain, afterPlain, 4);
                    // A plain size that ends exactly at the end of the frames is accepted too,
                    // since no id follows the last frame.
                    if (pos + *plain == size - footer || IsValidFrameID(afterPlain)) frameSize = *plain;
                }
            }
        }
        const std::string id(reinterpret_cast<const char*>(fh), idLen);
        const Field field = fieldFor(id.data(), idLen);
        if (field != Field::None) {
            std::int64_t dataOffset = 0;
            bool skipped = false;
            std::int64_t removed = 0;
            // With a 2.2 tag this byte already belongs to the frame's data, and neither branch
            // below looks at it.
            const std::uint8_t format = fh[9];
            if (major == 3) {
                // Compressed or encrypted frames cannot be decoded here. A grouping byte, if
                // flagged, stands before the content and is stepped over.
                if (format & 0xC0) skipped = true;
                if (format & 0x20) dataOffset += 1;
            } else if (major == 4) {
                if (format & 0x40) dataOffset += 1;
                if (format & 0x0C) skipped = true;
                if (!skipped && ((format & 0x02) || unsync)) {
                    const std::int64_t r = readable(pos, frameSize);
                    // Only the bytes inside this frame move. The next frame stays where it was,
                    // which is why `pos` later advances by the stored size and not by the
                    // shortened one.
                    removed = std::int64_t(RemoveUnsync(buf.data() + pos, std::size_t(r)));
                }
                if (format & 0x01) dataOffset += 4;
            }
            std::string text;
            if (!skipped) {
                // For a 100-byte frame with a 4-byte length field and 2 bytes removed, 94 bytes of
                // content remain.
                const std::int64_t len = readable(pos + dataOffset, frameSize - dataOffset - removed);
                if (field == Field::Seek) {
                    if (len >= 4) {
                        const auto n = ReadBE32(buf.data() + pos + dataOffset, false);
                        if (!n) {
                            failed = true;
                            return next;
                        }
                        // The SEEK value counts from the end of this tag: a tag at 0 with size
                        // 1000 and a value of 500 gives 1510.
                        next = std::int64_t(offset) + 10 + size + *n;
                    }
                } else {
                    text = GetFrameText(len > 0 ? buf.data() + pos + dataOffset : nullptr, id, len);
                }
            }
            if (!taken[int(field)]) {
                store(tag, field, text);
                // An empty text does not claim the field, so a later frame of the same kind can
                // still fill it.
                taken[int(field)] = !text.empty();
            }
        }
        pos += frameSize;
    }
    return next;
}

bool ReadID3v2Tag(ByteSource& source, TagRecord& tag) {
    bool found = false;
    bool failed = false;
    std::int64_t offset = 0;
    // The loop ends because each SEEK target lies at least 10 bytes beyond the tag that names it.
    // A target without "ID3" simply ends the chain.
    while (offset >= 0) {
        std::uint8_t magic[3];
        if (!source.readExact(std::uint64_t(offset), magic, 3) || std::memcmp(magic, "ID3", 3) != 0) break;
        found = true;
        offset = ParseID3v2Tag(source, std::uint64_t(offset), tag, failed);
        // Counts as found, so the end of the file is not searched after a damaged tag.
        if (failed) return true;
    }
    if (found) return true;

    // A tag appended at the end, found by its footer (before an ID3v1 block).
    const std::uint64_t fileSize = source.size();
    std::int64_t pos = std::int64_t(fileSize);
    std::uint8_t tail[3];
    if (fileSize >= 128 && source.readExact(fileSize - 128, tail, 3) && std::memcmp(tail, "TAG", 3) == 0)
        pos -= 128;
    // The footer takes the last 10 bytes before the ID3v1 block: in a 5000-byte file with such a
    // block it starts at 4862.
    pos -= 10;
    if (pos < 0) pos = 0;
    std::uint8_t f[10];
    if (!source.readExact(std::uint64_t(pos), f, 10) || std::memcmp(f, "3DI", 3) != 0) return false;
    const auto size = ReadBE32(f + 6, true);
    if (!size) return false;
    // The size covers neither header nor footer. With the footer at 4862 and a size of 1000, the
    // header is at 3852.
    const std::int64_t start = pos - *size - 10;
    if (start < 0) return false;
    std::uint8_t magic[3];
    if (!source.readExact(std::uint64_t(start), magic, 3) || std::memcmp(magic, "ID3", 3) != 0) return false;
    ParseID3v2Tag(source, std::uint64_t(start), tag, failed);
    return true;
}

bool ReadID3v2Tag(const std::string& path, TagRecord& tag) {
    FileSource source(path);
    return source.isOpen() && ReadID3v2Tag(source, tag);
}

bool ReadID3v1Tag(ByteSource& source, TagRecord& tag) {
    const std::uint64_t size = source.size();
    if (size < 128) return false;
    std::uint8_t b[128];
    if (!source.readExact(size - 128, b, 128) || std::memcmp(b, "TAG", 3) != 0) return false;
    ClearID3Tag(tag);
    tag.Title = TrimBlanks(BytesToText(b + 3, 30, kLatin1, true));
    tag.Artist = TrimBlanks(BytesToText(b + 33, 30, kLatin1, true));
    tag.Album = TrimBlanks(BytesToText(b + 63, 30, kLatin1, true));
    tag.Year = TrimBlanks(BytesToText(b + 93, 4, kLatin1, true));
    // In version 1.1 a zero at byte 125 followed by a non-zero byte means that byte 126 is the
    // track number, which leaves 28 bytes for the comment.
    if (b[125] == 0 && b[126] != 0) {
        tag.Comment = TrimBlanks(BytesToText(b + 97, 28, kLatin1, true));
        tag.Track = std::to_string(b[126]);
    } else {
        tag.Comment = TrimBlanks(BytesToText(b + 97, 30, kLatin1, true));
    }
    // Numbers beyond the table, such as 255, give an empty genre.
    tag.Genre = GenreName(b[127]);
    return true;
}

bool ReadID3v1Tag(const std::string& path, TagRecord& tag) {
    FileSource source(path);
    return source.isOpen() && ReadID3v1Tag(source, tag);
}

} // namespace tags
