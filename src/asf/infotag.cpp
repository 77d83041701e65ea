/*
 * Keeps the tags and stream figures of one media file in a record that belongs to the calling
 * thread, and starts the header reads that fill it and the writes that use it. The accessors go
 * through rec() to that record, so separate instances on one thread see the same values, while
 * another thread sees its own. A read replaces the module-level object, empties the record and
 * then runs the header reader. A save clears nothing, so it must run on the thread whose record
 * holds the values to be written.
 */
#include "infotag.h"

#include "clswmaheadreader.h"

#include <cctype>
#include <cstdint>

namespace mdlGlob {

// Each thread's own: a scan reads files on the workers of their mounts, and a read held by a share
// that stopped answering must not share its record with the next file's.
TagInfoRecord& TagInfo() {
    // Built at a thread's first call and destroyed when that thread ends, so a reference to it
    // must not outlive the thread.
    static thread_local TagInfoRecord record;
    return record;
}

// Null on each thread until Find_Header_Tags has run there. The leading :: is needed because
// inside this namespace the variable's name hides the class.
thread_local std::shared_ptr<::InfoTag> InfoTag;

} // namespace mdlGlob

namespace {

mdlGlob::TagInfoRecord& rec() {
    return mdlGlob::TagInfo();
}

// A whole number from a decimal text ("44100", " 22050 ", "-3", "44.5"); a
// fraction is rounded to the nearest integer, halves to the even one. Locale-free
// on purpose: the program's own figures always use ".".
bool parseWholeNumber(const std::string& text, std::int32_t& out) {
    // `out` is written only on success, so a refused text leaves the caller's value alone. Digits
    // may be missing on one side of the point: "5." gives 5 and ".5" gives 0, but "." alone is
    // refused.
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::int64_t whole = 0;
    bool anyDigit = false;
    while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) {
        whole = whole * 10 + (text[i++] - '0');
        anyDigit = true;
        // Checked after each digit, so a long run of digits is refused before the 64-bit sum can
        // overflow.
        if (whole > 0xFFFFFFFFLL) return false;
    }
    // Rounding needs just the first decimal and whether a non-zero digit follows it, so no
    // floating point is involved and any number of decimals is exact.
    int firstFraction = -1;
    bool restNonZero = false;
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) {
            if (firstFraction < 0)
                firstFraction = text[i] - '0';
            else if (text[i] != '0')
                restNonZero = true;
            anyDigit = true;
            ++i;
        }
    }
    while (i < n && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    // Anything left after the trailing blanks refuses the whole text, as in "44 kHz" or "1,5".
    if (!anyDigit || i != n) return false;
    // 44.5 stays 44, 45.5 becomes 46 and 44.51 becomes 45. The sign is applied afterwards, so -2.5
    // gives -2.
    if (firstFraction > 5 || (firstFraction == 5 && (restNonZero || (whole % 2) == 1))) ++whole;
    if (negative) whole = -whole;
    // Tested after rounding, which can itself leave the range: 2147483647.5 rounds up to
    // 2147483648 and is refused.
    if (whole < INT32_MIN || whole > INT32_MAX) return false;
    out = static_cast<std::int32_t>(whole);
    return true;
}

} // namespace

// Defined here, where clsWMAHeadReader is complete; the header only declares it, and unique_ptr
// needs the full type to delete it.
InfoTag::InfoTag() = default;
InfoTag::~InfoTag() = default;

clsWMAHeadReader& InfoTag::reader() {
    if (!m_Reader) m_Reader = std::make_unique<clsWMAHeadReader>();
    return *m_Reader;
}

bool InfoTag::Find_Header_Tags(const std::string& strFileName) {
    mdlGlob::InfoTag = std::make_shared<::InfoTag>();
    // Must come before the read, or fields this file does not supply would keep the previous
    // file's values.
    ClearTagInfo();
    const bool isWma = GetExtension(strFileName) == "WMA";
    // .wmv and .asf headers are read into the record too; only the caller's
    // use of them differs.
    reader().ReadWMAHeader(strFileName);
    return isWma;
}

bool InfoTag::Save_Header_Tags(const std::string& strFileName) {
    return reader().SaveWMAHeader(strFileName);
}

// The cast to unsigned char matters because toupper is undefined for negative values, which bytes
// above 127 can be where char is signed.
std::string InfoTag::GetExtension(const std::string& strFileName) {
    const auto dot = strFileName.rfind('.');
    std::string ext = dot == std::string::npos ? strFileName : strFileName.substr(dot + 1);
    for (char& c : ext)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return ext;
}

void InfoTag::ClearTagInfo() {
    // Assigns over the existing record instead of replacing the object, so references from
    // TagInfo() stay valid and see the defaults.
    rec() = mdlGlob::TagInfoRecord();
}

