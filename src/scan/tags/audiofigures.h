// The technical figures of Ogg Vorbis and FLAC streams (length, bit rate,
// sample rate), read from the stream headers and the file's end, and the
// rounding every reader of such figures shares.
#pragma once

#include "sources.h"

#include <cstdint>

namespace tags {

// Rounds to the nearest whole number, halves to even, and stores it; a value
// that is not finite or does not fit leaves `target` as it was.
void AssignRounded(std::int32_t& target, double value);

// The granule position of the last page of the file: the last "OggS" page
// found from the end that is complete, has a correct checksum and ends a
// packet. -1 when there is none in the file's last 128 KiB.
std::int64_t LastOggGranule(ByteSource& source);

// What a FLAC STREAMINFO block says about the stream.
struct FlacStreamInfo {
    std::uint32_t MinBlockSize = 0;
    std::uint32_t MaxBlockSize = 0;
    std::uint32_t MaxFrameSize = 0; // bytes; 0 when not known
    std::uint32_t SampleRate = 0;
    int Channels = 0;
    int BitsPerSample = 0;
    std::uint64_t TotalSamples = 0; // 0 when not known
};

// The 34 bytes of a STREAMINFO block; false when there are fewer.
bool ParseFlacStreamInfo(const std::uint8_t* data, std::size_t count, FlacStreamInfo& info);

// The samples up to the end of the stream's last frame: the last frame
// header before the end of the file (at or after `audioStart`) whose CRC-8
// is right and that agrees with the STREAMINFO, its first sample plus its
// block size. 0 when no such header is found. For a stream whose STREAMINFO
// does not state its length.
std::uint64_t FlacSamplesToLastFrame(ByteSource& source, std::uint64_t audioStart, const FlacStreamInfo& info);

} // namespace tags
