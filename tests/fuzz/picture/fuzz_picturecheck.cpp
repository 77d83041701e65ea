// Any bytes give an answer; an accepted picture is one of the known kinds and
// declares a size within the limits.
#include "picturecheck.h"

#include <cstdint>
#include <cstdlib>
#include <initializer_list>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (bool targa : {false, true}) {
        const PictureInfo info = CheckPictureBytes(data, size, targa);
        if (!info.ok) continue;
        if (info.kind == PictureKind::None || PictureKindName(info.kind)[0] == 0) abort();
        if (info.width == 0 || info.height == 0 || info.width > kMaxPictureSide ||
            info.height > kMaxPictureSide || uint64_t(info.width) * info.height > kMaxPicturePixels)
            abort();
        if (info.kind == PictureKind::Targa && !targa) abort();
    }
    return 0;
}
