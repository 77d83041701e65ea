/*
 * Walks the objects at the front of an ASF file, keeps their fields, and copies the texts and
 * audio figures it meets into the tag record. readFrom is the centre: it resets the instance,
 * peeks at the next GUID, hands the object to its Parse procedure and repeats until the Data
 * Object, a failure or the end of the header. The procedures share the source through m_Src and
 * consume exactly what they parse, so the next GUID is found where the last one stopped. The
 * running sums and the header and extension bounds they leave behind decide when the loop ends and
 * how unknown objects are counted. Saving goes through AsfHeaderWriter, after which the written
 * file is read back in.
 */
#include "clswmaheadreader.h"

#include "asfguids.h"
#include "filesource.h"
#include "memorysource.h"
#include "wmatextscanreader.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>

using Conversions::GuidBytes;
using Conversions::GuidToText;

namespace {

using namespace asfguid;

// One row of the lookup from a GUID's text to a readable name. Both pointers refer to constant
// text, so a row owns nothing.
struct GuidName {
    const char* guid;
    const char* name;
};

// These names serve the m_ObjectNames list alone. A GUID added here is named but not parsed: the
// choice of procedure is the separate if-chain in readFrom. The guid column has to be spelled
// exactly as GuidToText writes it, since the two are compared as text.
const GuidName kGuidNames[] = {
    {kHeader, "ASF_Header_Object"},
    {kContentDescription, "ASF_Content_Description_Object"},
    {kExtContentDescription, "ASF_Extended_Content_Description_Object"},
    {kFileProperties, "ASF_File_Properties_Object"},
    {kHeaderExtension, "ASF_Header_Extension_Object"},
    {kCompatibility, "ASF_Undocumented_Compatibility_GUID"},
    {kMetadata, "ASF_Metadata_Object"},
    {kPadding, "ASF_Padding_Object"},
    {kExtendedStream, "ASF_Extended_Stream_Properties_Object"},
    {kIndexPlaceholder, "ASF_Index_Placeholder_Object"},
    {kMetadataLibrary, "ASF_Metadata_Library_Object"},
    {kCodecList, "ASF_Codec_List_Object"},
    {kStreamProperties, "ASF_Stream_Properties_Object"},
    {kStreamBitrate, "ASF_Stream_Bitrate_Properties_Object"},
    {kData, "ASF_Data_Object"},
    {kAudioMedia, "ASF_Audio_Media"},
    {kTempFileHeader, "ASF_TempFileHeader"},
};

// The caller guarantees two readable bytes at p. The low byte comes first: 61 01 gives 0x0161.
std::uint16_t le16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// The caller guarantees four readable bytes at p. Each byte is widened to unsigned before its
// shift, because a top byte of 0x80 or more shifted by 24 would not fit a signed int.
std::uint32_t le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Copies the 16 bytes in file order, without swapping the GUID's fields; turning them into text is
// left to GuidToText. The caller guarantees that 16 bytes are there.
GuidBytes guidAt(const std::uint8_t* p) {
    GuidBytes g;
    std::memcpy(g.data(), p, 16);
    return g;
}

// A sum that sticks at the largest value instead of wrapping round.
std::uint64_t satAdd(std::uint64_t a, std::uint64_t b) {
    // Tested by subtracting from the maximum, which cannot wrap, because a + b might have wrapped
    // already by the time it could be compared.
    return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max()
                                                             : a + b;
}

// An ASF text: UTF-16LE whose terminating NUL is dropped. Only NULs are
// dropped, so a text stored without its terminator keeps its last character.
std::string asfText(const std::vector<std::uint8_t>& bytes) {
    std::string s = Conversions::Utf16LeToUtf8(bytes.data(), bytes.size());
    Conversions::DropTrailingNuls(s);
    return s;
}

// Little-endian number of the first `width` bytes; a shorter value is
// zero-extended, a longer one cut to the width.
std::uint64_t littleEndian(const std::vector<std::uint8_t>& bytes, std::size_t width) {
    std::uint64_t v = 0;
    const std::size_t n = std::min(bytes.size(), width);
    // Runs from the last used byte down to the first, so that the first ends up lowest: 34 12 with
    // width 4 gives 0x1234. Counting i from n to 1 keeps the unsigned index from passing below
    // zero, and empty input gives 0.
    for (std::size_t i = n; i > 0; --i)
        v = (v << 8) | bytes[i - 1];
    return v;
}

std::string trimBlanks(const std::string& s) {
    const auto first = s.find_first_not_of(" \t");
    // A text of blanks alone ends here, so the search for the last non-blank below is sure to find
    // one.
    if (first == std::string::npos) return std::string();
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// Used to find units such as "kHz" in any spelling. The cast to unsigned char is needed because
// toupper is undefined for negative char values, which bytes of UTF-8 text can be.
std::string upper(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// A plain decimal number with an optional fraction ("128", "44.1"), as an
// integer count of thousandths. False for anything else.
bool parseThousandths(const std::string& text, std::int64_t& out) {
    const std::string t = trimBlanks(text);
    if (t.empty()) return false;
    std::int64_t whole = 0;
    std::size_t i = 0;
    bool digits = false;
    for (; i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])); ++i) {
        whole = whole * 10 + (t[i] - '0');
        digits = true;
        // Stops long digit runs well before they could overflow, and leaves room for the
        // multiplication by 1000 at the end.
        if (whole > 100000000) return false;
    }
    std::int64_t frac = 0;
    int fracDigits = 0;
    if (i < t.size() && t[i] == '.') {
        for (++i; i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])); ++i) {
            // Digits after the third are read but dropped, so "1.23456" gives 1234. They still
            // have to be digits, or the end-of-text test below refuses the number.
            if (fracDigits < 3) {
                frac = frac * 10 + (t[i] - '0');
                ++fracDigits;
            }
            digits = true;
        }
    }
    // Refuses a lone "." through the digits flag, and trailing characters through i. "5." passes
    // and gives 5000.
    if (!digits || i != t.size()) return false;
    // Scales a short fraction up to thousandths: "44.1" arrives here with frac 1 and one digit,
    // becomes 100, and the result is 44 * 1000 + 100 = 44100.
    while (fracDigits < 3) {
        frac *= 10;
        ++fracDigits;
    }
    out = whole * 1000 + frac;
    return true;
}

// The text form of an attribute value, for the text properties of InfoTag.
std::string valueText(const AsfValue& v) {
    switch (v.kind) {
    case AsfValue::Kind::Text:
    case AsfValue::Kind::Guid:
        return v.text;
    // A byte array bound for a text property is taken to hold UTF-16LE text, as the Text kind
    // does.
    case AsfValue::Kind::Bytes: {
        std::string s = Conversions::Utf16LeToUtf8(v.bytes.data(), v.bytes.size());
        Conversions::DropTrailingNuls(s);
        return s;
    }
    case AsfValue::Kind::Bool:
        return v.number ? "True" : "False";
    case AsfValue::Kind::DWord:
    case AsfValue::Kind::Word:
        return std::to_string(v.number);
    case AsfValue::Kind::QWord:
        return std::to_string(v.qword);
    case AsfValue::Kind::Empty:
        break;
    }
    return std::string();
}

