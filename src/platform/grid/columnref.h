// A column named either by its 1-based position or by its key, as the grid's column
// properties accept both: grid.ColumnWidth(3) or grid.ColumnWidth("Title").
#pragma once

#include <QString>

class ColumnRef {
public:
    ColumnRef(int index) : index_(index) {}
    ColumnRef(const QString& key) : key_(key), byKey_(true) {}
    ColumnRef(const char* key) : key_(QString::fromUtf8(key)), byKey_(true) {}

    bool byKey() const { return byKey_; }
    int index() const { return index_; }
    const QString& key() const { return key_; }

private:
    int index_ = 0;
    QString key_;
    bool byKey_ = false;
};
