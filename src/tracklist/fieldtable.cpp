#include "fieldtable.h"

std::vector<FieldInfo> FieldTable;
QStringList VisibleFields;

qint16 GetSortTypeField(const QString& name) {
    for (const FieldInfo& f : FieldTable)
        if (f.Name == name) return f.SortType;
    return 0;
}

qint32 GetDefaultFieldWidth(const QString& name) {
    for (const FieldInfo& f : FieldTable)
        if (f.Name == name) return f.Width;
    return 0;
}
