// MPEG audio frame header reader: the technical figures of an MP3 file.
#pragma once

#include "sources.h"

#include <cstdint>
#include <string>

namespace tags {

struct MpegInfo {
    std::string Version;      // "version 1|2|2.5 layer 1|2|3"
    bool CRC = false;         // a CRC follows the header
    std::int32_t Bitrate = 0; // kbit/s
    std::int32_t SampleRate = 0;
    bool VBR = false; // figures from a Xing/Info or VBRI header
    std::string Mode; // "Stereo", "Joint stereo", "Dual channel", "Mono"
    bool Copyrighted = false;
    bool Original = false;
    bool Emphasis = false;
    std::int32_t Length = 0;     // whole seconds
    std::int32_t ID3v1Minor = 0; // -1 none, 0 for 1.0, 1 for 1.1
    std::int32_t ID3v2Major = 0; // -1 when the data do not start with "ID3"
    std::int64_t FileSize = 0;
};

// Finds the first frame header after an ID3v2 tag at the start (within 256 KiB
// of the tag's end) and decodes it. True when a header was found and decoded; the record is filled as far
// as the reading got. Figures that cannot be computed (a zero rate, a value
// beyond 32 bits) keep the value they had. A Xing/Info or VBRI header that counts
// more bytes than the file holds (a file cut short) is passed over: bit rate and
// length then come from the frame header and the bytes present.
bool ReadMPEGInfo(ByteSource& source, MpegInfo& info);
bool ReadMPEGInfo(const std::string& path, MpegInfo& info);

} // namespace tags
