// The GUID texts of the ASF objects and fields that the header reader and
// writer know, in the form GuidToText gives.
#pragma once

namespace asfguid {

// These texts are compared as strings, so case and hyphens matter. In the file the first three
// groups are stored low byte first: this one begins 30 26 B2 75.
inline constexpr const char* kHeader = "75B22630-668E-11CF-A6D9-00AA0062CE6C";
inline constexpr const char* kContentDescription = "75B22633-668E-11CF-A6D9-00AA0062CE6C";
inline constexpr const char* kExtContentDescription = "D2D0A440-E307-11D2-97F0-00A0C95EA850";
inline constexpr const char* kFileProperties = "8CABDCA1-A947-11CF-8EE4-00C00C205365";
inline constexpr const char* kHeaderExtension = "5FBF03B5-A92E-11CF-8EE3-00C00C205365";
inline constexpr const char* kCompatibility = "26F18B5D-4584-47EC-9F5F-0E651F0452C9";
// Its records have the same layout as those of kMetadataLibrary; the writer fills both objects
// through one routine.
inline constexpr const char* kMetadata = "C5F8CBEA-5BAF-4877-8467-AA8C44FA4CCA";
inline constexpr const char* kPadding = "1806D474-CADF-4509-A4BA-9AABCB96AAE8";
inline constexpr const char* kExtendedStream = "14E6A5CB-C672-4332-8399-A96952065B5A";
inline constexpr const char* kIndexPlaceholder = "D9AADE20-7C17-4F9C-BC28-8555DD98E2A2";
inline constexpr const char* kMetadataLibrary = "44231C94-9498-49D1-A141-1D134E457054";
inline constexpr const char* kCodecList = "86D15240-311D-11D0-A3A4-00A0C90348F6";
inline constexpr const char* kStreamProperties = "B7DC0791-A9B7-11CF-8EE6-00C00C205365";
inline constexpr const char* kStreamBitrate = "7BF875CE-468D-11D1-8D82-006097C9A2B2";
// Differs from kHeader in one digit, 75B22636 against 75B22630.
inline constexpr const char* kData = "75B22636-668E-11CF-A6D9-00AA0062CE6C";
// A stream type, not an object: it stands inside the Stream Properties Object, and the writer
// refuses a stream of another type.
inline constexpr const char* kAudioMedia = "F8699E40-5B4D-11CF-A8FD-00805F5C442B";
inline constexpr const char* kTempFileHeader = "75B22668-668E-11CF-A6D9-00AA0062CE6C";

// Fixed fields the writer puts in.
inline constexpr const char* kHeaderExtensionReserved = "ABD3D211-A9BA-11CF-8EE6-00C00C205365";
// One digit away from kCodecList, and written inside that same object right after its size.
inline constexpr const char* kCodecListReserved = "86D15241-311D-11D0-A3A4-00A0C90348F6";

} // namespace asfguid
