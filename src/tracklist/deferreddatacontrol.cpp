#include "deferreddatacontrol.h"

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

bool DeferredDataControl::HasRecordset() const {
    try {
        refreshIfPending();
    } catch (const std::exception&) {
        return false;
    }
    return dao::DataControl::HasRecordset();
}
