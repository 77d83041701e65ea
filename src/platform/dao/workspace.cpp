/*
 * Runs nested transactions over one or more connections, keeping them as a stack. begun_ lists the
 * connections of all levels in a row, and levelSizes_ says how many at its end belong to the
 * innermost: A, B, A with sizes 2, 1 means the inner level holds the last A. Commit and rollback
 * use this record, not targets(), so a database opened after BeginTrans is left out.
 */
#include "dao/workspace.h"

#include "connection.h"
#include "dao/daoerror.h"
#include "dao/database.h"
#include "dao/dbengine.h"

namespace dao {

Workspace::Workspace() = default;

Workspace::Workspace(const std::shared_ptr<Database>& database) : database_(database) {}

std::vector<std::shared_ptr<Connection>> Workspace::targets() const {
    if (database_) return {database_->connection()};
    return Connection::all();
}

void Workspace::BeginTrans() {
    const auto conns = targets();
    size_t done = 0;
    try {
        for (const auto& c : conns) {
            c->beginTrans();
            ++done;
        }
    } catch (...) {
        // The level is recorded after this block, so a failed begin adds none.
        for (size_t i = 0; i < done; ++i)
            conns[i]->rollback();
        throw;
    }
    begun_.insert(begun_.end(), conns.begin(), conns.end());
    levelSizes_.push_back(conns.size());
}

void Workspace::CommitTrans() {
    if (levelSizes_.empty()) throw DaoError::noTransaction();
    size_t& n = levelSizes_.back();
    // A connection whose commit fails keeps its level, with those not yet committed, for the
    // caller's Rollback.
    while (n > 0) {
        // The level's first connection not yet committed.
        const std::shared_ptr<Connection> c = begun_[begun_.size() - n];
        if (c->isOpen()) c->commitTrans();
        begun_.erase(begun_.end() - static_cast<std::ptrdiff_t>(n));
        --n;
    }
    levelSizes_.pop_back();
}

void Workspace::Rollback() {
    if (levelSizes_.empty()) throw DaoError::noTransaction();
    const size_t n = levelSizes_.back();
    levelSizes_.pop_back();
    // Copied out and taken off the stack first, so the level is gone even if a rollback throws.
    std::vector<std::shared_ptr<Connection>> level(begun_.end() - n, begun_.end());
    begun_.resize(begun_.size() - n);
    for (const auto& c : level)
        if (c->isOpen()) c->rollback();
}

std::shared_ptr<Database> Workspace::OpenDatabase(const QString& name, bool exclusive, bool readOnly,
                                                  const QString& connect) {
    return DBEngine::OpenDatabase(name, exclusive, readOnly, connect);
}

} // namespace dao
