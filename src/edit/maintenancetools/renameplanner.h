// Rename Files without the window: the pattern preview, the new name of a
// track from its tag fields, and the rename of one file with its row.
//
// A rename never replaces a file: a name that exists already is an error
// ("File already exists") and both files stay as they were.
#pragma once

#include <array>
#include <functional>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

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
    static QString CancelledStatus();    // a Cancel stopped the rename before the row

    // Renames `from` to `to` unless a file of that name exists. "" on success,
    // else the error's description.
    static QString RenameNoReplace(const QString& from, const QString& to);

    struct Outcome {
        enum Status { Renamed, Missing, Failed, NoAnswer };
        Status status = Renamed;
        // "Success", "File not found", the error's description, or NoAnswerStatus()
        QString text;
    };
    // What a row whose file's folder did not answer says in its status.
    static QString NoAnswerStatus();

    // What a caller does while it waits for a folder's mount (a volume::WaitTurn: the window turns
    // its event loop). One that asks to stop leaves that folder as one that did not answer.
    using Turn = std::function<bool()>;
    // How long a folder's mount may take to answer a group's look or renames before its files are
    // told as not answering: long, since the window turns meanwhile and a busy disk syncing the
    // renames of a folder is not a silent one.
    static constexpr int kFolderWaitMs = 5000;

    // Renames folder/oldName to folder/newName and gives the track the new FileName and
    // FriendlyFilePathID (a group of one: see RenameGroup).
    static Outcome RenameTrack(dao::Database& db, qint32 id, const QString& folder, const QString& oldName,
                               const QString& newName);

    // A file to rename and its track.
    struct Planned {
        Planned() = default;
        Planned(qint32 id, QString folder, QString oldName, QString newName)
            : id(id), folder(std::move(folder)), oldName(std::move(oldName)), newName(std::move(newName)) {}
        qint32 id = 0;
        QString folder, oldName, newName;
        // The file's device and inode, which its renames keep, taken as the group starts: 0 when
        // not known (a plan an older build wrote).
        quint64 device = 0, inode = 0;
    };
    // Renames a group of files and writes their rows in one transaction. Before a file of the
    // group is renamed, the group's planned names are written into the catalogue and synced to
    // the disk: whatever stops the group (a kill, a crash, a power cut), the next opening finds
    // them (FinishInterruptedRenames); the renames themselves are synced to the disk before the
    // call returns, so that the next group's plan can take this one's place. A file that is
    // missing is Missing; a row that cannot be written, or a transaction that cannot be
    // committed, gives its files their old names back.
    // The files are looked at, renamed and their folders synced folder by folder, each on the
    // worker of the folder's mount (its links read), never on the caller's thread, `turn` called
    // while the caller waits: a folder whose mount does not answer within kFolderWaitMs holds its
    // own worker alone. Its files are NoAnswer and their rows keep their names; those whose
    // renames were asked stay planned, added to `waiting`, and every later plan of the run keeps
    // them (written with the plan of the next group, and by ForgetPlan), so that the opening, or
    // the next run, that finds their folder answering gives each row the name its file has then.
    // An outcome for each planned file, in order.
    static std::vector<Outcome> RenameGroup(dao::Database& db, const std::vector<Planned>& group,
                                            std::vector<Planned>& waiting, const Turn& turn = {});
    // Once a run of groups is over: their planned names go from the catalogue, but for those
    // still `waiting` for their files to answer, which stay.
    static void ForgetPlan(dao::Database& db, const std::vector<Planned>& waiting = {});

    struct Finished {
        int changed = 0; // the rows given the names their files have now
        // The planned names left waiting, their folders not answering; in the catalogue still.
        std::vector<Planned> waiting;
        // Their files, as the rows name them, each once.
        QStringList silent;
    };
    // The planned names a stopped rename left in the catalogue: each track whose row holds one of
    // its planned names is given the name its file has now, whatever took the other (a file of
    // the group may have taken a name another one gave up), so that every row names its own
    // file; then the plan goes. The file is found by its inode, or, in a plan without them, by
    // going back through the renames from the last. The disk is asked as RenameGroup asks it,
    // `turn` called meanwhile: while the folder of any file of the plan does not answer, the
    // plan waits whole (nothing of it is applied) and its files are told in `silent`. Throws a
    // dao::DaoError when the catalogue cannot be read or written (the plan then stays).
    static Finished FinishInterruptedRenames(dao::Database& db, const Turn& turn = {});

    // The planned names as the catalogue keeps them, and back; an entry that cannot be read is
    // left out.
    static QString PlanText(const std::vector<Planned>& group);
    static std::vector<Planned> ParsePlan(const QString& text);
};
