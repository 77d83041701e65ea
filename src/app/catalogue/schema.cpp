/*
 * Describes the catalogue's tables as data and builds a new database file from that description.
 * The small helpers each produce one kind of column, buildSchema assembles them into tables, and
 * CatalogueSchema keeps the single result that lookups and creation share. CreateCatalogue walks
 * that list through CreateTable and leaves no file behind when a table fails.
 */
#include "schema.h"

#include "dao/dao.h"

#include <QFile>

namespace catalogue {

namespace {

// Text columns whose width nothing else fixes take the engine's largest text size.
constexpr int kText = 255;

ColumnSchema counter() {
    // The engine numbers the rows itself through the auto-increment attribute; the link columns of
    // MediaFiles hold these numbers.
    return {"ID", dao::dbLong, 0, dao::dbAutoIncrField};
}
ColumnSchema text(const char* name, int size = kText) {
    // text("Year") gives a width of 255, text("DateBorn", 50) one of 50; the last 0 means no
    // attributes, so a column that needs one is written out in full.
    return {name, dao::dbText, size, 0};
}
ColumnSchema memo(const char* name) {
    return {name, dao::dbMemo, 0, 0};
}
ColumnSchema number(const char* name) {
    return {name, dao::dbLong, 0, 0};
}

// FileSize must hold files of 2 GiB and more. The engine has no 64-bit integer type code, so
// the column is a Double: it holds every integer up to 2^53 exactly and reports a numeric type.
ColumnSchema bytes(const char* name) {
    return {name, dao::dbDouble, 0, 0};
}

// MediaFiles keeps a track's names as text and, beside them, numbers such as ArtistID that point
// at the ID of a lookup row. DeleteTrack depends on these column and table names, so a rename here
// has to be made there too.
std::vector<TableSchema> buildSchema() {
    return {
        {"Album", {counter(), text("Album", kWideTextSize), number("ArtistID")}},
        {"Artist",
         {counter(), text("Artist", kWideTextSize), text("ThisIs"), text("Country"), text("DateBorn", 50),
          text("DateDied", 50), text("WebPage"), text("E-mail"), text("ArtistPicture"), memo("Biography"),
          memo("Comments")}},
        {"ArtistFirstLetter", {counter(), text("ArtistFirstLetter")}},
        {"Composer", {counter(), text("Composer", kWideTextSize)}},
        {"Country", {counter(), text("Country")}},
        {"CustomCategory", {counter(), text("CustomCategory")}},
        {"Format", {counter(), text("Format")}},
        {"Genre", {counter(), text("Genre", kWideTextSize)}},
        {"MediaFiles",
         {counter(),
          text("Title"),
          text("Artist", kWideTextSize),
          text("Album", kWideTextSize),
          text("Year"),
          text("Genre", kWideTextSize),
          text("TrackNo"),
          text("Composer", kWideTextSize),
          text("OriginalArtist", kWideTextSize),
          text("Length"),
          text("Bitrate"),
          text("Frequency"),
          text("Format"),
          number("Rating"),
          text("FileName"),
          text("FilePath"),
          bytes("FileSize"),
          text("DateAdded"),
          text("DateModified"),
          text("TagComment"),
          text("UserComments"),
          text("Copyright"),
          text("LinkTo"),
          text("Encoder"),
          memo("Lyrics"),
          text("CoverPicture"),
          text("Copyrighted"),
          text("Original"),
          text("CRC"),
          text("Emphasis"),
          text("HasMP3TagV1"),
          text("HasMP3TagV2"),
          text("HasWMATAG"),
          text("HasOGGTAG"),
          text("AudioCDSerial"),
          // The key of a file: A.mp3 and a.mp3 are two files here.
          {"FriendlyFilePathID", dao::dbText, kText, dao::dbExactTextField},
          number("TitleID"),
          number("ArtistID"),
          number("AlbumID"),
          number("YearID"),
          number("GenreID"),
          number("ComposerID"),
          number("FormatID"),
          number("ArtistFirstLetterID"),
          text("IDAudioCD", kAudioCdIdSize)}},
        {"Options", {counter(), text("Version", 50), text("Description", 50)}},
        {"Title", {counter(), text("Title")}},
        {"Year", {counter(), text("Year")}},
    };
}

} // namespace

const std::vector<TableSchema>& CatalogueSchema() {
    // Built at the first call and never changed afterwards, so references and pointers into it
    // stay valid while the program runs.
    static const std::vector<TableSchema> schema = buildSchema();
    return schema;
}

const TableSchema* FindTableSchema(const QString& name) {
    // Letter case is ignored, so "mediafiles" finds MediaFiles; an unknown name gives null, which
    // the caller must check.
    for (const TableSchema& table : CatalogueSchema())
        if (name.compare(QLatin1String(table.name), Qt::CaseInsensitive) == 0) return &table;
    return nullptr;
}

void CreateTable(dao::Database& db, const TableSchema& table) {
    auto def = db.CreateTableDef(QString::fromLatin1(table.name));
    for (const ColumnSchema& column : table.columns) {
        // The field gets its attributes before it is appended, and the table joins the database
        // only once all its columns are in place, in the order the schema lists them.
        dao::Field field = def->CreateField(QString::fromLatin1(column.name), column.type, column.size);
        field.SetAttributes(column.attributes);
        def->Fields().Append(field);
    }
    db.TableDefs().Append(def);
}

void CreateCatalogue(const QString& path) {
    // Stands outside the try: when the creation itself fails, whatever already lies at the path is
    // not removed.
    auto db = dao::DBEngine::CreateDatabase(path);
    try {
        for (const TableSchema& table : CatalogueSchema())
            CreateTable(*db, table);
        db->Close();
    } catch (...) {
        // The connections to the half-built file are closed before it is deleted, and the original
        // error then goes on to the caller.
        dao::CloseAllConnections(path);
        QFile::remove(path);
        throw;
    }
}

} // namespace catalogue
