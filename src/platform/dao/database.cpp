/*
 * Carries out the calls of an open catalogue file on a Connection that several objects may share.
 * Execute translates the Jet SQL, then runs a row change through a Query or hands a schema change
 * to executeDdl, which keeps the engine's tables and the layer's own column records in step under
 * one savepoint. Calls that reach the file first pass connection(), which refuses a closed object
 * or the wrong thread. Recordsets are remembered by weak pointers, so that Close and NewPassword
 * can close those still in use. For work on another thread a ConnectionLoan is made first, the
 * worker calls Borrow, and the loan ends after the work.
 */
#include "dao/database.h"

#include "connection.h"
#include "dao/daoerror.h"
#include "dao/dbengine.h"
#include "dao/jetsql.h"

#include <climits>
#include <optional>
#include <QHash>
#include <QRegularExpression>
#include <sqlcipher/sqlite3.h>

namespace dao {

struct Database::Impl {
    std::shared_ptr<Connection> conn;
    QString name;
    QString connect;
    bool exclusive = false;
    bool readOnly = false;
    // Set to 0 before a statement runs, so it stays 0 after a schema change or a failed statement.
    int recordsAffected = 0;
    // Made by the first TableDefs() call; Close and NewPassword drop it.
    std::unique_ptr<dao::TableDefs> tableDefs;
    // Weak, so the callers alone decide how long a recordset lives; expired entries are swept out
    // at the next OpenRecordset.
    std::vector<std::weak_ptr<Recordset>> recordsets;
    QHash<QString, JetStatement> readValueStatements; // by the text as the caller wrote it
};

Database::Database() : d(new Impl) {}

Database::~Database() {
    try {
        // Close throws when the connection is lent to another thread, and an exception that left a
        // destructor would end the program.
        Close();
    } catch (const DaoError&) {
        // Lent to the work of another thread: the engine is not touched here. What was opened
        // from this object stays with its holders, the connection with the loan.
        d->recordsets.clear();
        d->tableDefs.reset();
        d->conn.reset();
    }
}

// The gate in front of the engine: 3420 for a closed object, then the thread check. A caller that
// keeps the returned pointer holds the connection alive even if Close drops the member meanwhile,
// which OpenRecordset relies on.
std::shared_ptr<Connection> Database::connection() const {
    if (!d->conn || !d->conn->isOpen()) throw DaoError::objectClosed();
    d->conn->checkThread();
    return d->conn;
}

// On a closed database connection() throws before anything is lent, and since the object is then
// never completed, endLoan() does not run. The loan holds its own reference, so the connection
// outlives a Database dropped during the work.
ConnectionLoan::ConnectionLoan(Database& db) : conn_(db.connection()) {
    conn_->lend();
}

ConnectionLoan::~ConnectionLoan() {
    conn_->endLoan();
}

void ConnectionLoan::Borrow() {
    conn_->borrow();
}

QString Database::Name() const {
    return d->name;
}
QString Database::Connect() const {
    return d->connect;
}
bool Database::IsOpen() const {
    return d->conn && d->conn->isOpen();
}
bool Database::Exclusive() const {
    return d->exclusive;
}
bool Database::ReadOnly() const {
    return d->readOnly;
}
int Database::RecordsAffected() const {
    return d->recordsAffected;
}

static ColumnInfo infoOf(const JetColumnDef& def) {
    ColumnInfo info;
    info.name = def.name;
    info.type = def.type;
    // Text and binary columns keep the size of the definition; for another type def.size is
    // ignored and the type's own default is recorded.
    info.size = def.type == dbText || def.type == dbBinary ? def.size : JetSql::defaultSize(def.type);
    info.autoIncrement = (def.attributes & dbAutoIncrField) != 0;
    info.exact = (def.attributes & dbExactTextField) != 0;
    info.notNull = def.notNull;
    return info;
}

// The three groups below decide which type changes ALTER COLUMN accepts: within a group the stored
// values can stay as they are. Dates and long binary belong to none of them.
static bool textual(int type) {
    return type == dbText || type == dbMemo;
}
static bool integral(int type) {
    return type == dbBoolean || type == dbByte || type == dbInteger || type == dbLong || type == dbBigInt;
}
static bool real(int type) {
    return type == dbSingle || type == dbDouble || type == dbCurrency;
}

// Index names belong to a table in Jet and to the whole file in the engine.
static QString indexName(const QString& table, const QString& index) {
    // Index ArtistID on MediaFiles is stored as MediaFiles__ArtistID, which leaves the name
    // ArtistID free for other tables.
    return table + QStringLiteral("__") + index;
}

// Looks for the combined name, so `table` must be spelled as it was when the index was created,
// apart from the case of ASCII letters, which NOCASE ignores.
static bool indexExists(Connection& c, const QString& table, const QString& index) {
    Query q(
        c,
        QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = ? COLLATE NOCASE"),
        {indexName(table, index)});
    return q.next() && q.value(0).toLongLong() > 0;
}

// A descending column arrives as its name followed by " DESC". Those 5 characters must stay
// outside the quotes, or they would become part of the name: "Year DESC" gives the quoted Year and
// then DESC.
static QString indexColumnsSql(const QStringList& columns) {
    QStringList cols;
    for (const QString& c : columns) {
        if (c.endsWith(QLatin1String(" DESC")))
            cols << JetSql::quoteIdentifier(c.left(c.size() - 5)) + QStringLiteral(" DESC");
        else
            cols << JetSql::quoteIdentifier(c);
    }
    return cols.join(QStringLiteral(", "));
}

// `stored` is empty when the table does not exist, which is right for CREATE TABLE and an error
// for the other statements that look at it. An exception in any case leaves before sp.commit(), so
// the savepoint takes back the engine's change together with the column records.
static void executeDdl(Connection& c, const JetStatement& st) {
    const QString stored = c.tableName(st.table);
    Savepoint sp(c);
    switch (st.kind) {
    case JetStatement::CreateTable: {
        if (!stored.isEmpty()) throw DaoError::alreadyExists(st.table);
        c.exec(st.sql);
        c.schemaChanged();
        // `stored` was read before the table existed and is empty here, so the records go under
        // the name in the statement. The size triggers are refreshed after the records are
        // written, here and in both ALTER cases.
        for (const JetColumnDef& def : st.columns)
            c.setColumnMeta(st.table, infoOf(def));
        c.refreshSizeTriggers(st.table);
        break;
    }
    case JetStatement::AlterAddColumn: {
        if (stored.isEmpty()) throw DaoError::tableNotFound(st.table);
        // Column names are compared without case, so adding "artist" beside "Artist" is refused,
        // and the message shows the existing spelling.
        for (const ColumnInfo& col : c.columns(stored))
            if (col.name.compare(st.columns[0].name, Qt::CaseInsensitive) == 0)
                throw DaoError(
                    3380, QStringLiteral("Field '%1' already exists in table '%2'.").arg(col.name, stored));
        c.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2")
                   .arg(JetSql::quoteIdentifier(stored), JetSql::columnSql(st.columns[0])));
        c.schemaChanged();
        c.setColumnMeta(stored, infoOf(st.columns[0]));
        c.refreshSizeTriggers(stored);
        break;
    }
    case JetStatement::AlterAlterColumn: {
        // The engine cannot change a column; the layer keeps sizes and types itself, so a
        // change within the same storage class is a change of that record.
        if (stored.isEmpty()) throw DaoError::tableNotFound(st.table);
        const JetColumnDef& def = st.columns[0];
        // Points into the connection's column list, so it may be used only until that list
        // changes; its last use is before setColumnMeta().
        const ColumnInfo* old = nullptr;
        for (const ColumnInfo& col : c.columns(stored))
            if (col.name.compare(def.name, Qt::CaseInsensitive) == 0) old = &col;
        if (!old) throw DaoError::itemNotFound();
        // LONG to BIGINT or TEXT to MEMO passes; LONG to DOUBLE does not and ends in 3251. A type
        // outside the groups passes only when it stays the same.
        const bool sameClass = (textual(old->type) && textual(def.type)) ||
                               (integral(old->type) && integral(def.type)) ||
                               (real(old->type) && real(def.type)) || old->type == def.type;
        // Dates are kept as ISO text: a text column whose every value is one (or Null) becomes
        // a date column as it stands.
        const bool textToDate = textual(old->type) && def.type == dbDate;
        // A column cannot be turned into a counter this way; one that is a counter already keeps
        // that flag below.
        if ((!sameClass && !textToDate) || (def.attributes & dbAutoIncrField))
            throw DaoError(3251, QStringLiteral("Operation is not supported for this type of object."));
        if (textToDate) {
            // Counts the values that do not have the stored form of a date: "2004-05-17" and
            // "2004-05-17 21:30:00" fit, "17.05.2004" does not, and a single misfit refuses the
            // change with 3421.
            Query q(c, QStringLiteral(
                           "SELECT count(*) FROM %1 WHERE %2 IS NOT NULL AND NOT (%2 GLOB "
                           "'[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9]' OR %2 GLOB "
                           "'[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]')")
                           .arg(JetSql::quoteIdentifier(stored), JetSql::quoteIdentifier(old->name)));
            if (q.next() && q.value(0).toLongLong() > 0) throw DaoError::conversion();
        }
        // The statement sets type and size. Name, counter flag and letter-case rule come from the
        // old record, because the column in the engine's table is not touched and keeps its
        // collation.
        ColumnInfo info = infoOf(def);
        info.name = old->name;
        info.autoIncrement = old->autoIncrement;
        info.exact = old->exact;
        // length() counts characters, not bytes, and is Null for a Null, which is then not
        // counted. With a value of 25 characters, a change to TEXT(20) ends in 3163 and the old
        // limit stays.
        if (info.type == dbText) {
            Query q(c,
                    QStringLiteral("SELECT count(*) FROM %1 WHERE length(%2) > ?")
                        .arg(JetSql::quoteIdentifier(stored), JetSql::quoteIdentifier(old->name)),
                    {info.size});
            if (q.next() && q.value(0).toLongLong() > 0) throw DaoError::fieldTooSmall();
        }
        // dbBigInt needs no check, as it holds whatever an integer column can contain.
        if (integral(old->type) && (info.type == dbByte || info.type == dbInteger || info.type == dbLong)) {
            // The stored integers stay as they are, so a narrower type must hold every one.
            const qint64 lo = info.type == dbByte ? 0 : info.type == dbInteger ? -32768 : INT_MIN;
            // A stored 300 is above 255, so a change to BYTE ends in 3349 before the record is
            // touched. Nulls compare as neither below nor above and do not count.
            const qint64 hi = info.type == dbByte ? 255 : info.type == dbInteger ? 32767 : INT_MAX;
            Query q(c,
                    QStringLiteral("SELECT count(*) FROM %1 WHERE %2 < ? OR %2 > ?")
                        .arg(JetSql::quoteIdentifier(stored), JetSql::quoteIdentifier(old->name)),
                    {lo, hi});
            if (q.next() && q.value(0).toLongLong() > 0)
                throw DaoError(3349, QStringLiteral("Numeric field overflow."));
        }
        c.setColumnMeta(stored, info);
        c.refreshSizeTriggers(stored);
        break;
    }
    // Refused whatever the table or column, before either is looked up.
    case JetStatement::AlterDropColumn:
        throw DaoError(3251, QStringLiteral("Operation is not supported for this type of object."));
    case JetStatement::DropTable:
        if (stored.isEmpty()) throw DaoError(3376, QStringLiteral("Table '%1' doesn't exist.").arg(st.table));
        c.exec(QStringLiteral("DROP TABLE ") + JetSql::quoteIdentifier(stored));
        // Without this, the records of the dropped columns would remain under a name that a later
        // CREATE TABLE may use again.
        c.removeTableMeta(stored);
        break;
    case JetStatement::CreateIndex: {
        if (stored.isEmpty()) throw DaoError::tableNotFound(st.table);
        // The engine's index takes each column's collation, so an index on a text column
        // serves the comparisons the layer makes on it (without case, or exact).
        if (indexExists(c, stored, st.index))
            throw DaoError(
                3375, QStringLiteral("Table '%1' already has an index named '%2'.").arg(stored, st.index));
        // Works on a copy of the name, since indexColumnsSql still needs the " DESC" that is cut
        // off here. An unknown column is reported as 3265 before the engine sees the statement.
        for (QString column : st.indexColumns) {
            if (column.endsWith(QLatin1String(" DESC"))) column.chop(5);
            bool found = false;
            for (const ColumnInfo& col : c.columns(stored))
                found = found || col.name.compare(column, Qt::CaseInsensitive) == 0;
            if (!found) throw DaoError::itemNotFound();
        }
        // All four parts are filled in by one arg() call, so a "%2" inside a name is not replaced
        // by a later part.
        c.exec(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                   .arg(st.uniqueIndex ? QStringLiteral("UNIQUE ") : QString(),
                        JetSql::quoteIdentifier(indexName(stored, st.index)), JetSql::quoteIdentifier(stored),
                        indexColumnsSql(st.indexColumns)));
        break;
    }
    case JetStatement::DropIndex:
        if (stored.isEmpty()) throw DaoError::tableNotFound(st.table);
        if (!indexExists(c, stored, st.index)) throw DaoError::itemNotFound();
        c.exec(QStringLiteral("DROP INDEX ") + JetSql::quoteIdentifier(indexName(stored, st.index)));
        break;
    default:
        break;
    }
    // Reached by each case that did not throw. CREATE TABLE and ADD COLUMN have also called it
    // midway, because they go on to record columns the engine has only just been given.
    c.schemaChanged();
    sp.commit();
}

