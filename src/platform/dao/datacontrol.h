#pragma once

#include "dao/daoconstants.h"
#include "dao/database.h"
#include "dao/recordset.h"
#include <memory>
#include <QString>

namespace dao {

// The data control of a window (Data1, Data18, ...): a database name, a connect string and a
// record source; Refresh opens the database when needed and the recordset anew.
//
// RefreshLater leaves both to their first use: a recordset over a large catalogue reads every
// key when it opens, which a window bound again to its catalogue (after a copy, a compaction)
// should not pay for controls that nothing reads then. The recordset asked for (Recordset,
// HasRecordset) opens then; the database asked for alone (Database, HasDatabase) opens alone.
class DataControl {
public:
    DataControl() = default;
    explicit DataControl(const QString& recordSource) : recordSource_(recordSource) {}

    QString DatabaseName() const { return databaseName_; }
    // A new name (or the same one again) releases the database the control had open;
    // the next Refresh opens the named one (so does a refresh still to come).
    void SetDatabaseName(const QString& name);
    QString Connect() const { return connect_; }
    void SetConnect(const QString& connect) { connect_ = connect; }
    QString RecordSource() const { return recordSource_; }
    void SetRecordSource(const QString& source) { recordSource_ = source; }
    bool Exclusive() const { return exclusive_; }
    void SetExclusive(bool exclusive) { exclusive_ = exclusive; }
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
    int RecordsetType() const { return recordsetType_; }
    void SetRecordsetType(int type) { recordsetType_ = type; }

    void Refresh();
    // Refresh at the next use of the recordset (or of the database alone).
    void RefreshLater() { pending_ = true; }
    bool RefreshPending() const { return pending_; }

    // 3420 "Object invalid or no longer set." while the control has none.
    std::shared_ptr<dao::Recordset> Recordset() const;
    std::shared_ptr<dao::Database> Database() const;
    // A refresh still to come is made here; one that fails counts as no recordset.
    bool HasRecordset() const;
    bool HasDatabase() const;
    // Closes the control's database (and its recordset); nothing when none is open. A refresh
    // still to come is dropped: a closed control reads nothing until it is refreshed again.
    void CloseDatabase();

private:
    void refreshIfPending() const;
    void openDatabaseIfPending() const;
    // Opens the database unless it is open; a recordset of a closed one goes with it.
    void openConnection() const;
    void closeConnection();

    QString databaseName_;
    QString connect_;
    QString recordSource_;
    bool exclusive_ = false;
    bool readOnly_ = false;
    int recordsetType_ = dbOpenDynaset;
    // Opened at the first use after RefreshLater, from const readers too.
    mutable bool pending_ = false;
    mutable std::shared_ptr<dao::Database> database_;
    mutable std::shared_ptr<dao::Recordset> recordset_;
};

} // namespace dao
