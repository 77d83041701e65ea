#pragma once

#include <string>

namespace tags {

// The Vorbis comment fields of an Ogg Vorbis or FLAC file, as UTF-8 texts.
// Length, Bitrate and SampleRate are never filled: these readers give no
// technical figures.
struct VorbisTag {
    std::string Title;       // TITLE
    std::string Artist;      // ARTIST
    std::string Album;       // ALBUM
    std::string Date;        // DATE
    std::string Genre;       // GENRE
    std::string Length;      // never filled
    std::string TrackNumber; // TRACKNUMBER
    std::string Composer;    // COMPOSER
    std::string Comment;     // COMMENT, or DESCRIPTION without one
    std::string Performer;   // PERFORMER
    std::string Copyright;   // COPYRIGHT
    std::string License;     // LICENSE
    std::string EncodedBy;   // ENCODED-BY
    std::string Bitrate;     // never filled
    std::string SampleRate;  // never filled
    bool Found = false;      // the file holds a comment header
};

} // namespace tags
