/*
 * Starts a transaction with beginTrans(true) on the connection found by the database's name; a
 * closed database throws objectClosed.
 */
#include "dao/durabletrans.h"

#include "connection.h"
#include "dao/daoerror.h"
#include "dao/database.h"

namespace dao {

void BeginDurableTrans(Database& db) {
    const std::shared_ptr<Connection> connection = db.IsOpen() ? Connection::find(db.Name()) : nullptr;
    if (!connection) throw DaoError::objectClosed();
    connection->beginTrans(true);
}

} // namespace dao
