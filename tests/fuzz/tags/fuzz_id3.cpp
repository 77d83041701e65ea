// ID3v2 (with SEEK chains and footers) and ID3v1 from arbitrary bytes; the
// genre and text helpers on the same bytes.
#include "id3reader.h"
#include "memorysource.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tags::MemorySource source(data, size);
    tags::TagRecord tag;
    tags::ClearID3Tag(tag);
    if (!tags::ReadID3v2Tag(source, tag)) {
        tags::ClearID3Tag(tag);
        tags::ReadID3v1Tag(source, tag);
    }
    if (size > 1) {
        tags::BytesToText(data + 1, size - 1, data[0] & 3, data[0] & 4);
        tags::ParseGenreText(std::string(reinterpret_cast<const char*>(data), size));
    }
    return 0;
}
