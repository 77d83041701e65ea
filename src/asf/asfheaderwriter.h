// Writes a WMA file anew from what clsWMAHeadReader kept of it and the tag
// values of InfoTag: the header objects in one fixed order with new sizes,
// then the Data Object with its packets copied from the file that was read.
//
// The new file is written beside the target under a hidden name and renamed
// over the target only once it is complete and on disk, so a refused or failed
// save leaves the target byte for byte as it was. Anything the writer could
// not write back as it was read (a cut read, a header with no room left in its
// padding, a text too long for its length field, codec information that is
// not a format tag, a file that changed since it was read, more streams than
// the one audio stream) is refused before a byte is written.
//
// Tag values the caller has not changed since the read are written as they
// were read, byte for byte; a changed value replaces every attribute of its
// name, in the Extended Content Description and in the Metadata objects alike.
#pragma once

#include "asfobjects.h"
#include "bytesource.h"
#include "infotag.h"

#include <cstdint>
#include <string>
#include <vector>

class clsWMAHeadReader;

// Why a save was refused or failed. The numbers are what a message shows.
enum class AsfSaveFailure {
    None = 0,
    NothingRead = 1,        // no file read, or read from memory and saved without a source
    ReadIncomplete = 2,     // the read stopped before the end of the Data Object
    StreamsNotWritable = 3, // no audio stream, or streams besides it
    NegativePadding = 4,    // the new header objects do not fit before the old padding's end
    TooLong = 5,            // a text, attribute or list longer than its length field
    CodecInfoLength = 6,    // codec information whose length is not 2
    SourceChanged = 7,      // the file is not as it was read
    TargetReadOnly = 8,
    CannotCreate = 9,
    WriteFailed = 10,
    SourceReadFailed = 11,
    ReplaceFailed = 12,
};

struct AsfSaveError {
    AsfSaveFailure code = AsfSaveFailure::None;
    std::string description;
    int number() const { return static_cast<int>(code); }
};

class AsfHeaderWriter {
public:
    explicit AsfHeaderWriter(const clsWMAHeadReader& read);

    // Writes fName with the packets of the file that was read, which must be
    // unchanged since.
    bool Save(const std::string& fName);
    // Writes fName with the packets taken from `source`, which must hold the
    // bytes that were read.
    bool Save(const std::string& fName, io::ByteSource& source);

    // Removes the hidden copies of fName that a save killed before its rename
    // left beside it (the writer's temporary names, owned by this user, no
    // longer than fName, empty or beginning with an ASF header). Done by every
    // save; the scans call it for each file they find. The number removed.
    static int RemoveLeftovers(const std::string& fName);

    // The header objects and the Data Object's 50-byte header, in file order;
    // objects the reader does not know are copied from `source`. The packets
    // (DataObject().payloadLength bytes) follow them in the file.
    bool BuildHeader(io::ByteSource& source, std::vector<std::uint8_t>& out);

    const AsfSaveError& Error() const { return error_; }

    // Figures of the last build.
    std::uint64_t Calc_FileQSize() const { return Calc_FileQSize_; }
    std::int64_t PaddingLen() const { return PaddingLen_; }

    // What identifies a file now (invalid when it cannot be found).
    static AsfFileStamp StampOf(const std::string& path);
    // FNV-1a of `length` bytes from the start of a source; false on a short read.
    static bool HashPrefix(io::ByteSource& source, std::uint64_t length, std::uint64_t& hash);

private:
    bool fail(AsfSaveFailure code, const std::string& description);
    bool checkRead();
    bool checkSource(io::ByteSource& source);
    bool writeFile(const std::string& fName, io::ByteSource& source, bool stamped);

    // The object order of the written file.
    void RearrangeFile();
    bool PutMainHeader();
    bool BuildContentHeader();
    void PutContentHeader();
    bool BuildExtContentData();
    void PutExtContentData();
    void BuildFileProperties();
    void PutFileProperties();
    bool BuildHeaderExtension();
    void PutHeaderExtension();
    void BuildCompatibility();
    void PutCompatibility();
    bool BuildMetaData();
    void PutMetaData();
    void PutMetaDataRecords(const std::vector<AsfMetadataRecord>& records);
    bool BuildPadding();
    void PutPadding();
    bool BuildExtendedStream();
    void PutExtendedStream();
    void BuildPlaceholder();
    void PutPlaceholder();
    bool BuildMetaDataLibrary();
    void PutMetadataLibrary();
    bool BuildCodecs();
    void PutCodecList();
    void PutCodecs();
    void BuildStreamProperties();
    void PutStreamProperties();
    void PutAudio();
    void BuildStreamBitrate();
    void PutStreamBitrate();
    bool PutUnknownObjects(bool nested);
    void PutData();

    // The tag value that replaces an attribute of this name, when the name is
    // one the tag bag carries; `changed` when the caller changed it since the read.
    bool tagValue(const std::string& name, AsfValue& value, bool& changed) const;
    bool buildRecords(std::vector<AsfMetadataRecord>& records, std::uint64_t& size, const char* what);

    // Appending to the header being put.
    void put(const void* bytes, std::size_t n);
    void put(const std::vector<std::uint8_t>& bytes) { put(bytes.data(), bytes.size()); }
    void putGuid(const char* guidText);
    void putGuid(const Conversions::GuidBytes& g) { put(g.data(), g.size()); }
    void put8(std::uint8_t v) { put(&v, 1); }
    void put16(std::uint16_t v);
    void put32(std::uint32_t v);
    void put64(std::uint64_t v);

    const clsWMAHeadReader& read_;
    InfoTag tag_;
    AsfSaveError error_;
    std::vector<std::uint8_t>* out_ = nullptr;
    io::ByteSource* source_ = nullptr;

    std::vector<std::string> ObjectNames_;
    std::uint64_t AccumWrite_FileQSize_ = 0;
    std::uint64_t Calc_FileQSize_ = 0;
    std::uint64_t CD_QSize_ = 0, ExtContBytes_ = 0, FP_QSize_ = 0, EXT_QSize_ = 0, Comp_QSize_ = 0,
                  MetaData_QSize_ = 0, Pad_QSize_ = 0, ExtStream_QSize_ = 0, PH_QSize_ = 0,
                  MetadataLibrary_QSize_ = 0, Codec_QSize_ = 0, Stream_QSize_ = 0, BitRate_QSize_ = 0,
                  Data_QSize_ = 0, UnknownNested_QSize_ = 0, UnknownTop_QSize_ = 0;
    std::uint64_t EXT_CalcDataSize_ = 0;
    std::int64_t PaddingLen_ = 0;
    std::uint32_t UnknownTopCount_ = 0;

    // The records as they are written.
    AsfContentDescription objContentDesc_;
    std::vector<AsfExtContentDescriptor> ExtContDescriptors_;
    AsfFileProperties objFileProperties_;
    std::vector<AsfMetadataRecord> MetaDataRecords_;
    std::vector<AsfMetadataRecord> MetadataLibraryRecords_;
    bool haveExtStream_ = false;
    AsfExtendedStream objExtStreamInfo_;
    std::vector<AsfCodecEntry> CodecEntries_;
    AsfStreamProperties objStreamInfo_;
    std::vector<AsfBitrateRecord> BitRateRecords_;
    AsfDataObject objData_;
};
