// The ID3v1 genre numbers and the genre texts of ID3v2 tags.
#pragma once

#include <string>

namespace tags {

// The name of genre 0 to 147 (the ID3v1 list with the usual extensions, in
// the spellings the catalogue has always used); the empty text otherwise.
const std::string& GenreName(int number);

// Resolves a TCON text: a number alone or in parentheses gives its genre
// name (the empty text beyond 147), "(RX)" gives "Remix" and "(CR)" gives
// "Cover", and whatever stands around the parentheses is dropped. "((" at
// the start stands for a literal "(". Otherwise the text comes back
// unchanged.
std::string ParseGenreText(const std::string& text);

} // namespace tags
