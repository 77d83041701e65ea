#include "schema.h"

#include "dao/dao.h"

#include <QFile>
#include <QStringList>

namespace catalogue {

namespace {

// Text columns whose width nothing else fixes take the engine's largest text size.
constexpr int kText = 255;

ColumnSchema counter() {
    return {"ID", dao::dbLong, 0, dao::dbAutoIncrField};
}
ColumnSchema text(const char* name, int size = kText) {
    return {name, dao::dbText, size, 0};
}
ColumnSchema memo(const char* name) {
    return {name, dao::dbMemo, 0, 0};
}
ColumnSchema number(const char* name) {
    return {name, dao::dbLong, 0, 0};
}

ColumnSchema date(const char* name) {
    return {name, dao::dbDate, 0, 0};
}

// FileSize must hold files of 2 GiB and more: a 64-bit integer.
ColumnSchema bytes(const char* name) {
    return {name, dao::dbBigInt, 0, 0};
}

// An index named like its one column.
IndexSchema index(const char* column) {
    return {column, {column}};
}

std::vector<TableSchema> buildSchema() {
    return {
        {"Album", {counter(), text("Album", kWideTextSize), number("ArtistID")}, {index("Album")}},
        {"Artist",
         {counter(), text("Artist", kWideTextSize), text("ThisIs"), text("Country"), text("DateBorn", 50),
          text("DateDied", 50), text("WebPage"), text("E-mail"), text("ArtistPicture"), memo("Biography"),
          memo("Comments")},
         {index("Artist")}},
        {"ArtistFirstLetter", {counter(), text("ArtistFirstLetter")}, {index("ArtistFirstLetter")}},
        {"Composer", {counter(), text("Composer", kWideTextSize)}, {index("Composer")}},
        {"Country", {counter(), text("Country")}, {}},
        {"CustomCategory", {counter(), text("CustomCategory")}, {}},
        {"Format", {counter(), text("Format")}, {index("Format")}},
        {"Genre", {counter(), text("Genre", kWideTextSize)}, {index("Genre")}},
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
          text("FilePath", kPathTextSize),
          bytes("FileSize"),
          date("DateAdded"),
          date("DateModified"),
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
          {"FriendlyFilePathID", dao::dbText, kPathTextSize, dao::dbExactTextField},
          number("TitleID"),
          number("ArtistID"),
          number("AlbumID"),
          number("YearID"),
          number("GenreID"),
          number("ComposerID"),
          number("FormatID"),
          number("ArtistFirstLetterID"),
          text("IDAudioCD", kAudioCdIdSize)},
         // The record writer finds a file by its path. The category tree, the track lists, the
         // deletion of tracks and the removal of unused lookup rows find tracks by their link
         // columns: every link column that a tree mode or a clean-up reads by has its index, or
         // each node or deletion reads the whole table. Before a file goes to the trash, the
         // tracks of its name are read, to learn whether another still names it (by its name
         // without letter case, as the column compares). A scan pays for them once per group of
         // files it commits, not once per file.
         {index("FriendlyFilePathID"), index("ArtistID"), index("AlbumID"), index("ComposerID"),
          index("TitleID"), index("ArtistFirstLetterID"), index("YearID"), index("GenreID"),
          index("FormatID"), index("FileName")}},
        {"Options", {counter(), text("Version", 50), text("Description", 50)}, {}},
        {"Title", {counter(), text("Title")}, {index("Title")}},
        {"Year", {counter(), text("Year")}, {index("Year")}},
    };
}

} // namespace

const std::vector<TableSchema>& CatalogueSchema() {
    static const std::vector<TableSchema> schema = buildSchema();
    return schema;
}

const TableSchema* FindTableSchema(const QString& name) {
    for (const TableSchema& table : CatalogueSchema())
        if (name.compare(QLatin1String(table.name), Qt::CaseInsensitive) == 0) return &table;
    return nullptr;
}

const TableSchema& RenamePlanSchema() {
    // The columns an older build made it with by SQL ([ID] LONG, [Planned] MEMO): a plan it left
    // reads the same.
    static const TableSchema table{"PendingRenames", {number("ID"), memo("Planned")}, {}};
    return table;
}

namespace {

QString createIndexSql(const TableSchema& table, const IndexSchema& index) {
    QStringList columns;
    for (const char* column : index.columns)
        columns << QStringLiteral("[%1]").arg(QLatin1String(column));
    return QStringLiteral("CREATE INDEX [%1] ON [%2] (%3)")
        .arg(QLatin1String(index.name), QLatin1String(table.name), columns.join(QStringLiteral(", ")));
}

} // namespace

void CreateTable(dao::Database& db, const TableSchema& table) {
    auto def = db.CreateTableDef(QString::fromLatin1(table.name));
    for (const ColumnSchema& column : table.columns) {
        dao::Field field = def->CreateField(QString::fromLatin1(column.name), column.type, column.size);
        field.SetAttributes(column.attributes);
        def->Fields().Append(field);
    }
    db.TableDefs().Append(def);
    for (const IndexSchema& index : table.indexes)
        db.Execute(createIndexSql(table, index), dao::dbFailOnError);
}

int CreateMissingIndexes(dao::Database& db) {
    int created = 0;
    for (const TableSchema& table : CatalogueSchema())
        for (const IndexSchema& index : table.indexes) {
            try {
                db.Execute(createIndexSql(table, index), dao::dbFailOnError);
                ++created;
            } catch (const dao::DaoError& error) {
                // 3375: it is there already; 3265/3011: no such column or table in this file. A
                // full or failing disk is the caller's to know.
                if (error.number() == 3035 || error.number() == 3043) throw;
            }
        }
    return created;
}

void CreateCatalogue(const QString& path) {
    auto db = dao::DBEngine::CreateDatabase(path);
    try {
        for (const TableSchema& table : CatalogueSchema())
            CreateTable(*db, table);
        db->Close();
    } catch (...) {
        dao::CloseAllConnections(path);
        QFile::remove(path);
        dao::RemoveLogFiles(path);
        throw;
    }
}

void CopyTemplate(const QString& source, const QString& target) {
    // Whatever a connection still holds in the template's log goes into the copy too.
    dao::Checkpoint(source);
    dao::DBEngine::CompactDatabase(source, target);
}

} // namespace catalogue
