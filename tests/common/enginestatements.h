// The statements the engine starts on a catalogue's connection, counted by their first word as
// the engine's own trace tells them: what a command reads and writes, counted rather than timed.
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
            sqlite3_trace_v2(connection_->handle(), SQLITE_TRACE_STMT, &EngineStatements::seen, this);
    }
    ~EngineStatements() {
        if (connection_) sqlite3_trace_v2(connection_->handle(), 0, nullptr, nullptr);
    }
    EngineStatements(const EngineStatements&) = delete;
    EngineStatements& operator=(const EngineStatements&) = delete;
    bool Tracing() const { return connection_ != nullptr; }
    QMap<QString, int> started;

private:
    static int seen(unsigned, void* self, void*, void* sql) {
        const QString text = QString::fromUtf8(static_cast<const char*>(sql)).trimmed();
        if (!text.startsWith(QLatin1String("--")))
            ++static_cast<EngineStatements*>(self)->started[text.section(QLatin1Char(' '), 0, 0).toUpper()];
        return 0;
    }
    std::shared_ptr<dao::Connection> connection_;
};
