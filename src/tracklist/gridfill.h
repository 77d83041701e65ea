// Fills the track grid's rows from a recordset whose fields are the shown
// columns followed by ID: field j goes to grid column j + 2, column 1 holds
// the tick icon (UNCHECK for every new row). A field named exactly "Rating"
// shows its rating icon with no text and keeps the number as the cell's
// value; a date field shows its date in the program's date format; any other
// field shows its text (one blank for Null), cut at its first carriage return.
#pragma once

#include "dao/recordset.h"
#include "grid/rozadgridcontrol.h"

#include <functional>
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVariant>
#include <vector>

namespace dao {
class Field;
} // namespace dao

class GridFill {
public:
    static constexpr int kYieldEvery = 300;

    // `dateFormat`: the date-format setting (CurrentDateFormatString) the dates are shown in.
    GridFill(RozadGridControl& grid, const QString& dateFormat) : grid_(grid), dateFormat_(dateFormat) {}

    // Learns the recordset's fields; once per query, before the first row.
    void Prepare(dao::Recordset& rs);
    // Adds a row for the current record and returns its number. With `skipErrors` a cell
    // that cannot be filled stays empty; otherwise the first error goes to the caller.
    int AddRow(bool skipErrors);

    // From the current record to the end. `every` runs after every 300th row with the row
    // count (it may let window messages run). The first row runs past errors; an error
    // after it ends the walk with the rows loaded so far. Returns the rows added.
    int FillForward(dao::Recordset& rs, const std::function<void(int)>& every = {});
    // From the current record backwards, at most `count` rows, the same way.
    int FillBackward(dao::Recordset& rs, int count);

    // The text a cell shows for a value; a date in `dateFormat`.
    static QString CellText(const QVariant& value, const QString& dateFormat);

private:
    // The row after the first: the record's texts in one call, the row's cells in another.
    void addRowTexts(int row);
    // Field j's rating: its icon and number in column j + 2, with no text.
    void setRating(int row, size_t j);
    // Field j's date as its cell shows it, valid until the field's next date. `stored`: the
    // field's text as the record gave it, when the caller has it (the same date, the same text).
    RozadGridControl::Utf8Cell dateText(size_t j, const dao::Recordset::Utf8Text* stored = nullptr);

    RozadGridControl& grid_;
    QString dateFormat_;
    dao::Recordset* rs_ = nullptr;
    std::vector<dao::Field*> fields_;
    std::vector<char> rating_;
    std::vector<char> date_;
    std::vector<dao::Recordset::Utf8Text> texts_;
    std::vector<RozadGridControl::Utf8Cell> cells_;
    // Each date field's current text and the record's text it was shown for.
    struct LastDate {
        char stored[24];
        int size = -1; // -1: none, or a text too long to keep
        QByteArray shown;
    };
    std::vector<LastDate> lastDates_;
    // The shown text of each day met, by its day number (a list holds few distinct days).
    struct DayText {
        qint64 day = 0;
        QByteArray shown;
    };
    static constexpr size_t kDaySlots = 4096;
    std::vector<DayText> dayTexts_;
    // The shown text of a date field's other texts, by the text.
    QHash<QByteArray, QByteArray> otherTexts_;
};
