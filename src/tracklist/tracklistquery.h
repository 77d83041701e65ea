// The SQL texts of the track list: the grid's query over the shown columns,
// the all-columns query of the listed tracks, the quick search's condition,
// and the status bar's filter text. Names and values that come from outside
// (view files, the search box) are written so that they cannot change the
// statement.
#pragma once

#include <optional>
#include <QString>
#include <QStringList>

class TrackListQuery {
public:
    // The reserved WHERE texts: the newest tracks, and "the current filter again".
    static QString LastAdded() { return QStringLiteral("Last 200 tracks added"); }
    static QString LastCommand() { return QStringLiteral("last_command"); }

    // A column name as the grid query writes it: a plain name as it stands, any other in
    // brackets. Nothing for a name that no column can have (empty, a bracket, a control
    // character).
    static std::optional<QString> ColumnName(const QString& name);
    // " Title, Artist, ID" (" ID" for no columns); nothing when a name cannot be written.
    static std::optional<QString> ColumnList(const QStringList& visible);
    // "SELECT" & column list & " FROM [MediaFiles]" & where.
    static std::optional<QString> GridSelect(const QStringList& visible, const QString& where);
    // "SELECT * FROM [MediaFiles]" & where.
    static QString AllFields(const QString& where);
    // The text with its first "WHERE" (exact case) replaced by five blanks, then trimmed.
    static QString StripWhereKeyword(const QString& text);
    // "Filter: " and the display text, or the WHERE text when the display text is empty;
    // "Entire Database" when both are empty. A language file's captions take the place of
    // "Filter:" and of "Entire Database" (also where that is the display text).
    static QString StatusFilter(const QString& where, const QString& display,
                                const QString& filterCaption = QStringLiteral("Filter:"),
                                const QString& entireCaption = QStringLiteral("Entire Database"));
    // " WHERE [column] like '*text*'" with the text's apostrophes doubled (the Jet pattern
    // characters keep their meaning). Nothing for a column name that cannot be bracketed.
    // Given the date format of a date column, the text finds the dates that show it in that
    // format, whether it is part of a date or reads as a whole one, and the values that are no
    // date holding it; `display` gets what the status bar says of the search ("[column] like
    // '*text*'"). Only under a format these patterns cannot follow does a date typed find that
    // day.
    static std::optional<QString> QuickSearchClause(const QString& column, const QString& text,
                                                    const QString& dateFormat = QString(),
                                                    QString* display = nullptr);
    // The Edit menu's filter by a cell: "[column] = 'text'" ("<>" when not `equal`). A date
    // column's cell shows its date in `dateFormat`: it is compared as that date, and a blank
    // one as Null.
    static QString CellFilterClause(const QString& column, const QString& cellText, bool equal, bool date,
                                    const QString& dateFormat);
    // The same by the value the row stores (nothing: Null), for a cell that shows something else
    // (stars, a date in the format of the day, the first line of a text, a blank for Null):
    // "=" finds exactly the tracks that store it, "<>" exactly the others, Null ones included.
    // A `number` column's value goes in bare when it reads as a number.
    static QString StoredValueFilterClause(const QString& column, const std::optional<QString>& stored,
                                           bool number, bool equal);
};
