// Vorbis comment readers for Ogg Vorbis and FLAC files. Only read.
#pragma once

#include "sources.h"
#include "vorbistag.h"

#include <string>

namespace tags {

// The comment header of the first Vorbis stream of an Ogg file. `Found` is
// True when the identification and comment headers are there.
VorbisTag ReadOggComments(ByteSource& source);
VorbisTag ReadOggComments(const std::string& path);

// The VORBIS_COMMENT metadata block of a FLAC file (after an ID3v2 tag, if
// the file starts with one). `Found` is True when the block is there.
VorbisTag ReadFlacComments(ByteSource& source);
VorbisTag ReadFlacComments(const std::string& path);

} // namespace tags