// The track number of an attribute value. A text gives the number before a
// "/" ("3/12" is track 3 of 12). False, leaving the number as it was, for a
// text that does not start with plain digits and for kinds that hold no number.
bool valueTrackNumber(const AsfValue& v, std::int32_t& out) {
    switch (v.kind) {
    // An attribute of zero length counts as track 0, which the caller then stores; it is not
    // treated as a failure.
    case AsfValue::Kind::Empty:
        out = 0;
        return true;
    case AsfValue::Kind::DWord:
    case AsfValue::Kind::Word:
        out = static_cast<std::int32_t>(v.number);
        return true;
    case AsfValue::Kind::QWord:
        if (v.qword > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) return false;
        out = static_cast<std::int32_t>(v.qword);
        return true;
    case AsfValue::Kind::Text: {
        std::string t = trimBlanks(v.text);
        // "3/12" is cut at the slash to "3". "/12" leaves nothing and is refused by the next test.
        if (const auto slash = t.find('/'); slash != std::string::npos) t = trimBlanks(t.substr(0, slash));
        // Ten digits are as many as the largest 32-bit number has, and a ten-digit value fits
        // easily in the 64-bit n. The range is then tested on the finished number: "2147483647"
        // passes, "2147483648" does not.
        if (t.empty() || t.size() > 10) return false;
        std::int64_t n = 0;
        for (char c : t) {
            if (!std::isdigit(static_cast<unsigned char>(c))) return false;
            n = n * 10 + (c - '0');
        }
        if (n > std::numeric_limits<std::int32_t>::max()) return false;
        out = static_cast<std::int32_t>(n);
        return true;
    }
    default:
        return false;
    }
}

} // namespace

// ---------------------------------------------------------------------------
// The object loop

void clsWMAHeadReader::ReadWMAHeader(const std::string& fName) {
    // Taken before the read: a file changed while it is read is then also
    // "changed since it was read" when it is saved.
    const AsfFileStamp stamp = AsfHeaderWriter::StampOf(fName);
    io::FileSource file(fName);
    if (!file.isOpen()) {
        // The objects of an earlier file stay, but may never be saved under
        // this file's name.
        m_ReadComplete = false;
        m_SourcePath.clear();
        m_SourceStamp = AsfFileStamp();
        return;
    }
    AsfSource src(file);
    readFrom(src);
    // Set after readFrom, because the reset inside it clears both the path and the stamp.
    m_SourcePath = fName;
    m_SourceStamp = stamp;
}

// Reads from memory with the same loop as a file. No path or stamp is set afterwards, so the
// instance stays without a source file, as the reset left it.
void clsWMAHeadReader::ReadWMAHeaderFromBuffer(const std::uint8_t* data, std::size_t size) {
    io::MemorySource buffer(data, size);
    AsfSource src(buffer);
    readFrom(src);
}

// The writer works from this instance's parsed objects; finishSave then records the outcome and
// brings the instance into line with the new file.
bool clsWMAHeadReader::SaveWMAHeader(const std::string& fName) {
    AsfHeaderWriter writer(*this);
    return finishSave(writer.Save(fName), writer.Error(), fName);
}

// Same as the other overload, except that the writer is also given a byte source chosen by the
// caller.
bool clsWMAHeadReader::SaveWMAHeader(const std::string& fName, io::ByteSource& source) {
    AsfHeaderWriter writer(*this);
    return finishSave(writer.Save(fName, source), writer.Error(), fName);
}

bool clsWMAHeadReader::finishSave(bool written, const AsfSaveError& error, const std::string& target) {
    // Stored on success as well as on failure, so the result of an earlier save never lingers.
    // After a failed save nothing else in the instance changes here.
    m_SaveError = error;
    if (!written) return false;
    // From now on the instance stands for the file it wrote, with that file's
    // offsets, so a second save starts from it. The caller's tag values stay.
    const mdlGlob::TagInfoRecord tags = mdlGlob::TagInfo();
    ReadWMAHeader(target);
    // ReadWMAHeader overwrites tag values with those of the file, so the copy taken before it is
    // put back. m_TagsAsRead is not put back: it keeps what the re-read file yielded, and later
    // edits can be told apart from that.
    mdlGlob::TagInfo() = tags;
    return true;
}

// Works through a temporary reader of another class; the objects held by this instance are neither
// used nor changed.
void clsWMAHeadReader::Get_WMA_Header(const std::string& fName) {
    WmaTextScanReader().Get_WMA_Header(fName);
}

// The tag record, m_TagsAsRead and m_SaveError are not put back here. finishSave depends on the
// last: it stores the error before it reads the file again.
void clsWMAHeadReader::reset() {
    // Every read starts from a clean instance: nothing of an earlier file may
    // leak into this one's objects, counts or list positions.
    AsfSource* src = m_Src;
    m_ObjectNames.clear();
    m_strNextGUID.clear();
    m_TopObjectCount = m_ExtObjectCount = 0;
    m_ExtDataBytesLeft = 0;
    m_HeaderEnd = m_ExtDataStart = m_ExtDataEnd = 0;
    m_ASF_QSize = m_CD_QSize = m_ExtCont_QSize = m_FP_QSize = m_FileQSize = m_Calc_FileQSize = 0;
    m_FP_PlayDuration = m_EXT_QSize = m_Comp_QSize = m_MetaData_QSize = m_MetadataLibrary_QSize = 0;
    m_Pad_QSize = m_ExtStream_QSize = m_PH_QSize = m_Codec_QSize = m_Stream_QSize = m_BitRate_QSize = 0;
    m_Data_QSize = m_Accum_FileQSize = m_Accum_HeaderQSize = m_Accum_FileQSizeAtEnd = 0;
    m_strFile_GUID.clear();
    m_strDataFileID_GUID.clear();
    m_MainHeader = AsfMainHeader();
    m_ContentDesc = AsfContentDescription();
    m_ExtContDescriptors.clear();
    m_ExtContBytes = 0;
    m_FileProperties = AsfFileProperties();
    m_HeaderExt = AsfHeaderExtension();
    m_Compatibility = AsfCompatibility();
    m_Padding = AsfPadding();
    m_PaddingEndPos = 0;
    m_ExtStream = AsfExtendedStream();
    m_Placeholder = AsfPlaceholder();
    m_MetaDataRecords.clear();
    m_CodecEntries.clear();
    m_StreamInfo = AsfStreamProperties();
    m_AudioInfo = AsfAudioFormat();
    m_BitRateRecords.clear();
    m_Data = AsfDataObject();
    m_LastReadAddress = 0;
    m_ExcessDataCount = 0;
    m_ReadComplete = false;
    m_UnknownObjects.clear();
    m_SourcePath.clear();
    m_SourceStamp = AsfFileStamp();
    m_SourceSize = 0;
    m_HeaderHash = 0;
    m_HaveWaveFormat = false;
    // Minus one means that no "Windows Media Audio 9" codec entry was met. Zero cannot serve for
    // that, as GetCodecs stores 0 for such an entry when its bit rate cannot be parsed.
    m_CodecBitrate = -1;
    m_CodecFrequency.clear();
    m_CodecMode.clear();
    m_Src = src;
}

