#pragma once

#include "dao/daoconstants.h"
#include "dao/database.h"
#include "dao/recordset.h"
#include <memory>
#include <QString>

namespace dao {

// The data control of a window (Data1, Data18, ...): a database name, a connect string and a
// record source; Refresh opens the database when needed and the recordset anew.
class DataControl {
public:
    DataControl() = default;
    explicit DataControl(const QString& recordSource) : recordSource_(recordSource) {}

    QString DatabaseName() const { return databaseName_; }
    // A new name (or the same one again) releases the database the control had open;
    // the next Refresh opens the named one.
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

    // 3420 "Object invalid or no longer set." while the control has none.
    std::shared_ptr<dao::Recordset> Recordset() const;
    std::shared_ptr<dao::Database> Database() const;
    bool HasRecordset() const { return recordset_ && recordset_->IsOpen(); }
    bool HasDatabase() const { return database_ && database_->IsOpen(); }
    // Closes the control's database (and its recordset); nothing when none is open.
    void CloseDatabase();

private:
    QString databaseName_;
    QString connect_;
    QString recordSource_;
    bool exclusive_ = false;
    bool readOnly_ = false;
    int recordsetType_ = dbOpenDynaset;
    std::shared_ptr<dao::Database> database_;
    std::shared_ptr<dao::Recordset> recordset_;
};

} // namespace dao
