/*
 * Builds small database files for tests and reads them back in forms that can be compared. The
 * builders share one path: they walk the declared schema, let filters drop or alter columns and
 * tables, and create what remains. The sample rows go into a file that already exists, in a second
 * step. The readers take a path and open a connection of their own, partly through the dao layer
 * and partly through the SQLite C API, where the layer would hide index names and query plans.
 */
#include "catalogue_fixture.h"

#include "dao/dao.h"
#include "sqlfunctions.h"

#include <algorithm>
#include <QFile>
#include <QRegularExpression>
#include <sqlcipher/sqlite3.h>

namespace fixture {

// An unset filter keeps everything. The column filter gets a non-const reference, so it can both
// reject a column and rewrite its type or size before the table is created.
void MakeCatalogue(const QString& path, const ColumnFilter& keepColumn, const TableFilter& keepTable,
                   bool withIndexes) {
    // Truncating first discards whatever an earlier run left at this path, so CreateTable starts
    // from an empty file.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write fixture");
    file.close();
    auto db = dao::DBEngine::OpenDatabase(path, true);
    for (const catalogue::TableSchema& table : catalogue::CatalogueSchema()) {
        const QString name = QLatin1String(table.name);
        if (keepTable && !keepTable(name)) continue;
        catalogue::TableSchema changed{table.name, {}, {}};
        // The loop variable is a copy on purpose: a filter's edits land in `changed` and leave the
        // shared schema as declared for the next caller.
        for (catalogue::ColumnSchema column : table.columns)
            if (!keepColumn || keepColumn(name, column)) changed.columns.push_back(column);
        for (const catalogue::IndexSchema& index : table.indexes) {
            // An index survives only if all of its columns did. With an index on two columns of
            // which the filter dropped one, `kept` turns false and the whole index is left out,
            // since it could not be created.
            bool kept = withIndexes;
            for (const char* column : index.columns)
                kept = kept && std::any_of(changed.columns.begin(), changed.columns.end(),
                                           [&](const catalogue::ColumnSchema& c) {
                                               // Compares the text of the names, not the pointers,
                                               // and is case-sensitive.
                                               return qstrcmp(c.name, column) == 0;
                                           });
            if (kept) changed.indexes.push_back(index);
        }
        catalogue::CreateTable(*db, changed);
    }
    db->Close();
}

// Passing a single name gives a mixed layout, for instance DateAdded as text and DateModified as
// declared. The other tables and the indexes follow the schema.
void MakeTextDatesCatalogue(const QString& path, const QStringList& dateColumns) {
    MakeCatalogue(path, [&](const QString& table, catalogue::ColumnSchema& column) {
        if (table == QLatin1String("MediaFiles") && dateColumns.contains(QLatin1String(column.name))) {
            column.type = dao::dbText;
            column.size = 255;
        }
        return true;
    });
}

namespace {

// The older layouts' MediaFiles: the five name columns Text(50), no IDAudioCD; with `textDates`,
// DateAdded and DateModified as text.
void makeOlderCatalogue(const QString& path, bool textDates) {
    MakeCatalogue(
        path,
        [textDates](const QString& table, catalogue::ColumnSchema& column) {
            // The column names checked below also occur in other tables, such as Artist, which
            // must keep their declared sizes.
            if (table != QLatin1String("MediaFiles")) return true;
            const QString name = QLatin1String(column.name);
            if (name == QLatin1String("IDAudioCD")) return false;
            if (QStringList{"Artist", "Album", "Genre", "Composer", "OriginalArtist"}.contains(name))
                column.size = 50;
            if (textDates && (name == QLatin1String("DateAdded") || name == QLatin1String("DateModified"))) {
                column.type = dao::dbText;
                column.size = 255;
            }
            return true;
        },
        [](const QString& table) { return table != QLatin1String("Options"); }, false);
}

} // namespace

void MakeNarrowCatalogue(const QString& path) {
    makeOlderCatalogue(path, false);
}

void MakeOldestCatalogue(const QString& path) {
    makeOlderCatalogue(path, true);
}

// Expects a freshly made catalogue: the fixed IDs used below (artists 1 and 3, album 1, the
// deleted rows) match only if numbering starts at 1 and follows the order of insertion.
void FillSampleRows(const QString& path) {
    auto db = dao::DBEngine::OpenDatabase(path);
    auto add = [&](const QString& table, const std::vector<std::pair<QString, QVariant>>& values) {
        auto rs = db->OpenRecordset(table);
        rs->AddNew();
        for (const auto& [name, value] : values)
            rs->SetValue(name, value);
        rs->Update();
        rs->Close();
    };
    const QString greek = QString::fromUtf8("Μάνος Χατζιδάκις");
    add(QStringLiteral("Artist"), {{"Artist", QStringLiteral("ABBA")}, {"ThisIs", QStringLiteral("Band")}});
    // Takes ID 2 and is deleted at the end, so the Greek artist after it has ID 3.
    add(QStringLiteral("Artist"), {{"Artist", QStringLiteral("Deleted")}});
    add(QStringLiteral("Artist"), {{"Artist", greek}, {"Biography", QString(3000, QLatin1Char('b'))}});
    add(QStringLiteral("Album"), {{"Album", QStringLiteral("Arrival")}, {"ArtistID", 1}});
    add(QStringLiteral("Genre"), {{"Genre", QStringLiteral("Pop")}});
    add(QStringLiteral("Country"), {{"Country", QStringLiteral("Sweden")}});
    // Odd tracks belong to ABBA (ArtistID 1), even ones to the Greek artist (ArtistID 3). Tracks 2
    // and 4 are deleted below, which leaves 1, 3 and 5, all by ABBA, with ratings 1, 3 and 5 and
    // lyrics on track 3 alone.
    for (int i = 1; i <= 5; ++i)
        add(QStringLiteral("MediaFiles"),
            {{"Title", QStringLiteral("Track %1").arg(i)},
             {"Artist", i % 2 ? QStringLiteral("ABBA") : greek},
             {"Album", QStringLiteral("Arrival")},
             {"FileName", QStringLiteral("%1 - O'Neil.mp3").arg(i)},
             {"FilePath", QStringLiteral("/music/Arrival")},
             {"FriendlyFilePathID", QStringLiteral("/music/Arrival/%1 - O~Neil.mp3").arg(i)},
             {"FileSize", 4000000 + i},
             {"Rating", i % 6},
             {"Lyrics", i == 3 ? QVariant(QString(5000, QLatin1Char('l'))) : QVariant()},
             {"ArtistID", i % 2 ? 1 : 3},
             {"AlbumID", 1}});
    db->Execute(QStringLiteral("DELETE * FROM [Artist] WHERE [ID] = 2"), dao::dbFailOnError);
    db->Execute(QStringLiteral("DELETE * FROM [MediaFiles] WHERE [ID] = 2 OR [ID] = 4"), dao::dbFailOnError);
    db->Close();
}

// Each table must have an ID column, because the rows are sorted by it; that fixed order lets two
// snapshots be compared directly.
Snapshot ReadAll(const QString& path, const QString& connect) {
    Snapshot snapshot;
    auto db = dao::DBEngine::OpenDatabase(path, false, true, connect);
    const int count = db->TableDefs().Count();
    for (int i = 0; i < count; ++i) {
        const QString name = db->TableDefs()[i]->Name();
        auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM [%1] ORDER BY [ID]").arg(name));
        // Indexing the map creates the entry even when the table has no rows, so an empty table
        // still differs from a missing one.
        std::vector<Row>& rows = snapshot[name];
        while (!rs->Eof()) {
            Row row;
            for (int j = 0; j < rs->Fields().Count(); ++j)
                row[rs->Fields(j).Name()] = rs->Fields(j).Value();
            rows.push_back(row);
            rs->MoveNext();
        }
        rs->Close();
    }
    db->Close();
    return snapshot;
}

namespace {
// Layout and SchemaLayout both format through here, so their results can be compared as plain
// strings. A counter column "ID" of type 4 and size 0 becomes "ID 4 0 counter".
QString describe(const QString& name, int type, int size, long attributes) {
    return QStringLiteral("%1 %2 %3%4%5")
        .arg(name)
        .arg(type)
        .arg(size)
        .arg(attributes & dao::dbAutoIncrField ? QStringLiteral(" counter") : QString())
        .arg(attributes & dao::dbExactTextField ? QStringLiteral(" exact") : QString());
}
} // namespace

std::vector<std::pair<QString, QStringList>> Layout(const QString& path) {
    std::vector<std::pair<QString, QStringList>> layout;
    auto db = dao::DBEngine::OpenDatabase(path, false, true);
    const int count = db->TableDefs().Count();
    for (int i = 0; i < count; ++i) {
        auto table = db->TableDefs()[i];
        QStringList columns;
        for (const dao::Field& field : table->Fields()) {
            // Only text columns have a size worth comparing.
            const int size = field.Type() == dao::dbText ? field.Size() : 0;
            columns << describe(field.Name(), field.Type(), size, field.Attributes());
        }
        layout.emplace_back(table->Name(), columns);
    }
    db->Close();
    return layout;
}

// Sets the size of non-text columns to 0 just as Layout does; the two must stay in step or equal
// layouts would compare as different.
std::vector<std::pair<QString, QStringList>> SchemaLayout() {
    std::vector<std::pair<QString, QStringList>> layout;
    for (const catalogue::TableSchema& table : catalogue::CatalogueSchema()) {
        QStringList columns;
        for (const catalogue::ColumnSchema& column : table.columns)
            columns << describe(QLatin1String(column.name), column.type,
                                column.type == dao::dbText ? column.size : 0, column.attributes);
        layout.emplace_back(QLatin1String(table.name), columns);
    }
    return layout;
}

// Sets no key, so it suits unencrypted files. If opening or preparing fails, the list comes back
// empty.
QStringList IndexNames(const QString& path) {
    QStringList names;
    sqlite3* db = nullptr;
    // Read-write (without create) so that closing folds and removes the log as the layer does.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        // The engine's automatic indexes (of primary keys) have no SQL and are left out.
        if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL",
                               -1, &stmt, nullptr) == SQLITE_OK)
            while (sqlite3_step(stmt) == SQLITE_ROW)
                names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        // Finalizing a null statement does nothing, so this also covers a failed prepare.
        sqlite3_finalize(stmt);
    }
    // Needed after a failed open too, as SQLite usually hands back a handle even then.
    sqlite3_close_v2(db);
    // The query asks for no order; SchemaIndexNames sorts the same way, so the lists can be
    // compared.
    names.sort(Qt::CaseInsensitive);
    return names;
}

