#include "columnswithoutrowsdatacontrol.h"

#include "dao/dbengine.h"

void ColumnsWithoutRowsDataControl::WithFields(const QString& noRows,
                                               const std::function<void(dao::Fields&)>& use) const {
    if (!RefreshPending()) {
        use(Recordset()->Fields());
        return;
    }
    // Its own hold on the catalogue: the recordset lives while the database does.
    const auto database = dao::DBEngine::OpenDatabase(DatabaseName(), Exclusive(), ReadOnly(), Connect());
    const auto recordset = database->OpenRecordset(noRows, RecordsetType(), ReadOnly() ? dao::dbReadOnly : 0);
    use(recordset->Fields());
}
