// Reads the header objects of an ASF file (Windows Media Audio) one by one and
// puts the tags and stream figures it finds into the tag property bag InfoTag.
// Every object read is kept in the instance, as it stood in the file.
//
// Every size, count and length taken from the file is checked against what is
// left of the file before it is used, so a cut or hostile header gives what was
// read up to that point: no read past the end, no allocation larger than the
// file, and a loop that always moves forward.
#pragma once

#include "asfheaderwriter.h"
#include "asfobjects.h"
#include "asfsource.h"
#include "bytesource.h"
#include "infotag.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class clsWMAHeadReader {
public:
    // Reads the file's header into InfoTag. A file that cannot be opened
    // changes nothing.
    void ReadWMAHeader(const std::string& fName);
    // The same from bytes in memory.
    void ReadWMAHeaderFromBuffer(const std::uint8_t* data, std::size_t size);

    // Writes the file anew as fName (the file that was read or another
    // path): the header rebuilt from what the last read kept and InfoTag's tag
    // values, then the Data Object with its packets copied from the file that
    // was read. The new file replaces fName only once it is complete; on
    // false, SaveError() says why and fName is as it was. After a save the
    // instance holds the file it wrote.
    bool SaveWMAHeader(const std::string& fName);
    // The same, with the packets taken from `source`, which must hold the
    // bytes that were read (a header read from a buffer is saved this way).
    bool SaveWMAHeader(const std::string& fName, io::ByteSource& source);
    const AsfSaveError& SaveError() const { return m_SaveError; }

    // The second, text-scanning way of reading a WMA file's tags into InfoTag
    // (see WmaTextScanReader); the objects kept here are not touched.
    void Get_WMA_Header(const std::string& fName);

    // The name of a known object GUID text; "Error!  We received another GUID"
    // for any other text (compared exactly, so lower case is not known).
    static std::string ReturnGUIDName(const std::string& GuidText);
    // A play length as a clock text: " 3:05", "12:34", "01:02:05".
    static std::string fTime(std::int32_t seconds);
    // A number as at least two digits: 5 gives "05".
    static std::string Double_digits(std::int32_t intInput);

    // What the last read met and kept.
    const std::vector<std::string>& ObjectNames() const { return m_ObjectNames; }
    std::int32_t TopObjectCount() const { return m_TopObjectCount; }
    std::int32_t ExtObjectCount() const { return m_ExtObjectCount; }
    std::int64_t ExtDataBytesLeft() const { return m_ExtDataBytesLeft; }
    std::uint64_t ASF_QSize() const { return m_ASF_QSize; }
    std::uint64_t Accum_HeaderQSize() const { return m_Accum_HeaderQSize; }
    std::uint64_t Accum_FileQSize() const { return m_Accum_FileQSize; }
    std::uint64_t Accum_FileQSizeAtEnd() const { return m_Accum_FileQSizeAtEnd; }
    std::uint64_t Calc_FileQSize() const { return m_Calc_FileQSize; }
    const std::string& strFile_GUID() const { return m_strFile_GUID; }
    const std::string& strDataFileID_GUID() const { return m_strDataFileID_GUID; }

    const AsfMainHeader& MainHeader() const { return m_MainHeader; }
    const AsfContentDescription& ContentDescription() const { return m_ContentDesc; }
    const std::vector<AsfExtContentDescriptor>& ExtContDescriptors() const { return m_ExtContDescriptors; }
    std::uint64_t ExtContBytes() const { return m_ExtContBytes; }
    const AsfFileProperties& FileProperties() const { return m_FileProperties; }
    const AsfHeaderExtension& HeaderExtension() const { return m_HeaderExt; }
    const AsfCompatibility& Compatibility() const { return m_Compatibility; }
    const AsfPadding& Padding() const { return m_Padding; }
    // 1-based position of the first byte after the last padding read.
    std::uint64_t PaddingEndPos() const { return m_PaddingEndPos; }
    const AsfExtendedStream& ExtendedStream() const { return m_ExtStream; }
    const AsfPlaceholder& Placeholder() const { return m_Placeholder; }
    const std::vector<AsfMetadataRecord>& MetaDataRecords() const { return m_MetaDataRecords; }
    const std::vector<AsfCodecEntry>& CodecEntries() const { return m_CodecEntries; }
    const AsfStreamProperties& StreamProperties() const { return m_StreamInfo; }
    const AsfAudioFormat& AudioFormat() const { return m_AudioInfo; }
    const std::vector<AsfBitrateRecord>& BitRateRecords() const { return m_BitRateRecords; }
    const AsfDataObject& DataObject() const { return m_Data; }
    // 0-based position just after the packets, as the Data Object states it.
    std::uint64_t LastReadAddress() const { return m_LastReadAddress; }
    // Bytes of the file after what the header and the Data Object account for.
    std::int64_t ExcessDataCount() const { return m_ExcessDataCount; }

    // True when the last read went through the header to the Data Object and
    // its packets lie within the file: only then can the file be written anew.
    bool ReadComplete() const { return m_ReadComplete; }
    // Objects this reader steps over, by place.
    const std::vector<AsfRawObject>& UnknownObjects() const { return m_UnknownObjects; }
    // The file the last read came from (empty for a buffer), what identified it
    // then, its length, and a hash of every byte before the packets.
    const std::string& SourcePath() const { return m_SourcePath; }
    const AsfFileStamp& SourceStamp() const { return m_SourceStamp; }
    std::uint64_t SourceSize() const { return m_SourceSize; }
    std::uint64_t HeaderHash() const { return m_HeaderHash; }
    // The shared tag record as the last read left it: the writer keeps what the
    // caller has not changed since, as it was read.
    const mdlGlob::TagInfoRecord& TagsAsRead() const { return m_TagsAsRead; }

