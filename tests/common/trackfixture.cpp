/*
 * Writes test tracks straight into the catalogue's tables and reads the track list's grid back as
 * text. AddTracks first turns a track's names into lookup IDs through findOrAdd, then writes one
 * MediaFiles row holding both the texts and those IDs. The TrackListTest helpers share the
 * connection in db and the pane from list(): add() writes only to the database, and fill() is what
 * asks the pane to update its records.
 */
#include "trackfixture.h"

#include "dao/dao.h"
#include "fieldtable.h"
#include "grid/rozadgridcontrol.h"
#include "tracklistpane.h"

namespace trackfixture {

namespace {

// Doubles each single quote, so a name can stand inside an SQL literal: Don't becomes 'Don''t'.
// Without it such a name would end the literal early.
QString quoted(const QString& s) {
    return QLatin1Char('\'') + QString(s).replace(QLatin1Char('\''), QStringLiteral("''")) +
           QLatin1Char('\'');
}

// The extra column is written only when the row is new. Two tracks on the album "Unknown" by
// different artists therefore share one Album row, which keeps the ArtistID of the first.
qint32 findOrAdd(dao::Database& db, const QString& table, const QString& value,
                 const QString& extraColumn = QString(), qint32 extraValue = 0) {
    // 0 stands for "not found", so this relies on lookup rows having non-zero IDs.
    if (const qint32 id = LookupId(db, table, value)) return id;
    auto rs = db.OpenRecordset(QStringLiteral("SELECT * FROM [%1]").arg(table));
    rs->AddNew();
    // A lookup table's name column is called like the table itself, so `table` serves as both.
    rs->SetValue(table, value);
    if (!extraColumn.isEmpty()) rs->SetValue(extraColumn, extraValue);
    // Read before Update, while the new row is still the one being edited; the ID must therefore
    // be assigned by AddNew already.
    const qint32 id = rs->Value(QStringLiteral("ID")).toInt();
    rs->Update();
    return id;
}

} // namespace

// Only the value is quoted; the table name goes into the brackets as it is, so it must be a plain
// name.
qint32 LookupId(dao::Database& db, const QString& table, const QString& value) {
    auto rs =
        db.OpenRecordset(QStringLiteral("SELECT ID FROM [%1] WHERE [%1] = %2").arg(table, quoted(value)));
    return rs->Eof() ? 0 : rs->Fields(0).Value().toInt();
}

// Names are compared through the database on each call, so a value repeated within `tracks`, or
// left by an earlier call, reuses its row.
std::vector<qint32> AddTracks(dao::Database& db, const std::vector<Track>& tracks) {
    std::vector<qint32> ids;
    for (const Track& t : tracks) {
        const qint32 artist = findOrAdd(db, QStringLiteral("Artist"), t.artist);
        const qint32 album =
            findOrAdd(db, QStringLiteral("Album"), t.album, QStringLiteral("ArtistID"), artist);
        const qint32 year = findOrAdd(db, QStringLiteral("Year"), t.year);
        const qint32 genre = findOrAdd(db, QStringLiteral("Genre"), t.genre);
        const qint32 composer = findOrAdd(db, QStringLiteral("Composer"), t.composer);
        const qint32 format = findOrAdd(db, QStringLiteral("Format"), t.format);
        // The Title lookup table holds initials, not whole titles: "abba" is filed under "A", and
        // an empty title under "-".
        const QString first = t.title.isEmpty() ? QStringLiteral("-") : t.title.left(1).toUpper();
        const qint32 title = findOrAdd(db, QStringLiteral("Title"), first);
        const qint32 artistFirst =
            findOrAdd(db, QStringLiteral("ArtistFirstLetter"), t.artist.left(1).toUpper());
        auto rs = db.OpenRecordset(QStringLiteral("SELECT * FROM [MediaFiles]"));
        rs->AddNew();
        // The ID is needed before the row is saved, because the file name is made from it: ID 7
        // gives 7.mp3, and the friendly path /music\7.mp3. This keeps the files of different rows
        // distinct.
        const qint32 id = rs->Value(QStringLiteral("ID")).toInt();
        const QString file = QStringLiteral("%1.mp3").arg(id);
        rs->SetValue(QStringLiteral("Title"), t.title);
        rs->SetValue(QStringLiteral("Artist"), t.artist);
        rs->SetValue(QStringLiteral("Album"), t.album);
        rs->SetValue(QStringLiteral("Year"), t.year);
        rs->SetValue(QStringLiteral("Genre"), t.genre);
        rs->SetValue(QStringLiteral("TrackNo"), t.trackNo);
        rs->SetValue(QStringLiteral("Composer"), t.composer);
        rs->SetValue(QStringLiteral("Length"), t.length);
        rs->SetValue(QStringLiteral("Bitrate"), t.bitrate);
        rs->SetValue(QStringLiteral("Format"), t.format);
        rs->SetValue(QStringLiteral("Rating"), t.rating);
        rs->SetValue(QStringLiteral("FileName"), file);
        rs->SetValue(QStringLiteral("FilePath"), QStringLiteral("/music"));
        // Sizes lie above the 32-bit signed limit of 2147483647, hence the qint64; adding the ID
        // makes them differ, so ID 7 has 3000000007.
        rs->SetValue(QStringLiteral("FileSize"), qint64(3000000000LL) + id);
        rs->SetValue(QStringLiteral("Lyrics"), t.lyrics);
        rs->SetValue(QStringLiteral("CoverPicture"), t.cover);
        rs->SetValue(QStringLiteral("FriendlyFilePathID"), QStringLiteral("/music\\") + file);
        rs->SetValue(QStringLiteral("TitleID"), title);
        rs->SetValue(QStringLiteral("ArtistID"), artist);
        rs->SetValue(QStringLiteral("AlbumID"), album);
        rs->SetValue(QStringLiteral("YearID"), year);
        rs->SetValue(QStringLiteral("GenreID"), genre);
        rs->SetValue(QStringLiteral("ComposerID"), composer);
        rs->SetValue(QStringLiteral("FormatID"), format);
        rs->SetValue(QStringLiteral("ArtistFirstLetterID"), artistFirst);
        rs->Update();
        // One ID is appended per track, so ids[i] belongs to tracks[i].
        ids.push_back(id);
    }
    return ids;
}

} // namespace trackfixture

