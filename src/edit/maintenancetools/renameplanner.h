// Rename Files without the window: the pattern preview, the new name of a
// track from its tag fields, and the rename of one file with its row.
//
// A rename never replaces a file: a name that exists already is an error
// ("File already exists") and both files stay as they were.
#pragma once

#include <array>
#include <QString>

namespace dao {
class Database;
}

class RenamePlanner {
public:
    // The name parts in box order: Artist, Title, Album, Year, Genre, TrackNo.
    using Boxes = std::array<bool, 6>;

    // A track's texts as the catalogue holds them; a null text is an empty one.
    struct Tags {
        QString Artist, Title, Album, Year, Genre, TrackNo, Format;
        // The part of a box, in box order.
        const QString& Part(int box) const;
        QString& Part(int box) { return const_cast<QString&>(static_cast<const Tags&>(*this).Part(box)); }
    };

    // "ArtistName_Title" for the ticked boxes and the separator; "" with none ticked.
    static QString PatternPreview(const Boxes& boxes, const QString& separator);

    // The new name of a file: the ticked, non-blank parts joined by the
    // separator, then the extension of the current name as it is written
    // (none when it has none); the current name when no part is left.
    // Each of * : / \ ? > < | becomes "~". Every kind of file gets one, FLAC
    // as MP3; a CD track has no file: passedOver is set and the result is a
    // null string.
    static QString NewFileName(const Tags& tags, const Boxes& boxes, const QString& separator,
                               const QString& currentName, bool* passedOver = nullptr);
    // Whether the Format names an audio CD's track, which has no file to rename.
    static bool IsAudioCdFormat(const QString& format);

    // What a row the rename could not act on says in its status.
    static QString AudioCdStatus();      // a CD track
    static QString NotPreviewedStatus(); // no name from the last preview
    static QString NotListedStatus();    // the track has left the catalogue

    // Renames `from` to `to` unless a file of that name exists. "" on success,
    // else the error's description.
    static QString RenameNoReplace(const QString& from, const QString& to);

    struct Outcome {
        enum Status { Renamed, Missing, Failed };
        Status status = Renamed;
        QString text; // "Success", "File not found" or the error's description
    };
    // Renames folder/oldName to folder/newName and gives the track the new
    // FileName and FriendlyFilePathID (one statement, kept prepared: a caller
    // renaming many files holds a transaction around a group of them). When
    // the row cannot be written the file gets its old name back. A missing
    // old file is Missing.
    static Outcome RenameTrack(dao::Database& db, qint32 id, const QString& folder, const QString& oldName,
                               const QString& newName);
};
