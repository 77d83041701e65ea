#pragma once

#include "dao/daoconstants.h"
#include "dao/recordset.h"
#include "dao/tabledefs.h"
#include <functional>
#include <memory>
#include <QString>
#include <QVariant>
#include <vector>

namespace dao {

class Connection;

// An open catalogue file. Database objects of the same file opened in shared mode share one
// engine connection (and so one transaction: BeginTrans on any of them covers all of them,
// as the default workspace did). Close() closes the recordsets opened from it; the file is
// released when the last Database and recordset on it are closed.
class Database : public std::enable_shared_from_this<Database> {
public:
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    QString Name() const; // the path as given to OpenDatabase
    QString Connect() const;
    bool IsOpen() const;
    bool Exclusive() const;
    bool ReadOnly() const;

    // One statement of action SQL (Jet dialect) or DDL: CREATE TABLE with COUNTER, TEXT(n),
    // LONG, MEMO, ...; ALTER TABLE t ADD COLUMN / ALTER COLUMN c TEXT(n); DROP TABLE;
    // CREATE [UNIQUE] INDEX; DROP INDEX i ON t. A SELECT is error 3065. Every statement is
    // all-or-nothing; dbFailOnError is accepted.
    void Execute(const QString& sql, int options = 0);
    int RecordsAffected() const;

    // A table name or a SELECT.
    std::shared_ptr<Recordset> OpenRecordset(const QString& source, int type = dbOpenDynaset,
                                             int options = 0);

    // The first column of the first row of a SELECT that is run again and again with other
    // values: `sql` is translated once (by its text) and kept prepared, and `values` stand for
    // its literals, in the order they are written. A Null value when there is no row; 3061
    // when the counts differ. For the statements the program writes, never for outside text.
    QVariant ReadValue(const QString& sql, const std::vector<QVariant>& values);
    // The rows of such a SELECT, stepped as they come and never kept: each row's values are
    // handed over as SQLite gives them as text, in UTF-8 (`data` null for a Null), valid during
    // the call. A statement lifts at most 900 literals into values; one with more keeps its
    // literals and takes no values.
    void ReadRowsUtf8(const QString& sql, const std::vector<QVariant>& values,
                      const std::function<void(const std::vector<Recordset::Utf8Text>& row)>& row);

    dao::TableDefs& TableDefs();
    std::shared_ptr<TableDef> CreateTableDef(const QString& name);

    // Sets, changes or removes the file's password (empty = none). Needs the exclusive
    // open; 3031 when oldPassword is not the file's password, 3621 on a shared open.
    // The file is rewritten into a new file beside it which then replaces it; this Database
    // stays open on the new file, but recordsets opened before are closed. 3045, the file kept as
    // it was, when another process has it open by then (whatever its locks: see
    // files::OpenedByAnotherProcess).
    void NewPassword(const QString& oldPassword, const QString& newPassword);
    // Whether the file is keyed in the engine's old page form (NewPassword with the same
    // password rewrites it in the present one).
    bool OldCipherPages() const;
    // The file's bytes as stored, for a copy of a file held exclusively (3621 on a shared open):
    // read through the engine's own handle, since the close of another handle of the process on
    // the file would let go of the engine's lock, and handed to `write` a block at a time (on the
    // thread that calls this). Disk errors are 3043.
    void ReadFileBytes(const std::function<void(const char* data, qint64 size)>& write);

    // Transaction of the connection (nests).
    void BeginTrans();
    void CommitTrans();
    void Rollback();
    // Whether a transaction of the connection is open and still in force (the engine cancels
    // one on a full disk or a failed write, every level of it).
    bool InTransaction() const;
    // Inside a long transaction: writes the pages it changed so far to the log now, uncommitted
    // still, so that the commit at its end has little left to write (and holds the caller's
    // loop for less). A full or failing disk fails here as the commit would.
    void FlushChangedPages();

    void Close();

    struct Impl;

private:
    friend class DBEngine;
    friend class Workspace;
    friend class TableCopy;
    friend class ConnectionLoan;
    Database();
    std::shared_ptr<Connection> connection() const;
    std::unique_ptr<Impl> d;
};

// Lends a database's connection to long work on a thread of its own (WorkOnThread): while the
// loan lives, the connection serves only the thread that called Borrow(). A call of any other
// thread of the process that reaches the file, through any Database or recordset on it, is
// refused as when the file is held (DaoError::fileInUse): a statement, a transaction, a
// recordset's open, move, read or write (also of one opened before the loan), the Close of a
// Database or a recordset, and dao::CloseAllConnections. What only asks an object (its name,
// whether it is open) is answered. Dropping the last reference of a recordset is not refused (a
// destructor cannot refuse): the lending thread keeps the recordsets it has open on the file until
// the loan ends. A Database dropped meanwhile lets go of the connection without closing what was
// opened from it. The window's own readers that run while its loop turns (the play list reading
// its next track) then wait as they wait for a held catalogue, and never meet the work halfway in
// the connection. Made and ended on the lending thread, before the work starts and after it has
// ended.
class ConnectionLoan {
public:
    explicit ConnectionLoan(Database& db);
    ~ConnectionLoan();
    ConnectionLoan(const ConnectionLoan&) = delete;
    ConnectionLoan& operator=(const ConnectionLoan&) = delete;
    // On the work's thread, before its first call.
    void Borrow();

private:
    std::shared_ptr<Connection> conn_;
};

} // namespace dao