private:
    void readFrom(AsfSource& src);
    void reset();

    // Object procedures: each reads its object from the current position and
    // returns false when the file ends before the object does.
    bool ParseMainHeader();
    bool ParseContentHeader();
    bool ParseExtContent();
    bool ParseExtContentData(std::uint16_t count);
    bool ParseFileProperties();
    bool ParseHeaderExtension();
    bool ParseCompatibility();
    bool ParseMetaData();
    bool ParseMetadataLibrary();
    bool ParseMetaDataData(bool library, std::int16_t MetaDataCount);
    bool ParsePadding();
    bool ParseExtendedStream();
    bool ParsePlaceholder();
    bool ParseCodecList();
    bool GetCodecs(std::uint32_t count);
    bool ParseStreamProperties();
    void ParseAudio(const std::vector<std::uint8_t>& typeData);
    bool ParseStreamBitrate();
    bool ParseData();
    bool SkipUnknownObject();

    // Shared steps.
    void addHeaderSize(std::uint64_t size);
    void countExtObject(std::uint64_t size);
    void appendInfoEntry(std::uint64_t value);
    void storeAttribute(const std::string& name, const AsfValue& value);
    bool readValue(std::uint16_t type, std::uint64_t length, std::vector<std::uint8_t>& bytes,
                   AsfValue& value);
    bool readGuid(Conversions::GuidBytes& g);
    void hashHeader(AsfSource& src);
    bool finishSave(bool written, const AsfSaveError& error, const std::string& target);

    InfoTag m_Tag; // every instance sees the one shared tag record
    AsfSource* m_Src = nullptr;

    std::vector<std::string> m_ObjectNames;
    std::string m_strNextGUID;
    std::int32_t m_TopObjectCount = 0;
    std::int32_t m_ExtObjectCount = 0;
    std::int64_t m_ExtDataBytesLeft = 0;
    std::uint64_t m_HeaderEnd = 0;    // end of the Header Object, within the file
    std::uint64_t m_ExtDataStart = 0; // the Header Extension's nested objects
    std::uint64_t m_ExtDataEnd = 0;

    std::uint64_t m_ASF_QSize = 0, m_CD_QSize = 0, m_ExtCont_QSize = 0, m_FP_QSize = 0, m_FileQSize = 0,
                  m_Calc_FileQSize = 0, m_FP_PlayDuration = 0, m_EXT_QSize = 0, m_Comp_QSize = 0,
                  m_MetaData_QSize = 0, m_MetadataLibrary_QSize = 0, m_Pad_QSize = 0, m_ExtStream_QSize = 0,
                  m_PH_QSize = 0, m_Codec_QSize = 0, m_Stream_QSize = 0, m_BitRate_QSize = 0,
                  m_Data_QSize = 0, m_Accum_FileQSize = 0, m_Accum_HeaderQSize = 0,
                  m_Accum_FileQSizeAtEnd = 0;
    std::string m_strFile_GUID, m_strDataFileID_GUID;

    AsfMainHeader m_MainHeader;
    AsfContentDescription m_ContentDesc;
    std::vector<AsfExtContentDescriptor> m_ExtContDescriptors;
    std::uint64_t m_ExtContBytes = 0;
    AsfFileProperties m_FileProperties;
    AsfHeaderExtension m_HeaderExt;
    AsfCompatibility m_Compatibility;
    AsfPadding m_Padding;
    std::uint64_t m_PaddingEndPos = 0;
    AsfExtendedStream m_ExtStream;
    AsfPlaceholder m_Placeholder;
    std::vector<AsfMetadataRecord> m_MetaDataRecords;
    std::vector<AsfCodecEntry> m_CodecEntries;
    AsfStreamProperties m_StreamInfo;
    AsfAudioFormat m_AudioInfo;
    std::vector<AsfBitrateRecord> m_BitRateRecords;
    AsfDataObject m_Data;
    std::uint64_t m_LastReadAddress = 0;
    std::int64_t m_ExcessDataCount = 0;

    bool m_ReadComplete = false;
    std::vector<AsfRawObject> m_UnknownObjects;
    std::string m_SourcePath;
    AsfFileStamp m_SourceStamp;
    std::uint64_t m_SourceSize = 0;
    std::uint64_t m_HeaderHash = 0;
    mdlGlob::TagInfoRecord m_TagsAsRead;
    AsfSaveError m_SaveError;

    // Figures taken from a "Windows Media Audio 9" codec description; used
    // only when no audio stream's wave format gave them.
    bool m_HaveWaveFormat = false;
    std::int32_t m_CodecBitrate = -1;
    std::string m_CodecFrequency;
    std::string m_CodecMode;
};
