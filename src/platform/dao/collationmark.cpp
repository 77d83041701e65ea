/*
 * Keeps a database's text indexes in step with the sort order in use. The file stores the mark of
 * the order its indexes were built with; when that differs from TextOrder's mark, the indexes are
 * rebuilt and the new mark is stored.
 */
#include "collationmark.h"

#include "dao/textorder.h"

#include <sqlcipher/sqlite3.h>
#include <string>

namespace dao {

namespace {

// The mark the file holds; empty when it holds none.
std::string storedMark(sqlite3* db) {
    sqlite3_stmt* stmt = nullptr;
    std::string mark;
    // Preparing fails when the table does not exist yet, which leaves the mark empty.
    if (sqlite3_prepare_v2(db, "SELECT mark FROM __dao_collation", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
        if (const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)))
            mark.assign(p, std::size_t(sqlite3_column_bytes(stmt, 0)));
    }
    sqlite3_finalize(stmt);
    return mark;
}

bool run(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

} // namespace

// True only after a committed rebuild; false covers a current mark as well as a failure. The
// connection needs the JETNOCASE collation registered, or REINDEX fails.
bool RefreshTextOrder(sqlite3* db) {
    if (!db || sqlite3_db_readonly(db, "main") == 1) return false;
    const std::string& mark = TextOrder::instance().mark();
    if (storedMark(db) == mark) return false;
    // Also fails inside an open transaction, since SQLite does not nest BEGIN.
    if (!run(db, "BEGIN IMMEDIATE")) return false;
    // One transaction holds both the rebuild and the mark, so a mark is never stored for indexes
    // that were not rebuilt.
    bool ok = run(db, "REINDEX JETNOCASE") &&
              run(db, "CREATE TABLE IF NOT EXISTS __dao_collation (mark TEXT NOT NULL)") &&
              run(db, "DELETE FROM __dao_collation");
    if (ok) {
        sqlite3_stmt* stmt = nullptr;
        ok = sqlite3_prepare_v2(db, "INSERT INTO __dao_collation (mark) VALUES (?)", -1, &stmt, nullptr) ==
                 SQLITE_OK &&
             sqlite3_bind_text(stmt, 1, mark.data(), int(mark.size()), SQLITE_TRANSIENT) == SQLITE_OK &&
             sqlite3_step(stmt) == SQLITE_DONE;
        sqlite3_finalize(stmt);
    }
    if (ok && run(db, "COMMIT")) return true;
    run(db, "ROLLBACK");
    return false;
}

} // namespace dao
