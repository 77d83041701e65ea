// Builds the byte layouts that tools never write (ID3v2.2, unsynchronised
// and extended headers, footers, SEEK chains, VBRI, odd Ogg pages) and
// hostile files, for the tag reader tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testbytes {

using Bytes = std::vector<std::uint8_t>;

Bytes bytes(const std::string& s);
void append(Bytes& out, const Bytes& more);
void appendText(Bytes& out, const std::string& more);
Bytes be32(std::uint32_t v);
Bytes le32(std::uint32_t v);
Bytes syncsafe(std::uint32_t v);

// UTF-16 code units of UTF-8 text, little- or big-endian, without a mark.
Bytes utf16(const std::string& utf8, bool bigEndian);

// One ID3v2 frame. Version 2 takes 3-letter ids and 3-byte sizes; version 3
// plain 4-byte sizes; version 4 syncsafe ones (unless `plainSize`).
Bytes frame(int version, const std::string& id, const Bytes& data, std::uint8_t formatFlags = 0,
            bool plainSize = false);
// A text frame body: encoding byte then the text bytes as given.
Bytes textBody(int encoding, const Bytes& text);
// A COMM body: encoding, language, description bytes (with terminator) and text.
Bytes commBody(int encoding, const Bytes& description, const Bytes& text);

// An ID3v2 tag: header, body as given (frames, extended header, padding)
// and, with flag 0x10 in version 4, the footer. `size` overrides the size
// the header states.
Bytes id3v2(int version, std::uint8_t flags, const Bytes& body, long size = -1);

// A 128-byte ID3v1 block; `track` > 0 makes it 1.1.
Bytes id3v1(const std::string& title, const std::string& artist, const std::string& album,
            const std::string& year, const std::string& comment, int track, int genre);

// A 4-byte MPEG audio header.
Bytes mpegHeader(int versionBits, int layerBits, int bitrateIndex, int rateIndex, int channelMode,
                 bool protection = true, std::uint8_t low = 0);

// A Vorbis comment list (vendor, count, fields).
Bytes vorbisComments(const std::vector<std::string>& fields, const std::string& vendor = "test");

// Ogg pages that carry `packets` as one logical stream; pages are cut after
// `pageBody` bytes of segments (a packet may then go on in the next page).
Bytes oggStream(const std::vector<Bytes>& packets, std::uint32_t serial = 1, std::size_t pageBody = 4000);
// A minimal Vorbis identification packet and a setup packet start.
Bytes vorbisIdentification();
Bytes vorbisSetup(std::uint8_t codebooks);

// "fLaC", a STREAMINFO block and the given blocks (type, body), the last one
// marked as last.
Bytes flacFile(const std::vector<std::pair<int, Bytes>>& blocks);

} // namespace testbytes
