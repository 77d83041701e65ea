/*
 * Passes reads and writes of a recordset column on to the recordset, with index_ saying which
 * column is meant. A field that belongs to no recordset has no value, so Value, Utf8 and SetValue
 * throw 3219.
 */
#include "dao/field.h"

#include "dao/daoerror.h"
#include "dao/recordset.h"

namespace dao {

Field::Field(const QString& name, int type, int size, long attributes)
    : name_(name), type_(type), size_(size), attributes_(attributes) {}

QVariant Field::Value() const {
    if (!recordset_) throw DaoError(3219, QStringLiteral("Invalid operation."));
    return recordset_->fieldValue(index_);
}

bool Field::Utf8(const char** data, qsizetype* size) const {
    if (!recordset_) throw DaoError(3219, QStringLiteral("Invalid operation."));
    return recordset_->fieldUtf8(index_, data, size);
}

void Field::SetValue(const QVariant& value) {
    if (!recordset_) throw DaoError(3219, QStringLiteral("Invalid operation."));
    recordset_->setFieldValue(index_, value);
}

} // namespace dao
