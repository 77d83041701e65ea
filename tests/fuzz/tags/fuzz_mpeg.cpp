// The MPEG audio header reader from arbitrary bytes.
#include "memorysource.h"
#include "mpeginfo.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tags::MemorySource source(data, size);
    tags::MpegInfo info;
    tags::ReadMPEGInfo(source, info);
    return 0;
}
