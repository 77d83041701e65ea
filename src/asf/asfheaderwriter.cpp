/*
 * Rewrites an ASF file with changed tags by building a new header in memory and copying the audio
 * packets behind it. A save first checks that the earlier read can be reproduced and that the
 * source still matches it, then builds the header, writes both parts to a new file and puts that
 * in the target's place. The header takes two passes: the Build methods fix contents and sizes
 * while AccumWrite_FileQSize_ adds them up, then the Put methods append the bytes in the order of
 * ObjectNames_. Sizes come first because the header begins with its own total, and the padding
 * shrinks or grows to absorb the tags' change in length. Each Put method must therefore write
 * exactly the size its Build method counted.
 */
#include "asfheaderwriter.h"

#include "asfguids.h"
#include "clswmaheadreader.h"
#include "filesource.h"
#include "safefile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

using namespace asfguid;

namespace {

constexpr std::uint64_t kMax16 = 0xFFFF;
// Counts and character lengths the reader takes as signed 16-bit numbers.
constexpr std::uint64_t kMaxSigned16 = 0x7FFF;

// An ASF text as written: UTF-16LE with a terminating zero.
std::vector<std::uint8_t> asfString(const std::string& text) {
    // The terminator counts in the stored length: "abc" gives 8 bytes and an empty text gives 2,
    // so the result is never empty.
    std::vector<std::uint8_t> b = Conversions::Utf8ToUtf16Le(text);
    b.push_back(0);
    b.push_back(0);
    return b;
}

// Low byte first, so 0x0102 with a width of 2 becomes 02 01. Bits above the width are dropped
// without a sign; callers check ranges beforehand.
void appendLe(std::vector<std::uint8_t>& out, std::uint64_t v, int width) {
    for (int i = 0; i < width; ++i)
        out.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF));
}

// The type and bytes of a value as the writer encodes it; false for a value
// that gives no bytes.
bool encodeValue(const AsfValue& v, std::uint16_t& type, std::vector<std::uint8_t>& bytes) {
    // Cleared first because an Empty value adds nothing and must come out as false, as an empty
    // Bytes value does. For Empty the type also keeps whatever the caller had in it.
    bytes.clear();
    switch (v.kind) {
    case AsfValue::Kind::Text:
        type = 0;
        bytes = asfString(v.text);
        break;
    case AsfValue::Kind::Bytes:
        type = 1;
        bytes = v.bytes;
        break;
    case AsfValue::Kind::Bool:
        // ASF's true is 1: mutagen, for one, reads any other value as false.
        type = 2;
        appendLe(bytes, v.number ? 1 : 0, 4);
        break;
    case AsfValue::Kind::DWord:
        type = 3;
        appendLe(bytes, static_cast<std::uint32_t>(v.number), 4);
        break;
    case AsfValue::Kind::QWord:
        type = 4;
        appendLe(bytes, v.qword, 8);
        break;
    case AsfValue::Kind::Word:
        type = 5;
        appendLe(bytes, static_cast<std::uint16_t>(v.number), 2);
        break;
    case AsfValue::Kind::Guid: {
        Conversions::GuidBytes g;
        Conversions::GuidTextToBytes(v.text, g);
        type = 6;
        bytes.assign(g.begin(), g.end());
        break;
    }
    case AsfValue::Kind::Empty:
        break;
    }
    return !bytes.empty();
}

// Folds the letters A to Z alone, whatever the locale. Both texts must end together: "Title"
// matches "title", "titles" does not.
bool equalWithoutCase(const std::string& a, const char* b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return i == a.size() && !b[i];
}

AsfValue textValue(const std::string& text) {
    AsfValue v;
    v.kind = AsfValue::Kind::Text;
    v.text = text;
    return v;
}

AsfValue dwordValue(std::int64_t n) {
    AsfValue v;
    v.kind = AsfValue::Kind::DWord;
    // Going through the unsigned type keeps the low 32 bits, so -1 stays -1 and is later written
    // as FF FF FF FF.
    v.number = static_cast<std::int32_t>(static_cast<std::uint32_t>(n));
    return v;
}

// The descriptors written in place of exactly three that a file held (a file
// fresh from a ripper carries only its encoder's three): the tag attributes
// and the program's usual companions, in this order.
struct FreshDescriptor {
    const char* name;
    // True for a number that starts at 0, in which case `text` is not used.
    bool number;
    const char* text;
};
// The order here is the order in the file. For names that tagValue knows, such as WM/Genre, the
// current tag replaces the text given here; for the others, such as IsVBR or WM/Provider, this
// text is what gets written.
const FreshDescriptor kFreshSet[] = {
    {"WM/Track", true, ""},
    {"WM/Lyrics", false, ""},
    {"WM/MediaPrimaryClassID", false, "{D1607DBC-E323-4BE2-86A1-48A42A28441E}"},
    {"WMFSDKVersion", false, "10.00.00.3646"},
    {"WMFSDKNeeded", false, "0.0.0.0000"},
    {"IsVBR", false, "False"},
    {"WM/TrackNumber", true, ""},
    {"WM/Year", false, "Unknown"},
    {"WM/Composer", false, "Unknown"},
    {"WM/Publisher", false, "Unknown"},
    {"WM/Genre", false, "Rock"},
    {"WM/AlbumTitle", false, "Unknown"},
    {"WM/AlbumArtist", false, "Unknown"},
    {"WM/Provider", false, "Unknown"},
    {"WM/ProviderRating", false, "Unknown"},
};

} // namespace

AsfHeaderWriter::AsfHeaderWriter(const clsWMAHeadReader& read) : read_(read) {}

// Returns false in every case, so that a check can record its reason and leave in one statement.
bool AsfHeaderWriter::fail(AsfSaveFailure code, const std::string& description) {
    error_.code = code;
    error_.description = description;
    return false;
}

// An empty path or a failed stat returns before `valid` is set. The inode tells a file that was
// replaced by another of the same size and time, and the nanoseconds tell two writes within one
// second.
AsfFileStamp AsfHeaderWriter::StampOf(const std::string& path) {
    AsfFileStamp s;
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return s;
    s.valid = true;
    s.device = static_cast<std::uint64_t>(st.st_dev);
    s.inode = static_cast<std::uint64_t>(st.st_ino);
    s.size = static_cast<std::uint64_t>(st.st_size);
    s.modifiedSec = static_cast<std::int64_t>(st.st_mtim.tv_sec);
    s.modifiedNsec = static_cast<std::int64_t>(st.st_mtim.tv_nsec);
    return s;
}

