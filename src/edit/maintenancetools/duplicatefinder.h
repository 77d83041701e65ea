// The Duplicate Files search without the window: groups of MediaFiles rows
// that agree in the chosen columns, each led by the first of them in table
// order, and the catalogue side of "Delete from Disk".
//
// Texts agree as the catalogue compares them (letter case ignored); a Null
// text agrees with nothing, though a row whose text is Null looks for rows
// whose text is empty, as its group query would. A row without a file size
// finds nothing under "Same File Size.".
#pragma once

#include "duplicatecontent.h"

#include <functional>
#include <memory>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>
#include <string>
#include <vector>

namespace dao {
class Database;
}

class DuplicateFinder {
public:
    struct Criteria {
        bool FileName = true, FileSize = true, Title = true, Artist = true, Album = true;
        bool any() const { return FileName || FileSize || Title || Artist || Album; }
    };
    struct Record {
        qint32 ID = 0;
        QVariant FileName, FilePath, FileSize, Title, Artist, Album, Year, Genre, CRC;
    };
    // The first record and then the others in table order.
    using Group = QList<Record>;

    // Whether each row of a group is listed ticked for deletion (its first row never is):
    // always when a criterion other than the size matched; under "Same File Size." alone only
    // once its file is proven to hold the same bytes as an earlier row's file, whatever its
    // title and artist (two encodings of one song often share a size). Each set of rows whose
    // files hold the same bytes keeps its first row unticked; a file like no other stays
    // unticked. DuplicateContent reads the bytes themselves, on a thread of their own; the CRC
    // column says nothing of the content: it holds the MPEG header's protection flag. Only
    // files whose length on disk another file shares are read.
    class Ticker {
    public:
        // `proven` ticks a row proven later (the proof's tag and member: see Tick); it is called
        // by Poll and Finish only. `opener` and `reader` open and read the files to compare (the
        // system's when empty).
        Ticker(const Criteria& criteria, std::function<void(const DuplicateContent::Proof& proof)> proven,
               DuplicateContent::Opener opener = {}, DuplicateContent::Reader reader = {});
        ~Ticker();
        // Appends one flag a row of the group, as far as known now; the rows that only their
        // bytes can prove are queued under `tag` and reach `proven` when proven.
        void Tick(const Group& group, qint64 tag, std::vector<bool>* ticks);
        // Hands the proofs made so far to `proven`.
        void Poll();
        // Waits for the proofs still to come, handing them over, with `yield` called at least
        // every `sliceMs`. False when the yield returned false: the reading is left to stop
        // by itself and the rows not yet proven stay unticked.
        bool Finish(const std::function<bool()>& yield, int sliceMs);

    private:
        bool sizeAlone_;
        std::function<void(const DuplicateContent::Proof&)> proven_;
        std::unique_ptr<DuplicateContent> content_;
    };

    // The design's group query for a record: "SELECT * FROM [MediaFiles]
    // WHERE [FileName] = 'a.mp3' AND ... [ID] <> 12"; empty when it cannot be
    // built (no file size under "Same File Size.").
    static QString GroupQuery(const Criteria& criteria, const Record& record);

    // Walks the catalogue in table order: reads the keys of its records, then
    // the records that may have duplicates, then groups them.
    // `progress(position, count)` is called for every record of each walk
    // (count is three times the records); it returns false to stop the search,
    // which then returns the groups found so far. Errors of the catalogue reach
    // the caller as dao::DaoError.
    static QList<Group> Search(dao::Database& db, const Criteria& criteria,
                               const std::function<bool(int position, int count)>& progress = {});
    // The same, each group handed to `found` as soon as it is made rather than all kept: a
    // million rows' groups need not be in memory at once. `found` returns false to stop.
    // `expect(rows)`, before the first group, says how many rows the groups hold at most, so
    // that a list makes its room once.
    static void Search(dao::Database& db, const Criteria& criteria,
                       const std::function<bool(int position, int count)>& progress,
                       const std::function<bool(Group&& group)>& found,
                       const std::function<void(int rows)>& expect = {});

    // Whether a row other than those in `leaving` names the file at `path`
    // (FilePath "/" FileName, or the same file by another path): its file must
    // stay when those rows go. Where the paths lead is asked through the bounded
    // ask (volumeanswers.h): when `path`, or another row's path that may name the
    // same file, does not answer, the file stays too (true), and `silent`, when
    // given, names the path that did not answer ("" otherwise).
    static bool FileStillNamed(dao::Database& db, const QString& path, const QSet<qint32>& leaving,
                               QString* silent = nullptr);
};
