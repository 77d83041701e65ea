// The ASF header reader on arbitrary bytes.
#include "clswmaheadreader.h"
#include "infotag.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    mdlGlob::TagInfo() = mdlGlob::TagInfoRecord();
    static clsWMAHeadReader reader; // one instance, as InfoTag keeps it, so state between reads is exercised
    reader.ReadWMAHeaderFromBuffer(data, size);
    InfoTag tag;
    volatile std::size_t sink = tag.Title().size() + tag.Info().size() + reader.ObjectNames().size() +
                                reader.MetaDataRecords().size() + static_cast<std::size_t>(tag.Length());
    (void)sink;
    return 0;
}
