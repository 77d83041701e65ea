/*
 * Presents the packets of one Ogg stream as plain runs of bytes. loadPage fills the lacing table
 * and the position fields; advance walks them for read, skip and nextPacket, and loads the
 * stream's next page when the table runs out. Once a packet has ended, reads give zero bytes until
 * nextPacket clears the flag, while a failed page load or body read stops the reader for good.
 */
#include "oggpacketreader.h"

#include <algorithm>
#include <cstring>

namespace tags {

bool OggPacketReader::pageAt(ByteSource& source, std::uint64_t offset, std::uint32_t& serial,
                             std::uint8_t& flags, std::uint64_t& nextPage) {
    std::uint8_t h[27 + 255];
    if (!source.readExact(offset, h, 27) || std::memcmp(h, "OggS", 4) != 0 || h[4] != 0) return false;
    const int count = h[26];
    if (!source.readExact(offset + 27, h + 27, std::size_t(count))) return false;
    std::uint64_t body = 0;
    for (int i = 0; i < count; ++i)
        body += h[27 + i];
    // The outputs are set only after both reads succeed, so a failed call leaves the caller's
    // values alone.
    flags = h[5];
    serial = std::uint32_t(h[14]) | std::uint32_t(h[15]) << 8 | std::uint32_t(h[16]) << 16 |
             std::uint32_t(h[17]) << 24;
    nextPage = offset + 27 + std::uint64_t(count) + body;
    return true;
}

OggPacketReader::OggPacketReader(ByteSource& source, std::uint64_t firstPage, std::uint32_t serial)
    : source_(source), serial_(serial) {
    if (!loadPage(firstPage)) broken_ = true;
}

// Loads the next page of our stream at or after `offset`: pages of other
// streams are stepped over. Each step moves at least one page header on, so
// a damaged file ends the walk at its end.
bool OggPacketReader::loadPage(std::uint64_t offset) {
    for (;;) {
        std::uint8_t h[27];
        if (!source_.readExact(offset, h, 27) || std::memcmp(h, "OggS", 4) != 0 || h[4] != 0) return false;
        const int count = h[26];
        // Overwrites the table even for another stream's page; on failure both callers set
        // broken_, so a table that does not match segments_ is never walked.
        if (!source_.readExact(offset + 27, lacing_, std::size_t(count))) return false;
        std::uint64_t body = 0;
        for (int i = 0; i < count; ++i)
            body += lacing_[i];
        const std::uint32_t serial = std::uint32_t(h[14]) | std::uint32_t(h[15]) << 8 |
                                     std::uint32_t(h[16]) << 16 | std::uint32_t(h[17]) << 24;
        const std::uint64_t next = offset + 27 + std::uint64_t(count) + body;
        if (serial == serial_) {
            segments_ = count;
            segment_ = 0;
            inSegment_ = 0;
            segmentStart_ = offset + 27 + std::uint64_t(count);
            nextPage_ = next;
            return true;
        }
        offset = next;
    }
}

std::uint64_t OggPacketReader::advance(std::uint8_t* dest, std::uint64_t count) {
    std::uint64_t done = 0;
    while (!broken_ && !packetDone_ && done < count) {
        if (segment_ >= segments_) {
            // The packet goes on in the next page of the stream.
            if (!loadPage(nextPage_)) {
                broken_ = true;
                break;
            }
            continue;
        }
        const std::uint32_t length = lacing_[segment_];
        const std::uint64_t take = std::min<std::uint64_t>(length - inSegment_, count - done);
        // A zero lacing value moves no bytes but must still reach the end check below: a packet of
        // 510 bytes is laced 255, 255, 0.
        if (take) {
            if (dest && !source_.readExact(segmentStart_ + inSegment_, dest + done, std::size_t(take))) {
                broken_ = true;
                break;
            }
            done += take;
            inSegment_ += std::uint32_t(take);
        }
        if (inSegment_ == length) {
            segmentStart_ += length;
            ++segment_;
            inSegment_ = 0;
            // A packet of 600 bytes is laced 255, 255, 90, and the 90 ends it; after a 255 it goes
            // on, perhaps on the next page.
            if (length < 255) packetDone_ = true;
        }
    }
    return done;
}

std::size_t OggPacketReader::read(void* dest, std::size_t count) {
    return std::size_t(advance(static_cast<std::uint8_t*>(dest), count));
}

bool OggPacketReader::skip(std::uint64_t count) {
    return advance(nullptr, count) == count;
}

std::uint64_t OggPacketReader::bound() const {
    const std::uint64_t size = source_.size();
    const std::uint64_t at = segmentStart_ + inSegment_;
    // Skipping reads no body bytes, so in a cut file the position can pass the end, where the
    // subtraction would wrap.
    return at < size ? size - at : 0;
}

bool OggPacketReader::nextPacket() {
    while (!broken_ && !packetDone_)
        advance(nullptr, UINT64_MAX);
    if (broken_) return false;
    // segment_ already stands just past the finished packet, so clearing the flag is enough.
    packetDone_ = false;
    return true;
}

} // namespace tags