// Each chunk continues from the hash of the one before, so the buffer size has no influence on the
// result. A length of 100,000 is read as 65,536 and 34,464 bytes; a length of 0 gives the start
// value. After a false return the hash is incomplete and must not be used.
bool AsfHeaderWriter::HashPrefix(io::ByteSource& source, std::uint64_t length, std::uint64_t& hash) {
    std::vector<std::uint8_t> buf(64 * 1024);
    hash = Conversions::kFnvStart;
    for (std::uint64_t at = 0; at < length;) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(length - at, buf.size()));
        if (!source.readExact(at, buf.data(), n)) return false;
        hash = Conversions::Fnv1a(buf.data(), n, hash);
        at += n;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Saving

bool AsfHeaderWriter::Save(const std::string& fName) {
    if (!checkRead()) return false;
    const std::string& path = read_.SourcePath();
    if (path.empty())
        return fail(AsfSaveFailure::NothingRead, "The header was read from memory: there is no file to take "
                                                 "the audio data from.");
    // Compared by path before the file is opened. The `true` passed to writeFile below asks for
    // the same comparison again once the packets are copied.
    if (StampOf(path) != read_.SourceStamp())
        return fail(AsfSaveFailure::SourceChanged, "The file " + path + " has changed since it was read.");
    io::FileSource source(path);
    if (!source.isOpen())
        return fail(AsfSaveFailure::SourceReadFailed, "The file " + path + " cannot be opened for reading.");
    return writeFile(fName, source, true);
}

bool AsfHeaderWriter::Save(const std::string& fName, io::ByteSource& source) {
    if (!checkRead()) return false;
    // A ByteSource carries no file stamp, so the length and header hash tested in checkSource are
    // what tie it to the earlier read.
    return writeFile(fName, source, false);
}

// Refuses what the Put methods could not give back. BuildHeader calls it as well, because it can
// be called without going through Save.
bool AsfHeaderWriter::checkRead() {
    const auto& names = read_.ObjectNames();
    if (names.empty()) return fail(AsfSaveFailure::NothingRead, "No file has been read.");
    const auto count = [&names](const char* name) { return std::count(names.begin(), names.end(), name); };
    if (!read_.ReadComplete() || count("ASF_File_Properties_Object") == 0)
        return fail(AsfSaveFailure::ReadIncomplete,
                    "The file's header and audio data could not be read whole; the file is not rewritten.");
    // One Stream Properties Object is kept and written, as audio: a file with
    // other streams would lose them.
    if (count("ASF_Stream_Properties_Object") != 1 || count("ASF_Extended_Stream_Properties_Object") > 1 ||
        Conversions::GuidToText(read_.StreamProperties().streamType) != kAudioMedia)
        return fail(AsfSaveFailure::StreamsNotWritable,
                    "The file does not hold exactly one audio stream; only such files are rewritten.");
    // PutCodecs writes a fixed length of 2 and the format tag, so an entry with 0 or 4 bytes of
    // information would come back different.
    for (const auto& e : read_.CodecEntries())
        if (e.infoLength != 2)
            return fail(AsfSaveFailure::CodecInfoLength,
                        "The codec entry \"" + e.name + "\" carries " + std::to_string(e.infoLength) +
                            " bytes of codec information; only a 2-byte format tag is written back.");
    return true;
}

// The hash covers the bytes in front of the packets. It has to match because unknown objects and
// packets are fetched by the offsets the read noted, and in another file those would point at the
// wrong bytes. The length is compared first, since that needs no reading.
bool AsfHeaderWriter::checkSource(io::ByteSource& source) {
    if (source.size() != read_.SourceSize())
        return fail(AsfSaveFailure::SourceChanged, "The file's length has changed since it was read.");
    std::uint64_t hash = 0;
    if (!HashPrefix(source, read_.DataObject().payloadOffset, hash))
        return fail(AsfSaveFailure::SourceReadFailed, "The file's header cannot be read again.");
    if (hash != read_.HeaderHash())
        return fail(AsfSaveFailure::SourceChanged, "The file's header has changed since it was read.");
    return true;
}

bool AsfHeaderWriter::writeFile(const std::string& fName, io::ByteSource& source, bool stamped) {
    namespace fs = std::filesystem;
    // The source is checked and the header is complete in memory before anything on disk is
    // touched, so tags that do not fit are refused with the target still as it was.
    if (!checkSource(source)) return false;
    std::vector<std::uint8_t> header;
    if (!BuildHeader(source, header)) return false;

    // A link keeps pointing at the file: its target is what gets replaced.
    std::error_code ec;
    fs::path target(fName);
    if (fs::is_symlink(fs::symlink_status(target, ec))) {
        const fs::path resolved = fs::canonical(target, ec);
        // A link that leads nowhere has no canonical path; then the name stays as given.
        if (!ec) target = resolved;
    }
    // A failed stat is no error here, since the target may be a new name. What exists must be a
    // regular file, not a folder or a device.
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0 && !S_ISREG(old.st_mode))
        return fail(AsfSaveFailure::CannotCreate, target.string() + " is not a file.");

    // A save killed before its rename left a hidden copy of this file beside it.
    RemoveLeftovers(target.string());

    files::SafeFile out(target.string(), false); // the leftovers went above, by the stricter rule
    if (!out.open()) {
        if (out.failedStep() == files::SafeFile::Step::ReadOnly)
            return fail(AsfSaveFailure::TargetReadOnly, target.string() + " is read-only.");
        // A bare name such as "song.wma" has an empty parent path; the message then names the
        // current folder.
        fs::path dir = target.parent_path();
        if (dir.empty()) dir = ".";
        return fail(AsfSaveFailure::CannotCreate,
                    "A new file cannot be created in " + dir.string() + ": " + out.error() + ".");
    }
    const auto writeFailed = [this, &out] {
        return fail(AsfSaveFailure::WriteFailed, "The new file could not be written: " + out.error() + ".");
    };
    // The header ends with the fixed part of the Data Object, so the packets must follow it
    // directly.
    if (!out.write(header.data(), header.size())) return writeFailed();
    // The packets, copied from where the read found them.
    const std::uint64_t from = objData_.payloadOffset;
    const std::uint64_t length = objData_.payloadLength;
    // At most 1 MiB, less for a smaller payload. 2,500,000 bytes go over as two chunks of
    // 1,048,576 and one of 402,848; with no payload the buffer is empty and the loop does not run.
    std::vector<std::uint8_t> buf(static_cast<std::size_t>(std::min<std::uint64_t>(length, 1u << 20)));
    for (std::uint64_t done = 0; done < length;) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(length - done, buf.size()));
        // Leaving here skips commit, the step that puts the new file in the target's place.
        if (!source.readExact(from + done, buf.data(), n))
            return fail(AsfSaveFailure::SourceReadFailed, "The audio data could not be read from the file.");
        if (!out.write(buf.data(), n)) return writeFailed();
        done += n;
    }
    // Changed while its packets were copied.
    if (stamped && StampOf(read_.SourcePath()) != read_.SourceStamp())
        return fail(AsfSaveFailure::SourceChanged, "The file has changed while it was copied.");
    // The stamp has to be compared before this line: when a file is saved over itself, commit
    // replaces the source and its old stamp can no longer match.
    if (!out.commit()) {
        if (out.failedStep() == files::SafeFile::Step::Replace)
            return fail(AsfSaveFailure::ReplaceFailed,
                        "The new file could not replace " + target.string() + ": " + out.error() + ".");
        return writeFailed();
    }
    return true;
}

