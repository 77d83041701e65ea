#pragma once

#include <string>

namespace tags {

// The Vorbis comment fields of an Ogg Vorbis or FLAC file, as UTF-8 texts,
// and the stream's technical figures as decimal texts: Length in whole
// seconds, Bitrate in kbit/s, SampleRate in Hz, each empty when the file does
// not give it. The figures are read also when the file has no comments.
struct VorbisTag {
    std::string Title;       // TITLE
    std::string Artist;      // ARTIST
    std::string Album;       // ALBUM
    std::string Date;        // DATE
    std::string Genre;       // GENRE
    std::string Length;      // seconds
    std::string TrackNumber; // TRACKNUMBER
    std::string Composer;    // COMPOSER
    std::string Comment;     // COMMENT, or DESCRIPTION without one
    std::string Performer;   // PERFORMER
    std::string Copyright;   // COPYRIGHT
    std::string License;     // LICENSE
    std::string EncodedBy;   // ENCODED-BY
    std::string Bitrate;     // kbit/s
    std::string SampleRate;  // Hz
    bool Found = false;      // the file holds a comment header
};

} // namespace tags
