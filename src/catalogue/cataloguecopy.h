// A catalogue file's copy, the one way every route makes one (Save As, Compact, a new catalogue
// from the template, the upgrade's copy of the catalogue it keeps, the build's template): the copy
// is written under a marked temporary name beside the file it becomes, keyed and recorded as the route needs,
// synced, and takes that file's name in one step once whole. A copy that is not put in place goes, with its
// engine files; what a killed copy leaves is removed by RemoveLeftovers.
//
//   catalogue::CatalogueCopy copy(target);
//   copy.CopyBytes(source);                       // or ExportTemplate / Compact
//   if (const int error = copy.PutInPlace()) report(std::strerror(error));
#pragma once

#include <functional>
#include <memory>
#include <QString>

namespace dao {
class Database;
}

namespace catalogue {

// What goes with putting the copy in place.
struct CopyDuties {
    // The password the connections use is recorded for the target's path before the copy takes
    // its name (see RecordPasswordForPath), so the file opens whatever the setting becomes.
    bool recordPassword = true;
    // The permissions the copy takes before it takes its name: those of this file; empty: the ones
    // it was made with (readable by its owner only, or what the caller gave it).
    QString permissionsOf;
};

// The file a catalogue's name stands for: the name itself, or the file its links lead to (through
// every link; where the last link leads to a name that is missing, that name). A copy that is to
// take the catalogue's place takes that file's, so that the links stay and lead to the copy, and
// the question whether another program has the catalogue open is asked about that file.
QString CatalogueFileBehind(const QString& path);

class CatalogueCopy {
public:
    // The copy is a marked temporary of the target's (a name no file of the user's holds), locked
    // while this object lives (so no clean-up takes it for a leftover) and readable by its owner
    // alone from its creation.
    explicit CatalogueCopy(QString target, CopyDuties duties = CopyDuties());
    // A copy not put in place goes, with its engine files.
    ~CatalogueCopy();
    CatalogueCopy(const CatalogueCopy&) = delete;
    CatalogueCopy& operator=(const CatalogueCopy&) = delete;

    // The bytes of `source` (a catalogue the caller holds alone, its log folded in), with its
    // modification time. `copied`, when given, is called after each block with the bytes so far.
    // dao::DaoError 75 with the system's reason on failure.
    void CopyBytes(const QString& source, const std::function<void(qint64)>& copied = {});
    // The same of the catalogue `held` alone (an exclusive open), read through its own connection
    // (dao::Database::ReadFileBytes): a handle of the file opened beside it would drop the engine's
    // exclusive lock when closed, and another program could then reach the file mid-copy.
    void CopyBytes(dao::Database& held, const std::function<void(qint64)>& copied = {});
    // A copy of the template `source` carrying the password the connections use from its first
    // page on, the template held alone meanwhile. dao::DaoError on failure.
    void ExportTemplate(const QString& source);
    // The compacted copy of the catalogue `held` alone (the target itself for Compact), written into
    // the scratch (dao::DBEngine::CompactInto). `step` as there. dao::DaoError on failure.
    void Compact(dao::Database& held, const std::function<void()>& step = {});

    // The engine's connection to the copy (after ExportTemplate), to fill it row by row: the
    // copy's own lock is shared from then on, as the connection's is, so the copy stays held
    // against every clean-up while it is filled. The caller closes the connection (with its log
    // folded in) before PutInPlace. dao::DaoError on failure.
    std::shared_ptr<dao::Database> Open();

    // Records the password and sets the permissions (see CopyDuties), syncs the copy, renames it over
    // the target, syncs the folder and removes the engine files left under the target's name;
    // `released`, when given, runs between the rename and that removal (the caller lets go of a
    // hold on the file replaced, whose closing writes under those names). 0, or the system's
    // error number with the copy removed. Another process that has the target open (whatever its
    // locks: it would go on writing to the file replaced) fails it with dao::DaoError 3045 naming
    // the target, nothing renamed.
    int PutInPlace(const std::function<void()>& released = {});

    const QString& Scratch() const { return scratch_; }

    // Removes from a folder of catalogues what killed copies left there (dao::RemoveLeftoverCopies):
    // only files the program marks or records as its own copies and that no copy still running
    // holds; never a file of the user's. The number removed.
    static int RemoveLeftovers(const QString& folder);

private:
    void removeScratch();
    void startBytes();
    void endBytes(const struct timespec& modified);

    QString target_;
    QString scratch_;
    CopyDuties duties_;
    int lock_ = -1; // the marked temporary, open and locked
    bool placed_ = false;
};

} // namespace catalogue
