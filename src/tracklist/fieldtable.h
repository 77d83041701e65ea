// The columns the track grid can show (FieldTable) and the names of those it
// shows, in display order (VisibleFields). Program-wide, as the windows that
// choose columns (views, Settings) share them with the main window.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace dao {
class Fields;
class Recordset;
} // namespace dao

struct FieldInfo {
    QString Name;
    qint32 Width = 0;
    qint16 SortType = 0; // 0 text, 1 numeric, 2 rating, 3 memo, 10 date, 11 boolean
    bool Visible = false;

    bool operator==(const FieldInfo& o) const {
        return Name == o.Name && Width == o.Width && SortType == o.SortType && Visible == o.Visible;
    }
};

// Sort-type codes of FieldInfo::SortType.
namespace FieldSort {
enum : qint16 { Text = 0, Numeric = 1, Rating = 2, Memo = 3, Date = 10, Boolean = 11 };
}

extern std::vector<FieldInfo> FieldTable;
// The design kept one empty slot after the last name; the list's size stands in for it.
extern QStringList VisibleFields;

// Look-ups by exact name, first match; 0 when the name is not in the table.
qint16 GetSortTypeField(const QString& name);
qint32 GetDefaultFieldWidth(const QString& name);
// The 0-based display position of the name as decimal text; "" when it is not shown.
QString FindSeiraEmfanishs(const QString& name);
// Removes every VisibleFields entry equal to the name.
void RemoveVisibleField(const QString& name);

// The field's kind from its engine type: 1 text, 2 number, 3 date, 4 boolean, 5 memo, 0 other.
qint16 GetFieldType(int daoType);
// The same for a field of a recordset, by name (0 when the recordset has no such field).
qint16 GetFieldType(dao::Recordset& rs, const QString& name);
// The sort type a column of that name and engine type gets in the field table.
qint16 SortTypeForField(const QString& name, int daoType);

// The field table of a MediaFiles recordset's fields: every field whose name does not end
// in "ID" (exact), in order, 100 wide, shown when the name is in `visible`.
std::vector<FieldInfo> BuildFieldInfos(const dao::Fields& fields, const QStringList& visible);
