/*
 * Turns raw ASF header bytes into numbers and text and back: little-endian integers, GUIDs, UTF-16
 * strings, time stamps and wave format tags, plus a few display formats and a running hash. The
 * functions are free functions that share no changing state; the only shared data are constant
 * tables, so calls can come in any order. Those taking a bare pointer trust the caller for the
 * length. Bad values come back as a substitute (empty text, U+FFFD, a clamped date) or as false,
 * not as an exception of their own.
 */
#include "conversions.h"

#include "cp1252.h"

#include <cmath>
#include <cstring>

namespace Conversions {

// Starts at the last byte and shifts it up, so the first byte ends lowest whatever the machine's
// own byte order. Eight bytes must be readable. Bytes 01 02 followed by six zeros give 0x0201,
// which is 513.
std::uint64_t QWORD(const std::uint8_t* bytes) {
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | bytes[i];
    return v;
}

// The low 32 bits as a signed pattern: a low half above 0x7FFFFFFF comes out negative, for example
// 0xFFFFFFFF gives -1. Cast back to uint32_t before joining it with the high half, or the sign
// spreads into the upper bits.
std::int32_t QWordLow(std::int64_t size) {
    return static_cast<std::int32_t>(
        static_cast<std::uint32_t>(static_cast<std::uint64_t>(size) & 0xFFFFFFFFu));
}

// The shift is done on the unsigned value so that zeros come in from the top, not copies of the
// sign bit.
std::int32_t QWordHigh(std::int64_t size) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(size) >> 32));
}

