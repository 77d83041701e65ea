// The lookup rows of a track: each of the eight procedures turns one text
// into the ID of its row in a lookup table (Title, ArtistFirstLetter, Album,
// Artist, Genre, Format, Year, Composer), inserting the row when the
// catalogue has none yet. Matching is the catalogue's text equality, which
// ignores letter case: "abba" finds the row "ABBA", and a row keeps the
// spelling of the call that made it. An edit (SetRespell) is the exception:
// the user's spelling is the one the catalogue keeps, so a found Album,
// Artist, Composer, Genre or Year row takes it, with the tracks linked to it.
//
// Errors are not handled here: a dao::DaoError (the catalogue cannot be read,
// a key longer than its column, ...) reaches the caller, and a failed insert
// leaves no row.
//
// During a scan the same few artists, albums and years come back file after
// file; with the memo switched on (SetMemo) a key that was already looked up
// in the same run is answered from memory. The memo knows only what this
// object found or inserted itself, so it is kept only while nothing else
// writes the lookup tables (one scan run), and the rows of a transaction that
// was rolled back are forgotten with it (ForgetPending).
#pragma once

#include <functional>
#include <memory>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <vector>

namespace dao {
class Database;
class Recordset;
} // namespace dao

namespace scan {

class LookupRows {
public:
    explicit LookupRows(std::shared_ptr<dao::Database> database = nullptr);

    // The catalogue the procedures work on (the one open at the time of the call).
    void SetDatabase(std::shared_ptr<dao::Database> database);
    std::shared_ptr<dao::Database> Database() const { return database_; }

    // The upper-cased first character (U) of the title; blank gives "Unknown".
    qint32 Update_Title(const QString& sTitle);
    // The upper-cased first character of the artist; blank gives "-".
    qint32 Update_ArtistFirstLetter(const QString& sArtist);
    // By name alone: a new row records ArtistIDLong, a found row keeps its own.
    qint32 Update_Album(const QString& sAlbum, qint32 ArtistIDLong);
    qint32 Update_Artist(const QString& sArtist);
    // Blank gives 0 without a look-up.
    qint32 Update_Genre(const QString& sGenre);
    // Upper-cased; blank gives 0.
    qint32 Update_Format(const QString& sFormat);
    // Only a numeric text of exactly four characters is looked up; else 0.
    qint32 Update_Year(const QString& sYear);
    qint32 Update_Composer(const QString& sComposer);

    // Called before a row is added to a lookup table (the caller's chance to begin a
    // transaction that holds it together with what follows).
    void SetBeforeAdding(std::function<void()> hook) { beforeAdding_ = std::move(hook); }

    // With respelling on, a found Album, Artist, Composer, Genre or Year row spelled otherwise
    // than the text takes the text's spelling, and so do the texts of its tracks
    // (catalogue::RespellLookupRow). For edits; a scan keeps the first spelling.
    void SetRespell(bool on) { respell_ = on; }

    // Switching the memo on or off empties it.
    void SetMemo(bool on);
    bool Memo() const { return memo_; }
    // The rows inserted since the last call belong to a transaction that was
    // committed (KeepPending) or rolled back (ForgetPending).
    void KeepPending();
    void ForgetPending();
    // Deletes the rows inserted since the last of those calls, last first, where no track
    // links them, and forgets them as ForgetPending does: the undo of a file whose own row
    // was refused inside a transaction that goes on. Errors reach the caller (the rows not
    // yet deleted are forgotten all the same).
    void RemovePending();

    // The IDs a track's link columns hold now (a Null link is error 94).
    static QHash<QString, qint32> LinkIds(dao::Recordset& track);
    // Deletes each lookup row that `before` (link column -> ID, as LinkIds gave them before a
    // change) named and that no track links any more; Format rows stay. A row the memo knows
    // is forgotten.
    void RemoveUnusedRows(const QHash<QString, qint32>& before);

    // True for a text that converts to a number: digits with an optional sign,
    // an optional decimal point and an optional exponent ("2001", "-199", "1e10").
    static bool IsNumeric(const QString& text);

private:
    enum Table {
        TitleTable,
        FirstLetterTable,
        AlbumTable,
        ArtistTable,
        GenreTable,
        FormatTable,
        YearTable,
        ComposerTable,
        TableCount
    };
    qint32 findOrInsert(Table table, const QString& key, qint32 artistId = 0);
    dao::Recordset& adder(Table table);

    std::shared_ptr<dao::Database> database_;
    // New rows of each table go through one empty result kept open: opening one costs more
    // than the row.
    std::shared_ptr<dao::Recordset> adders_[TableCount];
    std::function<void()> beforeAdding_;
    bool memo_ = false;
    bool respell_ = false;
    QHash<QString, qint32> known_[TableCount];
    std::vector<std::pair<Table, QString>> pending_;
    std::vector<std::pair<Table, qint32>> added_; // since the last Keep/Forget/RemovePending
};

} // namespace scan
