// The Ogg Vorbis and FLAC comment readers from arbitrary bytes.
#include "memorysource.h"
#include "vorbiscomments.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tags::MemorySource source(data, size);
    tags::ReadOggComments(source);
    tags::ReadFlacComments(source);
    return 0;
}
