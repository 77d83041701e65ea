/*
 * Empties a tag record and cuts UTF-8 text to a width in UTF-16 units, stepping by lead bytes so
 * that a well-formed character stays whole.
 */
#include "tagrecord.h"

namespace tags {

void ClearID3Tag(TagRecord& tag) {
    tag.Artist.clear();
    tag.Album.clear();
    tag.Title.clear();
    tag.Year.clear();
    tag.Genre.clear();
    tag.Comment.clear();
    tag.Track.clear();
    tag.Encoder.clear();
    tag.LinkTo.clear();
    tag.Copyright.clear();
    tag.Composer.clear();
    tag.OriginalArtist.clear();
}

std::string CutToWidth(const std::string& text, std::size_t width) {
    if (text.size() <= width) return text; // never more characters than bytes
    std::size_t units = 0;
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        std::size_t len = 1;
        if (c >= 0xF0)
            len = 4;
        else if (c >= 0xE0)
            len = 3;
        else if (c >= 0xC0)
            len = 2;
        const std::size_t cost = len == 4 ? 2 : 1; // outside the BMP: a surrogate pair
        // With width 3, two letters and a character of four bytes cost 1 + 1 + 2, so only the
        // letters stay.
        if (units + cost > width) break;
        units += cost;
        i += len;
    }
    // A sequence broken off at the end can carry i past n.
    if (i > n) i = n;
    return text.substr(0, i);
}

} // namespace tags
