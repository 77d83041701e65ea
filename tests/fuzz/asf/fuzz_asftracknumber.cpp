// The ASF header reader on a well-formed header whose one attribute, a text "WM/TrackNumber"
// ("2/6", " 7 ", ...), holds arbitrary bytes: the text's conversion to a track number is reached
// on every input, which a header made of arbitrary bytes seldom does.
#include "clswmaheadreader.h"
#include "infotag.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

void put(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// An object: its GUID (as stored), its size with the 24 bytes of GUID and size, its body.
std::vector<std::uint8_t> object(const std::uint8_t (&guid)[16], const std::vector<std::uint8_t>& body) {
    std::vector<std::uint8_t> out(guid, guid + 16);
    put(out, 24 + body.size(), 8);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

constexpr std::uint8_t kHeader[16] = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                      0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
constexpr std::uint8_t kExtContent[16] = {0x40, 0xA4, 0xD0, 0xD2, 0x07, 0xE3, 0xD2, 0x11,
                                          0x97, 0xF0, 0x00, 0xA0, 0xC9, 0x5E, 0xA8, 0x50};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 60000) return 0; // a value's length is a 16-bit number
    std::vector<std::uint8_t> descriptors;
    put(descriptors, 1, 2); // one descriptor
    const char name[] = "WM/TrackNumber";
    put(descriptors, 2 * sizeof(name), 2);
    for (char c : name)
        put(descriptors, static_cast<std::uint8_t>(c), 2); // UTF-16LE with its terminator
    put(descriptors, 0, 2);                                // a text value
    put(descriptors, size, 2);
    descriptors.insert(descriptors.end(), data, data + size);
    const std::vector<std::uint8_t> ext = object(kExtContent, descriptors);

    std::vector<std::uint8_t> file(kHeader, kHeader + 16);
    put(file, 30 + ext.size(), 8);
    put(file, 1, 4);
    file.push_back(0x01);
    file.push_back(0x02);
    file.insert(file.end(), ext.begin(), ext.end());

    mdlGlob::TagInfo() = mdlGlob::TagInfoRecord();
    clsWMAHeadReader reader;
    reader.ReadWMAHeaderFromBuffer(file.data(), file.size());
    InfoTag tag;
    if (tag.TrackNumber() < 0) std::abort(); // digits only: never negative
    return 0;
}
