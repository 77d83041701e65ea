/*
 * Turns the texts of a track into IDs of lookup rows and later clears away rows that lose their
 * last track. The Update_ methods only choose the key; findOrInsert tries the memo, then the
 * catalogue, then an insert. What it learns is noted in known_, pending_ and added_, so after a
 * transaction ends the caller settles these with KeepPending or ForgetPending, or undoes the
 * inserts with RemovePending while the transaction goes on.
 */
#include "lookuprows.h"

#include "categoryqueries.h"
#include "dao/dao.h"
#include "lookupcleanup.h"
#include "texthelpers.h"

namespace scan {

namespace {

struct TableInfo {
    const char* column; // the table and its text column
};

// Indexed by the enum Table, so both must keep the same order; RemoveUnusedRows also turns a
// position here back into a Table.
const TableInfo kTables[] = {
    {"Title"}, {"ArtistFirstLetter"}, {"Album"}, {"Artist"}, {"Genre"}, {"Format"}, {"Year"}, {"Composer"},
};

// Blank means nothing but spaces; other white space counts as text.
bool isBlank(const QString& text) {
    for (QChar c : text)
        if (c != QLatin1Char(' ')) return false;
    // An empty text ends here too and counts as blank.
    return true;
}

// The first UTF-16 unit, upper-cased on its own (so "ß" stays one character).
QString firstUpper(const QString& text) {
    // The text must not be empty, as at(0) needs a character; callers replace a blank text first,
    // so a blank title ends up as "U".
    return QString(text.at(0).toUpper());
}

} // namespace

LookupRows::LookupRows(std::shared_ptr<dao::Database> database) : database_(std::move(database)) {}

void LookupRows::SetDatabase(std::shared_ptr<dao::Database> database) {
    if (database != database_) {
        SetMemo(memo_); // another catalogue: forget what was learnt
        for (auto& rs : adders_)
            rs.reset();
    }
    database_ = std::move(database);
}

dao::Recordset& LookupRows::adder(Table table) {
    std::shared_ptr<dao::Recordset>& rs = adders_[table];
    // The kept result belongs to one database, hence the reset in SetDatabase. database_ is
    // dereferenced unchecked here: findOrInsert tests it first.
    if (!rs || !rs->IsOpen())
        rs = catalogue::OpenLookupRowsForAdding(*database_, QLatin1String(kTables[table].column));
    return *rs;
}

// This empties added_ as well, so a call in mid-transaction would leave RemovePending nothing to
// undo.
void LookupRows::SetMemo(bool on) {
    memo_ = on;
    for (auto& table : known_)
        table.clear();
    pending_.clear();
    added_.clear();
}

// The memo entries stay in known_, since their rows are now permanent.
void LookupRows::KeepPending() {
    pending_.clear();
    added_.clear();
}

void LookupRows::ForgetPending() {
    // Keys that were merely found are dropped along with inserted ones; that costs one more
    // look-up each.
    for (const auto& [table, key] : pending_)
        known_[table].remove(key);
    pending_.clear();
    added_.clear();
}

void LookupRows::RemovePending() {
    std::vector<std::pair<Table, qint32>> added;
    // Taken out first because ForgetPending clears added_.
    added.swap(added_);
    ForgetPending();
    if (added.empty()) return;
    if (!database_) throw dao::DaoError::objectClosed();
    // An album row names its artist: the rows go in the reverse of their order.
    for (auto it = added.rbegin(); it != added.rend(); ++it) {
        for (const catalogue::LookupLink& link : catalogue::LookupLinks()) {
            if (link.table == QLatin1String(kTables[it->first].column)) {
                catalogue::RemoveLookupRowIfUnused(*database_, link, it->second);
                break;
            }
        }
    }
}

bool LookupRows::IsNumeric(const QString& text) {
    return IsNumericText(text);
}

qint32 LookupRows::findOrInsert(Table table, const QString& key, qint32 artistId) {
    if (memo_) {
        // The memo compares case exactly, unlike the catalogue: after "ABBA", "abba" misses here,
        // finds the same row below and becomes a second key for its ID. A hit also skips
        // respelling.
        const auto it = known_[table].constFind(key);
        if (it != known_[table].constEnd()) return *it;
    }
    if (!database_) throw dao::DaoError::objectClosed();
    const QLatin1String column(kTables[table].column);
    qint32 id = catalogue::FirstLookupRowIdNamed(*database_, column, key);
    if (id < 0) {
        // Runs ahead of AddNew so that a transaction begun by the hook covers the insert.
        if (beforeAdding_) beforeAdding_();
        dao::Recordset& rs = adder(table);
        rs.AddNew();
        try {
            rs.SetValue(column, key);
            if (table == AlbumTable) rs.SetValue(QStringLiteral("ArtistID"), artistId);
            rs.Update();
        } catch (...) {
            // The result is reused for the next row, so the half-filled one must not stay in it.
            rs.CancelUpdate();
            throw;
        }
        id = static_cast<qint32>(rs.LastModified());
        // Recorded even with the memo off, because RemovePending relies on it.
        added_.emplace_back(table, id);
    } else if (respell_ && (table == AlbumTable || table == ArtistTable || table == GenreTable ||
                            table == YearTable || table == ComposerTable)) {
        catalogue::RespellLookupRow(*database_, column, id, key);
    }
    if (memo_) {
        // Whatever was learnt inside a transaction is forgotten if it rolls back.
        known_[table].insert(key, id);
        pending_.emplace_back(table, key);
    }
    return id;
}

qint32 LookupRows::Update_Title(const QString& sTitle) {
    return findOrInsert(TitleTable, firstUpper(isBlank(sTitle) ? QStringLiteral("Unknown") : sTitle));
}

qint32 LookupRows::Update_ArtistFirstLetter(const QString& sArtist) {
    return findOrInsert(FirstLetterTable, firstUpper(isBlank(sArtist) ? QStringLiteral("-") : sArtist));
}

qint32 LookupRows::Update_Album(const QString& sAlbum, qint32 ArtistIDLong) {
    return findOrInsert(AlbumTable, isBlank(sAlbum) ? QStringLiteral("Unknown") : sAlbum, ArtistIDLong);
}

qint32 LookupRows::Update_Artist(const QString& sArtist) {
    return findOrInsert(ArtistTable, isBlank(sArtist) ? QStringLiteral("Unknown") : sArtist);
}

qint32 LookupRows::Update_Genre(const QString& sGenre) {
    if (isBlank(sGenre)) return 0;
    return findOrInsert(GenreTable, sGenre);
}

qint32 LookupRows::Update_Format(const QString& sFormat) {
    if (isBlank(sFormat)) return 0;
    // Upper-casing before the look-up lets "mp3" and "MP3" share one memo key.
    return findOrInsert(FormatTable, sFormat.toUpper());
}

qint32 LookupRows::Update_Year(const QString& sYear) {
    // "1999-05-01" has ten characters and so gives 0.
    if (isBlank(sYear) || sYear.size() != 4 || !IsNumeric(sYear)) return 0;
    return findOrInsert(YearTable, sYear);
}

qint32 LookupRows::Update_Composer(const QString& sComposer) {
    return findOrInsert(ComposerTable, isBlank(sComposer) ? QStringLiteral("Unknown") : sComposer);
}

QHash<QString, qint32> LookupRows::LinkIds(dao::Recordset& track) {
    QHash<QString, qint32> ids;
    for (const catalogue::LookupLink& link : catalogue::LookupLinks()) {
        const QVariant v = track.Value(link.column);
        // One Null discards the whole map, so a caller never gets a partial one.
        if (v.isNull()) throw dao::DaoError(94, QStringLiteral("Invalid use of Null"));
        ids.insert(link.column, v.toInt());
    }
    return ids;
}

// Call it once the changed track is saved; until then the track still links its old rows.
void LookupRows::RemoveUnusedRows(const QHash<QString, qint32>& before) {
    if (!database_) throw dao::DaoError::objectClosed();
    for (const catalogue::LookupLink& link : catalogue::LookupLinks()) {
        const auto it = before.constFind(link.column);
        if (it == before.constEnd() || link.table == QLatin1String("Format")) continue;
        catalogue::RemoveLookupRowIfUnused(*database_, link, *it);
        // A later look-up of the same text must find or add the row again, not answer an ID
        // that may be gone (forgetting one that stays costs one look-up).
        for (const TableInfo& info : kTables) {
            if (link.table != QLatin1String(info.column)) continue;
            QHash<QString, qint32>& known = known_[&info - kTables];
            // Searched by ID rather than by key, since several spellings may lead to the same row.
            for (auto k = known.begin(); k != known.end();)
                k = (*k == *it) ? known.erase(k) : std::next(k);
        }
    }
}

} // namespace scan
