/*
 * Opens a database and a recordset over it on demand, keeping both in shared pointers. Refresh
 * does the opening; the const accessors first run a pending refresh or open only the database,
 * then check that the object is still open. Closing goes recordset first, then database.
 */
#include "dao/datacontrol.h"

#include "dao/daoerror.h"
#include "dao/dbengine.h"

namespace dao {

void DataControl::SetDatabaseName(const QString& name) {
    closeConnection();
    databaseName_ = name;
}

void DataControl::Refresh() {
    // Cleared before anything can throw, so a failed refresh does not stay pending.
    pending_ = false;
    openConnection();
    if (recordset_) recordset_->Close();
    recordset_.reset();
    if (recordSource_.trimmed().isEmpty()) return;
    // Held while the recordset opens: a long open lets window messages run, which may close the
    // control's database.
    const std::shared_ptr<dao::Database> database = database_;
    auto recordset = database->OpenRecordset(recordSource_, recordsetType_, readOnly_ ? dbReadOnly : 0);
    // Reached only when the open succeeded; after a throw the control has no recordset.
    recordset_ = std::move(recordset);
}

void DataControl::refreshIfPending() const {
    if (!pending_) return;
    // A source the engine rejects is not tried again at every use.
    const_cast<DataControl*>(this)->Refresh();
}

void DataControl::openDatabaseIfPending() const {
    // The flag stays set, so a later use of the recordset still runs the full Refresh.
    if (pending_) openConnection();
}

void DataControl::openConnection() const {
    // Connect, exclusive and read-only settings changed while the database is open wait for the
    // next opening.
    if (database_ && database_->IsOpen()) return;
    recordset_.reset();
    database_ = DBEngine::OpenDatabase(databaseName_, exclusive_, readOnly_, connect_);
}

std::shared_ptr<dao::Recordset> DataControl::Recordset() const {
    refreshIfPending();
    if (!recordset_ || !recordset_->IsOpen()) throw DaoError::objectClosed();
    return recordset_;
}

std::shared_ptr<dao::Database> DataControl::Database() const {
    openDatabaseIfPending();
    if (!database_ || !database_->IsOpen()) throw DaoError::objectClosed();
    return database_;
}

bool DataControl::HasRecordset() const {
    try {
        refreshIfPending();
    } catch (const std::exception&) {
        return false;
    }
    return recordset_ && recordset_->IsOpen();
}

bool DataControl::HasDatabase() const {
    try {
        openDatabaseIfPending();
    } catch (const std::exception&) {
        return false;
    }
    return database_ && database_->IsOpen();
}

void DataControl::CloseDatabase() {
    pending_ = false;
    closeConnection();
}

void DataControl::closeConnection() {
    if (recordset_) recordset_->Close();
    recordset_.reset();
    if (database_) database_->Close();
    database_.reset();
}

} // namespace dao
