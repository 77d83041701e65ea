#pragma once

#include "sources.h"

#include <cstdint>

namespace tags {

// Reads the packets of one logical Ogg stream as continuous bytes, across
// segments and pages, skipping the pages of other streams. Page checksums
// are not checked: only the headers are read.
class OggPacketReader {
public:
    // `firstPage` is the offset of a page of the stream `serial`; reading
    // starts with the first packet that begins on it.
    OggPacketReader(ByteSource& source, std::uint64_t firstPage, std::uint32_t serial);

    // Copies up to `count` bytes of the current packet; fewer at its end or
    // where the stream is damaged or cut.
    std::size_t read(void* dest, std::size_t count);
    // Skips `count` bytes of the current packet; false when it holds fewer.
    bool skip(std::uint64_t count);
    // The most bytes the rest of the packet can hold: what the file holds
    // after the read position.
    std::uint64_t bound() const;
    // Skips the rest of the current packet; the next one becomes current.
    bool nextPacket();

    // The page header at `offset`: its serial number, flags and where the
    // next page starts. False when there is no page there.
    static bool pageAt(ByteSource& source, std::uint64_t offset, std::uint32_t& serial, std::uint8_t& flags,
                       std::uint64_t& nextPage);

private:
    bool loadPage(std::uint64_t offset);
    // Moves through the packet without copying when `dest` is null.
    std::uint64_t advance(std::uint8_t* dest, std::uint64_t count);

    ByteSource& source_;
    std::uint32_t serial_;
    std::uint64_t nextPage_ = 0;
    std::uint64_t segmentStart_ = 0; // file offset of the current segment
    std::uint8_t lacing_[255] = {};
    int segments_ = 0;
    int segment_ = 0;
    std::uint32_t inSegment_ = 0;
    bool packetDone_ = false;
    bool broken_ = false;
};

} // namespace tags