// The source must outlive this call but no longer: m_Src points to it just while the loop runs.
// Tags set before an object fails are kept, so a damaged file still yields what was read up to
// that point, with m_ReadComplete left false.
void clsWMAHeadReader::readFrom(AsfSource& src) {
    m_Src = &src;
    reset();

    const std::uint64_t length = src.size();
    // A first value from the source's real length. ParseFileProperties later replaces it with the
    // size the file states about itself.
    m_Tag.setFileSize(std::to_string(length));
    m_Tag.setInfo(Conversions::GroupThousands(length) + " (" + Conversions::HexUpper(length) + ")" + " | ");

    // Every object procedure moves the position forward by at least 24 bytes
    // or fails, so the loop ends within the file's length; no clock is needed.
    bool first = true;
    for (;;) {
        std::uint8_t g[16];
        // Peeks so that the procedure chosen below can read its object from the first byte, GUID
        // included.
        const bool haveGuid = src.peek(g, 16);
        m_strNextGUID = haveGuid ? GuidToText(g) : std::string("00000000-0000-0000-0000-000000000000");

        // The Header Object's count ends the loop, but never while the position
        // is still inside the header, and never just before the Data Object:
        // a header whose objects are counted differently (an embedded Stream
        // Properties Object, a top-level Padding Object) is still read whole.
        if (!first &&
            static_cast<std::int64_t>(m_TopObjectCount) >=
                static_cast<std::int64_t>(m_MainHeader.objectCount) &&
            src.pos() >= m_HeaderEnd && m_strNextGUID != kData)
            break;
        // On the first pass the end test is skipped, because the object count and header end it
        // compares have not been read from a header yet.
        first = false;

        m_ObjectNames.push_back(ReturnGUIDName(m_strNextGUID));
        // Fewer than 16 bytes are left, so no further object can start. The entry has been added
        // to the name list by now, which makes the list one longer than the objects tried.
        if (!haveGuid) break;

        const std::string& id = m_strNextGUID;
        bool ok = false;
        if (id == kHeader || id == kTempFileHeader)
            ok = ParseMainHeader();
        else if (id == kContentDescription)
            ok = ParseContentHeader();
        else if (id == kExtContentDescription)
            ok = ParseExtContent();
        else if (id == kFileProperties)
            ok = ParseFileProperties();
        else if (id == kHeaderExtension)
            ok = ParseHeaderExtension();
        else if (id == kCompatibility)
            ok = ParseCompatibility();
        else if (id == kMetadata)
            ok = ParseMetaData();
        else if (id == kPadding)
            ok = ParsePadding();
        else if (id == kExtendedStream)
            ok = ParseExtendedStream();
        else if (id == kIndexPlaceholder)
            ok = ParsePlaceholder();
        else if (id == kMetadataLibrary)
            ok = ParseMetadataLibrary();
        else if (id == kCodecList)
            ok = ParseCodecList();
        else if (id == kStreamProperties)
            ok = ParseStreamProperties();
        else if (id == kStreamBitrate)
            ok = ParseStreamBitrate();
        else if (id == kData) {
            // Only a Data Object whose packets all lie in the file lets the
            // file be written anew.
            m_ReadComplete = ParseData() && m_Data_QSize >= 50 &&
                             m_Data.payloadLength <= src.size() - m_Data.payloadOffset;
            break; // what follows the packets (index objects) holds no tags
        } else
            ok = SkipUnknownObject();
        // After a failure the position may stand in the middle of an object, where the next 16
        // bytes would not be a GUID, so the walk cannot go on.
        if (!ok) break;
    }

    m_Accum_FileQSizeAtEnd = m_Accum_FileQSize;
    // From here on m_ASF_QSize is the sum of the parts that were met; the size the header states
    // stays in m_MainHeader.objectSize.
    if (m_Accum_HeaderQSize != m_ASF_QSize) m_ASF_QSize = m_Accum_HeaderQSize;

    // A second total, built from the separate sizes rather than along the way. 30 is the fixed
    // part of the Header Object and the 46 in the list that of the Header Extension Object, whose
    // nested objects are listed with their own sizes. The 46 is added whether or not an extension
    // was met.
    std::uint64_t calc = 30;
    for (std::uint64_t s :
         {m_CD_QSize, m_ExtCont_QSize, m_FP_QSize, std::uint64_t(46), m_Comp_QSize, m_MetaData_QSize,
          m_Pad_QSize, m_ExtStream_QSize, m_PH_QSize, m_MetadataLibrary_QSize, m_Codec_QSize, m_Stream_QSize,
          m_BitRate_QSize, m_Data_QSize})
        calc = satAdd(calc, s);
    m_Calc_FileQSize = calc;

    // A "Windows Media Audio 9" codec description speaks in round figures
    // ("44 kHz" for 44,100 Hz); the stream's own wave format is exact, so the
    // description only fills in when no wave format was read.
    if (!m_HaveWaveFormat) {
        if (m_CodecBitrate >= 0) m_Tag.setBitrate(m_CodecBitrate);
        if (!m_CodecFrequency.empty()) m_Tag.setFrequency(m_CodecFrequency);
        if (!m_CodecMode.empty()) m_Tag.setMode(m_CodecMode);
    }
    m_SourceSize = src.size();
    // Comes after the loop because it needs the packets' offset from ParseData, and it moves the
    // position back to the start, which would upset any parsing still to be done.
    if (m_ReadComplete) hashHeader(src);
    // Taken after the codec fallback above, so the snapshot includes those values too.
    m_TagsAsRead = mdlGlob::TagInfo();
    // The source is a local of the calling method, so a pointer kept beyond this call would
    // dangle.
    m_Src = nullptr;
}

void clsWMAHeadReader::hashHeader(AsfSource& src) {
    // Every byte before the packets: the writer checks them against the file
    // it copies the packets from.
    std::uint8_t buf[8192];
    std::uint64_t hash = Conversions::kFnvStart;
    // The count runs up to the first packet and so takes in the 50 fixed bytes of the Data Object.
    // With packets at offset 5050 the buffer is filled once and nothing is left; at 10000 a second
    // round takes the remaining 1808 bytes.
    std::uint64_t left = m_Data.payloadOffset;
    if (!src.seek(0)) {
        m_ReadComplete = false;
        return;
    }
    while (left > 0) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, sizeof buf));
        // A header that cannot be read a second time has no usable hash, so the read no longer
        // counts as complete and m_HeaderHash stays 0.
        if (!src.read(buf, n)) {
            m_ReadComplete = false;
            return;
        }
        hash = Conversions::Fnv1a(buf, n, hash);
        left -= n;
    }
    m_HeaderHash = hash;
}