std::vector<qint32> TrackListTest::add(const std::vector<trackfixture::Track>& tracks) {
    return trackfixture::AddTracks(*db, tracks);
}

// VisibleFields and the Visible flags are brought into line before setGRID runs. Fields that are
// not named are hidden; a name FieldTable does not know sets no flag.
void TrackListTest::showColumns(const QStringList& names) {
    VisibleFields = names;
    for (FieldInfo& f : FieldTable)
        f.Visible = names.contains(f.Name);
    list().setGRID();
}

// Passes copies, so the caller's texts stay as they were whatever the call does with its
// arguments.
void TrackListTest::fill(const QString& where, const QString& display) {
    QString w = where, d = display;
    list().UpdateRecords_RozadGrid(w, d);
}

QStringList TrackListTest::columnKeys() const {
    QStringList keys;
    for (int c = 1; c <= grid()->Columns(); ++c)
        keys << grid()->ColumnKey(c);
    return keys;
}

// Rows and columns count from 1. An unknown key gives an empty list, the same result as a grid
// without rows.
QStringList TrackListTest::column(const QString& key) const {
    QStringList texts;
    const int col = grid()->ColumnIndex(key);
    if (col < 1) return texts;
    for (int r = 1; r <= grid()->Rows(); ++r)
        texts << grid()->CellText(r, col);
    return texts;
}

// Asks for index 0, 1, 2 and so on until menuAction returns null, so a gap in the indexes would
// end the list early.
QList<QAction*> TrackListTest::menuItems() const {
    QList<QAction*> items;
    for (int i = 0;; ++i) {
        QAction* a = menuAction(QStringLiteral("SubColumns_menu"), i);
        if (!a) break;
        items << a;
    }
    return items;
}

int TrackListTest::fieldIndex(const QString& name) const {
    for (size_t i = 0; i < FieldTable.size(); ++i)
        if (FieldTable[i].Name == name) return int(i);
    return -1;
}

// Null when the window has no such control; the helpers above use the result unchecked, so the
// window must be built before they are called.
RozadGridControl* TrackListTest::grid() const {
    return control<RozadGridControl>("RozadGrid1");
}