// The statement is translated and a SELECT refused before the read-only test, so on a read-only
// file a SELECT still gives 3065 and not 3027.
void Database::Execute(const QString& sql, int options) {
    Connection& c = *connection();
    const JetStatement st = JetSql::translate(sql);
    if (st.kind == JetStatement::Select)
        throw DaoError(3065, QStringLiteral("Cannot execute a select query."));
    if (d->readOnly) throw DaoError::readOnly();
    d->recordsAffected = 0;
    if (st.kind != JetStatement::Insert && st.kind != JetStatement::Update &&
        st.kind != JetStatement::Delete) {
        executeDdl(c, st);
        return;
    }
    // All or nothing; with dbFailOnError the caller gets the error, as without it (a half-done
    // change is never left behind). The size checks stop a statement where they refuse a row
    // and keep the rows it wrote before: a savepoint takes those back too.
    (void)options;
    std::optional<Savepoint> whole;
    // A DELETE writes no values for the size checks to refuse, so it leaves no half-written rows
    // and does without the savepoint.
    if (st.kind != JetStatement::Delete) whole.emplace(c);
    {
        // The braces end the Query, and its hold on the statement, before the savepoint is
        // committed.
        Query q(c, st.sql, st.params);
        d->recordsAffected = q.exec();
    }
    if (whole) whole->commit();
}

