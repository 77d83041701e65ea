#include "tracklistquery.h"

#include "datetexts.h"
#include "texthelpers.h"
#include "trackqueries.h"

namespace {

bool isPlainName(const QString& name) {
    if (name.isEmpty() || name.at(0).isDigit()) return false;
    for (const QChar c : name)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_')) || c.unicode() > 127) return false;
    return true;
}

bool canBracket(const QString& name) {
    if (name.trimmed().isEmpty()) return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('[') || c == QLatin1Char(']')) return false;
        if (c.category() == QChar::Other_Control || c.unicode() == 0) return false;
    }
    return true;
}

} // namespace

std::optional<QString> TrackListQuery::ColumnName(const QString& name) {
    if (isPlainName(name)) return name;
    if (!canBracket(name)) return std::nullopt;
    return QLatin1Char('[') + name + QLatin1Char(']');
}

std::optional<QString> TrackListQuery::ColumnList(const QStringList& visible) {
    QString list;
    for (const QString& name : visible) {
        const auto written = ColumnName(name);
        if (!written) return std::nullopt;
        list += QLatin1Char(' ') + *written + QLatin1Char(',');
    }
    if (list.isEmpty()) return QStringLiteral(" ID");
    list.chop(1);
    return list + QStringLiteral(", ID");
}

std::optional<QString> TrackListQuery::GridSelect(const QStringList& visible, const QString& where) {
    const auto list = ColumnList(visible);
    if (!list) return std::nullopt;
    return catalogue::TrackColumnsQuery(*list, where);
}

QString TrackListQuery::AllFields(const QString& where) {
    return catalogue::AllTracksQuery(where);
}

QString TrackListQuery::StripWhereKeyword(const QString& text) {
    QString out = text;
    const int at = out.indexOf(QLatin1String("WHERE"));
    if (at >= 0) out.replace(at, 5, QStringLiteral("     "));
    // Blanks only, as the design trims; tabs and line ends stay.
    int from = 0, to = out.size();
    while (from < to && out.at(from) == QLatin1Char(' '))
        ++from;
    while (to > from && out.at(to - 1) == QLatin1Char(' '))
        --to;
    return out.mid(from, to - from);
}

QString TrackListQuery::StatusFilter(const QString& where, const QString& display) {
    if (display.isEmpty() && StripWhereKeyword(where).trimmed().isEmpty())
        return QStringLiteral("Filter: Entire Database");
    return QStringLiteral("Filter: ") + StripWhereKeyword(display.isEmpty() ? where : display);
}

QString TrackListQuery::CellFilterClause(const QString& column, const QString& cellText, bool equal,
                                         bool date, const QString& dateFormat) {
    const QString name = QLatin1Char('[') + column + QLatin1Char(']');
    if (date) {
        if (cellText.trimmed().isEmpty())
            return name + (equal ? QStringLiteral(" Is Null") : QStringLiteral(" Is Not Null"));
        if (const auto day = ReadDateTextAnyFormat(cellText, dateFormat))
            return name + (equal ? QStringLiteral(" = #") : QStringLiteral(" <> #")) +
                   day->toString(Qt::ISODate) + QLatin1Char('#');
    }
    return name + (equal ? QStringLiteral(" = ") : QStringLiteral(" <> ")) + QuoteForSql(cellText, true);
}

std::optional<QString> TrackListQuery::QuickSearchClause(const QString& column, const QString& text,
                                                         const QString& dateFormat) {
    if (!canBracket(column)) return std::nullopt;
    // A date column searched for a date: that day.
    if (!dateFormat.isEmpty())
        if (const auto day = ReadDateTextAnyFormat(text, dateFormat))
            return QStringLiteral(" WHERE [") + column + QStringLiteral("] = #") +
                   day->toString(Qt::ISODate) + QLatin1Char('#');
    // The typed text is looked for as it stands: its own wildcards become one-character sets.
    QString literal;
    literal.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('[') || c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('#'))
            literal += QLatin1Char('[') + c + QLatin1Char(']');
        else
            literal += c;
    }
    return QStringLiteral(" WHERE [") + column + QStringLiteral("] like '*") + QuoteForSql(literal, false) +
           QStringLiteral("*'");
}
