#pragma once

#include "dao/field.h"
#include <QHash>
#include <vector>

namespace dao {

class TableDef;

// The Fields collection of a recordset or a table definition: by index (0-based) or by
// name without letter case; 3265 "Item not found in this collection." otherwise.
class Fields {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    Field& operator[](int index) { return Item(index); }
    Field& operator[](const QString& name) { return Item(name); }
    Field& Item(int index);
    Field& Item(const QString& name);
    const Field& Item(int index) const;
    const Field& Item(const QString& name) const;
    bool Contains(const QString& name) const { return indexOf(name) >= 0; }
    int indexOf(const QString& name) const;

    // Table definitions only: collects the field of a table not yet appended, or adds the
    // column to an existing table.
    void Append(const Field& field);
    void Refresh();

    std::vector<Field>::iterator begin() { return items_.begin(); }
    std::vector<Field>::iterator end() { return items_.end(); }

private:
    friend class Recordset;
    friend class TableDef;
    void clear();
    void add(const Field& field);
    std::vector<Field> items_;
    // A name that hashes and compares without letter case, without making a folded copy.
    struct NameKey {
        QString name;
        bool operator==(const NameKey& other) const {
            return name.compare(other.name, Qt::CaseInsensitive) == 0;
        }
    };
    friend size_t qHash(const NameKey& key, size_t seed);
    QHash<NameKey, int> byName_;
    TableDef* owner_ = nullptr;
};

} // namespace dao