int AsfHeaderWriter::RemoveLeftovers(const std::string& fName) {
    // The new file is as long as the old one (the padding takes up the tags' growth): a
    // leftover of ours is at most that long, and begins with the header the save writes first.
    struct stat st {};
    // Without an existing regular file there is no length to judge a leftover by, so nothing is
    // removed.
    if (fName.empty() || ::stat(fName.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
    Conversions::GuidBytes header{};
    Conversions::GuidTextToBytes(asfguid::kHeader, header);
    return files::SafeFile::RemoveLeftovers(fName, static_cast<std::uint64_t>(st.st_size),
                                            std::string(header.begin(), header.end()));
}

// ---------------------------------------------------------------------------
// Building the header

bool AsfHeaderWriter::BuildHeader(io::ByteSource& source, std::vector<std::uint8_t>& out) {
    // Clears the error of an earlier attempt, so that error_ speaks of this build.
    error_ = AsfSaveError();
    if (!checkRead()) return false;
    // PutUnknownObjects reads through source_, and the put functions append through out_ without
    // testing it. Both must be set before PutMainHeader, which already writes the first 30 bytes.
    source_ = &source;
    out.clear();
    out_ = &out;
    // Must precede PutMainHeader: it sets haveExtStream_, which BuildExtendedStream reads. The
    // same holds for Data_QSize_ below, which goes into the file size.
    RearrangeFile();
    objData_ = read_.DataObject();
    Data_QSize_ = objData_.objectSize;
    if (!PutMainHeader()) return false;
    // Sizes are settled by now, and this loop just appends. The objects from the compatibility
    // GUID to "nested" become the Header Extension's content merely by following its 46 bytes, so
    // moving a name across that border would make its size field wrong.
    for (const std::string& name : ObjectNames_) {
        if (name == "ASF_Header_Object")
            continue; // written by PutMainHeader
        else if (name == "ASF_Content_Description_Object")
            PutContentHeader();
        else if (name == "ASF_Extended_Content_Description_Object")
            PutExtContentData();
        else if (name == "ASF_File_Properties_Object")
            PutFileProperties();
        else if (name == "ASF_Header_Extension_Object")
            PutHeaderExtension();
        else if (name == "ASF_Undocumented_Compatibility_GUID")
            PutCompatibility();
        else if (name == "ASF_Metadata_Object")
            PutMetaData();
        else if (name == "ASF_Padding_Object")
            PutPadding();
        else if (name == "ASF_Extended_Stream_Properties_Object")
            PutExtendedStream();
        else if (name == "ASF_Index_Placeholder_Object")
            PutPlaceholder();
        else if (name == "ASF_Metadata_Library_Object")
            PutMetadataLibrary();
        else if (name == "ASF_Codec_List_Object")
            PutCodecList();
        else if (name == "ASF_Stream_Properties_Object")
            PutStreamProperties();
        else if (name == "ASF_Stream_Bitrate_Properties_Object")
            PutStreamBitrate();
        else if (name == "ASF_Data_Object")
            PutData();
        else if (!PutUnknownObjects(name == "nested"))
            return false;
    }
    out_ = nullptr;
    return true;
}

// The list is fixed, not taken from the file: objects the file lacked are written too, without
// records where there are none. "nested" and "top" are places for the unknown objects inside and
// outside the Header Extension.
void AsfHeaderWriter::RearrangeFile() {
    // The objects nobody knows go after the padding, each group at the end of
    // its level, so that the padding still takes up the tag objects' growth.
    ObjectNames_ = {"ASF_Header_Object",
                    "ASF_Content_Description_Object",
                    "ASF_Extended_Content_Description_Object",
                    "ASF_File_Properties_Object",
                    "ASF_Header_Extension_Object",
                    "ASF_Undocumented_Compatibility_GUID",
                    "ASF_Metadata_Object",
                    "ASF_Padding_Object",
                    "ASF_Extended_Stream_Properties_Object",
                    "ASF_Index_Placeholder_Object",
                    "ASF_Metadata_Library_Object",
                    "nested",
                    "ASF_Codec_List_Object",
                    "ASF_Stream_Properties_Object",
                    "ASF_Stream_Bitrate_Properties_Object",
                    "top",
                    "ASF_Data_Object"};
    // An Extended Stream Properties Object made up from nothing would name no stream.
    const auto& names = read_.ObjectNames();
    haveExtStream_ =
        std::find(names.begin(), names.end(), "ASF_Extended_Stream_Properties_Object") != names.end();
    if (!haveExtStream_)
        ObjectNames_.erase(
            std::find(ObjectNames_.begin(), ObjectNames_.end(), "ASF_Extended_Stream_Properties_Object"));
}

bool AsfHeaderWriter::PutMainHeader() {
    // The header's own fixed part: GUID 16, size 8, object count 4 and two single bytes. From here
    // the sizes are added in the order of ObjectNames_, which BuildPadding depends on, since it
    // takes the running total as its own position.
    AccumWrite_FileQSize_ = 30;
    if (!BuildContentHeader()) return false;
    AccumWrite_FileQSize_ += CD_QSize_;
    if (!BuildExtContentData()) return false;
    AccumWrite_FileQSize_ += ExtContBytes_;
    // GUID 16, size 8, file ID 16, six 8-byte fields and four 4-byte fields. The contents wait
    // until the file size is known.
    FP_QSize_ = 104;
    AccumWrite_FileQSize_ += FP_QSize_;
    // The fixed part of the Header Extension, counted before the objects inside it so that the
    // padding's position comes out right. BuildHeaderExtension adds the same 46 to EXT_QSize_
    // alone, not to this total.
    AccumWrite_FileQSize_ += 46;
    BuildCompatibility();
    AccumWrite_FileQSize_ += Comp_QSize_;
    if (!BuildMetaData()) return false;
    AccumWrite_FileQSize_ += MetaData_QSize_;
    // Reads the accumulator: the new padding ends where the old one did.
    if (!BuildPadding()) return false;
    AccumWrite_FileQSize_ += Pad_QSize_;
    if (!BuildExtendedStream()) return false;
    AccumWrite_FileQSize_ += ExtStream_QSize_;
    BuildPlaceholder();
    AccumWrite_FileQSize_ += PH_QSize_;
    if (!BuildMetaDataLibrary()) return false;
    AccumWrite_FileQSize_ += MetadataLibrary_QSize_;
    // Nested objects count towards the Header Extension's size, top ones towards the header's size
    // and object count. Both groups lie behind the padding, so their sizes do not enter its
    // calculation.
    UnknownNested_QSize_ = UnknownTop_QSize_ = 0;
    UnknownTopCount_ = 0;
    for (const AsfRawObject& o : read_.UnknownObjects()) {
        (o.nested ? UnknownNested_QSize_ : UnknownTop_QSize_) += o.size;
        if (!o.nested) ++UnknownTopCount_;
    }
    AccumWrite_FileQSize_ += UnknownNested_QSize_;
    if (!BuildCodecs()) return false;
    AccumWrite_FileQSize_ += Codec_QSize_;
    BuildStreamProperties();
    AccumWrite_FileQSize_ += Stream_QSize_;
    BuildStreamBitrate();
    AccumWrite_FileQSize_ += BitRate_QSize_;
    AccumWrite_FileQSize_ += UnknownTop_QSize_;

    // Needs the sizes of the nested objects, so it comes after their Build calls.
    if (!BuildHeaderExtension()) return false;
    // The total now covers the complete header; with the Data Object added it is the length of the
    // new file. BuildFileProperties stores it and so has to follow.
    Calc_FileQSize_ = AccumWrite_FileQSize_ + Data_QSize_;
    BuildFileProperties();

    putGuid(kHeader);
    put64(AccumWrite_FileQSize_);
    // Seven objects stand directly in the header: the two content descriptions, File Properties,
    // Header Extension, Codec List, Stream Properties and Stream Bitrate. With three unknown top
    // objects the count is 10. Nested objects and the Data Object are not included.
    put32(7 + UnknownTopCount_);
    put8(1);
    put8(2);
    return true;
}

// ---------------------------------------------------------------------------
// Tag objects

bool AsfHeaderWriter::tagValue(const std::string& name, AsfValue& value, bool& changed) const {
    // The return value says whether `name` is a tag attribute at all, and `changed` whether the
    // tag differs from what was read. Callers that replace existing bytes need both, so that an
    // attribute nobody edited goes back byte for byte.
    const mdlGlob::TagInfoRecord& was = read_.TagsAsRead();
    struct TextTag {
        const char* name;
        // Pointers to members pair the getter with the field it is compared to, so another text
        // tag needs just one more row.
        std::string (InfoTag::*get)() const;
        std::string mdlGlob::TagInfoRecord::*field;
    };
    static const TextTag texts[] = {
        {"WM/Year", &InfoTag::Year, &mdlGlob::TagInfoRecord::Year},
        {"WM/Composer", &InfoTag::Composer, &mdlGlob::TagInfoRecord::Composer},
        {"WM/Publisher", &InfoTag::Publisher, &mdlGlob::TagInfoRecord::Publisher},
        {"WM/Genre", &InfoTag::Genre, &mdlGlob::TagInfoRecord::Genre},
        {"WM/AlbumTitle", &InfoTag::Album, &mdlGlob::TagInfoRecord::Album},
        {"WM/AlbumArtist", &InfoTag::AlbumArtist, &mdlGlob::TagInfoRecord::AlbumArtist},
        {"WM/ProviderRating", &InfoTag::ProviderRating, &mdlGlob::TagInfoRecord::ProviderRating},
    };
    // The Content Description's fields under their own names, as attributes:
    // ffmpeg writes "title" and "Author" there too, and its readers take them
    // over the Content Description. Like that object's, an empty value leaves
    // them as read.
    struct DescriptionTag {
        const char* name;
        std::string (InfoTag::*get)() const;
        std::string mdlGlob::TagInfoRecord::*field;
    };
    static const DescriptionTag described[] = {
        {"title", &InfoTag::Title, &mdlGlob::TagInfoRecord::Title},
        {"author", &InfoTag::Artist, &mdlGlob::TagInfoRecord::Artist},
        {"copyright", &InfoTag::Copyright, &mdlGlob::TagInfoRecord::Copyright},
        {"description", &InfoTag::Description, &mdlGlob::TagInfoRecord::Description},
        {"rating", &InfoTag::Rating, &mdlGlob::TagInfoRecord::Rating},
    };
    // Names of this group match in any case, unlike those in `texts`, which must match exactly.
    for (const auto& t : described) {
        if (equalWithoutCase(name, t.name)) {
            const std::string now = (tag_.*t.get)();
            changed = !now.empty() && now != was.*t.field;
            value = textValue(now);
            return true;
        }
    }
    // Track 5 gives 4 in WM/Track and 5 in WM/TrackNumber. The change is judged by the tag's
    // number and not by the attribute's own value, so both attributes are rewritten together.
    if (name == "WM/Track" || name == "WM/TrackNumber") {
        const std::int32_t n = tag_.TrackNumber();
        changed = n != was.TrackNumber;
        // WM/Track counts from 0.
        value = dwordValue(name == "WM/Track" ? static_cast<std::int64_t>(n) - 1 : n);
        return true;
    }
    for (const auto& t : texts) {
        if (name == t.name) {
            const std::string now = (tag_.*t.get)();
            // An emptied tag counts as a change here: clearing the genre writes an empty text over
            // the old one.
            changed = now != was.*t.field;
            value = textValue(now);
            return true;
        }
    }
    // Not a tag attribute; `value` and `changed` are left as the caller set them.
    return false;
}

bool AsfHeaderWriter::BuildContentHeader() {
    // Starts from what was read. The Field entries below hold references into this member, so
    // storing bytes and length through them updates the object that PutContentHeader writes.
    objContentDesc_ = read_.ContentDescription();
    const mdlGlob::TagInfoRecord& was = read_.TagsAsRead();
    struct Field {
        std::string now;
        const std::string& asRead;
        std::vector<std::uint8_t>& bytes;
        std::uint16_t& length;
        const char* what;
    };
    AsfContentDescription& cd = objContentDesc_;
    Field fields[] = {
        {tag_.Title(), was.Title, cd.titleBytes, cd.titleLength, "title"},
        {tag_.Artist(), was.Artist, cd.authorBytes, cd.authorLength, "artist"},
        {tag_.Copyright(), was.Copyright, cd.copyrightBytes, cd.copyrightLength, "copyright"},
        {tag_.Description(), was.Description, cd.descriptionBytes, cd.descriptionLength, "description"},
        {tag_.Rating(), was.Rating, cd.ratingBytes, cd.ratingLength, "rating"},
    };
    // GUID 16, size 8 and five 2-byte lengths. If the title "Hi" is the one text present, it adds
    // 6 bytes with its terminator and the object has 40.
    CD_QSize_ = 34;
    for (Field& f : fields) {
        // An empty value keeps what was read; so does one the caller left alone.
        if (!f.now.empty() && f.now != f.asRead) {
            std::vector<std::uint8_t> b = asfString(f.now);
            if (b.size() > kMax16)
                return fail(AsfSaveFailure::TooLong, std::string("The ") + f.what + " is " +
                                                         std::to_string(b.size()) +
                                                         " bytes long; its length field holds 65,535.");
            f.bytes = std::move(b);
        }
        f.length = static_cast<std::uint16_t>(f.bytes.size());
        CD_QSize_ += f.bytes.size();
    }
    cd.objectSize = CD_QSize_;
    return true;
}

void AsfHeaderWriter::PutContentHeader() {
    const AsfContentDescription& cd = objContentDesc_;
    putGuid(kContentDescription);
    put64(CD_QSize_);
    // The five lengths stand together before the first text, so the texts below must follow in
    // this same order.
    put16(cd.titleLength);
    put16(cd.authorLength);
    put16(cd.copyrightLength);
    put16(cd.descriptionLength);
    put16(cd.ratingLength);
    put(cd.titleBytes);
    put(cd.authorBytes);
    put(cd.copyrightBytes);
    put(cd.descriptionBytes);
    put(cd.ratingBytes);
}

bool AsfHeaderWriter::BuildExtContentData() {
    const auto& read = read_.ExtContDescriptors();
    // A descriptor that came from the file carries its bytes; one of the fresh
    // set is encoded from its value.
    struct Entry {
        AsfExtContentDescriptor d;
        bool fromFile;
    };
    std::vector<Entry> list;
    // Any other number of descriptors, zero included, keeps the file's own list and order.
    if (read.size() == 3) {
        // What the file held is kept: a fresh entry of the same name takes the
        // file's descriptor, and the file's others follow the fresh set.
        for (const auto& f : kFreshSet) {
            // The file's descriptor takes the fresh entry's place in the order. The comparison is
            // exact, so a name in other case counts as one of the file's others and is added at
            // the end.
            const auto it = std::find_if(read.begin(), read.end(),
                                         [&f](const AsfExtContentDescriptor& d) { return d.name == f.name; });
            if (it != read.end()) {
                list.push_back({*it, true});
                continue;
            }
            AsfExtContentDescriptor d;
            d.name = f.name;
            d.value = f.number ? dwordValue(0) : textValue(f.text);
            AsfValue tagged;
            bool changed = false;
            // `changed` is not looked at here: the file has no such attribute, so the current tag
            // value is wanted even if nobody edited it.
            if (tagValue(d.name, tagged, changed)) d.value = tagged;
            list.push_back({d, false});
        }
        for (const auto& d : read) {
            // If the three are WMFSDKVersion, WMFSDKNeeded and IsVBR, nothing is left over and the
            // list has 15 entries; one name outside the set would make it 16.
            const bool inFresh = std::any_of(std::begin(kFreshSet), std::end(kFreshSet),
                                             [&d](const FreshDescriptor& f) { return d.name == f.name; });
            if (!inFresh) list.push_back({d, true});
        }
    } else {
        for (const auto& d : read)
            list.push_back({d, true});
    }
    if (list.size() > kMax16)
        return fail(AsfSaveFailure::TooLong,
                    "There are more extended attributes than their count field holds.");

    ExtContDescriptors_.clear();
    ExtContBytes_ = 0;
    for (Entry& e : list) {
        AsfExtContentDescriptor& d = e.d;
        AsfValue tagged;
        bool changed = false;
        // Tested for the file's descriptors as well as the fresh ones. A file descriptor without a
        // changed tag skips the encoding below and keeps its type and bytes.
        const bool replace = tagValue(d.name, tagged, changed) && changed;
        if (replace) d.value = tagged;
        if (!e.fromFile || replace) {
            if (!encodeValue(d.value, d.valueType, d.valueBytes)) {
                // A value without bytes is written as an empty text: type 0 and just the
                // terminator.
                d.valueType = 0;
                d.valueBytes.assign(2, 0);
            }
        }
        if (!e.fromFile) d.nameBytes = asfString(d.name);
        if (d.nameBytes.size() > kMax16 || d.valueBytes.size() > kMax16)
            return fail(AsfSaveFailure::TooLong,
                        "The attribute \"" + d.name +
                            "\" is longer than its length fields hold (65,535 bytes).");
        d.nameLength = static_cast<std::uint16_t>(d.nameBytes.size());
        d.valueLength = static_cast<std::uint16_t>(d.valueBytes.size());
        // The 6 bytes are the name length, value type and value length. "IsVBR" with "False" takes
        // 6 + 12 + 12 = 30.
        ExtContBytes_ += 6u + d.nameBytes.size() + d.valueBytes.size();
        ExtContDescriptors_.push_back(std::move(d));
    }
    // GUID 16, size 8 and the 2-byte descriptor count.
    ExtContBytes_ += 26;
    return true;
}

void AsfHeaderWriter::PutExtContentData() {
    putGuid(kExtContentDescription);
    put64(ExtContBytes_);
    put16(static_cast<std::uint16_t>(ExtContDescriptors_.size()));
    // The name stands between its length and the value type here, whereas metadata records put
    // their lengths before both name and data.
    for (const auto& d : ExtContDescriptors_) {
        put16(d.nameLength);
        put(d.nameBytes);
        put16(d.valueType);
        put16(d.valueLength);
        put(d.valueBytes);
    }
}

// ---------------------------------------------------------------------------
// File Properties

void AsfHeaderWriter::BuildFileProperties() {
    // The packets are copied unchanged, so the packet count, durations and packet sizes go back as
    // read. The file size is new and must already be in Calc_FileQSize_.
    objFileProperties_ = read_.FileProperties();
    objFileProperties_.objectSize = FP_QSize_;
    Conversions::GuidTextToBytes(read_.strFile_GUID(), objFileProperties_.fileId);
    objFileProperties_.fileSize = Calc_FileQSize_;
}

void AsfHeaderWriter::PutFileProperties() {
    // The fields have no markers between them, so their order and widths must stay as they are and
    // add up to the 104 bytes of FP_QSize_.
    const AsfFileProperties& fp = objFileProperties_;
    putGuid(kFileProperties);
    put64(fp.objectSize);
    putGuid(fp.fileId);
    put64(fp.fileSize);
    put64(fp.creationDate);
    put64(fp.dataPacketsCount);
    put64(fp.playDuration);
    put64(fp.sendDuration);
    put64(fp.preroll);
    put32(fp.flags);
    put32(fp.minDataPacketSize);
    put32(fp.maxDataPacketSize);
    put32(fp.maxBitrate);
}

// ---------------------------------------------------------------------------
// Header Extension and the objects inside it

bool AsfHeaderWriter::BuildHeaderExtension() {
    // The same objects that follow the Header Extension in ObjectNames_, up to "nested". One that
    // is left out here would be taken for a top-level object by a reader.
    EXT_CalcDataSize_ = Comp_QSize_ + MetaData_QSize_ + Pad_QSize_ + ExtStream_QSize_ + PH_QSize_ +
                        MetadataLibrary_QSize_ + UnknownNested_QSize_;
    if (EXT_CalcDataSize_ > std::numeric_limits<std::uint32_t>::max())
        return fail(AsfSaveFailure::TooLong,
                    "The Header Extension's objects are larger than its size field holds.");
    EXT_QSize_ = EXT_CalcDataSize_ + 46;
    return true;
}

// Writes the 46 fixed bytes; the content is appended by the Put calls that come next in
// BuildHeader's loop.
void AsfHeaderWriter::PutHeaderExtension() {
    putGuid(kHeaderExtension);
    put64(EXT_QSize_);
    putGuid(kHeaderExtensionReserved);
    put16(6);
    // The cast loses nothing, because BuildHeaderExtension has refused larger sums.
    put32(static_cast<std::uint32_t>(EXT_CalcDataSize_));
}

void AsfHeaderWriter::BuildCompatibility() {
    // GUID 16, size 8 and the two single bytes for profile and mode.
    Comp_QSize_ = 26;
}

void AsfHeaderWriter::PutCompatibility() {
    putGuid(kCompatibility);
    put64(Comp_QSize_);
    put8(2); // Profile
    put8(1); // Mode
}

bool AsfHeaderWriter::buildRecords(std::vector<AsfMetadataRecord>& records, std::uint64_t& size,
                                   const char* what) {
    // Limits the count to 32,767, half of what two unsigned bytes could hold, because it is read
    // back as a signed number.
    if (records.size() > kMaxSigned16)
        return fail(AsfSaveFailure::TooLong, std::string("The ") + what +
                                                 " holds more records than its count "
                                                 "field holds.");
    // GUID 16, size 8 and the 2-byte record count.
    size = 26;
    for (AsfMetadataRecord& r : records) {
        AsfValue tagged;
        bool changed = false;
        if (tagValue(r.name, tagged, changed) && changed) {
            r.value = tagged;
            // The result needs no test: tagValue gives texts and 32-bit numbers, and both encode
            // to at least two bytes.
            encodeValue(r.value, r.dataType, r.dataBytes);
        }
        // Everything else goes back as it was read, its data byte for byte.
        if (r.nameBytes.size() > kMax16)
            return fail(AsfSaveFailure::TooLong, "The name of the record \"" + r.name + "\" is too long.");
        if (r.dataBytes.size() > std::numeric_limits<std::uint32_t>::max())
            return fail(AsfSaveFailure::TooLong, "The record \"" + r.name + "\" is too long.");
        r.nameLength = static_cast<std::uint16_t>(r.nameBytes.size());
        r.dataLength = static_cast<std::uint32_t>(r.dataBytes.size());
        // The 12 bytes are four 2-byte fields and the 4-byte data length. Name and data are added
        // at their stored length, terminator included.
        size += 12u + r.nameBytes.size() + r.dataBytes.size();
    }
    return true;
}

bool AsfHeaderWriter::BuildMetaData() {
    // The two objects' records apart, whichever of them the file held first.
    MetaDataRecords_.clear();
    // Both lists are filled here, so BuildMetaData must run before BuildMetaDataLibrary, which
    // just measures the second one.
    MetadataLibraryRecords_.clear();
    for (const AsfMetadataRecord& r : read_.MetaDataRecords())
        (r.fromLibrary ? MetadataLibraryRecords_ : MetaDataRecords_).push_back(r);
    return buildRecords(MetaDataRecords_, MetaData_QSize_, "Metadata Object");
}

void AsfHeaderWriter::PutMetaData() {
    putGuid(kMetadata);
    put64(MetaData_QSize_);
    put16(static_cast<std::uint16_t>(MetaDataRecords_.size()));
    PutMetaDataRecords(MetaDataRecords_);
}

// Serves both metadata objects. A record's five fixed fields come first, then its name and its
// data.
void AsfHeaderWriter::PutMetaDataRecords(const std::vector<AsfMetadataRecord>& records) {
    for (const AsfMetadataRecord& r : records) {
        put16(r.reservedOrLanguage);
        put16(r.streamNumber);
        put16(r.nameLength);
        put16(r.dataType);
        put32(r.dataLength);
        put(r.nameBytes);
        put(r.dataBytes);
    }
}

bool AsfHeaderWriter::BuildPadding() {
    // The new padding ends where the one that was read ended, so the objects
    // after it keep their offsets. A file without padding, or tags that grew
    // past it, would need a negative padding: refused.
    const std::uint64_t end = read_.PaddingEndPos();
    // What the header takes up to the padding's content, including the padding's own GUID and size
    // of 24 bytes.
    const std::uint64_t used = AccumWrite_FileQSize_ + 24;
    // `end` lies one past the offset where the padding stops, and 0 means there was none. Zero is
    // tested first, since 0 - 1 would wrap to a huge unsigned number and pass the second test.
    if (end == 0 || end - 1 < used)
        return fail(AsfSaveFailure::NegativePadding,
                    end == 0 ? "The file has no padding to take up the new tags; it is not rewritten."
                             : "The new tags need " + std::to_string(used - (end - 1)) +
                                   " bytes more than the file's padding holds; it is not rewritten.");
    // With `end` 5001 and 3000 bytes accumulated, `used` is 3024, the content 1976 and the object
    // 2000, which ends at 5000 again. A content of exactly 0 bytes is still accepted.
    PaddingLen_ = static_cast<std::int64_t>(end - 1 - used);
    Pad_QSize_ = static_cast<std::uint64_t>(PaddingLen_) + 24;
    return true;
}

void AsfHeaderWriter::PutPadding() {
    putGuid(kPadding);
    put64(Pad_QSize_);
    out_->insert(out_->end(), static_cast<std::size_t>(PaddingLen_), 0);
}

bool AsfHeaderWriter::BuildExtendedStream() {
    // Zero lets the sums in PutMainHeader and BuildHeaderExtension run without a special case when
    // the file has no such object; RearrangeFile has then removed its name too.
    ExtStream_QSize_ = 0;
    if (!haveExtStream_) return true;
    objExtStreamInfo_ = read_.ExtendedStream();
    // Its stream names and payload extension systems go back as read, counted
    // in its size.
    ExtStream_QSize_ = 88;
    for (const AsfStreamName& n : objExtStreamInfo_.names) {
        if (n.nameBytes.size() > kMax16)
            return fail(AsfSaveFailure::TooLong, "A stream name is longer than its length field holds.");
        // The 4 bytes are the language index and the name's length.
        ExtStream_QSize_ += 4 + n.nameBytes.size();
    }
    // Each system has a 16-byte GUID, a 2-byte data size and a 4-byte info length, 22 bytes in
    // front of its info.
    for (const AsfPayloadExtensionSystem& p : objExtStreamInfo_.payloadSystems)
        ExtStream_QSize_ += 22 + p.info.size();
    return true;
}

void AsfHeaderWriter::PutExtendedStream() {
    const AsfExtendedStream& es = objExtStreamInfo_;
    putGuid(kExtendedStream);
    put64(ExtStream_QSize_);
    put64(es.startTime);
    put64(es.endTime);
    put32(es.dataBitrate);
    put32(es.bufferSize);
    put32(es.initialBufferFullness);
    put32(es.altDataBitrate);
    put32(es.altBufferSize);
    put32(es.altInitBufferFullness);
    put32(es.maxObjectSize);
    put32(es.flags);
    put16(es.streamNumber);
    put16(es.streamLangIdIndex);
    put64(es.avgTimePerFrame);
    // Both counts stand before the first list, so names come first and payload systems second, as
    // counted.
    put16(static_cast<std::uint16_t>(es.names.size()));
    put16(static_cast<std::uint16_t>(es.payloadSystems.size()));
    for (const AsfStreamName& n : es.names) {
        put16(n.languageIdIndex);
        put16(static_cast<std::uint16_t>(n.nameBytes.size()));
        put(n.nameBytes);
    }
    for (const AsfPayloadExtensionSystem& p : es.payloadSystems) {
        putGuid(p.systemId);
        put16(p.dataSize);
        put32(static_cast<std::uint32_t>(p.info.size()));
        put(p.info);
    }
}

void AsfHeaderWriter::BuildPlaceholder() {
    // GUID 16, size 8 and the ten zero bytes that PutPlaceholder appends.
    PH_QSize_ = 34;
}

void AsfHeaderWriter::PutPlaceholder() {
    putGuid(kIndexPlaceholder);
    put64(PH_QSize_);
    out_->insert(out_->end(), 10, 0);
}

bool AsfHeaderWriter::BuildMetaDataLibrary() {
    // Measures the list that BuildMetaData filled; it does not take the records from the read
    // itself.
    return buildRecords(MetadataLibraryRecords_, MetadataLibrary_QSize_, "Metadata Library Object");
}

void AsfHeaderWriter::PutMetadataLibrary() {
    putGuid(kMetadataLibrary);
    put64(MetadataLibrary_QSize_);
    put16(static_cast<std::uint16_t>(MetadataLibraryRecords_.size()));
    PutMetaDataRecords(MetadataLibraryRecords_);
}

// Runs once for each group and skips the objects of the other. An object is copied whole, with its
// GUID and size field, so nothing about its content has to be understood.
bool AsfHeaderWriter::PutUnknownObjects(bool nested) {
    for (const AsfRawObject& o : read_.UnknownObjects()) {
        if (o.nested != nested) continue;
        // Kept as an offset because resize may move the buffer; the address is formed after it.
        const std::size_t at = out_->size();
        out_->resize(at + static_cast<std::size_t>(o.size));
        if (!source_->readExact(o.offset, out_->data() + at, static_cast<std::size_t>(o.size)))
            return fail(AsfSaveFailure::SourceReadFailed, "A header object could not be read from the file.");
    }
    return true;
}

// ---------------------------------------------------------------------------
// Stream objects

bool AsfHeaderWriter::BuildCodecs() {
    CodecEntries_ = read_.CodecEntries();
    // GUID 16, size 8, reserved GUID 16 and the 4-byte entry count.
    Codec_QSize_ = 44;
    for (AsfCodecEntry& e : CodecEntries_) {
        e.nameBytes = asfString(e.name);
        // An empty description becomes no bytes at all, while an empty name still gets its 2-byte
        // terminator.
        e.descriptionBytes = e.description.empty() ? std::vector<std::uint8_t>() : asfString(e.description);
        if (e.nameBytes.size() / 2 > kMaxSigned16 || e.descriptionBytes.size() / 2 > kMaxSigned16)
            return fail(AsfSaveFailure::TooLong,
                        "A codec name or description is longer than its length field holds.");
        // These lengths count characters and not bytes, with the terminator included: "abc" has 8
        // bytes and length 4.
        e.nameLength = static_cast<std::int16_t>(e.nameBytes.size() / 2);
        e.descriptionLength = static_cast<std::int16_t>(e.descriptionBytes.size() / 2);
        e.infoLength = 2;
        // Four 2-byte fields (type, name length, description length, information length), the two
        // texts and the 2-byte format tag. "abc" without a description takes 18 bytes.
        Codec_QSize_ += 8 + e.nameBytes.size() + e.descriptionBytes.size() + 2;
    }
    return true;
}

void AsfHeaderWriter::PutCodecList() {
    putGuid(kCodecList);
    put64(Codec_QSize_);
    putGuid(kCodecListReserved);
    put32(static_cast<std::uint32_t>(CodecEntries_.size()));
    PutCodecs();
}

void AsfHeaderWriter::PutCodecs() {
    for (const AsfCodecEntry& e : CodecEntries_) {
        put16(e.type);
        put16(static_cast<std::uint16_t>(e.nameLength));
        put(e.nameBytes);
        put16(static_cast<std::uint16_t>(e.descriptionLength));
        put(e.descriptionBytes);
        // Fixed, because checkRead has refused entries whose information is not 2 bytes long.
        put16(2);
        put16(e.formatTag);
    }
}

void AsfHeaderWriter::BuildStreamProperties() {
    objStreamInfo_ = read_.StreamProperties();
    // The wave format and the error-correction data go back as read, so their
    // lengths are those of the bytes.
    objStreamInfo_.typeDataLength = static_cast<std::uint32_t>(objStreamInfo_.typeSpecificData.size());
    objStreamInfo_.errorDataLength = static_cast<std::uint32_t>(objStreamInfo_.errorCorrectionData.size());
    // The 78 fixed bytes are three GUIDs, two 8-byte fields, the two data lengths, the 2-byte
    // flags and a 4-byte reserved field.
    Stream_QSize_ = 78u + objStreamInfo_.typeSpecificData.size() + objStreamInfo_.errorCorrectionData.size();
    objStreamInfo_.objectSize = Stream_QSize_;
}

void AsfHeaderWriter::PutStreamProperties() {
    const AsfStreamProperties& sp = objStreamInfo_;
    putGuid(kStreamProperties);
    put64(Stream_QSize_);
    // Equal to the type that was read, since checkRead accepts no other.
    putGuid(kAudioMedia);
    putGuid(sp.errorCorrectionType);
    put64(sp.timeOffset);
    put32(sp.typeDataLength);
    put32(sp.errorDataLength);
    put16(sp.flags);
    put32(sp.reserved);
    // The wave format must come before the error-correction data, in the order of the two lengths
    // above.
    PutAudio();
    put(sp.errorCorrectionData);
}

void AsfHeaderWriter::PutAudio() {
    // The wave format with its codec data, as read.
    put(objStreamInfo_.typeSpecificData);
}

void AsfHeaderWriter::BuildStreamBitrate() {
    BitRateRecords_ = read_.BitRateRecords();
    // GUID 16, size 8 and count 2, then 2 bytes of flags and a 4-byte bit rate for each record.
    BitRate_QSize_ = 26u + 6u * BitRateRecords_.size();
}

void AsfHeaderWriter::PutStreamBitrate() {
    putGuid(kStreamBitrate);
    put64(BitRate_QSize_);
    put16(static_cast<std::uint16_t>(BitRateRecords_.size()));
    for (const AsfBitrateRecord& b : BitRateRecords_) {
        put16(b.flags);
        put32(b.avgBitrate);
    }
}

// ---------------------------------------------------------------------------
// Data Object

void AsfHeaderWriter::PutData() {
    // The header's size is already written, so this no longer affects it; the total now equals
    // Calc_FileQSize_.
    AccumWrite_FileQSize_ += Data_QSize_;
    Conversions::GuidBytes fileId;
    // The file ID as the Data Object held it, which the reader keeps apart from the one in File
    // Properties.
    Conversions::GuidTextToBytes(read_.strDataFileID_GUID(), fileId);
    putGuid(kData);
    put64(Data_QSize_);
    putGuid(fileId);
    put64(objData_.totalDataPackets);
    // Ends the Data Object's 50 fixed bytes and with them the header buffer; writeFile appends the
    // packets. Data_QSize_ covers both.
    put16(0x0101);
}

// ---------------------------------------------------------------------------
// Bytes

void AsfHeaderWriter::put(const void* bytes, std::size_t n) {
    // The bytes must not lie inside *out_ itself, because the insertion may move that buffer. A
    // count of 0 adds nothing.
    const auto* p = static_cast<const std::uint8_t*>(bytes);
    out_->insert(out_->end(), p, p + n);
}

// For the constants of asfguids.h; IDs that were read from the file go through the overload that
// takes bytes.
void AsfHeaderWriter::putGuid(const char* guidText) {
    Conversions::GuidBytes g;
    Conversions::GuidTextToBytes(guidText, g);
    putGuid(g);
}

// The parameter type already cuts the value to 16 bits, so sizes and counts have to be checked
// before they get here.
void AsfHeaderWriter::put16(std::uint16_t v) {
    appendLe(*out_, v, 2);
}

void AsfHeaderWriter::put32(std::uint32_t v) {
    appendLe(*out_, v, 4);
}

void AsfHeaderWriter::put64(std::uint64_t v) {
    appendLe(*out_, v, 8);
}