// A linear search in which the first matching row wins. An unlisted GUID gets a fixed text instead
// of a failure, because readFrom may still step over the object.
std::string clsWMAHeadReader::ReturnGUIDName(const std::string& GuidText) {
    for (const auto& row : kGuidNames)
        if (GuidText == row.guid) return row.name;
    return "Error!  We received another GUID";
}

bool clsWMAHeadReader::SkipUnknownObject() {
    // ASF objects carry their own size, so an object this reader does not know
    // (a Language List, an Error Correction Object, ...) is stepped over when
    // it lies wholly inside the header. Anywhere else the loop ends, as it does
    // for something that is not an object at all.
    AsfSource& s = *m_Src;
    const std::uint64_t start = s.pos();
    std::uint8_t head[24];
    // Peeked, so a refusal leaves the position untouched. The test against m_HeaderEnd also keeps
    // the subtraction in the size test from wrapping.
    if (start >= m_HeaderEnd || !s.peek(head, 24)) return false;
    const std::uint64_t size = Conversions::QWORD(head + 16);
    // The size includes the 24 bytes of GUID and size field, so a smaller one is no object. With
    // the header ending at 5000 and the object starting at 4900, a size of 100 is accepted and 101
    // is refused.
    if (size < 24 || size > m_HeaderEnd - start || !s.skip(size)) return false;
    // An object that starts inside the extension's data range belongs to the extension. It must
    // not raise m_TopObjectCount, which is compared with the header's own count to end the loop.
    const bool nested = start >= m_ExtDataStart && start < m_ExtDataEnd;
    if (nested)
        countExtObject(size);
    else
        ++m_TopObjectCount;
    // Position and size are kept instead of the content, which stays in the source.
    m_UnknownObjects.push_back(AsfRawObject{start, size, nested});
    addHeaderSize(size);
    return true;
}

// Called for objects ahead of the packets. The file total is set to the header total, not added
// to, so the Data Object's size may be added only after the last of these calls; ParseData does
// so, and the loop ends there.
void clsWMAHeadReader::addHeaderSize(std::uint64_t size) {
    m_Accum_HeaderQSize = satAdd(m_Accum_HeaderQSize, size);
    m_Accum_FileQSize = m_Accum_HeaderQSize;
}

// Takes an object's size off the bytes the extension announced: 100 announced and an object of 60
// leave 40. A further object of 60 gives -20, so the count may go below zero. The size is tested
// before it is cast, since a huge one would turn negative and raise the count.
void clsWMAHeadReader::countExtObject(std::uint64_t size) {
    ++m_ExtObjectCount;
    // A count that would leave the signed 32-bit range keeps its value.
    constexpr std::int64_t lowest = std::numeric_limits<std::int32_t>::min();
    if (size <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()) &&
        m_ExtDataBytesLeft - static_cast<std::int64_t>(size) >= lowest)
        m_ExtDataBytesLeft -= static_cast<std::int64_t>(size);
}

// Adds one size, in decimal and then hexadecimal, to the " | "-separated info text that readFrom
// begins with the file length.
void clsWMAHeadReader::appendInfoEntry(std::uint64_t value) {
    std::string entry = std::to_string(value) + " (" + Conversions::HexUpper(value) + ")";
    m_Tag.setInfo(m_Tag.Info() + Conversions::PadLeftSpaces(entry, 10) + " | ");
}

bool clsWMAHeadReader::readGuid(GuidBytes& g) {
    return m_Src->read(g.data(), 16);
}

// ---------------------------------------------------------------------------
// Header Object and Content Description Object

bool clsWMAHeadReader::ParseMainHeader() {
    AsfSource& s = *m_Src;
    const std::uint64_t start = s.pos();
    std::uint8_t r[30];
    if (!s.read(r, 30)) return false;
    m_MainHeader.objectId = guidAt(r);
    m_MainHeader.objectSize = Conversions::QWORD(r + 16);
    m_MainHeader.objectCount = le32(r + 24);
    m_MainHeader.reserved1 = r[28];
    m_MainHeader.reserved2 = r[29];
    m_ASF_QSize = m_MainHeader.objectSize;
    // Set, not added: the sums start with the 30 bytes just read, and each contained object adds
    // its own size when it is met. Adding the stated header size would count those objects twice.
    m_Accum_HeaderQSize = 30;
    m_Accum_FileQSize = 30;
    // The stated size is raised to at least the 30 bytes read and cut to the end of the source. A
    // header that states 5000 bytes in a source of 3000 ends at 3000, and one that states 10 ends
    // 30 bytes after its start.
    m_HeaderEnd = std::min(satAdd(start, std::max<std::uint64_t>(m_ASF_QSize, 30)), s.size());
    appendInfoEntry(m_ASF_QSize);
    return true;
}

