#include "searchcondition.h"

#include "dao/daoconstants.h"
#include "datetexts.h"
#include "texthelpers.h"
#include "tracklistquery.h"

#include <cmath>
#include <QRegularExpression>

namespace {

const QString kLike = QStringLiteral("Like");
const QString kEqual = QStringLiteral("=");
const QString kNotEqual = QStringLiteral("<>");
const QString kStartsWith = QStringLiteral("Starts With");
const QString kEndsWith = QStringLiteral("Ends With");
const QString kIsEmpty = QStringLiteral("Is Empty");
const QString kIsNotEmpty = QStringLiteral("Is Not Empty");

QString quoted(const QString& text) {
    return QLatin1Char('\'') + QuoteForSql(text, false) + QLatin1Char('\'');
}

// The connector as a word of the statement: only the list's two words get there.
QString connectorWord(const QString& text) {
    return text.trimmed().compare(QLatin1String("or"), Qt::CaseInsensitive) == 0 ? QStringLiteral("or")
                                                                                 : QStringLiteral("and");
}

QString rowName(int row) {
    return QStringLiteral(" in row ") + QString::number(row + 1);
}

// Today in the date format in force (ISO when none is set), as a date to type.
QString dateExample(const QString& dateFormat) {
    const QDate today = QDate::currentDate();
    return dateFormat.isEmpty() ? today.toString(Qt::ISODate) : DateValueText(today, dateFormat);
}

} // namespace

const QStringList& SearchCondition::Operators() {
    static const QStringList ops = {kLike, kEqual, kNotEqual, kStartsWith, kEndsWith, kIsEmpty, kIsNotEmpty};
    return ops;
}

bool SearchCondition::TakesValue(const QString& op) {
    const int at = int(Operators().indexOf(op));
    return at >= 0 && at < 5;
}

int SearchCondition::TypeClassOf(int daoType) {
    switch (daoType) {
    case dao::dbText:
    case dao::dbMemo:
    case 18: // Char
        return Text;
    case dao::dbByte:
    case dao::dbInteger:
    case dao::dbLong:
    case dao::dbCurrency:
    case dao::dbSingle:
    case dao::dbDouble:
    case dao::dbBigInt:
    case 19: // Numeric
    case 20: // Decimal
    case 21: // Float
        return Numeric;
    case dao::dbDate:
        return Date;
    case dao::dbBoolean:
        return YesNo;
    default:
        return Other;
    }
}

