// The ASF header writer on whatever the reader keeps of arbitrary bytes. What it
// builds must read back whole, be as long as it says, and build again to the
// same bytes when nothing was changed in between.
#include "asfheaderwriter.h"
#include "clswmaheadreader.h"
#include "infotag.h"
#include "memorysource.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// The header the writer builds, followed by the packets it would copy.
bool build(const clsWMAHeadReader& reader, io::ByteSource& source, const std::uint8_t* data,
           std::vector<std::uint8_t>& file, std::uint64_t& stated) {
    AsfHeaderWriter writer(reader);
    if (!writer.BuildHeader(source, file)) return false;
    const AsfDataObject& d = reader.DataObject();
    file.insert(file.end(), data + d.payloadOffset, data + d.payloadOffset + d.payloadLength);
    stated = writer.Calc_FileQSize();
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    mdlGlob::TagInfo() = mdlGlob::TagInfoRecord();
    clsWMAHeadReader reader;
    reader.ReadWMAHeaderFromBuffer(data, size);
    if (!reader.ReadComplete()) return 0;

    // The first bytes choose which tag values the "caller" changes.
    InfoTag tag;
    const std::uint8_t pick = size > 0 ? data[size - 1] : 0;
    if (pick & 1) tag.setTitle(std::string(pick % 50, 'T') + "\xCE\xA9");
    if (pick & 2) tag.setAlbum("");
    if (pick & 4) tag.setTrackNumber(pick);
    if (pick & 8) tag.setGenre(std::string(pick, 'g'));
    if (pick & 16) tag.setArtist("Artist");

    io::MemorySource source(data, size);
    std::vector<std::uint8_t> first;
    std::uint64_t stated = 0;
    if (!build(reader, source, data, first, stated)) return 0;
    if (first.size() != stated) __builtin_trap();

    clsWMAHeadReader again;
    again.ReadWMAHeaderFromBuffer(first.data(), first.size());
    if (!again.ReadComplete()) __builtin_trap();
    io::MemorySource written(first.data(), first.size());
    std::vector<std::uint8_t> second;
    if (!build(again, written, first.data(), second, stated)) __builtin_trap();
    if (second != first) __builtin_trap();
    return 0;
}
