// Relinking a catalogued track to the folder its file was moved to, and the
// path arithmetic of Replace Path. No windows: the Update Tracks window and
// its tests call these.
#pragma once

#include <optional>
#include <QString>

namespace dao {
class Database;
} // namespace dao

namespace relink {

// `folder` without one trailing "/" ("/" itself becomes "", the root spelt as a folder).
QString WithoutTrailingSlash(QString folder);

// Replace Path: the folder with the first occurrence of `oldPart` (found without regard to
// letter case, in the folder spelt with a closing "/") replaced by `newPart`, one "/" where they
// meet, then without the trailing "/". No value when `oldPart` is empty or does not occur.
std::optional<QString> ReplacedFolder(const QString& folder, const QString& oldPart, const QString& newPart);

// Writes `folder` into the track's FilePath and the matching FriendlyFilePathID (so a
// rescan or a play-list import finds the track at its new place); FileName stays. The key is
// spelt as the record writer spells it, from `file`: the track's file in `folder` with its links
// read, as the bounded ask found it there (AskFile's target), for nothing is asked of the file
// system here; an empty `file` spells it from the folder and the FileName as they are. False
// when there is no such track. A catalogue error (dao::DaoError) reaches the caller.
bool RelinkTrack(dao::Database& db, qint64 id, const QString& folder, const QString& file);

} // namespace relink