// The translation of a SELECT whose literals the caller's values stand for, made once.
static const JetStatement& translatedSelect(Database::Impl& d, const QString& sql,
                                            const std::vector<QVariant>& values) {
    // The key is the exact text, so a statement that differs by one space is translated anew. The
    // returned reference points into the hash and is good until the next insertion; both callers
    // take the SQL from it at once.
    auto it = d.readValueStatements.constFind(sql);
    if (it == d.readValueStatements.constEnd()) {
        JetStatement st = JetSql::translate(sql);
        // Thrown before the insertion, so only SELECTs get into the hash.
        if (st.kind != JetStatement::Select) throw DaoError(3219, QStringLiteral("Invalid operation."));
        it = d.readValueStatements.insert(sql, std::move(st));
    }
    // With two literals lifted, as in [ID] = 1 AND [Artist] = 'x', exactly two values must come,
    // in that order.
    if (values.size() != it->params.size())
        throw DaoError(3061, QStringLiteral("Too few parameters. Expected %1.").arg(it->params.size()));
    return *it;
}

// The caller's values are bound in place of the literals found in the text, and at most one row is
// stepped.
QVariant Database::ReadValue(const QString& sql, const std::vector<QVariant>& values) {
    Connection& c = *connection();
    Query q(c, translatedSelect(*d, sql, values).sql, values);
    return q.next() ? q.value(0) : QVariant();
}

