// The columns the track grid can show (FieldTable) and the names of those it
// shows, in display order (VisibleFields). Program-wide, as the windows that
// choose columns (views, Settings) share them with the main window.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

struct FieldInfo {
    QString Name;
    qint32 Width = 0;
    qint16 SortType = 0; // 0 text, 1 numeric, 2 rating, 3 memo, 10 date, 11 boolean
    bool Visible = false;
};

extern std::vector<FieldInfo> FieldTable;
// The design kept one empty slot after the last name; the list's size stands in for it.
extern QStringList VisibleFields;

// Look-ups by exact name; 0 when the name is not in the table.
qint16 GetSortTypeField(const QString& name);
qint32 GetDefaultFieldWidth(const QString& name);
