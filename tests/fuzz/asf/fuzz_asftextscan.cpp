// The text-scanning WMA reader on arbitrary bytes.
#include "infotag.h"
#include "memorysource.h"
#include "wmatextscanreader.h"

#include <cstddef>
#include <cstdint>

// Resets the global tag record, scans the input from memory, then reads values back through
// InfoTag; the volatile sum keeps the compiler from dropping the results of those reads.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    mdlGlob::TagInfo() = mdlGlob::TagInfoRecord();
    io::MemorySource source(data, size);
    WmaTextScanReader().Get_WMA_Header(source);
    InfoTag tag;
    volatile std::size_t sink = tag.Title().size() + tag.Artist().size() + tag.Year().size() +
                                tag.Header().size() + static_cast<std::size_t>(tag.Length());
    (void)sink;
    return 0;
}
