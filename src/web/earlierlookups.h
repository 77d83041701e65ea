// EarlierLookups: earlier forms of the photo and lyrics look-ups, which no
// command reaches: the photo from the picture site (ArtistPictureSite) for each
// distinct artist, or from the encyclopedia's article (EncyclopediaSite), the
// first of its pictures on the image server (EncyclopediaImageServer) of 7000
// bytes or more, row by row; the lyrics as a whole text file
// (LyricsFileServer). On the steps every run shares (LookupRun).
#pragma once

class LookupRun;

class EarlierLookups {
public:
    explicit EarlierLookups(LookupRun& run) : run_(run) {}

    void Photos(bool encyclopedia);
    void Lyrics();

private:
    LookupRun& run_;
};