void Database::ReadRowsUtf8(const QString& sql, const std::vector<QVariant>& values,
                            const std::function<void(const std::vector<Recordset::Utf8Text>& row)>& row) {
    Connection& c = *connection();
    Query q(c, translatedSelect(*d, sql, values).sql, values);
    sqlite3_stmt* const s = q.stmt();
    // One vector serves all rows and is overwritten by the next, so the callback must copy what it
    // wants to keep.
    std::vector<Recordset::Utf8Text> cells(size_t(q.columnCount()));
    const ConnectionHold held(c.handle());
    while (q.next()) {
        for (int i = 0; i < int(cells.size()); ++i) {
            // The text must be asked for before the byte count: sqlite3_column_text converts the
            // value to UTF-8, and sqlite3_column_bytes then gives the length of that form. The
            // pointer holds until the next step.
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
            cells[size_t(i)] =
                text ? Recordset::Utf8Text{text, sqlite3_column_bytes(s, i)} : Recordset::Utf8Text{};
        }
        row(cells);
    }
}

std::shared_ptr<Recordset> Database::OpenRecordset(const QString& source, int type, int options) {
    auto c = connection();
    // Added to whatever the caller asked for, so a recordset on a read-only database is opened
    // read-only too.
    if (d->readOnly) options |= dbReadOnly;
    std::shared_ptr<Recordset> rs(new Recordset(c, source, type, options));
    if (!d->conn) {
        // Closed while a long open let window messages run: the recordset goes with it.
        rs->Close();
        throw DaoError::objectClosed();
    }
    // Forget recordsets that are gone.
    d->recordsets.erase(std::remove_if(d->recordsets.begin(), d->recordsets.end(),
                                       [](const std::weak_ptr<Recordset>& w) { return w.expired(); }),
                        d->recordsets.end());
    d->recordsets.push_back(rs);
    return rs;
}

