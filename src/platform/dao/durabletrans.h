// A transaction whose commit is on the disk when it returns, for a record that must outlive a
// power cut: other commits survive a crash of the process, not always a power cut.
#pragma once

namespace dao {

class Database;

// Begins such a transaction on the Database's connection; CommitTrans and Rollback end it as
// any other. Only as the outermost level: inside another, it is as durable as that one's commit.
void BeginDurableTrans(Database& db);

} // namespace dao