std::string InfoTag::Mode() const {
    return rec().Mode;
}
void InfoTag::setMode(const std::string& strMode) {
    rec().Mode = strMode;
}
std::string InfoTag::Header() const {
    return rec().Header;
}
void InfoTag::setHeader(const std::string& strHeader) {
    rec().Header = strHeader;
}
std::int16_t InfoTag::Layer() const {
    return rec().Layer;
}
void InfoTag::setLayer(std::int16_t intLayer) {
    rec().Layer = intLayer;
}
// Gives "0", not an empty text, while no frequency is stored.
std::string InfoTag::Frequency() const {
    return std::to_string(rec().Frequency);
}
bool InfoTag::setFrequency(const std::string& strFrequency) {
    std::int32_t value = 0;
    if (!parseWholeNumber(strFrequency, value)) return false;
    rec().Frequency = value;
    return true;
}
std::string InfoTag::FileSize() const {
    return rec().FileSize;
}
// Stored as given, without the number check that setFrequency makes.
void InfoTag::setFileSize(const std::string& strFileSize) {
    rec().FileSize = strFileSize;
}
std::string InfoTag::Artist() const {
    return rec().Artist;
}
void InfoTag::setArtist(const std::string& strArtist) {
    rec().Artist = strArtist;
}
std::string InfoTag::Album() const {
    return rec().Album;
}
void InfoTag::setAlbum(const std::string& strAlbum) {
    rec().Album = strAlbum;
}
std::string InfoTag::Title() const {
    return rec().Title;
}
void InfoTag::setTitle(const std::string& strTitle) {
    rec().Title = strTitle;
}
std::string InfoTag::Year() const {
    return rec().Year;
}
void InfoTag::setYear(const std::string& strYear) {
    rec().Year = strYear;
}
std::string InfoTag::Comments() const {
    return rec().Comments;
}
void InfoTag::setComments(const std::string& strComments) {
    rec().Comments = strComments;
}
bool InfoTag::IsProtected() const {
    return rec().IsProtected;
}
void InfoTag::setIsProtected(bool bolIsProtected) {
    rec().IsProtected = bolIsProtected;
}
std::int32_t InfoTag::Bitrate() const {
    return rec().Bitrate;
}
void InfoTag::setBitrate(std::int32_t intBitrate) {
    rec().Bitrate = intBitrate;
}
bool InfoTag::IsCopyright() const {
    return rec().IsCopyright;
}
void InfoTag::setIsCopyright(bool bolIsCopyright) {
    rec().IsCopyright = bolIsCopyright;
}
std::int32_t InfoTag::Length() const {
    return rec().Length;
}
// Does not update the duration text, so a caller that changes the length must set both.
void InfoTag::setLength(std::int32_t lngLength) {
    rec().Length = lngLength;
}
bool InfoTag::IsLicensed() const {
    return rec().IsLicensed;
}
void InfoTag::setIsLicensed(bool bolIsLicensed) {
    rec().IsLicensed = bolIsLicensed;
}
std::string InfoTag::Composer() const {
    return rec().Composer;
}
void InfoTag::setComposer(const std::string& strComposer) {
    rec().Composer = strComposer;
}
std::string InfoTag::Publisher() const {
    return rec().Publisher;
}
void InfoTag::setPublisher(const std::string& strPublisher) {
    rec().Publisher = strPublisher;
}
std::string InfoTag::Genre() const {
    return rec().Genre;
}
void InfoTag::setGenre(const std::string& strGenre) {
    rec().Genre = strGenre;
}
std::int32_t InfoTag::TrackNumber() const {
    return rec().TrackNumber;
}
void InfoTag::setTrackNumber(std::int32_t bytTrackNumber) {
    rec().TrackNumber = bytTrackNumber;
}
std::string InfoTag::FullHeader() const {
    return rec().FullHeader;
}
void InfoTag::setFullHeader(const std::string& strFullHeader) {
    rec().FullHeader = strFullHeader;
}
std::string InfoTag::duration() const {
    return rec().duration;
}
void InfoTag::setDuration(const std::string& strDuration) {
    rec().duration = strDuration;
}
std::string InfoTag::Info() const {
    return rec().Info;
}
void InfoTag::setInfo(const std::string& strInfo) {
    rec().Info = strInfo;
}
std::string InfoTag::Description() const {
    return rec().Description;
}
void InfoTag::setDescription(const std::string& strDescription) {
    rec().Description = strDescription;
}
std::string InfoTag::Rating() const {
    return rec().Rating;
}
void InfoTag::setRating(const std::string& strRating) {
    rec().Rating = strRating;
}
std::string InfoTag::ProviderRating() const {
    return rec().ProviderRating;
}
void InfoTag::setProviderRating(const std::string& strProviderRating) {
    rec().ProviderRating = strProviderRating;
}
std::string InfoTag::Copyright() const {
    return rec().Copyright;
}
void InfoTag::setCopyright(const std::string& strCopyright) {
    rec().Copyright = strCopyright;
}
std::string InfoTag::AlbumArtist() const {
    return rec().AlbumArtist;
}
void InfoTag::setAlbumArtist(const std::string& strAlbumArtist) {
    rec().AlbumArtist = strAlbumArtist;
}
