// What the ASF header reader keeps of each object it reads: the fixed records
// and the variable parts, as they stood in the file.
#pragma once

#include "conversions.h"

#include <cstdint>
#include <string>
#include <vector>

// A typed value of an attribute (extended content descriptor or metadata record).
struct AsfValue {
    enum class Kind { Empty, Text, Bytes, Bool, DWord, QWord, Word, Guid };
    Kind kind = Kind::Empty;
    std::string text;                // Text (UTF-8) and Guid (GUID text)
    std::vector<std::uint8_t> bytes; // Bytes
    std::int64_t number = 0;         // Bool (0 or 1), DWord (signed 32-bit), Word (signed 16-bit)
    std::uint64_t qword = 0;         // QWord
};

struct AsfMainHeader {
    Conversions::GuidBytes objectId{};
    std::uint64_t objectSize = 0;
    std::uint32_t objectCount = 0;
    std::uint8_t reserved1 = 0;
    std::uint8_t reserved2 = 0;
};

struct AsfContentDescription {
    std::uint64_t objectSize = 0;
    std::uint16_t titleLength = 0, authorLength = 0, copyrightLength = 0, descriptionLength = 0,
                  ratingLength = 0;
    std::string title, author, copyright, description, rating; // UTF-8, terminator dropped
    std::vector<std::uint8_t> titleBytes, authorBytes, copyrightBytes, descriptionBytes, ratingBytes;
};

struct AsfExtContentDescriptor {
    std::uint16_t nameLength = 0;
    std::string name;
    std::vector<std::uint8_t> nameBytes;
    std::uint16_t valueType = 0;
    std::uint16_t valueLength = 0;
    AsfValue value;
    std::vector<std::uint8_t> valueBytes;
};

struct AsfFileProperties {
    Conversions::GuidBytes objectId{};
    std::uint64_t objectSize = 0;
    Conversions::GuidBytes fileId{};
    std::uint64_t fileSize = 0;
    std::uint64_t creationDate = 0;
    std::uint64_t dataPacketsCount = 0;
    std::uint64_t playDuration = 0; // 100-ns units, preroll included
    std::uint64_t sendDuration = 0;
    std::uint64_t preroll = 0; // milliseconds
    std::uint32_t flags = 0;
    std::uint32_t minDataPacketSize = 0;
    std::uint32_t maxDataPacketSize = 0;
    std::uint32_t maxBitrate = 0;
};

struct AsfHeaderExtension {
    Conversions::GuidBytes objectId{};
    std::uint64_t objectSize = 0;
    Conversions::GuidBytes reserved1{};
    std::uint16_t reserved2 = 0;
    std::uint32_t extDataSize = 0;
};

struct AsfCompatibility {
    Conversions::GuidBytes objectId{};
    std::uint64_t objectSize = 0;
    std::uint8_t profile = 0;
    std::uint8_t mode = 0;
};

// The padding bytes themselves are not kept: where they stand is enough.
struct AsfPadding {
    Conversions::GuidBytes objectId{};
    std::uint64_t objectSize = 0;
    std::uint64_t paddingOffset = 0; // 0-based file position of the first padding byte
    std::uint64_t paddingLength = 0;
};

struct AsfStreamName {
    std::uint16_t languageIdIndex = 0;
    std::uint16_t nameLength = 0;
    std::string name;
    std::vector<std::uint8_t> nameBytes; // as stored, for the writer
};

struct AsfPayloadExtensionSystem {
    Conversions::GuidBytes systemId{};
    std::uint16_t dataSize = 0;
    std::uint32_t infoLength = 0;
    std::vector<std::uint8_t> info;
};

struct AsfExtendedStream {
    Conversions::GuidBytes objectId{};
    std::uint64_t objectSize = 0;
    std::uint64_t startTime = 0, endTime = 0;
    std::uint32_t dataBitrate = 0, bufferSize = 0, initialBufferFullness = 0, altDataBitrate = 0,
                  altBufferSize = 0, altInitBufferFullness = 0, maxObjectSize = 0, flags = 0;
    std::uint16_t streamNumber = 0, streamLangIdIndex = 0;
    std::uint64_t avgTimePerFrame = 0;
    std::int16_t streamNameCount = 0, payloadExtSystemCount = 0;
    std::vector<AsfStreamName> names;
    std::vector<AsfPayloadExtensionSystem> payloadSystems;
};

