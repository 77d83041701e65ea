/*
 * Gives SQLite the Jet and VB functions that translated queries call, as scalar functions written
 * on Qt strings. A call arrives from the engine as an array of values; the small readers at the
 * top turn these into QString, double or a checked length, and the function then sets one result
 * or one error on the context. Null handling is chosen function by function: some hand Null on,
 * others refuse it. No state is kept between calls, so the functions can run in any order. The
 * table at the end ties each SQL name and argument count to its function, and a connection must go
 * through the registration before it can run such SQL.
 */
#include "sqlfunctions.h"

#include "nocasefunctions.h"

#include <algorithm>
#include <cmath>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QString>
#include <sqlcipher/sqlite3.h>

namespace dao {
namespace {

QString text(sqlite3_value* v) {
    // The text is asked for before its length: this call may convert the value to UTF-8, and the
    // byte count is that of the converted form. A number comes out as the engine writes it, a Null
    // as an empty string, so callers that treat Null apart test isNull first.
    const unsigned char* p = sqlite3_value_text(v);
    return QString::fromUtf8(reinterpret_cast<const char*>(p), sqlite3_value_bytes(v));
}

bool isNull(sqlite3_value* v) {
    return sqlite3_value_type(v) == SQLITE_NULL;
}

void resultText(sqlite3_context* ctx, const QString& s) {
    const QByteArray b = s.toUtf8();
    // SQLITE_TRANSIENT makes the engine take its own copy, needed because the byte array is gone
    // when this function returns.
    sqlite3_result_text(ctx, b.constData(), b.size(), SQLITE_TRANSIENT);
}

// Setting an error makes the running statement fail, but does not leave the calling function:
// callers return right after it.
void invalidCall(sqlite3_context* ctx) {
    sqlite3_result_error(ctx, "Invalid procedure call or argument.", -1);
}
void typeMismatch(sqlite3_context* ctx) {
    sqlite3_result_error(ctx, "Type mismatch.", -1);
}

// Numeric reading of a value as Jet converts it; false when a text is not a number.
bool number(sqlite3_value* v, double& out) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        out = sqlite3_value_double(v);
        return true;
    case SQLITE_TEXT: {
        bool ok = false;
        out = text(v).trimmed().toDouble(&ok);
        return ok;
    }
    // Null and blobs are no numbers, and `out` keeps what the caller put in it.
    default:
        return false;
    }
}

// Null and text that is not a number count as false. The word "True" is therefore false here,
// though cboolFunction accepts it.
bool truthy(sqlite3_value* v) {
    double d = 0;
    return !isNull(v) && number(v, d) && d != 0;
}

// ---- & ----

void catFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // Null operands are skipped, and the result is Null only when no operand had a value: 'a' &
    // Null gives 'a', Null & Null gives Null.
    QString out;
    bool any = false;
    for (int i = 0; i < argc; ++i) {
        if (isNull(argv[i])) continue;
        any = true;
        out += text(argv[i]);
    }
    if (any)
        resultText(ctx, out);
    else
        sqlite3_result_null(ctx);
}

// ---- string functions ----

bool lengthArg(sqlite3_context* ctx, sqlite3_value* v, int& out) {
    // Reads a count or position. When it returns false the error is already set and the caller
    // must only return. A fraction is cut off, so 2.9 gives 2; Null, negative numbers and numbers
    // above the largest int are refused before the cast.
    double d = 0;
    if (isNull(v) || !number(v, d) || d < 0 || d > 2147483647.0) {
        invalidCall(ctx);
        return false;
    }
    out = static_cast<int>(d);
    return true;
}

void leftFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    int n = 0;
    // The count is checked before the text, so a bad count is an error even when the text is Null.
    if (!lengthArg(ctx, argv[1], n)) return;
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    resultText(ctx, text(argv[0]).left(n));
}

void rightFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    int n = 0;
    if (!lengthArg(ctx, argv[1], n)) return;
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    resultText(ctx, text(argv[0]).right(n));
}

void midFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // A length of -1 makes QString::mid run to the end of the text, which is the form with two
    // arguments.
    int start = 0, len = -1;
    if (!lengthArg(ctx, argv[1], start)) return;
    if (start < 1) return invalidCall(ctx);
    if (argc > 2 && !lengthArg(ctx, argv[2], len)) return;
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    // SQL positions count from 1, QString's from 0: start 2 and length 3 on 'abcdef' becomes
    // mid(1, 3), 'bcd'. A start past the end gives an empty text, not Null.
    resultText(ctx, text(argv[0]).mid(start - 1, len));
}

// Wraps a plain text function for the engine. Because F is a template argument, each use is a
// function of its own with the signature the engine wants, and F never has to deal with a Null
// value.
template <QString (*F)(const QString&)> void stringFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    resultText(ctx, F(text(argv[0])));
}

QString upper(const QString& s) {
    return s.toUpper();
}
QString lower(const QString& s) {
    return s.toLower();
}
// Returns its input unchanged: the conversion to text has already been done by text() in the
// wrapper.
QString cstr(const QString& s) {
    return s;
}
// Only the space character is cut, here and in rtrim; tabs and line breaks stay, which
// QString::trimmed would remove.
QString ltrim(const QString& s) {
    int i = 0;
    while (i < s.size() && s[i] == QLatin1Char(' '))
        ++i;
    return s.mid(i);
}
QString rtrim(const QString& s) {
    int i = s.size();
    while (i > 0 && s[i - 1] == QLatin1Char(' '))
        --i;
    return s.left(i);
}
QString trim(const QString& s) {
    return rtrim(ltrim(s));
}

void lenFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    // Counts UTF-16 units, so a character outside the basic plane counts as 2.
    sqlite3_result_int(ctx, static_cast<int>(text(argv[0]).size()));
}

// Val: the leading number of a text, blanks ignored; 0 when there is none.
double val(const QString& in) {
    // Blanks are dropped throughout, not just at the front, so "1 2 3" reads as 123.
    QString s;
    for (QChar c : in)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n') &&
            c != QLatin1Char('\r'))
            s += c;
    // Hexadecimal form: "&H1F" gives 31. With no digit after the prefix, or more than a signed
    // 64-bit number holds, the conversion fails and the result is 0.
    if (s.startsWith(QLatin1String("&H"), Qt::CaseInsensitive)) {
        int j = 2;
        while (j < s.size() && s[j].unicode() < 128 && isxdigit(s[j].toLatin1()))
            ++j;
        bool ok = false;
        const qlonglong v = s.mid(2, j - 2).toLongLong(&ok, 16);
        return ok ? static_cast<double>(v) : 0.0;
    }
    // From here j marks the end of the longest leading part that reads as a number; what follows
    // it is ignored.
    int j = 0;
    if (j < s.size() && (s[j] == QLatin1Char('-') || s[j] == QLatin1Char('+'))) ++j;
    const int digitsStart = j;
    while (j < s.size() && s[j].isDigit() && s[j].unicode() < 128)
        ++j;
    if (j < s.size() && s[j] == QLatin1Char('.')) {
        ++j;
        while (j < s.size() && s[j].isDigit() && s[j].unicode() < 128)
            ++j;
    }
    if (j == digitsStart) return 0.0;
    // The exponent is taken only when a digit follows it, otherwise j stays before the "e": "1e3x"
    // gives 1000, while "12em" gives 12.
    if (j < s.size() && (s[j] == QLatin1Char('e') || s[j] == QLatin1Char('E'))) {
        int k = j + 1;
        if (k < s.size() && (s[k] == QLatin1Char('-') || s[k] == QLatin1Char('+'))) ++k;
        if (k < s.size() && s[k].isDigit() && s[k].unicode() < 128) {
            j = k;
            while (j < s.size() && s[j].isDigit() && s[j].unicode() < 128)
                ++j;
        }
    }
    bool ok = false;
    const double d = s.left(j).toDouble(&ok);
    return ok ? d : 0.0;
}

void resultNumber(sqlite3_context* ctx, double d) {
    // Whole numbers go back as integers, so that they show as 3 and not 3.0 when turned into text.
    // The limit lies just below 2^53, up to which a double holds each integer exactly, and it also
    // keeps the cast in range.
    if (std::floor(d) == d && std::fabs(d) < 9.0e15)
        sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(d));
    else
        sqlite3_result_double(ctx, d);
}

void valFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    // An integer is passed through as it is, since the way through double would lose digits of
    // large 64-bit values.
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER)
        return sqlite3_result_int64(ctx, sqlite3_value_int64(argv[0]));
    resultNumber(ctx, val(text(argv[0])));
}

QString numberText(double d) {
    if (std::floor(d) == d && std::fabs(d) < 9.0e15) return QString::number(static_cast<qlonglong>(d));
    // Fifteen significant digits hide the noise of binary fractions: 0.1 + 0.2 shows as 0.3.
    return QString::number(d, 'g', 15);
}

void strFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    double d = 0;
    if (!number(argv[0], d)) return typeMismatch(ctx);
    // The leading blank holds the place of the sign: 5 gives " 5", -5 gives "-5".
    resultText(ctx, (d >= 0 ? QStringLiteral(" ") : QString()) + numberText(d));
}

void nzFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // The value is handed over with its own type, as is the replacement below; without a
    // replacement, Null becomes an empty text.
    if (!isNull(argv[0])) return sqlite3_result_value(ctx, argv[0]);
    if (argc > 1) return sqlite3_result_value(ctx, argv[1]);
    resultText(ctx, QString());
}

void iifFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // The engine has computed both branches before this call, so an error in the branch not taken
    // still fails the statement.
    sqlite3_result_value(ctx, truthy(argv[0]) ? argv[1] : argv[2]);
}

void instrFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    int start = 1;
    int first = 0;
    // With three or four arguments the first is the start position and the texts move up by one; a
    // compare mode can therefore be given only together with a start.
    if (argc >= 3) {
        if (!lengthArg(ctx, argv[0], start)) return;
        if (start < 1) return invalidCall(ctx);
        first = 1;
    }
    Qt::CaseSensitivity cs = Qt::CaseInsensitive;
    if (argc == 4) {
        double c = 1;
        // Only a numeric 0 asks for an exact comparison; Null or any other value leaves letter
        // case ignored.
        if (number(argv[3], c) && c == 0) cs = Qt::CaseSensitive;
    }
    if (isNull(argv[first]) || isNull(argv[first + 1])) return sqlite3_result_null(ctx);
    const QString s = text(argv[first]), find = text(argv[first + 1]);
    if (start > s.size() + 1) return sqlite3_result_int(ctx, 0);
    if (find.isEmpty()) return sqlite3_result_int(ctx, start);
    // The search runs from 0 and the result counts from 1, so indexOf's -1 becomes 0, not found.
    // Start 3 in 'banana' for 'A' searches from index 2, finds index 3 and gives 4.
    sqlite3_result_int(ctx, static_cast<int>(s.indexOf(find, start - 1, cs) + 1));
}

// VB rounds halves to even.
double bankersRound(double d, int digits = 0) {
    // Scales, rounds and scales back: 2.5 gives 2 and 3.5 gives 4; 0.125 to two digits becomes
    // 12.5, then 12, then 0.12.
    const double scale = std::pow(10.0, digits);
    const double x = d * scale;
    double r = std::nearbyint(x); // the default rounding mode rounds halves to even
    return r / scale;
}

void clngFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // Null is an error in this group of conversions, whereas intFunction, fixFunction and
    // roundFunction hand it on.
    if (isNull(argv[0])) return invalidCall(ctx);
    double d = 0;
    if (!number(argv[0], d)) return typeMismatch(ctx);
    // Rounding comes before the range check: 2147483647.4 still fits, 2147483647.5 rounds up to
    // the even neighbour and overflows.
    d = bankersRound(d);
    if (d < -2147483648.0 || d > 2147483647.0) return sqlite3_result_error(ctx, "Overflow.", -1);
    sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(d));
}

void cintFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return invalidCall(ctx);
    double d = 0;
    if (!number(argv[0], d)) return typeMismatch(ctx);
    d = bankersRound(d);
    if (d < -32768.0 || d > 32767.0) return sqlite3_result_error(ctx, "Overflow.", -1);
    sqlite3_result_int(ctx, static_cast<int>(d));
}

void cdblFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return invalidCall(ctx);
    double d = 0;
    if (!number(argv[0], d)) return typeMismatch(ctx);
    sqlite3_result_double(ctx, d);
}

void cboolFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return invalidCall(ctx);
    double d = 0;
    // Numbers, also those held as text, are tried first; the words True and False are the
    // fallback. True is stored as 1, not as VB's -1.
    if (!number(argv[0], d)) {
        const QString s = text(argv[0]).trimmed();
        if (s.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return sqlite3_result_int(ctx, 1);
        if (s.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return sqlite3_result_int(ctx, 0);
        return typeMismatch(ctx);
    }
    sqlite3_result_int(ctx, d != 0 ? 1 : 0);
}

void replaceFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    QString s = text(argv[0]);
    const QString find = isNull(argv[1]) ? QString() : text(argv[1]);
    // An empty search text leaves the input alone, because QString::replace would insert the
    // replacement around each character. A Null replacement deletes the matches; letter case
    // counts.
    if (!find.isEmpty()) s.replace(find, isNull(argv[2]) ? QString() : text(argv[2]));
    resultText(ctx, s);
}

void spaceFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    int n = 0;
    if (!lengthArg(ctx, argv[0], n)) return;
    // Limits what one call can allocate, as lengthArg alone would let a count of two thousand
    // million through.
    if (n > 1000000) return invalidCall(ctx);
    resultText(ctx, QString(n, QLatin1Char(' ')));
}

void ascFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return invalidCall(ctx);
    const QString s = text(argv[0]);
    if (s.isEmpty()) return invalidCall(ctx);
    sqlite3_result_int(ctx, s[0].unicode());
}

void chrFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    int n = 0;
    if (!lengthArg(ctx, argv[0], n)) return;
    // The result is a single UTF-16 unit, so larger codes cannot be given.
    if (n > 0xFFFF) return invalidCall(ctx);
    resultText(ctx, QString(QChar(static_cast<char16_t>(n))));
}

void isnullFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_result_int(ctx, isNull(argv[0]) ? 1 : 0);
}

void intFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    double d = 0;
    if (!number(argv[0], d)) return typeMismatch(ctx);
    // Goes down, where fixFunction cuts toward zero: -2.5 gives -3 here and -2 there.
    resultNumber(ctx, std::floor(d));
}

void fixFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    double d = 0;
    if (!number(argv[0], d)) return typeMismatch(ctx);
    resultNumber(ctx, std::trunc(d));
}

void roundFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    double d = 0;
    if (!number(argv[0], d)) return typeMismatch(ctx);
    int digits = 0;
    if (argc > 1 && !lengthArg(ctx, argv[1], digits)) return;
    if (digits > 15) digits = 15;
    const double r = bankersRound(d, digits);
    // Without decimals the result is an integer where it fits; with decimals it stays a real even
    // when the value is whole.
    if (digits == 0)
        resultNumber(ctx, r);
    else
        sqlite3_result_double(ctx, r);
}

QDateTime dateOf(sqlite3_value* v) {
    const QString s = text(v).trimmed();
    // The first form that fits the whole text wins, so the order decides unclear dates: "3/4/2024"
    // is March 4, while "25/12/2024" fails with the month first and is read by the last form as
    // December 25. A date without a time gets midnight.
    for (const char* f : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd", "yyyy-MM-ddTHH:mm:ss", "M/d/yyyy",
                          "M/d/yyyy H:mm:ss", "M-d-yyyy", "d/M/yyyy"}) {
        const QDateTime dt = QDateTime::fromString(s, QLatin1String(f));
        if (dt.isValid()) return dt;
    }
    return QDateTime();
}

