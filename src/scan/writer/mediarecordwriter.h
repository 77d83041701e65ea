// The record writer: one music file becomes one MediaFiles row with its
// lookup rows. The reader is picked by the file's ending (".wma", ".wmv",
// ".asf": the ASF header through InfoTag; ".ogg", "flac", ".fla": the Vorbis
// comments; anything else: ID3v2, else ID3v1, and the MPEG audio header), the
// texts are normalised, and the file's existing row (found by
// FriendlyFilePathID) is updated, added again or left alone as the duplicate
// option says.
//
// Each file is one transaction (inside a scan run, a savepoint of the run's
// group): its lookup rows and its MediaFiles row are saved together or not at
// all, so a cancel, a failure or a crash never leaves half a file behind. (A
// file whose only write is its new row needs no savepoint: one statement is
// all or nothing by itself.)
// Inside the file, a column whose value cannot be written is skipped and the
// rest of the row is still written, as before; but a row is never saved
// without its key (FileName, FilePath, FriendlyFilePathID): the file then
// fails whole. Only a row that was saved counts as added or updated.
#pragma once

#include "lookuprows.h"

#include <memory>
#include <QDate>
#include <QString>
#include <vector>

class InfoTag;

namespace dao {
class Database;
class Recordset;
} // namespace dao

namespace scan {

// What to do with a file that the catalogue already holds ("Update it.",
// "Add it again.", "Don't add/update it."; the option buttons 0 to 2).
enum class DuplicateOption { Update = 0, AddAgain = 1, Skip = 2 };

// What became of one file.
enum class WriteAction {
    Added,   // a new row was saved
    Updated, // the file's existing row was saved
    Skipped, // already catalogued and the option says to leave it
    Failed,  // nothing was saved (the catalogue refused the row)
    Refused, // nothing was saved: the name is not valid UTF-8, so its text would name another file
};

// "Added", "Updated", "Refused (name not UTF-8)", "Not saved", or empty for a Skipped one.
QString WriteActionText(WriteAction action);

// What reads the files a scan pattern takes in ("*.mp3"): "ID3 tags, MPEG audio", "ASF (WMA)",
// "Ogg Vorbis", "FLAC"; "Depends on the file" for an ending with wildcards; "" for an ending
// no reader knows (those files are catalogued by name, with no tags or length).
QString PatternReader(const QString& pattern);

// Whether a file name ends as an ASF file does (".wma", ".wmv", ".asf", any letter case).
bool IsAsfName(const QString& name);

class MediaRecordWriter {
public:
    explicit MediaRecordWriter(std::shared_ptr<dao::Database> database = nullptr);
    ~MediaRecordWriter();
    MediaRecordWriter(const MediaRecordWriter&) = delete;
    MediaRecordWriter& operator=(const MediaRecordWriter&) = delete;

    // The catalogue the writer works on: the one open at the time of the call.
    void SetDatabase(std::shared_ptr<dao::Database> database);
    std::shared_ptr<dao::Database> Database() const { return lookups_.Database(); }
    LookupRows& Lookups() { return lookups_; }

    void SetDuplicateOption(DuplicateOption option) { option_ = option; }
    DuplicateOption duplicateOption() const { return option_; }

    // Writes one file, looked at and read on the worker of its mount (volume::AskWork, waited for
    // ScanRun::kScanWaitMs of silence). `sFile` is replaced by the file's path with its links read
    // when it is there (as the caller's variable). The display text of the file (folder & "/" &
    // name) is left in LastFilePath(). Failed, its LastFailure() saying so, when its share does not
    // answer.
    WriteAction Add_Mp3_To_Database(QString& sFile);

    // The ID of the file's first MediaFiles row (name with extension, folder
    // without a trailing "/"), or -1 when there is none or the look-up fails.
    qint32 AlreadyExistInDatabase(const QString& sFile, const QString& sPath);

    QString LastFilePath() const { return lastFilePath_; }
    // The readers found no audio in the last file written: no length, bit rate or sample rate
    // (empty, cut short, not audio, or a kind no reader knows). Its row is written all the same.
    bool LastFileUnreadable() const { return lastUnreadable_; }
    // Why the last file's row was not saved (the catalogue's error, or its share's silence), when it
    // was Failed.
    QString LastFailure() const { return lastFailure_; }

    // What the readers found in one file: its tags, figures and size. Reading touches the file
    // alone, never the writer or the catalogue, so a scan reads on the worker of the file's mount
    // (a share that stops answering holds that worker, not the window) and writes here.
    struct Reading;
    static std::shared_ptr<Reading> ReadFile(const QString& path);
    // Writes the row of the file `path` (its path with its links read) from what ReadFile read
    // there.
    WriteAction WriteReading(const QString& path, const Reading& reading);

private:
    struct Values;
    class FileTransaction;
    static void readTags(const QString& path, Values& v);
    // Today's local date, for DateAdded and DateModified.
    QDate today();
    std::shared_ptr<dao::Recordset> newRows(dao::Database& db);

    LookupRows lookups_;
    DuplicateOption option_ = DuplicateOption::Update;
    QDate todayDate_;
    qint64 todayFrom_ = 0, todayUntil_ = 0; // clock seconds in which todayDate_ holds
    QString lastFilePath_;
    bool lastUnreadable_ = false;
    QString lastFailure_;
    std::shared_ptr<dao::Recordset> newRows_;
    const dao::Database* newRowsDb_ = nullptr;
    std::vector<int> newRowsPlaces_;         // where newRows_ has the columns the writer sets
    FileTransaction* transaction_ = nullptr; // of the file being written
};

} // namespace scan
