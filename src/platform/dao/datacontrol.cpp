#include "dao/datacontrol.h"

#include "dao/daoerror.h"
#include "dao/dbengine.h"

namespace dao {

void DataControl::SetDatabaseName(const QString& name) {
    CloseDatabase();
    databaseName_ = name;
}

void DataControl::Refresh() {
    if (!database_ || !database_->IsOpen()) {
        recordset_.reset();
        database_ = DBEngine::OpenDatabase(databaseName_, exclusive_, readOnly_, connect_);
    }
    if (recordset_) recordset_->Close();
    recordset_.reset();
    if (recordSource_.trimmed().isEmpty()) return;
    // Held while the recordset opens: a long open lets window messages run, which may close the
    // control's database.
    const std::shared_ptr<dao::Database> database = database_;
    auto recordset = database->OpenRecordset(recordSource_, recordsetType_, readOnly_ ? dbReadOnly : 0);
    recordset_ = std::move(recordset);
}

std::shared_ptr<dao::Recordset> DataControl::Recordset() const {
    if (!recordset_ || !recordset_->IsOpen()) throw DaoError::objectClosed();
    return recordset_;
}

std::shared_ptr<dao::Database> DataControl::Database() const {
    if (!database_ || !database_->IsOpen()) throw DaoError::objectClosed();
    return database_;
}

void DataControl::CloseDatabase() {
    if (recordset_) recordset_->Close();
    recordset_.reset();
    if (database_) database_->Close();
    database_.reset();
}

} // namespace dao