void nowFunction(sqlite3_context* ctx, int, sqlite3_value**) {
    resultText(ctx, QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

void dateFunction(sqlite3_context* ctx, int, sqlite3_value**) {
    resultText(ctx, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
}

template <int Part> void datePartFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    const QDateTime dt = dateOf(argv[0]);
    if (!dt.isValid()) return typeMismatch(ctx);
    // Part 0 is the year, 1 the month and any other the day.
    sqlite3_result_int(ctx, Part == 0 ? dt.date().year() : Part == 1 ? dt.date().month() : dt.date().day());
}

void strcompFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (isNull(argv[0]) || isNull(argv[1])) return sqlite3_result_null(ctx);
    Qt::CaseSensitivity cs = Qt::CaseInsensitive;
    if (argc > 2) {
        double c = 1;
        if (number(argv[2], c) && c == 0) cs = Qt::CaseSensitive;
    }
    const int r = QString::compare(text(argv[0]), text(argv[1]), cs);
    // QString::compare promises only the sign of its result, so it is brought to -1, 0 or 1.
    sqlite3_result_int(ctx, r < 0 ? -1 : r > 0 ? 1 : 0);
}

// Format: the number patterns ("00", "0.00", "#,##0") and date patterns ("yyyy-mm-dd",
// "dd/mm/yyyy hh:nn") the program uses; anything else gives the value as text.
void formatFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    if (argc < 2 || isNull(argv[1])) return resultText(ctx, text(argv[0]));
    const QString fmt = text(argv[1]);
    double d = 0;
    const bool numericFormat = !fmt.isEmpty() && std::all_of(fmt.begin(), fmt.end(), [](QChar c) {
        return c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char('.') ||
               c == QLatin1Char(',');
    });
    // A value that is no number falls through; as such a pattern holds no date letter, it ends up
    // as plain text.
    if (numericFormat && number(argv[0], d)) {
        const int dot = fmt.indexOf(QLatin1Char('.'));
        const QString intPart = dot < 0 ? fmt : fmt.left(dot);
        const QString fracPart = dot < 0 ? QString() : fmt.mid(dot + 1);
        const int decimals = static_cast<int>(fracPart.size());
        const int minInt = static_cast<int>(intPart.count(QLatin1Char('0')));
        // Works on the absolute value, the sign being added last. 1234.5 with "#,##0.00" has two
        // decimals and one required digit: "1234.50" is split, the whole part becomes "1,234" and
        // the result is "1,234.50".
        QString s = QString::number(std::fabs(bankersRound(d, decimals)), 'f', decimals);
        QString whole = s.section(QLatin1Char('.'), 0, 0);
        const QString frac = decimals ? s.section(QLatin1Char('.'), 1, 1) : QString();
        while (whole.size() < minInt)
            whole.prepend(QLatin1Char('0'));
        // A pattern with no 0 before the point shows no lone zero there: 0.5 with "#.00" gives
        // ".50".
        if (minInt == 0 && whole == QLatin1String("0")) whole.clear();
        if (intPart.contains(QLatin1Char(','))) {
            // Goes from right to left, so a comma put in does not shift the places still to come:
            // 1234567 gets one at 4, then one at 1.
            for (int i = static_cast<int>(whole.size()) - 3; i > 0; i -= 3)
                whole.insert(i, QLatin1Char(','));
        }
        QString out = whole;
        if (decimals) out += QLatin1Char('.') + frac;
        // The minus is left out when rounding has left only zeros: -0.001 with "0.00" gives
        // "0.00".
        if (d < 0 && out.contains(QRegularExpression(QStringLiteral("[1-9]")))) out.prepend(QLatin1Char('-'));
        return resultText(ctx, out);
    }
    const QDateTime dt = dateOf(argv[0]);
    if (dt.isValid() && fmt.contains(QRegularExpression(QStringLiteral("[ydmhns]"),
                                                        QRegularExpression::CaseInsensitiveOption))) {
        // Rewrites the pattern into Qt's letters, where M is month, m minute and H the 24-hour
        // clock. Minutes are parked as the character 1 until the month letters are turned into M;
        // otherwise the two could not be told apart.
        QString q = fmt;
        // Jet: m is month, n is minute; "mm" after "h" is minute too.
        q.replace(QStringLiteral("nn"), QStringLiteral("\x01\x01"))
            .replace(QLatin1Char('n'), QLatin1Char('\x01'));
        // Must run while h and m are still in lower case: "hh:mm" becomes "hh:" with two parked
        // marks and ends as "HH:mm", while the mm in "dd/mm/yyyy" stays a month.
        q.replace(QRegularExpression(QStringLiteral("(h+[^a-zA-Z]*)mm")), QStringLiteral("\\1\x01\x01"));
        q.replace(QLatin1Char('m'), QLatin1Char('M')).replace(QLatin1Char('\x01'), QLatin1Char('m'));
        q.replace(QLatin1Char('h'), QLatin1Char('H')).replace(QLatin1Char('Y'), QLatin1Char('y'));
        q.replace(QLatin1Char('D'), QLatin1Char('d'));
        return resultText(ctx, dt.toString(q));
    }
    resultText(ctx, text(argv[0]));
}

