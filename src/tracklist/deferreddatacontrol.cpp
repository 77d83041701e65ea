#include "deferreddatacontrol.h"

#include "dao/dbengine.h"

void DeferredDataControl::Refresh() {
    pending_ = false;
    dao::DataControl::Refresh();
}

void DeferredDataControl::refreshIfPending() const {
    if (!pending_) return;
    // A query the engine rejects is not tried again at every use.
    pending_ = false;
    const_cast<DeferredDataControl*>(this)->dao::DataControl::Refresh();
}

std::shared_ptr<dao::Recordset> DeferredDataControl::Recordset() const {
    refreshIfPending();
    return dao::DataControl::Recordset();
}

void DeferredDataControl::WithFields(const QString& noRows,
                                     const std::function<void(dao::Fields&)>& use) const {
    if (!pending_) {
        use(Recordset()->Fields());
        return;
    }
    // Its own hold on the catalogue: the recordset lives while the database does.
    const auto database = dao::DBEngine::OpenDatabase(DatabaseName(), Exclusive(), ReadOnly(), Connect());
    const auto recordset = database->OpenRecordset(noRows, RecordsetType(), ReadOnly() ? dao::dbReadOnly : 0);
    use(recordset->Fields());
}

bool DeferredDataControl::HasRecordset() const {
    try {
        refreshIfPending();
    } catch (const std::exception&) {
        return false;
    }
    return dao::DataControl::HasRecordset();
}
