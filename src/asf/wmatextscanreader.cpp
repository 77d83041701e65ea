#include "wmatextscanreader.h"

#include "asfguids.h"
#include "clswmaheadreader.h"
#include "conversions.h"
#include "cp1252.h"
#include "filesource.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr std::size_t kFullHeaderLength = 0x3000;
constexpr std::uint64_t kScanSkip = 10;
constexpr std::size_t kScanLength = 5000;
// The file length in bits that the length estimate sets aside for the header.
constexpr double kHeaderBits = 217480.0;

unsigned code(char c) {
    return static_cast<unsigned char>(c);
}

// A GUID's record bytes as the scan text holds them: zero bytes gone.
std::string marker(const char* guidText) {
    Conversions::GuidBytes g;
    Conversions::GuidTextToBytes(guidText, g);
    std::string m;
    for (std::uint8_t b : g)
        if (b != 0) m += static_cast<char>(b);
    return m;
}

// Upper case for the ASCII letters only, so every character keeps its place.
std::string upperAscii(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

std::string trim(const std::string& s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return std::string();
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// A plain decimal number ("128", "44.1"); false for anything else. Read
// without the locale: the texts are the encoder's, not the user's.
bool plainNumber(const std::string& text, double& value) {
    const std::string t = trim(text);
    if (t.empty() || t.size() > 16) return false;
    double whole = 0, fraction = 0, scale = 1;
    bool digits = false, point = false;
    for (char c : t) {
        if (c >= '0' && c <= '9') {
            digits = true;
            if (point)
                fraction += (c - '0') * (scale /= 10);
            else
                whole = whole * 10 + (c - '0');
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    if (!digits) return false;
    value = whole + fraction;
    return true;
}

// The nearest integer, halves to the even one.
double roundEven(double v) {
    return std::nearbyint(v);
}

std::string text(const std::string& bytes) {
    return cp1252::toUtf8(bytes);
}

} // namespace

void WmaTextScanReader::Get_WMA_Header(const std::string& fName) {
    io::FileSource source(fName);
    if (!source.isOpen()) return;
    Get_WMA_Header(source);
}

void WmaTextScanReader::Get_WMA_Header(io::ByteSource& source) {
    const std::uint64_t size = source.size();

    // The first 12 KiB, zero bytes included.
    std::string full(static_cast<std::size_t>(std::min<std::uint64_t>(size, kFullHeaderLength)), '\0');
    full.resize(source.read(0, full.data(), full.size()));
    tag_.setFullHeader(text(full));

    // Up to 5000 characters after the first 10, zero bytes dropped. A file of
    // zeros is read to its end, in blocks.
    std::string scan;
    scan.reserve(kScanLength);
    std::vector<char> buf(8192);
    for (std::uint64_t at = kScanSkip; at < size && scan.size() < kScanLength;) {
        const std::size_t n = source.read(at, buf.data(), buf.size());
        if (n == 0) break;
        for (std::size_t i = 0; i < n && scan.size() < kScanLength; ++i)
            if (buf[i] != 0) scan += buf[i];
        at += n;
    }
    tag_.setHeader(text(scan));
    tag_.setFileSize(std::to_string(size));
    const std::string up = upperAscii(scan);

    readTitleAndAuthor(scan);

    // "128 kbps": the three characters before the blank.
    tag_.setBitrate(0);
    const auto k = up.find("KBPS");
    double kbps = 0;
    if (k != std::string::npos && k >= 4 && plainNumber(scan.substr(k - 4, 3), kbps) && kbps <= 2147483647.0)
        tag_.setBitrate(static_cast<std::int32_t>(roundEven(kbps)));
    if (tag_.Bitrate() > 0) {
        // The length the bit rate gives for the file less its header; a file
        // shorter than that allowance has no length.
        const double secs =
            roundEven((static_cast<double>(size) * 8 - kHeaderBits) / (tag_.Bitrate() * 1000.0));
        const std::int32_t length = secs <= 0 ? 0 : static_cast<std::int32_t>(std::min(secs, 2147483647.0));
        tag_.setLength(length);
        tag_.setDuration(clsWMAHeadReader::fTime(length));
    }

    // "44 kHz": the four characters from five before it, commas dropped.
    const auto h = up.find("KHZ");
    if (h != std::string::npos && h >= 5) {
        std::string rate = scan.substr(h - 5, 4);
        rate.erase(std::remove(rate.begin(), rate.end(), ','), rate.end());
        rate = trim(rate);
        double hz = 0;
        if (plainNumber(rate, hz)) tag_.setFrequency(rate + "000");
    }

    if (up.find("STEREO") != std::string::npos) tag_.setMode("Stereo");
    if (up.find("MONO") != std::string::npos) tag_.setMode("Mono");
    if (up.find("SIGNATURE") != std::string::npos) tag_.setIsLicensed(true);

    // An attribute's name is followed by its value's length in bytes (the
    // type word of a text is all zeros, so gone) and then the value.
    struct Attribute {
        const char* name;
        void (InfoTag::*set)(const std::string&);
    };
    static const Attribute attributes[] = {
        {"WM/YEAR", &InfoTag::setYear},         {"WM/ALBUMTITLE", &InfoTag::setAlbum},
        {"WM/COMPOSER", &InfoTag::setComposer}, {"WM/PUBLISHER", &InfoTag::setPublisher},
        {"WM/GENRE", &InfoTag::setGenre},
    };
    for (const Attribute& a : attributes) {
        const auto p = up.find(a.name);
        if (p == std::string::npos) continue;
        const std::size_t at = p + std::char_traits<char>::length(a.name);
        if (at >= scan.size()) continue;
        const auto chars = static_cast<long>(roundEven(code(scan[at]) / 2.0)) - 1;
        if (chars < 0) continue;
        (tag_.*a.set)(text(scan.substr(at + 1, static_cast<std::size_t>(chars))));
    }
    // A number: its type and length characters, then its low byte.
    const auto t = up.find("WM/TRACKNUMBER");
    if (t != std::string::npos) {
        const std::size_t at = t + 14 + 2;
        if (at < scan.size()) tag_.setTrackNumber(static_cast<std::int32_t>(code(scan[at])));
    }
}

// The Content Description Object, from its marker to the Extended Content
// Description's: its Object Size (one or two characters once the zero bytes
// are gone), the characters of the non-zero length words, then the strings.
// Only when the lengths add up to the part are they taken.
void WmaTextScanReader::readTitleAndAuthor(const std::string& scan) {
    static const std::string cd = marker(asfguid::kContentDescription);
    static const std::string ecd = marker(asfguid::kExtContentDescription).substr(0, 4);
    const auto p = scan.find(cd);
    if (p == std::string::npos) return;
    const std::size_t from = p + cd.size();
    auto q = scan.find(ecd, from);
    if (q == std::string::npos) q = scan.size();
    const std::string part = scan.substr(from, q - from);
    const long len = static_cast<long>(part.size());

    for (long start = 1; start <= 2; ++start) {
        if (start + 3 > len) return;
        const long title = static_cast<long>(code(part[start])) / 2 - 1;
        const long author = static_cast<long>(code(part[start + 1])) / 2 - 1;
        const long copyright = static_cast<long>(code(part[start + 2])) / 2 - 1;
        if (title < 0 || author < 0) continue;
        long at = -1;
        if (title + author == len - start - 2) {
            at = start + 2;
        } else if (copyright >= 0 && title + author + copyright == len - start - 3) {
            at = start + 3;
            tag_.setIsCopyright(true);
        }
        if (at < 0) continue;
        tag_.setTitle(text(part.substr(static_cast<std::size_t>(at), static_cast<std::size_t>(title))));
        tag_.setArtist(
            text(part.substr(static_cast<std::size_t>(at + title), static_cast<std::size_t>(author))));
        return;
    }
}
