// The audio-CD record writer: one MediaFiles row per track of a CD, linked to
// the lookup rows like a scanned file, after refusing a CD whose serial text
// is catalogued already.
//
// The CD is written whole or not at all: every value is checked against its
// column first (IDAudioCD holds 12 characters), then the rows and their
// lookup rows are written in one transaction, so a failure leaves no partly
// catalogued CD.
#pragma once

#include "lookuprows.h"

#include <memory>
#include <QString>
#include <vector>

namespace dao {
class Database;
}

struct AudioCdTrack {
    QString Track; // title
    QString TrackNo;
    QString Length;   // mm:ss
    QString FileName; // TrackNN.cda
    QString FilePath; // the drive
};

struct AudioCdRecord {
    QString Artist, Album, Year, Composer, ID, Genre;
    QString Serial; // AudioCDSerial
    std::vector<AudioCdTrack> Tracks;
};

class AudioCdRecordWriter {
public:
    enum class Result { Added, Exists, Refused, Failed };

    explicit AudioCdRecordWriter(std::shared_ptr<dao::Database> database);

    // True when a MediaFiles row carries this serial text (letter case aside).
    // A failed query counts as not catalogued.
    bool IsCatalogued(const QString& serial);

    // The empty artist, album and composer become "Unknown" and the empty ID
    // "-" (in `cd` too, as the window's boxes); then every track is written.
    // Refused: a value is longer than its column (`error` names it); Failed:
    // the catalogue refused a write (`error` holds its number and text).
    Result Add(AudioCdRecord& cd, QString* error = nullptr);

private:
    std::shared_ptr<dao::Database> database_;
    scan::LookupRows lookups_;
};
