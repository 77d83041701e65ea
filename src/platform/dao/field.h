#pragma once

#include <QString>
#include <QVariant>

namespace dao {

class Recordset;

// A column: either a definition (made by TableDef::CreateField, or read from a table's
// schema) or a column of a recordset, whose Value is the current record's value (or the
// value set in the edit buffer after AddNew/Edit).
class Field {
public:
    Field() = default;
    Field(const QString& name, int type, int size = 0, long attributes = 0);

    QString Name() const { return name_; }
    int Type() const { return type_; }
    int Size() const { return size_; }
    long Attributes() const { return attributes_; }
    int OrdinalPosition() const { return ordinal_; }
    QString SourceTable() const { return sourceTable_; }
    QString SourceField() const { return sourceField_; }

    // Only before the field is appended to a table.
    void SetAttributes(long attributes) { attributes_ = attributes; }
    void SetSize(int size) { size_ = size; }
    void SetRequired(bool required) { required_ = required; }
    bool Required() const { return required_; }

    // Recordset fields: Null is an invalid QVariant, distinct from "".
    QVariant Value() const;
    void SetValue(const QVariant& value); // 3163 when a text exceeds Size
    bool IsNull() const { return Value().isNull(); }
    // The current record's value as the UTF-8 text Value().toString() gives, without making
    // the value: false for Null. The bytes stay valid until the recordset moves, is changed,
    // or this field's text is asked again.
    bool Utf8(const char** data, qsizetype* size) const;

private:
    friend class Recordset;
    friend class Fields;
    friend class TableDef;
    QString name_;
    int type_ = 0;
    int size_ = 0;
    long attributes_ = 0;
    int ordinal_ = 0;
    bool required_ = false;
    QString sourceTable_;
    QString sourceField_;
    Recordset* recordset_ = nullptr; // set for recordset fields
    int index_ = -1;
};

} // namespace dao
