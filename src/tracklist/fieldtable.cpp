/*
 * Maps engine column types to a few kinds and, from the kind and the column's name, picks the way
 * the grid sorts the column. BuildFieldInfos returns its table without storing it in FieldTable,
 * which the look-ups read. RemoveVisibleField changes the list of names alone and leaves the
 * Visible flags of existing FieldInfo entries as they were.
 */
#include "fieldtable.h"

#include "dao/daoconstants.h"
#include "dao/fields.h"
#include "dao/recordset.h"

std::vector<FieldInfo> FieldTable;
QStringList VisibleFields;

qint16 GetSortTypeField(const QString& name) {
    for (const FieldInfo& f : FieldTable)
        if (f.Name == name) return f.SortType;
    // The same value as FieldSort::Text, so a caller cannot tell an unknown name from a text
    // column.
    return 0;
}

qint32 GetDefaultFieldWidth(const QString& name) {
    for (const FieldInfo& f : FieldTable)
        if (f.Name == name) return f.Width;
    return 0;
}

QString FindSeiraEmfanishs(const QString& name) {
    const int at = VisibleFields.indexOf(name);
    // The first column gives "0", which differs from the empty text of a hidden one.
    return at < 0 ? QString() : QString::number(at);
}

void RemoveVisibleField(const QString& name) {
    VisibleFields.removeAll(name);
}

qint16 GetFieldType(int daoType) {
    switch (daoType) {
    case dao::dbMemo:
        return 5;
    case dao::dbText:
    case 18: // char
        return 1;
    case dao::dbBigInt:
    case dao::dbByte:
    case dao::dbCurrency:
    case 20: // decimal
    case dao::dbDouble:
    case 21: // float
    case dao::dbInteger:
    case dao::dbLong:
    case 19: // numeric
    case dao::dbSingle:
        return 2;
    case dao::dbDate:
        return 3;
    case dao::dbBoolean:
        return 4;
    default:
        return 0;
    }
}

qint16 GetFieldType(dao::Recordset& rs, const QString& name) {
    dao::Fields& fields = rs.Fields();
    if (!fields.Contains(name)) return 0;
    return GetFieldType(fields.Item(name).Type());
}

qint16 SortTypeForField(const QString& name, int daoType) {
    const QString lower = name.toLower();
    qint16 sort = FieldSort::Text;
    if (lower == QLatin1String("rating")) {
        sort = FieldSort::Rating;
    } else {
        // Kinds and sort codes are separate numberings: a dbDate column is kind 3 and gets sort
        // 10, whereas sort 3 means memo. Kinds 0 and 1 keep Text.
        switch (GetFieldType(daoType)) {
        case 2:
            sort = FieldSort::Numeric;
            break;
        case 3:
            sort = FieldSort::Date;
            break;
        case 4:
            sort = FieldSort::Boolean;
            break;
        case 5:
            sort = FieldSort::Memo;
            break;
        default:
            break;
        }
    }
    // Both are text columns that hold numbers.
    if (lower == QLatin1String("trackno") || lower == QLatin1String("year")) sort = FieldSort::Numeric;
    return sort;
}

std::vector<FieldInfo> BuildFieldInfos(const dao::Fields& fields, const QStringList& visible) {
    std::vector<FieldInfo> table;
    for (int i = 0; i < fields.Count(); ++i) {
        const dao::Field& f = fields.Item(i);
        // The test is case-sensitive: "AlbumID" is left out, while a name ending in "id" or "Id"
        // stays.
        if (f.Name().endsWith(QLatin1String("ID"))) continue;
        FieldInfo info;
        info.Name = f.Name();
        info.SortType = SortTypeForField(f.Name(), f.Type());
        info.Width = 100;
        info.Visible = visible.contains(info.Name);
        table.push_back(info);
    }
    return table;
}
