// The texts that the ID3 readers fill for the record writer. All texts are
// UTF-8.
#pragma once

#include <cstddef>
#include <string>

namespace tags {

// Fixed fields keep at most their width in characters (counted as UTF-16
// units, as the catalogue's Text(n) columns count them; a pair is never
// split). They are not padded: whoever reads the record trims it anyway.
// Variable fields keep any length.
struct TagRecord {
    static constexpr std::size_t kArtistWidth = 250;
    static constexpr std::size_t kAlbumWidth = 250;
    static constexpr std::size_t kGenreWidth = 250;
    static constexpr std::size_t kCommentWidth = 250;
    static constexpr std::size_t kEncoderWidth = 200;
    static constexpr std::size_t kLinkToWidth = 250;
    static constexpr std::size_t kCopyrightWidth = 100;
    static constexpr std::size_t kComposerWidth = 250;
    static constexpr std::size_t kOriginalArtistWidth = 250;

    std::string Artist;         // fixed 250
    std::string Album;          // fixed 250
    std::string Title;          // variable
    std::string Year;           // variable
    std::string Genre;          // fixed 250
    std::string Comment;        // fixed 250
    std::string Track;          // variable
    std::string Encoder;        // fixed 200
    std::string LinkTo;         // fixed 250
    std::string Copyright;      // fixed 100
    std::string Composer;       // fixed 250
    std::string OriginalArtist; // fixed 250
};

// Empties every field.
void ClearID3Tag(TagRecord& tag);

// `text` cut to at most `width` characters (UTF-16 units).
std::string CutToWidth(const std::string& text, std::size_t width);

} // namespace tags