std::optional<QString> SearchCondition::NumberValue(const QString& typed) {
    static const QRegularExpression number(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    QString text = typed.trimmed();
    if (text.startsWith(QLatin1Char('+'))) text.remove(0, 1);
    if (!number.match(text).hasMatch()) return std::nullopt;
    return text;
}

bool SearchCondition::NumberFits(const QString& number) {
    // The engine reads a whole number as a 64-bit one, else as a double: a number of some
    // 309 digits or more is neither, and the statement holding it would be refused.
    bool ok = false;
    if (!number.contains(QLatin1Char('.'))) {
        number.toLongLong(&ok);
        if (ok) return true;
    }
    const double d = number.toDouble(&ok);
    return ok && std::isfinite(d);
}

std::optional<QString> SearchCondition::DateValue(const QString& typed, const QString& dateFormat) {
    QString body = typed.trimmed();
    if (body.size() >= 2 && body.startsWith(QLatin1Char('#')) && body.endsWith(QLatin1Char('#')))
        body = body.mid(1, body.size() - 2).trimmed();
    // Read as the list shows dates, or in another of the eight formats, or as ISO; the
    // statement gets the date in ISO, which the engine reads one way only.
    const auto date = ReadDateTextAnyFormat(body, dateFormat);
    if (!date) return std::nullopt;
    return QLatin1Char('#') + date->toString(Qt::ISODate) + QLatin1Char('#');
}

std::optional<QString> SearchCondition::YesNoValue(const QString& typed) {
    const QString text = typed.trimmed().toLower();
    if (text == QLatin1String("true") || text == QLatin1String("yes") || text == QLatin1String("on"))
        return QStringLiteral("True");
    if (text == QLatin1String("false") || text == QLatin1String("no") || text == QLatin1String("off"))
        return QStringLiteral("False");
    static const QRegularExpression whole(QStringLiteral("^-?[0-9]+$"));
    if (whole.match(text).hasMatch()) return text;
    return std::nullopt;
}

SearchConditionResult SearchCondition::Build(const std::vector<SearchConditionRow>& rows,
                                             const std::function<int(const QString&)>& typeOf,
                                             const QString& dateFormat) {
    SearchConditionResult out;
    auto refuse = [&out](int row, const QString& message) -> SearchConditionResult {
        out.refusedRow = row;
        out.message = message;
        out.where.clear();
        out.display.clear();
        return out;
    };
    for (int i = 0; i < int(rows.size()); ++i) {
        const SearchConditionRow& row = rows[size_t(i)];
        const QString& field = row.field;
        if (field.isEmpty() || field == QLatin1String("-")) {
            // An operator with its value (or one that takes none) is a condition the user
            // meant: it is never dropped without a word.
            if (Operators().contains(row.op) && (!TakesValue(row.op) || !row.value.trimmed().isEmpty())) {
                out.missingField = true;
                return refuse(i, QStringLiteral("Please, choose a field") + rowName(i) +
                                     QStringLiteral(" or clear its operator."));
            }
            continue;
        }
        const int type = typeOf ? typeOf(field) : int(Other);
        QString op = row.op;
        if (type == Numeric && op == kLike) {
            op = kEqual;
            out.switchedToEquals.push_back(i);
        }
        // The row above joins this one; the first row reads its own list.
        const QString connector = connectorWord(rows[size_t(i > 0 ? i - 1 : 0)].connector);
        if (!Operators().contains(op)) continue;
        const auto column = TrackListQuery::ColumnName(field);
        if (!column)
            return refuse(i, QStringLiteral("The column ") + field + QStringLiteral(" cannot be searched."));
        const QString& F = *column;
        const QString& typed = row.value;
        const QString V = QuoteForSql(typed, false);

        // The value as the statement holds it, checked for the column's kind.
        QString value = quoted(typed);
        QString startsValue = typed; // the text Left/Right compare with
        if (TakesValue(op) && op != kLike) {
            if (type == Numeric) {
                const auto n = NumberValue(typed);
                if (!n)
                    return refuse(i, QStringLiteral("Please, type a number for ") + field + rowName(i) +
                                         QLatin1Char('.'));
                // Left and Right compare it as quoted text; = and <> hold it bare.
                if ((op == kEqual || op == kNotEqual) && !NumberFits(*n))
                    return refuse(i, QStringLiteral("The number typed for ") + field + rowName(i) +
                                         QStringLiteral(" has too many digits: please, type a smaller one."));
                value = *n;
                startsValue = *n;
            } else if (type == Date && (op == kEqual || op == kNotEqual)) {
                const auto d = DateValue(typed, dateFormat);
                if (!d)
                    return refuse(i, QStringLiteral("Please, type a date for ") + field + rowName(i) +
                                         QStringLiteral(" (for example ") + dateExample(dateFormat) +
                                         QStringLiteral(")."));
                value = *d;
            } else if (type == YesNo && (op == kEqual || op == kNotEqual)) {
                const auto b = YesNoValue(typed);
                if (!b)
                    return refuse(i, QStringLiteral("Please, type True or False for ") + field + rowName(i) +
                                         QLatin1Char('.'));
                // A whole number is held bare, as in a number column: one the engine cannot
                // read is refused the same way.
                const bool word = *b == QLatin1String("True") || *b == QLatin1String("False");
                if (!word && !NumberFits(*b))
                    return refuse(i, QStringLiteral("The number typed for ") + field + rowName(i) +
                                         QStringLiteral(" has too many digits: please, type a smaller one."));
                value = *b;
            }
        }
        const QString N = QString::number(startsValue.size());

        QString where, shown;
        if (op == kLike) {
            where = QLatin1Char(' ') + F + QLatin1Char(' ') + op + QStringLiteral(" '*") + V +
                    QStringLiteral("*'");
            shown = where;
        } else if (op == kEqual || op == kNotEqual) {
            where = QLatin1Char(' ') + F + QLatin1Char(' ') + op + QLatin1Char(' ') + value;
            shown =
                QLatin1Char(' ') + F + QLatin1Char(' ') + op + QStringLiteral(" '") + V + QLatin1Char('\'');
        } else if (op == kStartsWith || op == kEndsWith) {
            // Left and Right give text: the value is compared as text whatever the column.
            where = (op == kStartsWith ? QStringLiteral(" Left(") : QStringLiteral(" Right(")) + F +
                    QLatin1Char(',') + N + QStringLiteral(") = ") + quoted(startsValue);
            shown = QLatin1Char(' ') + F + QStringLiteral("  ") + op + QStringLiteral(" '") + V +
                    QLatin1Char('\'');
        } else if (op == kIsEmpty) {
            // A text column without a value holds "" or Null (Lyrics is often Null).
            where = type == Text ? QStringLiteral(" (") + F + QStringLiteral(" = '' OR ") + F +
                                       QStringLiteral(" Is Null)")
                                 : QLatin1Char(' ') + F + QStringLiteral(" Is Null");
            shown = QLatin1Char(' ') + F + QStringLiteral(" = ''");
        } else { // Is Not Empty
            where = type == Text ? QLatin1Char(' ') + F + QStringLiteral(" <> ''")
                                 : QLatin1Char(' ') + F + QStringLiteral(" Is Not Null");
            shown = QLatin1Char(' ') + F + QStringLiteral(" <> ''");
        }

        const bool first = out.where.isEmpty();
        out.where += QLatin1Char(' ') + AddWhereOrAnd(out.where, connector) + where;
        // The first condition is shown without a connector before it.
        if (first)
            out.display += shown;
        else
            out.display += QLatin1Char(' ') + AddWhereOrAnd(out.where, connector) + shown;
    }
    return out;
}