namespace {

// Works in place and removes blanks only; tabs and NULs stay. Text made of blanks alone becomes
// empty, which needs its own branch because there is no first character to cut from.
void trimSpaces(std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        text.clear();
        return;
    }
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Has two results: the caller's text is left trimmed, and the padded copy is returned. " 5 " with
// width 3 and fill '0' returns "005" and leaves "5" in text. Longer text is returned whole, not
// cut to the width.
std::string padLeft(std::string& text, std::int16_t width, char fill) {
    trimSpaces(text);
    // The sign test has to come first: a negative width cast to size_t would be huge and ask for
    // an enormous string.
    if (width <= 0 || text.size() >= static_cast<std::size_t>(width)) return text;
    return std::string(static_cast<std::size_t>(width) - text.size(), fill) + text;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

} // namespace

std::string PadLeftZeros(std::string& text, std::int16_t width) {
    return padLeft(text, width, '0');
}

std::string PadLeftSpaces(std::string& text, std::int16_t width) {
    return padLeft(text, width, ' ');
}

// Needs 16 readable bytes and gives 36 characters without braces. The digits are upper case, which
// matters wherever the text is compared exactly.
std::string GuidToText(const std::uint8_t* b) {
    static const char digits[] = "0123456789ABCDEF";
    // Byte order of the text: the 32-bit and the two 16-bit groups are
    // little-endian in the record, the last eight bytes are in order.
    static const int order[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
    std::string text;
    text.reserve(36);
    for (int i = 0; i < 16; ++i) {
        // Dashes before bytes 4, 6, 8 and 10 make the 8-4-4-4-12 grouping.
        if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
        const std::uint8_t v = b[order[i]];
        text += digits[v >> 4];
        text += digits[v & 0x0F];
    }
    return text;
}

// The reverse of GuidToText, taking either letter case. The characters between the groups and
// those after the 36th are not looked at. On false, out is all zeros.
bool GuidTextToBytes(const std::string& text, GuidBytes& out) {
    out.fill(0);
    if (text.size() < 36) return false;
    // 0-based starting character of each byte of the text, in text order.
    static const int pos[16] = {0, 2, 4, 6, 9, 11, 14, 16, 19, 21, 24, 26, 28, 30, 32, 34};
    static const int order[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
    // Filled apart from out, so a bad digit halfway through leaves no partly converted GUID with
    // the caller.
    GuidBytes bytes{};
    for (int i = 0; i < 16; ++i) {
        const int hi = hexDigit(text[pos[i]]);
        const int lo = hexDigit(text[pos[i] + 1]);
        if (hi < 0 || lo < 0) return false;
        bytes[order[i]] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    out = bytes;
    return true;
}

// Takes 100-nanosecond ticks. Because of the rounding, a time after noon gives the next day's
// date. 116444736000000000 ticks are 134774 days, which gives 1970-01-01.
CalendarDate FileTimeToDate(double ticks) {
    // Days since 1601-01-01, rounded to the nearest whole day (halves to even,
    // as the rest of the program rounds).
    double days = std::nearbyint(ticks * 1e-7 / 86400.0);
    // Must run before the cast to long long, which is undefined for NaN or infinity. These and
    // negative values become day 0, 1601-01-01.
    if (!std::isfinite(days) || days < 0) days = 0;
    if (days > 3.0e6) // far beyond any real time stamp; keeps the arithmetic in range
        days = 3.0e6;
    // Days from 1970-01-01, then the civil date (proleptic Gregorian).
    long long z = static_cast<long long>(days) - 134774 + 719468;
    // Years are counted from 1 March here, which puts the leap day at the end of the year. An era
    // is 400 such years, always 146097 days.
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    // Takes out the leap days before dividing by 365. For 1970-01-01, z is 719468, era 4 and doe
    // 135080, so yoe is 369 and y 1969.
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long long y = yoe + era * 400;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Month number with March as 0; five months from March span 153 days. A doy of 306 gives mp 10
    // and, below, day 1 of month 1.
    const long long mp = (5 * doy + 2) / 153;
    const long long d = doy - (153 * mp + 2) / 5 + 1;
    const long long m = mp < 10 ? mp + 3 : mp - 9;
    // January and February still belong to the March-based year before, so 1969 becomes 1970 in
    // the example.
    if (m <= 2) ++y;
    return CalendarDate{static_cast<int>(y), static_cast<int>(m), static_cast<int>(d)};
}

namespace {

struct WaveFormatRow {
    std::uint16_t tag;
    const char* name;
};

// The lookup takes the first row with a matching tag, so a second row for the same tag would be
// hidden. The order of rows is otherwise free.
const WaveFormatRow waveFormats[] = {
    {0x0000, "Microsoft Unknown Wave Format"},
    {0x0001, "Pulse Code Modulation (PCM)"},
    {0x0002, "Microsoft ADPCM"},
    {0x0003, "IEEE Float"},
    {0x0004, "Compaq Computer VSELP"},
    {0x0005, "IBM CVSD"},
    {0x0006, "Microsoft A-Law"},
    {0x0007, "Microsoft mu-Law"},
    {0x0008, "Microsoft DTS"},
    {0x0010, "OKI ADPCM"},
    {0x0011, "Intel DVI/IMA ADPCM"},
    {0x0012, "Videologic MediaSpace ADPCM"},
    {0x0013, "Sierra Semiconductor ADPCM"},
    {0x0014, "Antex Electronics G.723 ADPCM"},
    {0x0015, "DSP Solutions DigiSTD"},
    {0x0016, "DSP Solutions DigiFIX"},
    {0x0017, "Dialogic OKI ADPCM"},
    {0x0018, "MediaVision ADPCM"},
    {0x0019, "Hewlett-Packard CU"},
    {0x0020, "Yamaha ADPCM"},
    {0x0021, "Speech Compression Sonarc"},
    {0x0022, "DSP Group TrueSpeech"},
    {0x0023, "Echo Speech EchoSC1"},
    {0x0024, "Audiofile AF36"},
    {0x0025, "Audio Processing Technology APTX"},
    {0x0026, "AudioFile AF10"},
    {0x0027, "Prosody 1612"},
    {0x0028, "LRC"},
    {0x0030, "Dolby AC2"},
    {0x0031, "Microsoft GSM 6.10"},
    {0x0032, "MSNAudio"},
    {0x0033, "Antex Electronics ADPCME"},
    {0x0034, "Control Resources VQLPC"},
    {0x0035, "DSP Solutions DigiREAL"},
    {0x0036, "DSP Solutions DigiADPCM"},
    {0x0037, "Control Resources CR10"},
    {0x0038, "Natural MicroSystems VBXADPCM"},
    {0x0039, "Crystal Semiconductor IMA ADPCM"},
    {0x003A, "EchoSC3"},
    {0x003B, "Rockwell ADPCM"},
    {0x003C, "Rockwell Digit LK"},
    {0x003D, "Xebec"},
    {0x0040, "Antex Electronics G.721 ADPCM"},
    {0x0041, "G.728 CELP"},
    {0x0042, "MSG723"},
    {0x0050, "MPEG Layer-2 or Layer-1"},
    {0x0052, "RT24"},
    {0x0053, "PAC"},
    {0x0055, "MPEG Layer-3"},
    {0x0059, "Lucent G.723"},
    {0x0060, "Cirrus"},
    {0x0061, "ESPCM"},
    {0x0062, "Voxware"},
    {0x0063, "Canopus Atrac"},
    {0x0064, "G.726 ADPCM"},
    {0x0065, "G.722 ADPCM"},
    {0x0066, "DSAT"},
    {0x0067, "DSAT Display"},
    {0x0069, "Voxware Byte Aligned"},
    {0x0070, "Voxware AC8"},
    {0x0071, "Voxware AC10"},
    {0x0072, "Voxware AC16"},
    {0x0073, "Voxware AC20"},
    {0x0074, "Voxware MetaVoice"},
    {0x0075, "Voxware MetaSound"},
    {0x0076, "Voxware RT29HW"},
    {0x0077, "Voxware VR12"},
    {0x0078, "Voxware VR18"},
    {0x0079, "Voxware TQ40"},
    {0x0080, "Softsound"},
    {0x0081, "Voxware TQ60"},
    {0x0082, "MSRT24"},
    {0x0083, "G.729A"},
    {0x0084, "MVI MV12"},
    {0x0085, "DF G.726"},
    {0x0086, "DF GSM610"},
    {0x0088, "ISIAudio"},
    {0x0089, "Onlive"},
    {0x0091, "SBC24"},
    {0x0092, "Dolby AC3 SPDIF"},
    {0x0093, "MediaSonic G.723"},
    {0x0094, "Aculab PLC    Prosody 8kbps"},
    {0x0097, "ZyXEL ADPCM"},
    {0x0098, "Philips LPCBB"},
    {0x0099, "Packed"},
    {0x00FF, "AAC"},
    {0x0100, "Rhetorex ADPCM"},
    {0x0101, "IBM mu-law"},
    {0x0102, "IBM A-law"},
    {0x0103, "IBM AVC Adaptive Differential Pulse Code Modulation (ADPCM)"},
    {0x0111, "Vivo G.723"},
    {0x0112, "Vivo Siren"},
    {0x0123, "Digital G.723"},
    {0x0125, "Sanyo LD ADPCM"},
    {0x0130, "Sipro Lab Telecom ACELP NET"},
    {0x0131, "Sipro Lab Telecom ACELP 4800"},
    {0x0132, "Sipro Lab Telecom ACELP 8V3"},
    {0x0133, "Sipro Lab Telecom G.729"},
    {0x0134, "Sipro Lab Telecom G.729A"},
    {0x0135, "Sipro Lab Telecom Kelvin"},
    {0x0140, "Windows Media Video V8"},
    {0x0150, "Qualcomm PureVoice"},
    {0x0151, "Qualcomm HalfRate"},
    {0x0155, "Ring Zero Systems TUB GSM"},
    {0x0160, "Microsoft Audio 1"},
    {0x0161, "Windows Media Audio V7 / V8 / V9"},
    {0x0162, "Windows Media Audio Professional V9"},
    {0x0163, "Windows Media Audio Lossless V9"},
    {0x0200, "Creative Labs ADPCM"},
    {0x0202, "Creative Labs Fastspeech8"},
    {0x0203, "Creative Labs Fastspeech10"},
    {0x0210, "UHER Informatic GmbH ADPCM"},
    {0x0220, "Quarterdeck"},
    {0x0230, "I-link Worldwide VC"},
    {0x0240, "Aureal RAW Sport"},
    {0x0250, "Interactive Products HSX"},
    {0x0251, "Interactive Products RPELP"},
    {0x0260, "Consistent Software CS2"},
    {0x0270, "Sony SCX"},
    {0x0300, "Fujitsu FM Towns Snd"},
    {0x0400, "BTV Digital"},
    {0x0401, "Intel Music Coder"},
    {0x0450, "QDesign Music"},
    {0x0680, "VME VMPCM"},
    {0x0681, "AT&T Labs TPC"},
    {0x08AE, "ClearJump LiteWave"},
    {0x1000, "Olivetti GSM"},
    {0x1001, "Olivetti ADPCM"},
    {0x1002, "Olivetti CELP"},
    {0x1003, "Olivetti SBC"},
    {0x1004, "Olivetti OPR"},
    {0x1100, "Lernout & Hauspie Codec (0x1100)"},
    {0x1101, "Lernout & Hauspie CELP Codec (0x1101)"},
    {0x1102, "Lernout & Hauspie SBC Codec (0x1102)"},
    {0x1103, "Lernout & Hauspie SBC Codec (0x1103)"},
    {0x1104, "Lernout & Hauspie SBC Codec (0x1104)"},
    {0x1400, "Norris"},
    {0x1401, "AT&T ISIAudio"},
    {0x1500, "Soundspace Music Compression"},
    {0x181C, "VoxWare RT24 Speech"},
    {0x1FC4, "NCT Soft ALF2CD (www.nctsoft.com)"},
    {0x2000, "Dolby AC3"},
    {0x2001, "Dolby DTS"},
    {0x2002, "WAVE_FORMAT_14_4"},
    {0x2003, "WAVE_FORMAT_28_8"},
    {0x2004, "WAVE_FORMAT_COOK"},
    {0x2005, "WAVE_FORMAT_DNET"},
    {0x674F, "Ogg Vorbis 1"},
    {0x6750, "Ogg Vorbis 2"},
    {0x6751, "Ogg Vorbis 3"},
    {0x676F, "Ogg Vorbis 1+"},
    {0x6770, "Ogg Vorbis 2+"},
    {0x6771, "Ogg Vorbis 3+"},
    {0x7A21, "GSM-AMR (CBR no SID)"},
    {0x7A22, "GSM-AMR (VBR including SID)"},
    {0xFFFE, "WAVE_FORMAT_EXTENSIBLE"},
    {0xFFFF, "WAVE_FORMAT_DEVELOPMENT"},
};

} // namespace

// An unlisted tag gives empty text, so the caller has to choose its own wording for it.
std::string WaveFormatName(std::uint16_t tag) {
    for (const auto& row : waveFormats)
        if (row.tag == tag) return row.name;
    return std::string();
}

// Follows the table by itself when rows are added, but only while waveFormats remains a true
// array.
std::size_t WaveFormatCount() {
    return sizeof(waveFormats) / sizeof(waveFormats[0]);
}

// The size is in bytes; an odd last byte is ignored. NULs are converted like other characters, so
// terminators remain until DropTrailingNuls is called.
std::string Utf16LeToUtf8(const std::uint8_t* bytes, std::size_t size) {
    std::string out;
    out.reserve(size / 2);
    const std::size_t units = size / 2;
    for (std::size_t i = 0; i < units; ++i) {
        char32_t c = static_cast<char32_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
        // The test on i + 1 keeps the look at the second half inside the buffer when the text ends
        // in a high surrogate.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units) {
            const char32_t lo = static_cast<char32_t>(bytes[2 * i + 2] | (bytes[2 * i + 3] << 8));
            if (lo >= 0xDC00 && lo <= 0xDFFF) {
                // Units D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
                c = 0x10000 + ((c - 0xD800) << 10) + (lo - 0xDC00);
                ++i;
            }
        }
        cp1252::appendUtf8(out, c); // a lone surrogate comes out as U+FFFD
    }
    return out;
}

// Adds neither a byte order mark nor a closing NUL; a field that needs one must have it appended.
std::vector<std::uint8_t> Utf8ToUtf16Le(const std::string& text) {
    std::vector<std::uint8_t> out;
    out.reserve(text.size() * 2);
    // Writes the low 16 bits only, low byte first, so larger code points must be split before they
    // get here.
    auto unit = [&out](char32_t u) {
        out.push_back(static_cast<std::uint8_t>(u & 0xFF));
        out.push_back(static_cast<std::uint8_t>((u >> 8) & 0xFF));
    };
    for (char32_t c : cp1252::decodeUtf8(text)) {
        // A surrogate value standing alone as a character is replaced, so the output holds
        // surrogates only in proper pairs.
        if (c >= 0xD800 && c <= 0xDFFF) c = 0xFFFD;
        if (c > 0xFFFF && c <= 0x10FFFF) {
            // The reverse split: 0x1F600 less 0x10000 is 0xF600, giving D83D and DE00.
            c -= 0x10000;
            unit(0xD800 + (c >> 10));
            unit(0xDC00 + (c & 0x3FF));
        } else {
            unit(c > 0x10FFFF ? 0xFFFD : c);
        }
    }
    return out;
}

// Only NULs at the end go; one inside the text stays, with what follows it.
void DropTrailingNuls(std::string& text) {
    while (!text.empty() && text.back() == '\0')
        text.pop_back();
}

// Zero gives empty text, not "0".
std::string GroupThousands(std::uint64_t value) {
    if (value == 0) return std::string();
    std::string digits = std::to_string(value);
    std::string out;
    const std::size_t n = digits.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Counts from the right: with 1234567 the commas fall before digits 1 and 4 (0-based),
        // giving "1,234,567". The test on i stops "123" from starting with a comma.
        if (i > 0 && (n - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

std::string HexUpper(std::uint64_t value) {
    static const char digits[] = "0123456789ABCDEF";
    // The loop below would produce no digits at all for zero.
    if (value == 0) return "0";
    std::string out;
    while (value) {
        // Digits come out lowest first, so each goes in at the front: 431 yields F, A, 1 and reads
        // "1AF".
        out.insert(out.begin(), digits[value & 0xF]);
        value >>= 4;
    }
    return out;
}

// The hash passed in is the starting state, so data can be hashed in pieces by handing each result
// to the next call. The pieces must come in file order; a size of 0 returns the state unchanged.
std::uint64_t Fnv1a(const std::uint8_t* bytes, std::size_t size, std::uint64_t hash) {
    for (std::size_t i = 0; i < size; ++i) {
        hash ^= bytes[i];
        hash *= 0x100000001B3ull;
    }
    return hash;
}

} // namespace Conversions