struct FunctionDef {
    const char* name;
    // The exact number of arguments, or -1 for any number. A function with optional arguments has
    // one row for each count it accepts, and its body looks at argc.
    int args;
    void (*fn)(sqlite3_context*, int, sqlite3_value**);
    // Promises the engine that equal arguments give equal results, so it may compute a call with
    // constant arguments once. The clock functions must keep false here.
    bool deterministic;
};

} // namespace

int registerJetFunctions(sqlite3* db) {
    int rc = registerNoCaseFunctions(db);
    if (rc != SQLITE_OK) return rc;
    static const FunctionDef defs[] = {
        {"jet_cat", -1, catFunction, true},
        {"jet_left", 2, leftFunction, true},
        {"jet_right", 2, rightFunction, true},
        {"jet_mid", 2, midFunction, true},
        {"jet_mid", 3, midFunction, true},
        {"jet_ucase", 1, stringFunction<upper>, true},
        {"jet_lcase", 1, stringFunction<lower>, true},
        {"jet_trim", 1, stringFunction<trim>, true},
        {"jet_ltrim", 1, stringFunction<ltrim>, true},
        {"jet_rtrim", 1, stringFunction<rtrim>, true},
        {"jet_cstr", 1, stringFunction<cstr>, true},
        {"jet_len", 1, lenFunction, true},
        {"jet_val", 1, valFunction, true},
        {"jet_str", 1, strFunction, true},
        {"jet_nz", 1, nzFunction, true},
        {"jet_nz", 2, nzFunction, true},
        {"jet_iif", 3, iifFunction, true},
        {"jet_instr", 2, instrFunction, true},
        {"jet_instr", 3, instrFunction, true},
        {"jet_instr", 4, instrFunction, true},
        {"jet_format", 1, formatFunction, true},
        {"jet_format", 2, formatFunction, true},
        {"jet_clng", 1, clngFunction, true},
        {"jet_cint", 1, cintFunction, true},
        {"jet_cdbl", 1, cdblFunction, true},
        {"jet_cbool", 1, cboolFunction, true},
        {"jet_replace", 3, replaceFunction, true},
        {"jet_space", 1, spaceFunction, true},
        {"jet_asc", 1, ascFunction, true},
        {"jet_chr", 1, chrFunction, true},
        {"jet_isnull", 1, isnullFunction, true},
        {"jet_int", 1, intFunction, true},
        {"jet_fix", 1, fixFunction, true},
        {"jet_round", 1, roundFunction, true},
        {"jet_round", 2, roundFunction, true},
        {"jet_now", 0, nowFunction, false},
        {"jet_date", 0, dateFunction, false},
        {"jet_year", 1, datePartFunction<0>, true},
        {"jet_month", 1, datePartFunction<1>, true},
        {"jet_day", 1, datePartFunction<2>, true},
        {"jet_strcomp", 2, strcompFunction, true},
        {"jet_strcomp", 3, strcompFunction, true},
    };
    for (const auto& f : defs) {
        rc = sqlite3_create_function_v2(db, f.name, f.args,
                                        SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0), nullptr,
                                        f.fn, nullptr, nullptr, nullptr);
        // Stops at the first failure; what was registered before it stays on the connection.
        if (rc != SQLITE_OK) return rc;
    }
    return SQLITE_OK;
}

} // namespace dao
