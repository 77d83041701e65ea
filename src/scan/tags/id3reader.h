// ID3v1 and ID3v2 (2.2, 2.3, 2.4) tag reader. Only reads.
//
// The record writer calls, for each file it treats as MP3: ClearID3Tag,
// ReadID3v2Tag, and only when that finds nothing ClearID3Tag and
// ReadID3v1Tag; then ReadMPEGInfo. Open the file once (FileSource) and pass
// the same source to all three to read each file's bytes once.
#pragma once

#include "genres.h"
#include "id3text.h"
#include "sources.h"
#include "tagrecord.h"

#include <cstdint>
#include <string>

namespace tags {

// True when the data end in a 128-byte ID3v1 (or v1.1) block; the record is
// cleared and filled only then.
bool ReadID3v1Tag(ByteSource& source, TagRecord& tag);
bool ReadID3v1Tag(const std::string& path, TagRecord& tag);

// True when an ID3v2 tag starts the data (a chain of tags linked by SEEK
// frames is followed) or is found at the end by its footer, also when its
// version is not supported and nothing was filled. Within one tag the first
// frame of a kind that gives a text fills its field; a frame whose content
// is malformed is stepped over by its stated size.
bool ReadID3v2Tag(ByteSource& source, TagRecord& tag);
bool ReadID3v2Tag(const std::string& path, TagRecord& tag);

// For an "ID3" header at `offset`, the size of the whole tag (header and
// footer included); 0 when there is no header there.
std::int64_t GetID3v2Size(ByteSource& source, std::uint64_t offset);

// Parses the one tag at `offset` into the record. Returns the offset of the
// next tag named by a SEEK frame, else -1. `failed` is set when a size could
// not be read, which ends the reading of the file's ID3v2 tags.
std::int64_t ParseID3v2Tag(ByteSource& source, std::uint64_t offset, TagRecord& tag, bool& failed);

// The text of one frame's data for the ids the reader uses (T*, COMM, WXXX
// and their 2.2 forms); the empty text for other ids.
std::string GetFrameText(const std::uint8_t* data, const std::string& id, std::int64_t size);

// True when each of the 4 bytes is A-Z, 0-9 or 0.
bool IsValidFrameID(const std::uint8_t* data);

// Drops, in place, every 0x00 that follows a 0xFF; returns how many.
std::size_t RemoveUnsync(std::uint8_t* data, std::size_t count);

} // namespace tags
