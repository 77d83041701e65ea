// The Ogg Vorbis and FLAC comment readers from arbitrary bytes, with their
// stream figures: the last Ogg page's granule and, for a STREAMINFO taken from
// the first bytes, the FLAC last-frame search.
#include "audiofigures.h"
#include "memorysource.h"
#include "vorbiscomments.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tags::MemorySource source(data, size);
    tags::ReadOggComments(source);
    tags::ReadFlacComments(source);
    tags::LastOggGranule(source);
    tags::FlacStreamInfo info;
    if (tags::ParseFlacStreamInfo(data, size, info)) {
        info.TotalSamples = 0;
        tags::FlacSamplesToLastFrame(source, 34, info);
    }
    return 0;
}
