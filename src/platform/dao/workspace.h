#pragma once

#include <memory>
#include <QString>
#include <vector>

namespace dao {

class Database;
class Connection;

// Transactions. The default workspace (DBEngine::Workspaces(0)) spans every catalogue the
// process has open; Workspace(db) spans one database. Transactions nest.
class Workspace {
public:
    Workspace(); // the default workspace: all open databases
    explicit Workspace(const std::shared_ptr<Database>& database);

    void BeginTrans();
    void CommitTrans();
    void Rollback();

    std::shared_ptr<Database> OpenDatabase(const QString& name, bool exclusive = false, bool readOnly = false,
                                           const QString& connect = QString());
    void Close() {}

private:
    std::vector<std::shared_ptr<Connection>> targets() const;
    std::shared_ptr<Database> database_;
    std::vector<std::shared_ptr<Connection>> begun_; // connections of the open transactions, per level
    std::vector<size_t> levelSizes_;
};

} // namespace dao