QStringList SchemaIndexNames() {
    QStringList names;
    for (const catalogue::TableSchema& table : catalogue::CatalogueSchema())
        for (const catalogue::IndexSchema& index : table.indexes)
            names << QStringLiteral("%1__%2").arg(QLatin1String(table.name), QLatin1String(index.name));
    names.sort(Qt::CaseInsensitive);
    return names;
}

// A statement that cannot be prepared gives "error: " and SQLite's message, while a failure to
// open the file or register the functions gives an empty string. The functions must be registered
// before preparing, since SQLite rejects a statement that calls an unknown one.
QString QueryPlan(const QString& path, const QString& jetSelect) {
    const dao::JetStatement st = dao::JetSql::translate(jetSelect);
    sqlite3* db = nullptr;
    QString plan;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) ==
            SQLITE_OK &&
        dao::registerJetFunctions(db) == SQLITE_OK) {
        const QByteArray sql = (QStringLiteral("EXPLAIN QUERY PLAN ") + st.sql).toUtf8();
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) == SQLITE_OK) {
            // Column 3 of each EXPLAIN QUERY PLAN row holds the readable detail text.
            while (sqlite3_step(stmt) == SQLITE_ROW)
                plan += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 3))) +
                        QLatin1Char('\n');
        } else {
            plan = QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(db));
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close_v2(db);
    return plan;
}

// Only SEARCH counts; a SCAN walks the whole index rather than looking rows up. The dot does not
// match a newline, so both parts must be in the same plan step. The closing word boundary keeps
// Artist__Artist from matching Artist__ArtistID.
bool PlanUsesIndex(const QString& plan, const QString& index) {
    const QRegularExpression rx(
        QStringLiteral("SEARCH .* USING (COVERING )?INDEX `?%1\\b").arg(QRegularExpression::escape(index)));
    return plan.contains(rx);
}

// An unreadable file and an empty one both give an empty array.
QByteArray FileBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QByteArray();
    return file.readAll();
}

} // namespace fixture
