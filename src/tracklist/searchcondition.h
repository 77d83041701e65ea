// The Advanced Search window's condition builder: up to five rows of field,
// operator, value and connector become a Jet WHERE text and the text the
// main window's status bar shows after "Filter: ". Values never reach the
// statement as typed: text is quoted, numbers and dates are checked first,
// and a row whose value is not of its column's kind stops the build with a
// message instead of a query.
#pragma once

#include <functional>
#include <optional>
#include <QString>
#include <QStringList>
#include <vector>

struct SearchConditionRow {
    QString field;     // a MediaFiles column, "-" or "" (no condition)
    QString op;        // one of SearchCondition::Operators(), or "" (none chosen)
    QString value;     // the value box's text, read even when the box is disabled
    QString connector; // this row's connector list: joins it to the row below
};

struct SearchConditionResult {
    QString where;   // "" or "  WHERE  ..."
    QString display; // the conditions as the status bar shows them
    // Rows whose "Like" became "=" (a numeric column takes no pattern).
    std::vector<int> switchedToEquals;
    // The first row whose value does not fit its column, or -1; no WHERE text then.
    int refusedRow = -1;
    QString message;
    // The refused row has an operator but no field (else its value is what is refused).
    bool missingField = false;

    bool refused() const { return refusedRow >= 0; }
};

class SearchCondition {
public:
    enum TypeClass { Other = 0, Text = 1, Numeric = 2, Date = 3, YesNo = 4 };

    // "Like", "=", "<>", "Starts With", "Ends With", "Is Empty", "Is Not Empty".
    static const QStringList& Operators();
    // The first five take a value.
    static bool TakesValue(const QString& op);

    // The type class of a column from its engine type code; memo counts as text.
    static int TypeClassOf(int daoType);

    // Builds the texts from the rows (five, or fewer); `typeOf` gives a column's type class,
    // `dateFormat` the date-format setting dates are typed in.
    static SearchConditionResult Build(const std::vector<SearchConditionRow>& rows,
                                       const std::function<int(const QString&)>& typeOf,
                                       const QString& dateFormat = QStringLiteral("mm/dd/yyyy"));

    // A number as a Jet statement may hold it ("12", "-3", "1.5"), blanks around it
    // dropped; nothing for anything else.
    static std::optional<QString> NumberValue(const QString& typed);
    // True when the engine can hold the number NumberValue gave (not too many digits).
    static bool NumberFits(const QString& number);
    // A date in `dateFormat`, another of the eight date formats or ISO, with or without the
    // "#" the user may type around it, written "#yyyy-mm-dd#"; nothing for anything else.
    static std::optional<QString> DateValue(const QString& typed, const QString& dateFormat);
    // True, False (also Yes, No, On, Off) or a whole number, for a Yes/No column.
    static std::optional<QString> YesNoValue(const QString& typed);
};