// Returns the same collection on each call until Close or NewPassword destroys it; a reference
// kept beyond that is no longer valid.
dao::TableDefs& Database::TableDefs() {
    auto c = connection();
    if (!d->tableDefs) d->tableDefs.reset(new dao::TableDefs(c));
    return *d->tableDefs;
}

std::shared_ptr<TableDef> Database::CreateTableDef(const QString& name) {
    // Called just for its check that the database is open. The new TableDef is not given the
    // connection, so nothing reaches the file here.
    connection();
    return std::make_shared<TableDef>(name);
}

// All refusals come before the first recordset is closed, so a wrong password or a shared open
// leaves them usable. If rekey() itself fails, they are closed already.
void Database::NewPassword(const QString& oldPassword, const QString& newPassword) {
    auto c = connection();
    if (!d->exclusive || !c->exclusive())
        throw DaoError(3621, QStringLiteral("Cannot change password on a shared open database."));
    if (d->readOnly) throw DaoError::readOnly();
    if (oldPassword != c->key()) throw DaoError::notValidPassword();
    for (auto& w : d->recordsets)
        if (auto rs = w.lock()) rs->Close();
    d->recordsets.clear();
    c->rekey(newPassword);
    // The collection was built before the file was replaced; the next TableDefs() call makes a new
    // one.
    d->tableDefs.reset();
}

bool Database::OldCipherPages() const {
    return connection()->oldCipherPages();
}

void Database::ReadFileBytes(const std::function<void(const char* data, qint64 size)>& write) {
    auto c = connection();
    if (!d->exclusive || !c->exclusive())
        throw DaoError(3621, QStringLiteral("The database must be opened exclusively."));
    c->readFileBytes(write);
}

void Database::BeginTrans() {
    connection()->beginTrans();
}
void Database::CommitTrans() {
    connection()->commitTrans();
}
// Does not go through connection(), so a closed database answers false and does not throw. A
// transaction the engine has cancelled may still have a depth above 0, hence the separate test for
// a lost one.
bool Database::InTransaction() const {
    const std::shared_ptr<Connection>& c = d->conn;
    return c && c->isOpen() && c->transactionDepth() > 0 && !c->transactionLost();
}
void Database::Rollback() {
    connection()->rollback();
}
void Database::FlushChangedPages() {
    connection()->flushChangedPages();
}

// The thread check comes first, so a refused Close has changed nothing. Recordsets are closed
// while the connection is still held, and the connection is released last. A second call finds
// nothing left to do.
void Database::Close() {
    // Not under the work of another thread the connection is lent to, which may use this object.
    if (d->conn && d->conn->isOpen()) d->conn->checkThread();
    for (auto& w : d->recordsets)
        if (auto rs = w.lock()) rs->Close();
    d->recordsets.clear();
    d->tableDefs.reset();
    d->conn.reset(); // the last user closes the engine connection
}

// ";pwd=secret", "Access 2000;", "MS Access;PWD=secret": only the password matters here. The
// password runs to the end of the text, so it may itself hold a ';'.
QString passwordOf(const QString& connect) {
    // "pwd" counts only at the start or after a ';', with spaces allowed around it. For "MS
    // Access;PWD=a;b" the match ends behind the '=' and the rest, "a;b", is the password; spaces
    // after the '=' belong to it. Without a match the result is an empty password.
    static const QRegularExpression rx(QStringLiteral("(?:^|;)\\s*pwd\\s*="),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = rx.match(connect);
    return m.hasMatch() ? connect.mid(m.capturedEnd()) : QString();
}

std::shared_ptr<Database> DBEngine::OpenDatabase(const QString& name, bool exclusive, bool readOnly,
                                                 const QString& connect) {
    // Opened first, so a failure throws before any Database exists.
    auto conn = Connection::open(name, exclusive, readOnly, passwordFor(connect));
    // The constructor is private and open to this class as a friend; std::make_shared could not
    // call it.
    std::shared_ptr<Database> db(new Database());
    db->d->conn = conn;
    db->d->name = name;
    db->d->connect = connect;
    db->d->exclusive = exclusive;
    db->d->readOnly = readOnly;
    return db;
}

} // namespace dao