// The five lengths, in bytes, stand together behind the 24-byte object head, and the texts follow
// in the same order, so each text has to be consumed to reach the next. A length of 0 leaves the
// matching tag alone. A text that is cut short ends the object, but tags set before it remain.
bool clsWMAHeadReader::ParseContentHeader() {
    AsfSource& s = *m_Src;
    std::uint8_t r[34];
    if (!s.read(r, 34)) return false;
    ++m_TopObjectCount;
    AsfContentDescription& cd = m_ContentDesc;
    cd = AsfContentDescription();
    cd.objectSize = m_CD_QSize = Conversions::QWORD(r + 16);
    addHeaderSize(m_CD_QSize);
    appendInfoEntry(m_CD_QSize);
    cd.titleLength = le16(r + 24);
    cd.authorLength = le16(r + 26);
    cd.copyrightLength = le16(r + 28);
    cd.descriptionLength = le16(r + 30);
    cd.ratingLength = le16(r + 32);
    if (cd.copyrightLength == 0) m_Tag.setIsCopyright(false);

    if (cd.titleLength) {
        if (!s.readBytes(cd.titleLength, cd.titleBytes)) return false;
        cd.title = asfText(cd.titleBytes);
        m_Tag.setTitle(cd.title);
    }
    if (cd.authorLength) {
        if (!s.readBytes(cd.authorLength, cd.authorBytes)) return false;
        cd.author = asfText(cd.authorBytes);
        m_Tag.setArtist(cd.author);
    }
    if (cd.copyrightLength) {
        if (!s.readBytes(cd.copyrightLength, cd.copyrightBytes)) return false;
        cd.copyright = asfText(cd.copyrightBytes);
        m_Tag.setCopyright(cd.copyright);
        m_Tag.setIsCopyright(true);
    }
    if (cd.descriptionLength) {
        if (!s.readBytes(cd.descriptionLength, cd.descriptionBytes)) return false;
        cd.description = asfText(cd.descriptionBytes);
        m_Tag.setDescription(cd.description);
        // The record writer takes a WMA file's comment from Comments.
        m_Tag.setComments(cd.description);
    }
    if (cd.ratingLength) {
        if (!s.readBytes(cd.ratingLength, cd.ratingBytes)) return false;
        cd.rating = asfText(cd.ratingBytes);
        m_Tag.setRating(cd.rating);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Extended Content Description Object and the attribute values

bool clsWMAHeadReader::readValue(std::uint16_t type, std::uint64_t length, std::vector<std::uint8_t>& bytes,
                                 AsfValue& value) {
    // Both outputs are cleared first, so a zero length returns true with no bytes and a default
    // value. The bytes are consumed for unknown types too, which keeps the position right for the
    // record that follows.
    value = AsfValue();
    bytes.clear();
    if (length == 0) return true;
    if (!m_Src->readBytes(length, bytes)) return false;
    switch (type) {
    case 0:
        value.kind = AsfValue::Kind::Text;
        value.text = asfText(bytes);
        break;
    case 1:
        value.kind = AsfValue::Kind::Bytes;
        value.bytes = bytes;
        break;
    case 2:
        value.kind = AsfValue::Kind::Bool;
        // A BOOL takes four bytes in extended content descriptors and two in metadata records.
        // littleEndian zero-extends the shorter form, so one line serves both.
        value.number = littleEndian(bytes, 4) != 0 ? 1 : 0;
        break;
    case 3:
        value.kind = AsfValue::Kind::DWord;
        value.number = static_cast<std::int32_t>(static_cast<std::uint32_t>(littleEndian(bytes, 4)));
        break;
    case 4:
        value.kind = AsfValue::Kind::QWord;
        value.qword = littleEndian(bytes, 8);
        break;
    case 5:
        value.kind = AsfValue::Kind::Word;
        value.number = static_cast<std::int16_t>(static_cast<std::uint16_t>(littleEndian(bytes, 2)));
        break;
    case 6: // GUID, met in metadata records
        // A shorter value has no GUID to show. It keeps its default value, while its raw bytes
        // stay with the caller.
        if (bytes.size() >= 16) {
            value.kind = AsfValue::Kind::Guid;
            value.text = GuidToText(bytes.data());
        }
        break;
    default:
        break;
    }
    return true;
}

// Maps attribute names, which must match exactly and in case, to tag properties; other names are
// ignored here and live on in the callers' lists. Descriptors and metadata records both come
// through here in file order, so a later value replaces an earlier one, except for the comment.
void clsWMAHeadReader::storeAttribute(const std::string& name, const AsfValue& value) {
    if (name == "WM/AlbumTitle")
        m_Tag.setAlbum(valueText(value));
    else if (name == "WM/Year")
        m_Tag.setYear(valueText(value));
    else if (name == "WM/Genre")
        m_Tag.setGenre(valueText(value));
    else if (name == "WM/Composer")
        m_Tag.setComposer(valueText(value));
    else if (name == "WM/Publisher")
        m_Tag.setPublisher(valueText(value));
    else if (name == "WM/TrackNumber") {
        std::int32_t n = 0;
        // A track value that cannot be read as a number leaves the tag's track number as it was.
        if (valueTrackNumber(value, n)) m_Tag.setTrackNumber(n);
    } else if (name == "WM/AlbumArtist")
        m_Tag.setAlbumArtist(valueText(value));
    else if (name == "WM/ProviderRating")
        m_Tag.setProviderRating(valueText(value));
    else if (name == "Description" && m_Tag.Comments().empty())
        // Some writers put the comment here instead of in the Content
        // Description Object; the latter wins when both are present.
        m_Tag.setComments(valueText(value));
}

// Reads the 26 fixed bytes, the last two of which hold the descriptor count, and leaves the
// descriptors themselves to ParseExtContentData.
bool clsWMAHeadReader::ParseExtContent() {
    AsfSource& s = *m_Src;
    std::uint8_t r[26];
    if (!s.read(r, 26)) return false;
    ++m_TopObjectCount;
    m_ExtCont_QSize = Conversions::QWORD(r + 16);
    addHeaderSize(m_ExtCont_QSize);
    appendInfoEntry(m_ExtCont_QSize);
    return ParseExtContentData(le16(r + 24));
}

bool clsWMAHeadReader::ParseExtContentData(std::uint16_t count) {
    // A second object's descriptors are appended after the first's.
    AsfSource& s = *m_Src;
    // Restarted for each object, unlike the descriptor list, so it measures the latest object
    // alone.
    m_ExtContBytes = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        AsfExtContentDescriptor d;
        if (!s.readU16(d.nameLength) || !s.readBytes(d.nameLength, d.nameBytes)) return false;
        d.name = asfText(d.nameBytes);
        if (!s.readU16(d.valueType) || !s.readU16(d.valueLength)) return false;
        if (!readValue(d.valueType, d.valueLength, d.valueBytes, d.value)) return false;
        // The 6 covers the three 16-bit fields: name length, value type and value length. A name
        // of 14 bytes and a value of 10 make 30, and with the 26 added after the loop an object
        // holding just that descriptor comes to 56.
        m_ExtContBytes += 6u + d.nameLength + d.valueLength;
        // Before the push, because the descriptor is moved away there.
        storeAttribute(d.name, d.value);
        m_ExtContDescriptors.push_back(std::move(d));
    }
    m_ExtContBytes += 26;
    return true;
}

// ---------------------------------------------------------------------------
// File Properties Object and the clock text

bool clsWMAHeadReader::ParseFileProperties() {
    AsfSource& s = *m_Src;
    std::uint8_t r[104];
    if (!s.read(r, 104)) return false;
    ++m_TopObjectCount;
    AsfFileProperties& fp = m_FileProperties;
    fp.objectId = guidAt(r);
    fp.objectSize = m_FP_QSize = Conversions::QWORD(r + 16);
    addHeaderSize(m_FP_QSize);
    fp.fileId = guidAt(r + 24);
    m_strFile_GUID = GuidToText(fp.fileId);
    fp.fileSize = m_FileQSize = Conversions::QWORD(r + 40);
    fp.creationDate = Conversions::QWORD(r + 48);
    fp.dataPacketsCount = Conversions::QWORD(r + 56);
    fp.playDuration = m_FP_PlayDuration = Conversions::QWORD(r + 64);
    fp.sendDuration = Conversions::QWORD(r + 72);
    fp.preroll = Conversions::QWORD(r + 80);
    fp.flags = le32(r + 88);
    fp.minDataPacketSize = le32(r + 92);
    fp.maxDataPacketSize = le32(r + 96);
    fp.maxBitrate = le32(r + 100);

    // The Play Duration counts the preroll (milliseconds) too; what is heard
    // is the rest. Rounded to whole seconds, halves to the even neighbour.
    std::uint64_t play = 0;
    // Play Duration is in units of 100 nanoseconds, so a millisecond of preroll is 10,000 of them.
    // The division in the test ensures that neither the product nor the subtraction can wrap; a
    // preroll as long as the duration or longer leaves 0.
    if (fp.preroll < m_FP_PlayDuration / 10000) play = m_FP_PlayDuration - fp.preroll * 10000;
    std::uint64_t secs = play / 10000000;
    const std::uint64_t rest = play % 10000000;
    // A duration of 2,005,000,000 with a preroll of 3000 leaves 1,975,000,000, or 197.5 seconds:
    // the rest is exactly half and 197 is odd, so it becomes 198. A rest of half after 196 would
    // stay at 196.
    if (rest > 5000000 || (rest == 5000000 && (secs & 1))) ++secs;
    // A count of seconds beyond the 32-bit range is not stored, and the duration text below is
    // then made from the length the tag already had.
    if (secs <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
        m_Tag.setLength(static_cast<std::int32_t>(secs));
    m_Tag.setDuration(fTime(m_Tag.Length()));
    m_Tag.setFileSize(std::to_string(m_FileQSize));
    return true;
}

// Pads to two characters with a zero: 5 gives "05", while 12 and 123 stay as they are.
std::string clsWMAHeadReader::Double_digits(std::int32_t intInput) {
    std::string s = std::to_string(intInput);
    return s.size() < 2 ? "0" + s : s;
}

// Below ten minutes the text starts with a blank, so that it is as wide as the two-digit form: 65
// gives " 1:05", 754 gives "12:34" and 3725 gives "01:02:05". Negative input counts as 0.
std::string clsWMAHeadReader::fTime(std::int32_t seconds) {
    if (seconds < 0) seconds = 0;
    const std::int32_t h = seconds / 3600;
    const std::int32_t m = (seconds % 3600) / 60;
    const std::int32_t sec = seconds % 60;
    if (h < 1 && m <= 9) return " " + std::to_string(m) + ":" + Double_digits(sec);
    if (h < 1) return Double_digits(m) + ":" + Double_digits(sec);
    return Double_digits(h) + ":" + Double_digits(m) + ":" + Double_digits(sec);
}

// ---------------------------------------------------------------------------
// Header Extension Object and its plain objects

bool clsWMAHeadReader::ParseHeaderExtension() {
    AsfSource& s = *m_Src;
    std::uint8_t r[46];
    if (!s.read(r, 46)) return false;
    AsfHeaderExtension& he = m_HeaderExt;
    he.objectId = guidAt(r);
    he.objectSize = Conversions::QWORD(r + 16);
    he.reserved1 = guidAt(r + 24);
    he.reserved2 = le16(r + 40);
    he.extDataSize = le32(r + 42);
    // The extension is counted together with its nested objects and not in m_TopObjectCount.
    ++m_ExtObjectCount;
    m_EXT_QSize = he.objectSize;
    // Only the fixed part is added. The data behind it is not skipped: the loop meets the nested
    // objects one by one, and each adds its own size.
    addHeaderSize(46);
    m_ExtDataBytesLeft = he.extDataSize;
    m_ExtDataStart = s.pos();
    // With data starting at 546 and a stated length of 1000 the range ends at 1546, or at the end
    // of the source if that comes first. SkipUnknownObject uses the range to tell nested objects
    // from top-level ones.
    m_ExtDataEnd = std::min(satAdd(m_ExtDataStart, he.extDataSize), s.size());
    return true;
}

// Consumes 26 bytes, the object head and two single-byte fields, while the size added to the sums
// is the one the object states.
bool clsWMAHeadReader::ParseCompatibility() {
    std::uint8_t r[26];
    if (!m_Src->read(r, 26)) return false;
    m_Compatibility.objectId = guidAt(r);
    m_Compatibility.objectSize = m_Comp_QSize = Conversions::QWORD(r + 16);
    m_Compatibility.profile = r[24];
    m_Compatibility.mode = r[25];
    countExtObject(m_Comp_QSize);
    addHeaderSize(m_Comp_QSize);
    return true;
}

// Keeps where the filler lies and how long it is, not its bytes. It counts as an extension object
// wherever it stands, so a top-level one does not raise m_TopObjectCount.
bool clsWMAHeadReader::ParsePadding() {
    AsfSource& s = *m_Src;
    std::uint8_t r[24];
    if (!s.read(r, 24)) return false;
    m_Padding = AsfPadding();
    m_Padding.objectId = guidAt(r);
    m_Padding.objectSize = m_Pad_QSize = Conversions::QWORD(r + 16);
    countExtObject(m_Pad_QSize);
    addHeaderSize(m_Pad_QSize);
    m_Padding.paddingOffset = s.pos();
    // A stated size below the 24 bytes already read would wrap the subtraction to a huge length,
    // so it counts as no filler.
    m_Padding.paddingLength = m_Pad_QSize > 24 ? m_Pad_QSize - 24 : 0;
    if (!s.skip(m_Padding.paddingLength)) return false;
    // One more than the offset behind the filler. An object at 2000 with a size of 1000 has its
    // filler at 2024, 976 bytes long, and this becomes 3001.
    m_PaddingEndPos = s.pos() + 1;
    return true;
}

// After 88 fixed bytes come two lists, the stream names and then the payload extension systems.
// Their entries vary in length, so the first must be read through to find the second. If an entry
// is cut short, those before it stay in m_ExtStream.
bool clsWMAHeadReader::ParseExtendedStream() {
    AsfSource& s = *m_Src;
    std::uint8_t r[88];
    if (!s.read(r, 88)) return false;
    AsfExtendedStream& es = m_ExtStream;
    es = AsfExtendedStream();
    es.objectId = guidAt(r);
    es.objectSize = m_ExtStream_QSize = Conversions::QWORD(r + 16);
    countExtObject(m_ExtStream_QSize);
    addHeaderSize(m_ExtStream_QSize);
    es.startTime = Conversions::QWORD(r + 24);
    es.endTime = Conversions::QWORD(r + 32);
    es.dataBitrate = le32(r + 40);
    es.bufferSize = le32(r + 44);
    es.initialBufferFullness = le32(r + 48);
    es.altDataBitrate = le32(r + 52);
    es.altBufferSize = le32(r + 56);
    es.altInitBufferFullness = le32(r + 60);
    es.maxObjectSize = le32(r + 64);
    es.flags = le32(r + 68);
    es.streamNumber = le16(r + 72);
    es.streamLangIdIndex = le16(r + 74);
    es.avgTimePerFrame = Conversions::QWORD(r + 76);
    // Both counts are taken as signed 16-bit numbers. A negative one makes its loop run no times.
    es.streamNameCount = static_cast<std::int16_t>(le16(r + 84));
    es.payloadExtSystemCount = static_cast<std::int16_t>(le16(r + 86));

    for (int i = 0; i < es.streamNameCount; ++i) {
        AsfStreamName n;
        std::vector<std::uint8_t> bytes;
        if (!s.readU16(n.languageIdIndex) || !s.readU16(n.nameLength) || !s.readBytes(n.nameLength, bytes))
            return false;
        n.name = asfText(bytes);
        n.nameBytes = std::move(bytes);
        es.names.push_back(std::move(n));
    }
    for (int i = 0; i < es.payloadExtSystemCount; ++i) {
        AsfPayloadExtensionSystem p;
        if (!readGuid(p.systemId) || !s.readU16(p.dataSize) || !s.readU32(p.infoLength) ||
            !s.readBytes(p.infoLength, p.info))
            return false;
        es.payloadSystems.push_back(std::move(p));
    }
    // An embedded Stream Properties Object that may follow is met by the
    // loop as an object of its own.
    return true;
}

// Reads 34 bytes: the 24-byte head and five 16-bit words, kept in file order without being
// interpreted.
bool clsWMAHeadReader::ParsePlaceholder() {
    std::uint8_t r[34];
    if (!m_Src->read(r, 34)) return false;
    m_Placeholder.objectId = guidAt(r);
    m_Placeholder.objectSize = m_PH_QSize = Conversions::QWORD(r + 16);
    for (int i = 0; i < 5; ++i)
        m_Placeholder.words[i] = le16(r + 24 + 2 * i);
    countExtObject(m_PH_QSize);
    addHeaderSize(m_PH_QSize);
    return true;
}

// ---------------------------------------------------------------------------
// Metadata and Metadata Library objects

bool clsWMAHeadReader::ParseMetaData() {
    std::uint8_t r[26];
    if (!m_Src->read(r, 26)) return false;
    m_MetaData_QSize = Conversions::QWORD(r + 16);
    countExtObject(m_MetaData_QSize);
    addHeaderSize(m_MetaData_QSize);
    // The flag tells the shared record loop which object the records came from; false stands for
    // the Metadata Object.
    return ParseMetaDataData(false, static_cast<std::int16_t>(le16(r + 24)));
}

bool clsWMAHeadReader::ParseMetadataLibrary() {
    std::uint8_t r[26];
    if (!m_Src->read(r, 26)) return false;
    m_MetadataLibrary_QSize = Conversions::QWORD(r + 16);
    countExtObject(m_MetadataLibrary_QSize);
    addHeaderSize(m_MetadataLibrary_QSize);
    return ParseMetaDataData(true, static_cast<std::int16_t>(le16(r + 24)));
}

// Both objects use the same record layout: a 12-byte head, then the name, then the value. The
// library flag changes nothing in the reading and is just stored with the record. A record cut
// short is dropped, while those before it stay in the list.
bool clsWMAHeadReader::ParseMetaDataData(bool library, std::int16_t MetaDataCount) {
    AsfSource& s = *m_Src;
    for (int i = 0; i < MetaDataCount; ++i) {
        std::uint8_t h[12];
        if (!s.read(h, 12)) return false;
        AsfMetadataRecord rec;
        rec.fromLibrary = library;
        rec.reservedOrLanguage = le16(h);
        rec.streamNumber = le16(h + 2);
        rec.nameLength = le16(h + 4);
        rec.dataType = le16(h + 6);
        rec.dataLength = le32(h + 8);
        if (!s.readBytes(rec.nameLength, rec.nameBytes)) return false;
        rec.name = asfText(rec.nameBytes);
        // The full 32-bit length is read (a picture in the library is often
        // larger than 64 KiB), so the next record starts in the right place.
        if (!readValue(rec.dataType, rec.dataLength, rec.dataBytes, rec.value)) return false;
        // Values kept here are tags like those of the extended content.
        storeAttribute(rec.name, rec.value);
        m_MetaDataRecords.push_back(std::move(rec));
    }
    return true;
}

// ---------------------------------------------------------------------------
// Codec List Object

bool clsWMAHeadReader::ParseCodecList() {
    std::uint8_t r[44];
    if (!m_Src->read(r, 44)) return false;
    ++m_TopObjectCount;
    m_Codec_QSize = Conversions::QWORD(r + 16);
    addHeaderSize(m_Codec_QSize);
    // The 16 bytes between the object head and the count at offset 40 are consumed but not kept.
    return GetCodecs(le32(r + 40));
}

// The count is a 32-bit number straight from the file, but nothing is reserved for it. An entry
// takes at least 8 bytes, for its type and three lengths, so an inflated count ends in a failed
// read.
bool clsWMAHeadReader::GetCodecs(std::uint32_t count) {
    AsfSource& s = *m_Src;
    for (std::uint32_t i = 0; i < count; ++i) {
        AsfCodecEntry e;
        std::uint16_t v = 0;
        if (!s.readU16(e.type) || !s.readU16(v)) return false;
        e.nameLength = static_cast<std::int16_t>(v);
        // Name and description lengths count 16-bit characters, hence the doubling: 22 characters
        // take 44 bytes. The info length further down counts bytes. A length of zero or below
        // reads nothing.
        if (e.nameLength > 0 && !s.readBytes(2u * static_cast<std::uint32_t>(e.nameLength), e.nameBytes))
            return false;
        e.name = asfText(e.nameBytes);
        if (!s.readU16(v)) return false;
        e.descriptionLength = static_cast<std::int16_t>(v);
        if (e.descriptionLength > 0 &&
            !s.readBytes(2u * static_cast<std::uint32_t>(e.descriptionLength), e.descriptionBytes))
            return false;
        e.description = asfText(e.descriptionBytes);
        if (!s.readU16(v)) return false;
        e.infoLength = static_cast<std::int16_t>(v);
        if (e.infoLength > 0 && !s.readBytes(static_cast<std::uint32_t>(e.infoLength), e.info)) return false;
        // The first two info bytes, low byte first: 61 01 gives 0x0161. A single byte is taken as
        // the low half.
        if (!e.info.empty())
            e.formatTag = static_cast<std::uint16_t>(e.info[0] | (e.info.size() > 1 ? e.info[1] << 8 : 0));

        // The 21 is the length of the compared text, so longer names that begin with it match too.
        // The values found are held in members and not put in the tag here, because an exact wave
        // format may still follow in a later object.
        if (e.name.compare(0, 21, "Windows Media Audio 9") == 0) {
            // "128 kbps, 44 kHz, stereo 1-pass CBR"
            std::vector<std::string> parts;
            std::size_t from = 0;
            for (;;) {
                const auto comma = e.description.find(',', from);
                parts.push_back(e.description.substr(from, comma == std::string::npos ? std::string::npos
                                                                                      : comma - from));
                if (comma == std::string::npos) break;
                from = comma + 1;
            }
            // Shows that a matching entry was met, even if no rate is found in it. The split above
            // yields at least one part, empty for an empty description, so parts[0] exists.
            m_CodecBitrate = 0;
            const std::string p0 = upper(parts[0]);
            const auto k = p0.find("KBPS");
            std::int64_t kbps = 0;
            // For "128 kbps" the text before the unit is "128 ", which parses to 128000
            // thousandths and is stored as 128. A fraction is cut off.
            if (k != std::string::npos && parseThousandths(p0.substr(0, k), kbps))
                m_CodecBitrate = static_cast<std::int32_t>(kbps / 1000);
            if (parts.size() > 1) {
                // Thousandths of a kilohertz are hertz, so no conversion is needed: " 44 kHz" is
                // trimmed, "44 " parses to 44000, and that is the text stored.
                const std::string p1 = trimBlanks(parts[1]);
                const auto kh = upper(p1).find("KHZ");
                std::int64_t hz = 0;
                if (kh != std::string::npos && parseThousandths(p1.substr(0, kh), hz))
                    m_CodecFrequency = std::to_string(hz);
            }
            if (parts.size() > 2) m_CodecMode = trimBlanks(parts[2]);
        }
        m_CodecEntries.push_back(std::move(e));
    }
    return true;
}

// ---------------------------------------------------------------------------
// Stream Properties, audio format and Stream Bitrate objects

bool clsWMAHeadReader::ParseStreamProperties() {
    AsfSource& s = *m_Src;
    std::uint8_t r[78];
    if (!s.read(r, 78)) return false;
    ++m_TopObjectCount;
    AsfStreamProperties& sp = m_StreamInfo;
    sp = AsfStreamProperties();
    sp.objectId = guidAt(r);
    sp.objectSize = m_Stream_QSize = Conversions::QWORD(r + 16);
    addHeaderSize(m_Stream_QSize);
    sp.streamType = guidAt(r + 24);
    sp.errorCorrectionType = guidAt(r + 40);
    sp.timeOffset = Conversions::QWORD(r + 56);
    sp.typeDataLength = le32(r + 64);
    sp.errorDataLength = le32(r + 68);
    sp.flags = le16(r + 72);
    sp.reserved = le32(r + 74);
    appendInfoEntry(sp.reserved);

    // Both variable parts are read by their stated lengths, so a stream
    // without error-correction data, or with codec data of another length,
    // leaves the position at the next object.
    if (!s.readBytes(sp.typeDataLength, sp.typeSpecificData)) return false;
    // For audio the block is a wave format structure. For other stream types its bytes are also
    // kept as decoded text.
    if (GuidToText(sp.streamType) == kAudioMedia)
        ParseAudio(sp.typeSpecificData);
    else
        sp.typeSpecificText =
            Conversions::Utf16LeToUtf8(sp.typeSpecificData.data(), sp.typeSpecificData.size());
    return s.readBytes(sp.errorDataLength, sp.errorCorrectionData);
}

// Takes the wave format from the type-specific bytes that ParseStreamProperties has already read,
// so the file position is not involved. With several audio streams the last one read decides the
// tag values.
void clsWMAHeadReader::ParseAudio(const std::vector<std::uint8_t>& d) {
    // Too short for the 18 fixed bytes. m_HaveWaveFormat stays as it is, so without another wave
    // format readFrom falls back on the codec description.
    if (d.size() < 18) return;
    AsfAudioFormat& a = m_AudioInfo;
    a = AsfAudioFormat();
    a.codecId = le16(d.data());
    a.numChannels = static_cast<std::int16_t>(le16(d.data() + 2));
    a.samplesPerSec = le32(d.data() + 4);
    a.avgBytesPerSec = le32(d.data() + 8);
    a.blockAlignment = le16(d.data() + 12);
    a.bitsPerSample = static_cast<std::int16_t>(le16(d.data() + 14));
    a.codecDataSize = static_cast<std::int16_t>(le16(d.data() + 16));
    if (a.codecDataSize > 0) {
        // The stated size is limited to what the block holds: a block of 28 bytes that claims 20
        // bytes of codec data yields 10.
        const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(a.codecDataSize), d.size() - 18);
        a.extraData.assign(d.begin() + 18, d.begin() + 18 + static_cast<std::ptrdiff_t>(n));
    }
    m_HaveWaveFormat = true;

    m_Tag.setFrequency(std::to_string(a.samplesPerSec));
    // The stream's bits per second are eight times its average bytes per
    // second, whatever the sample width and channel count; InfoTag keeps kbit/s.
    m_Tag.setBitrate(static_cast<std::int32_t>(static_cast<std::uint64_t>(a.avgBytesPerSec) * 8 / 1000));
    // Other channel counts leave the mode as it was.
    if (a.numChannels == 1)
        m_Tag.setMode("Mono");
    else if (a.numChannels == 2)
        m_Tag.setMode("Stereo");
    else if (a.numChannels == 6)
        m_Tag.setMode("5.1 Surround");
}

// After 26 fixed bytes come records of 6 bytes each, a 16-bit flags field and a 32-bit average
// rate. The count is signed, so a negative one gives no records.
bool clsWMAHeadReader::ParseStreamBitrate() {
    AsfSource& s = *m_Src;
    std::uint8_t r[26];
    if (!s.read(r, 26)) return false;
    ++m_TopObjectCount;
    m_BitRate_QSize = Conversions::QWORD(r + 16);
    addHeaderSize(m_BitRate_QSize);
    const auto count = static_cast<std::int16_t>(le16(r + 24));
    // A second object replaces the records of the first, whereas the descriptor, metadata and
    // codec lists grow.
    m_BitRateRecords.clear();
    for (int i = 0; i < count; ++i) {
        AsfBitrateRecord b;
        if (!s.readU16(b.flags) || !s.readU32(b.avgBitrate)) return false;
        m_BitRateRecords.push_back(b);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Data Object

bool clsWMAHeadReader::ParseData() {
    AsfSource& s = *m_Src;
    std::uint8_t r[50];
    if (!s.read(r, 50)) return false;
    ++m_TopObjectCount;
    AsfDataObject& d = m_Data;
    d.objectId = guidAt(r);
    d.objectSize = m_Data_QSize = Conversions::QWORD(r + 16);
    // Added to the file total alone, as the packets are not part of the header. The header total
    // keeps its value for the comparison at the end of readFrom.
    m_Accum_FileQSize = satAdd(m_Accum_FileQSize, m_Data_QSize);
    d.fileId = guidAt(r + 24);
    m_strDataFileID_GUID = GuidToText(d.fileId);
    // When the File Properties Object gave a different file ID, that one is used for the text; the
    // ID read here remains in d.fileId.
    if (!m_strFile_GUID.empty() && m_strDataFileID_GUID != m_strFile_GUID)
        m_strDataFileID_GUID = m_strFile_GUID;
    d.totalDataPackets = Conversions::QWORD(r + 40);
    d.reserved = le16(r + 48);
    // The packets stay in the file; where they stand is all a writer needs.
    d.payloadOffset = s.pos();
    // A stated size of 50 or less gives no packets instead of wrapping. The length is not cut to
    // the file here: readFrom compares it with what lies behind payloadOffset before it sets
    // m_ReadComplete.
    d.payloadLength = m_Data_QSize > 50 ? m_Data_QSize - 50 : 0;
    m_LastReadAddress = satAdd(d.payloadOffset, d.payloadLength);
    // m_LastReadAddress keeps the stated end even when that lies beyond the file. The target is
    // cut to the source's size, since seek refuses anything past it.
    s.seek(std::min(m_LastReadAddress, s.size()));
    const std::uint64_t fileLength = s.size();
    // Bytes in the file beyond those accounted for, or a negative number when some are missing.
    // With 10,000 accounted for, a file of 10,500 gives 500 and one of 9,000 gives -1000. The
    // subtraction is done unsigned with the larger value first, and the shortfall is capped so
    // that it can be negated in 64 bits.
    m_ExcessDataCount = m_Accum_FileQSize >= fileLength
                            ? -static_cast<std::int64_t>(std::min<std::uint64_t>(
                                  m_Accum_FileQSize - fileLength, std::numeric_limits<std::int64_t>::max()))
                            : static_cast<std::int64_t>(fileLength - m_Accum_FileQSize);
    return true;
}