struct AsfPlaceholder {
    Conversions::GuidBytes objectId{};
    std::uint64_t objectSize = 0;
    std::uint16_t words[5] = {0, 0, 0, 0, 0};
};

struct AsfMetadataRecord {
    bool fromLibrary = false;             // Metadata Library Object (else Metadata Object)
    std::uint16_t reservedOrLanguage = 0; // Reserved, or the Language List Index in the library
    std::uint16_t streamNumber = 0;
    std::uint16_t nameLength = 0;
    std::string name;
    std::vector<std::uint8_t> nameBytes;
    std::uint16_t dataType = 0;
    std::uint32_t dataLength = 0;
    AsfValue value;
    std::vector<std::uint8_t> dataBytes;
};

struct AsfCodecEntry {
    std::uint16_t type = 0;
    std::int16_t nameLength = 0; // in 16-bit characters, terminator included
    std::vector<std::uint8_t> nameBytes;
    std::string name;
    std::int16_t descriptionLength = 0;
    std::vector<std::uint8_t> descriptionBytes;
    std::string description;
    std::int16_t infoLength = 0;
    std::vector<std::uint8_t> info;
    std::uint16_t formatTag = 0; // the first two information bytes
};

struct AsfStreamProperties {
    Conversions::GuidBytes objectId{};
    std::uint64_t objectSize = 0;
    Conversions::GuidBytes streamType{};
    Conversions::GuidBytes errorCorrectionType{};
    std::uint64_t timeOffset = 0;
    std::uint32_t typeDataLength = 0;
    std::uint32_t errorDataLength = 0;
    std::uint16_t flags = 0;
    std::uint32_t reserved = 0;
    std::vector<std::uint8_t> typeSpecificData;
    std::string typeSpecificText; // for streams that are not audio
    std::vector<std::uint8_t> errorCorrectionData;
};

// WAVEFORMATEX of an audio stream.
struct AsfAudioFormat {
    std::uint16_t codecId = 0;
    std::int16_t numChannels = 0;
    std::uint32_t samplesPerSec = 0;
    std::uint32_t avgBytesPerSec = 0;
    std::uint16_t blockAlignment = 0;
    std::int16_t bitsPerSample = 0;
    std::int16_t codecDataSize = 0;
    std::vector<std::uint8_t> extraData;
};

struct AsfBitrateRecord {
    std::uint16_t flags = 0; // stream number in the low 7 bits
    std::uint32_t avgBitrate = 0;
};

// The packets are not read into memory: where they stand is kept instead.
struct AsfDataObject {
    Conversions::GuidBytes objectId{};
    std::uint64_t objectSize = 0;
    Conversions::GuidBytes fileId{};
    std::uint64_t totalDataPackets = 0;
    std::uint16_t reserved = 0;
    std::uint64_t payloadOffset = 0; // 0-based file position of the first packet byte
    std::uint64_t payloadLength = 0; // Object Size - 50, as stated
};

// An object the reader does not know, kept by place so that the writer can copy
// it from the file.
struct AsfRawObject {
    std::uint64_t offset = 0; // 0-based file position of its GUID
    std::uint64_t size = 0;
    bool nested = false; // inside the Header Extension's data
};

// What identifies the file a header was read from, so that a save can tell
// whether it changed in between.
struct AsfFileStamp {
    bool valid = false;
    std::uint64_t device = 0, inode = 0, size = 0;
    std::int64_t modifiedSec = 0, modifiedNsec = 0;
    bool operator==(const AsfFileStamp& o) const {
        return valid == o.valid && device == o.device && inode == o.inode && size == o.size &&
               modifiedSec == o.modifiedSec && modifiedNsec == o.modifiedNsec;
    }
    bool operator!=(const AsfFileStamp& o) const { return !(*this == o); }
};
