// The check a picture file passes before any decoder sees its bytes: its kind
// is told from its first bytes (never from its name), and the size it
// declares in its header is within bounds. Covers and artist photos come
// from the web and from other people's folders, and the decoders allocate
// what the header asks for, so a file that is no picture, or one that asks
// for a giant bitmap, is refused here and shows as no picture at all.
//
// Standard library only, so that it can be fuzzed alone.
#pragma once

#include <cstddef>
#include <cstdint>

enum class PictureKind { None, Png, Jpeg, Gif, Bmp, Tiff, Pcx, Pnm, Iff, Ico, Targa };

// Limits of what the program decodes: far above any cover or photo.
inline constexpr std::uint64_t kMaxPictureFileBytes = 64ull * 1024 * 1024;
inline constexpr std::uint32_t kMaxPictureSide = 16384;
inline constexpr std::uint64_t kMaxPicturePixels = 40ull * 1000 * 1000;

struct PictureInfo {
    PictureKind kind = PictureKind::None;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    char pnmVariant = 0; // '1' to '6' for the netpbm kinds (P1..P6)
    bool ok = false;     // a picture whose declared size is within the limits
};

// Looks at a whole file held in memory. Targa files carry no signature: they
// are accepted only when `targaByName` says the name ends in "TGA" and the
// header is a plausible one.
PictureInfo CheckPictureBytes(const unsigned char* data, std::size_t size, bool targaByName);

// The kind's usual name ("PNG", "JPEG", ...; "" for None).
const char* PictureKindName(PictureKind kind);
