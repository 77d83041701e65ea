// Feeds arbitrary text to the Jet SQL translator, then runs what it accepted on a small
// in-memory catalogue (inside a savepoint that is rolled back), so translator and engine
// functions both see hostile input.
#include "dao/daoerror.h"
#include "dao/jetsql.h"
#include "sqlfunctions.h"

#include <cstddef>
#include <cstdint>
#include <QString>
#include <sqlcipher/sqlite3.h>

namespace {

// Built on the first call and kept for the life of the process, so every input shares this one
// connection and its three rows; whoever changes them has to undo it.
sqlite3* database() {
    static sqlite3* db = [] {
        sqlite3* d = nullptr;
        sqlite3_open(":memory:", &d);
        dao::registerJetFunctions(d);
        // The index on Artist can only be built once the connection knows JETNOCASE, so the
        // functions are registered before this script.
        sqlite3_exec(
            d,
            "CREATE TABLE `MediaFiles` (`ID` INTEGER PRIMARY KEY AUTOINCREMENT, `Title` TEXT(50) COLLATE "
            "JETNOCASE, `Artist` TEXT(250) COLLATE JETNOCASE, `Rating` INTEGER, `Path` TEXT(255), `FileSize` "
            "BIGINT);"
            "CREATE INDEX `MediaFiles__Artist` ON `MediaFiles` (`Artist`);"
            "CREATE INDEX `MediaFiles__Path` ON `MediaFiles` (`Path`);"
            "INSERT INTO MediaFiles (Title, Artist, Rating, Path, FileSize) VALUES ('Ελένη', 'Кино', 3, "
            "'/a/A.mp3', 5000000000123), ('one', 'O''Brien', NULL, '/a/a.mp3', 3000000000), ('', NULL, 5, "
            "NULL, NULL);",
            nullptr, nullptr, nullptr);
        return d;
    }();
    return db;
}

void run(sqlite3* db, const QString& sql, const std::vector<QVariant>& params) {
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    // Text with no statement in it, such as a lone comment, prepares with SQLITE_OK but leaves
    // stmt null, hence the second test.
    if (sqlite3_prepare_v2(db, utf8.constData(), static_cast<int>(utf8.size()), &stmt, nullptr) !=
            SQLITE_OK ||
        !stmt) {
        sqlite3_finalize(stmt);
        return;
    }
    for (size_t i = 0; i < params.size(); ++i) {
        const QByteArray v = params[i].toString().toUtf8();
        // Parameters count from 1. Each is bound as text, a null QVariant as an empty one, and
        // SQLite must copy it because v ends with this pass.
        sqlite3_bind_text(stmt, static_cast<int>(i + 1), v.constData(), static_cast<int>(v.size()),
                          SQLITE_TRANSIENT);
    }
    // The cap bounds joins: seven copies of a three-row table give 2187 rows, of which 1000 are
    // read.
    for (int rows = 0; rows < 1000 && sqlite3_step(stmt) == SQLITE_ROW; ++rows) {
    }
    sqlite3_finalize(stmt);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    sqlite3* db = database();
    try {
        const dao::JetStatement st = dao::JetSql::translate(text);
        if (st.kind <= dao::JetStatement::Delete) {
            sqlite3_exec(db, "SAVEPOINT fuzz", nullptr, nullptr, nullptr);
            run(db, st.sql, st.params);
            // ROLLBACK TO undoes the changes but leaves the savepoint open; RELEASE closes it, so
            // savepoints don't pile up across inputs.
            sqlite3_exec(db, "ROLLBACK TO fuzz; RELEASE fuzz", nullptr, nullptr, nullptr);
        }
        // A list ordered by one column reads its keys by the tail without the order.
        if (st.keyed && !st.orderColumn.isEmpty())
            run(db, QStringLiteral("SELECT _rowid_ FROM ") + st.from + QLatin1Char(' ') + st.unorderedTail,
                st.tailParams);
    } catch (const dao::DaoError&) {
    }
    // A try of its own, so text refused as a statement is still tried as an expression.
    try {
        std::vector<QVariant> params;
        const QString expr = dao::JetSql::translateExpression(text, params);
        run(db, QStringLiteral("SELECT ID FROM MediaFiles WHERE (") + expr + QStringLiteral(")"), params);
    } catch (const dao::DaoError&) {
    }
    return 0;
}
