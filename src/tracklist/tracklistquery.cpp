#include "tracklistquery.h"

#include "datetexts.h"
#include "texthelpers.h"
#include "trackqueries.h"

#include <QRegularExpression>
#include <QSet>
#include <vector>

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

QString TrackListQuery::StatusFilter(const QString& where, const QString& display, const QString& filterCaption,
                                     const QString& entireCaption) {
    const QString prefix = filterCaption + QLatin1Char(' ');
    if ((display.isEmpty() && StripWhereKeyword(where).trimmed().isEmpty()) ||
        display == QLatin1String("Entire Database"))
        return prefix + entireCaption;
    return prefix + StripWhereKeyword(display.isEmpty() ? where : display);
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

QString TrackListQuery::StoredValueFilterClause(const QString& column, const std::optional<QString>& stored,
                                                bool number, bool equal) {
    const QString name = QLatin1Char('[') + column + QLatin1Char(']');
    if (!stored) return name + (equal ? QStringLiteral(" Is Null") : QStringLiteral(" Is Not Null"));
    bool isNumber = false;
    if (number) {
        static const QRegularExpression plain(QStringLiteral("^-?[0-9]{1,18}(\\.[0-9]{1,15})?$"));
        isNumber = plain.match(*stored).hasMatch();
    }
    const QString value = isNumber ? *stored : QuoteForSql(*stored, true);
    if (equal) return name + QStringLiteral(" = ") + value;
    return QLatin1Char('(') + name + QStringLiteral(" <> ") + value + QStringLiteral(" Or ") + name +
           QStringLiteral(" Is Null)");
}

namespace {

// The typed text as a pattern that finds it as it stands: its own wildcards become one-character
// sets, its apostrophes are doubled.
QString literalPattern(const QString& text) {
    QString literal;
    literal.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('[') || c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('#'))
            literal += QLatin1Char('[') + c + QLatin1Char(']');
        else
            literal += c;
    }
    return QuoteForSql(literal, false);
}

// A date as the catalogue stores it: "yyyy-mm-dd", a time after it when it has one.
const QLatin1String kStoredDate("####-##-##*");

// Where each character of a date shown in `format` comes from in the stored text: a position of
// "yyyy-mm-dd", or -1 for the format's own separator (kept in `shown`). Nothing for a format
// that is not made of two-digit days and months, two- or four-digit years and separators.
std::optional<std::vector<int>> shownPositions(const QString& format, QString& shown) {
    std::vector<int> at;
    shown.clear();
    const QString f = format.toLower();
    for (int i = 0; i < f.size();) {
        const QChar c = f[i];
        int run = 0;
        while (i + run < f.size() && f[i + run] == c)
            ++run;
        if (c == QLatin1Char('d') || c == QLatin1Char('m')) {
            if (run != 2) return std::nullopt;
            const int first = c == QLatin1Char('d') ? 8 : 5;
            at.insert(at.end(), {first, first + 1});
        } else if (c == QLatin1Char('y')) {
            if (run != 2 && run != 4) return std::nullopt;
            for (int k = 4 - run; k < 4; ++k)
                at.push_back(k);
        } else if (c.isLetterOrNumber()) {
            return std::nullopt;
        } else {
            at.insert(at.end(), size_t(run), -1);
        }
        shown += QString(run, c);
        i += run;
    }
    if (at.empty()) return std::nullopt;
    return at;
}

// The condition that finds `text` in a date column's cells as the list shows them: a stored
// date by the patterns of the stored text that show the text somewhere (each place the text
// can stand in the shown date fixes some of the stored digits), a value that is no date by its
// own text. Nothing when the format is not one these patterns can follow.
std::optional<QString> shownDateCondition(const QString& column, const QString& text, const QString& format) {
    QString shown;
    const auto at = shownPositions(format, shown);
    if (!at) return std::nullopt;
    const QString name = QLatin1Char('[') + column + QLatin1Char(']');
    QStringList conditions;
    QSet<QString> seen;
    const int length = int(at->size());
    for (int from = 0; from + text.size() <= length; ++from) {
        QString stored = kStoredDate;
        bool fits = true;
        for (int j = 0; j < text.size() && fits; ++j) {
            const int position = (*at)[size_t(from + j)];
            const QChar c = text[j];
            if (position < 0)
                fits = c == shown[from + j];
            else if (c.unicode() >= '0' && c.unicode() <= '9')
                stored[position] = c;
            else
                fits = false;
        }
        if (fits && !seen.contains(stored)) {
            seen.insert(stored);
            conditions << name + QStringLiteral(" like '") + stored + QLatin1Char('\'');
        }
    }
    conditions << QStringLiteral("(Not ") + name + QStringLiteral(" like '") + kStoredDate +
                      QStringLiteral("' And ") + name + QStringLiteral(" like '*") + literalPattern(text) +
                      QStringLiteral("*')");
    return QStringLiteral(" WHERE (") + conditions.join(QStringLiteral(" Or ")) + QLatin1Char(')');
}

} // namespace

std::optional<QString> TrackListQuery::QuickSearchClause(const QString& column, const QString& text,
                                                         const QString& dateFormat, QString* display) {
    if (!canBracket(column)) return std::nullopt;
    if (!dateFormat.isEmpty()) {
        // Looked for in the dates as the list shows them, whatever the text looks like: part of
        // a date ("14/12", "/2026") or a whole one ("03/04/20" is in "03/04/2026" under
        // dd/mm/yyyy, though it reads as another day).
        if (!text.isEmpty())
            if (auto condition = shownDateCondition(column, text, dateFormat)) {
                // The patterns of the stored form mean nothing to the user: the status bar says
                // what was looked for.
                if (display)
                    *display = QLatin1Char('[') + column + QStringLiteral("] like '*") +
                               literalPattern(text) + QStringLiteral("*'");
                return condition;
            }
        // A format the patterns cannot follow: a date typed is that day.
        if (const auto day = ReadDateTextAnyFormat(text, dateFormat))
            return QStringLiteral(" WHERE [") + column + QStringLiteral("] = #") +
                   day->toString(Qt::ISODate) + QLatin1Char('#');
    }
    // The typed text is looked for as it stands.
    return QStringLiteral(" WHERE [") + column + QStringLiteral("] like '*") + literalPattern(text) +
           QStringLiteral("*'");
}
