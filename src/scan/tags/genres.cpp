/*
 * Turns genre numbers and ID3v2 genre texts into names. One '#'-separated string is split on first
 * use into a list whose positions are the genre numbers. GenreName looks a number up in that list,
 * and ParseGenreText takes the number out of a tag's text and passes it to GenreName.
 */
#include "genres.h"

#include <vector>

namespace tags {
namespace {

// A name's position is its genre number, so inserting or removing one shifts the numbers of those
// after it. Adjacent literals join with nothing between them, which makes "Death " and "Metal" one
// name.
const char kGenres[] =
    "Blues#Classic Rock#Country#Dance#Disco#Funk#Grunge#Hip-Hop#Jazz#Metal#New Age#Oldies#Other#Pop#R&B#Rap#"
    "Reggae#Rock#Techno#Industrial#Alternative#Ska#Death "
    "Metal#Pranks#Soundtrack#Euro-Techno#Ambient#Trip-Hop#"
    "Vocal#Jazz+Funk#Fusion#Trance#Classical#Instrumental#Acid#House#Game#Sound Clip#Gospel#Noise#Alt. Rock#"
    "Bass#Soul#Punk#Space#Meditative#Instrumental Pop#Instrumental Rock#Ethnic#Gothic#Darkwave#"
    "Techno-Industrial#Electronic#Pop-Folk#Eurodance#Dream#Southern Rock#Comedy#Cult#Gangsta#Top 40#"
    "Christian Rap#Pop/Funk#Jungle#Native American#Cabaret#New Wave#Psychadelic#Rave#Showtunes#Trailer#Lo-Fi#"
    "Tribal#Acid Punk#Acid Jazz#Polka#Retro#Musical#Rock & Roll#Hard Rock#Folk#Folk-Rock#National Folk#Swing#"
    "Fast Fusion#Bebob#Latin#Revival#Celtic#Bluegrass#Avantgarde#Gothic Rock#Progressive Rock#"
    "Psychedelic Rock#Symphonic Rock#Slow Rock#Big Band#Chorus#Easy Listening#Acoustic#Humour#Speech#Chanson#"
    "Opera#Chamber Music#Sonata#Symphony#Booty Bass#Primus#Porn Groove#Satire#Slow Jam#Club#Tango#Samba#"
    "Folklore#Ballad#Power Ballad#Rhythmic Soul#Freestyle#Duet#Punk Rock#Drum Solo#A capella#Euro-House#"
    "Dance Hall#Goa#Drum & Bass#Club-House#Hardcore#Terror#Indie#BritPop#Negerpunk#Polsk Punk#Beat#"
    "Christian Gangsta#Heavy Metal#Black Metal#Crossover#Contemporary C#Christian Rock#Merengue#Salsa#"
    "Thrash Metal#Anime#JPop#SynthPop";

const std::vector<std::string>& table() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        std::string all(kGenres);
        std::size_t start = 0;
        for (;;) {
            std::size_t hash = all.find('#', start);
            // The last name has no '#' behind it, so it is taken up to the end of the string
            // before the loop stops.
            v.push_back(all.substr(start, hash == std::string::npos ? std::string::npos : hash - start));
            if (hash == std::string::npos) break;
            start = hash + 1;
        }
        return v;
    }();
    return names;
}

} // namespace

const std::string& GenreName(int number) {
    // Static because a reference to it is returned and must outlive the call.
    static const std::string empty;
    const auto& names = table();
    if (number < 0 || static_cast<std::size_t>(number) >= names.size()) return empty;
    return names[static_cast<std::size_t>(number)];
}

std::string ParseGenreText(const std::string& text) {
    // ID3v2.4 writes the number alone ("17"), and many taggers do so in 2.3 tags too.
    if (!text.empty() && text.find_first_not_of("0123456789") == std::string::npos)
        return text.size() > 3 ? std::string() : GenreName(std::stoi(text));
    // "((" starts a text that itself begins with "(".
    if (text.compare(0, 2, "((") == 0) return text.substr(1);
    const std::size_t open = text.find('(');
    const std::size_t close = text.find(')');
    if (open == std::string::npos || close == std::string::npos || close < open) return text;
    // For "(17)Rock" this is "17", and the text after the parenthesis is ignored.
    const std::string inner = text.substr(open + 1, close - open - 1);
    if (inner == "RX") return "Remix";
    if (inner == "CR") return "Cover";
    // Parentheses that are part of ordinary text, as in "Pop (Live)", leave the whole text as it
    // is.
    if (inner.empty() || inner.find_first_not_of("0123456789") != std::string::npos) return text;
    // Long digit runs are simply beyond the table.
    if (inner.size() > 3) return std::string();
    return GenreName(std::stoi(inner));
}

} // namespace tags
