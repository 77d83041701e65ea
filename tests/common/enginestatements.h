// The statements the engine starts on a catalogue's connection, counted by their first word as
// the engine's own trace tells them: what a command reads and writes, counted rather than timed;
// and the steps the engine took in them through tables, read at each statement's end.
#pragma once

#include "dao/connection.h"

#include <memory>
#include <QMap>
#include <QString>
#include <sqlcipher/sqlite3.h>

// Counts while it lives (the size checks' trigger programs apart).
class EngineStatements {
public:
    explicit EngineStatements(const QString& catalogue) : connection_(dao::Connection::find(catalogue)) {
        if (connection_)
            sqlite3_trace_v2(connection_->handle(), SQLITE_TRACE_STMT | SQLITE_TRACE_PROFILE,
                             &EngineStatements::seen, this);
    }
    ~EngineStatements() {
        if (connection_) sqlite3_trace_v2(connection_->handle(), 0, nullptr, nullptr);
    }
    EngineStatements(const EngineStatements&) = delete;
    EngineStatements& operator=(const EngineStatements&) = delete;
    bool Tracing() const { return connection_ != nullptr; }
    QMap<QString, int> started;
    // The engine's steps forward in a table as it read the whole table (a search without an
    // index), and its steps of every kind, of the statements that ended while counting.
    qint64 fullScanSteps = 0;
    qint64 steps = 0;

private:
    static int seen(unsigned kind, void* self, void* statement, void* sql) {
        auto* counts = static_cast<EngineStatements*>(self);
        if (kind == SQLITE_TRACE_PROFILE) {
            auto* stmt = static_cast<sqlite3_stmt*>(statement);
            counts->fullScanSteps += sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_FULLSCAN_STEP, 1);
            counts->steps += sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_VM_STEP, 1);
            return 0;
        }
        const QString text = QString::fromUtf8(static_cast<const char*>(sql)).trimmed();
        if (!text.startsWith(QLatin1String("--")))
            ++counts->started[text.section(QLatin1Char(' '), 0, 0).toUpper()];
        return 0;
    }
    std::shared_ptr<dao::Connection> connection_;
};
