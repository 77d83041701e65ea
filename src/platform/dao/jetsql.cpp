/*
 * Turns Jet SQL into SQL for SQLite and reports what kind of statement it was. lex cuts the text
 * into tokens, and matchParens makes sure the parentheses pair up, which the later passes rely on.
 * CREATE, ALTER and DROP go to DdlParser, which builds new SQL from what it has read. In other
 * statements TOP and & are rewritten as tokens, and Renderer then writes the text and collects the
 * literals as bound values. A SELECT from one plain table is also cut into parts by analyseSelect.
 * Errors leave as DaoError.
 */
#include "dao/jetsql.h"

#include "dao/daoconstants.h"
#include "dao/daoerror.h"

#include <QDate>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTime>

namespace dao {
namespace {

// A name in brackets or backquotes becomes Ident, a bare one Word. Keyword tests look at Word
// alone, so [Order] is a name while Order is a keyword. Raw is text made by the rewriting passes,
// which the renderer puts out unchanged.
enum class Tok { Word, Ident, String, Number, Date, Op, LParen, RParen, Comma, Dot, Raw };

struct Token {
    Tok type;
    QString text;   // Word: as written; Ident: the name; Op: the operator; Raw: engine text
    QVariant value; // String, Number, Date
};

using Tokens = std::vector<Token>;

// SQLite allows at most 999 bound values; statements with more literals get them inline.
constexpr int kMaxParams = 900;

// Words that cannot stand as a bare name outside DDL, in upper case. Adding one makes unbracketed
// columns of that name stop working, as isNameToken refuses them and the renderer no longer quotes
// them. The DDL parser is not affected, since its name() takes any word.
const QSet<QString>& keywords() {
    static const QSet<QString> set = {
        QStringLiteral("SELECT"), QStringLiteral("DISTINCT"), QStringLiteral("DISTINCTROW"),
        QStringLiteral("TOP"),    QStringLiteral("PERCENT"),  QStringLiteral("FROM"),
        QStringLiteral("WHERE"),  QStringLiteral("AND"),      QStringLiteral("OR"),
        QStringLiteral("NOT"),    QStringLiteral("IN"),       QStringLiteral("IS"),
        QStringLiteral("NULL"),   QStringLiteral("LIKE"),     QStringLiteral("BETWEEN"),
        QStringLiteral("AS"),     QStringLiteral("ORDER"),    QStringLiteral("BY"),
        QStringLiteral("GROUP"),  QStringLiteral("HAVING"),   QStringLiteral("ASC"),
        QStringLiteral("DESC"),   QStringLiteral("INNER"),    QStringLiteral("LEFT"),
        QStringLiteral("RIGHT"),  QStringLiteral("OUTER"),    QStringLiteral("JOIN"),
        QStringLiteral("ON"),     QStringLiteral("UNION"),    QStringLiteral("ALL"),
        QStringLiteral("INSERT"), QStringLiteral("INTO"),     QStringLiteral("VALUES"),
        QStringLiteral("UPDATE"), QStringLiteral("SET"),      QStringLiteral("DELETE"),
        QStringLiteral("EXISTS"), QStringLiteral("ANY"),      QStringLiteral("SOME"),
        QStringLiteral("MOD"),    QStringLiteral("TRUE"),     QStringLiteral("FALSE"),
        QStringLiteral("XOR"),    QStringLiteral("EQV"),      QStringLiteral("IMP"),
        QStringLiteral("CREATE"), QStringLiteral("ALTER"),    QStringLiteral("DROP"),
        QStringLiteral("TABLE"),  QStringLiteral("INDEX"),    QStringLiteral("ESCAPE"),
        QStringLiteral("CASE"),   QStringLiteral("WHEN"),     QStringLiteral("THEN"),
        QStringLiteral("ELSE"),   QStringLiteral("END"),
    };
    return set;
}

// Jet functions and the names the connection registers them under. Nothing else may be
// called from the program's SQL: user text that ends up outside a literal (a number typed
// into a search box) must not reach the engine's own functions.
const QHash<QString, QString>& functions() {
    // LEFT, RIGHT and ASC are keywords as well; a parenthesis after them is what makes them
    // functions. A new function needs an entry here, and one in textFunctions() too if its result
    // is text, or comparisons with it will heed letter case.
    static const QHash<QString, QString> map = {
        {QStringLiteral("LEFT"), QStringLiteral("jet_left")},
        {QStringLiteral("RIGHT"), QStringLiteral("jet_right")},
        {QStringLiteral("MID"), QStringLiteral("jet_mid")},
        {QStringLiteral("UCASE"), QStringLiteral("jet_ucase")},
        {QStringLiteral("LCASE"), QStringLiteral("jet_lcase")},
        {QStringLiteral("LEN"), QStringLiteral("jet_len")},
        {QStringLiteral("TRIM"), QStringLiteral("jet_trim")},
        {QStringLiteral("LTRIM"), QStringLiteral("jet_ltrim")},
        {QStringLiteral("RTRIM"), QStringLiteral("jet_rtrim")},
        {QStringLiteral("VAL"), QStringLiteral("jet_val")},
        {QStringLiteral("STR"), QStringLiteral("jet_str")},
        {QStringLiteral("CSTR"), QStringLiteral("jet_cstr")},
        {QStringLiteral("NZ"), QStringLiteral("jet_nz")},
        {QStringLiteral("IIF"), QStringLiteral("jet_iif")},
        {QStringLiteral("INSTR"), QStringLiteral("jet_instr")},
        {QStringLiteral("FORMAT"), QStringLiteral("jet_format")},
        {QStringLiteral("CLNG"), QStringLiteral("jet_clng")},
        {QStringLiteral("CINT"), QStringLiteral("jet_cint")},
        {QStringLiteral("CDBL"), QStringLiteral("jet_cdbl")},
        {QStringLiteral("CSNG"), QStringLiteral("jet_cdbl")},
        {QStringLiteral("CBOOL"), QStringLiteral("jet_cbool")},
        {QStringLiteral("REPLACE"), QStringLiteral("jet_replace")},
        {QStringLiteral("SPACE"), QStringLiteral("jet_space")},
        {QStringLiteral("ASC"), QStringLiteral("jet_asc")},
        {QStringLiteral("CHR"), QStringLiteral("jet_chr")},
        {QStringLiteral("ISNULL"), QStringLiteral("jet_isnull")},
        {QStringLiteral("INT"), QStringLiteral("jet_int")},
        {QStringLiteral("FIX"), QStringLiteral("jet_fix")},
        {QStringLiteral("ABS"), QStringLiteral("abs")},
        {QStringLiteral("ROUND"), QStringLiteral("jet_round")},
        {QStringLiteral("NOW"), QStringLiteral("jet_now")},
        {QStringLiteral("DATE"), QStringLiteral("jet_date")},
        {QStringLiteral("YEAR"), QStringLiteral("jet_year")},
        {QStringLiteral("MONTH"), QStringLiteral("jet_month")},
        {QStringLiteral("DAY"), QStringLiteral("jet_day")},
        {QStringLiteral("STRCOMP"), QStringLiteral("jet_strcomp")},
        {QStringLiteral("COUNT"), QStringLiteral("count")},
        {QStringLiteral("SUM"), QStringLiteral("sum")},
        {QStringLiteral("AVG"), QStringLiteral("avg")},
        {QStringLiteral("MIN"), QStringLiteral("min")},
        {QStringLiteral("MAX"), QStringLiteral("max")},
    };
    return map;
}

// Functions whose result is text.
const QSet<QString>& textFunctions() {
    // Holds the names after translation, jet_left and not LEFT, because the renderer looks up what
    // functions() gave it. jet_cat is not listed, as it arrives as a Raw token and is tested
    // apart.
    static const QSet<QString> set = {
        QStringLiteral("jet_left"),  QStringLiteral("jet_right"),  QStringLiteral("jet_mid"),
        QStringLiteral("jet_ucase"), QStringLiteral("jet_lcase"),  QStringLiteral("jet_trim"),
        QStringLiteral("jet_ltrim"), QStringLiteral("jet_rtrim"),  QStringLiteral("jet_cstr"),
        QStringLiteral("jet_str"),   QStringLiteral("jet_format"), QStringLiteral("jet_replace"),
        QStringLiteral("jet_nz"),    QStringLiteral("jet_iif"),    QStringLiteral("jet_space"),
        QStringLiteral("jet_chr"),
    };
    return set;
}

// Expects the name in upper case; "Count" as written would not be recognised.
bool isAggregate(const QString& upper) {
    return upper == QLatin1String("COUNT") || upper == QLatin1String("SUM") ||
           upper == QLatin1String("AVG") || upper == QLatin1String("MIN") || upper == QLatin1String("MAX");
}

bool isWord(const Token& t, const char* upper) {
    return t.type == Tok::Word && t.text.compare(QLatin1String(upper), Qt::CaseInsensitive) == 0;
}

bool isKeyword(const Token& t) {
    return t.type == Tok::Word && keywords().contains(t.text.toUpper());
}

// Title passes as it stands, while a column called Order passes only in brackets.
bool isNameToken(const Token& t) {
    return t.type == Tok::Ident || (t.type == Tok::Word && !isKeyword(t));
}

// QChar::isDigit would also accept the digits of other scripts.
bool isAsciiDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The window runs from 1930 to 2029: 29 gives 2029 and 30 gives 1930.
int twoDigitYear(int y) {
    return y < 30 ? 2000 + y : 1900 + y;
}

// #12/31/2001#, #2001-12-31#, #12/31/2001 10:30 PM#, #10:30:00# -> ISO text.
QVariant parseDateLiteral(const QString& raw) {
    // Text that is no date or time gives an invalid QVariant, which lex turns into a syntax error.
    // simplified() trims the ends and reduces runs of spaces to one.
    const QString s = raw.simplified();
    static const QRegularExpression dateRx(
        QStringLiteral("^(\\d{1,4})[/-](\\d{1,2})[/-](\\d{1,4})(?:\\s+(.*))?$"));
    static const QRegularExpression timeRx(
        QStringLiteral("^(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?\\s*([AaPp][Mm])?$"));
    // Day zero of Jet's dates. A time without a date is put on it, so #10:30:00# gives 1899-12-30
    // 10:30:00.
    QDate date(1899, 12, 30);
    QString timePart;
    bool hasDate = false;
    auto m = dateRx.match(s);
    if (m.hasMatch()) {
        const QString a = m.captured(1), b = m.captured(2), c = m.captured(3);
        int y, mo, d;
        // Four digits in front mean year, month, day. Otherwise the order is month, day, year,
        // whichever separator is used: 12/31/01 gives month 12, day 31 and, through twoDigitYear,
        // the year 2001.
        if (a.size() == 4) {
            y = a.toInt(), mo = b.toInt(), d = c.toInt();
        } else {
            mo = a.toInt(), d = b.toInt(), y = c.toInt();
            if (c.size() <= 2) y = twoDigitYear(y);
        }
        date = QDate(y, mo, d);
        // QDate checks the calendar, so 2/30/2001 ends here instead of sliding into March.
        if (!date.isValid()) return QVariant();
        hasDate = true;
        timePart = m.captured(4);
    } else {
        timePart = s;
    }
    QTime time(0, 0, 0);
    bool hasTime = false;
    if (!timePart.isEmpty()) {
        auto t = timeRx.match(timePart);
        if (!t.hasMatch()) return QVariant();
        // Seconds that were not written are captured as empty text, which toInt turns into 0.
        int h = t.captured(1).toInt(), mi = t.captured(2).toInt(), se = t.captured(3).toInt();
        const QString ap = t.captured(4).toUpper();
        if (!ap.isEmpty()) {
            // With AM or PM the hour must lie in 1 to 12. 10:30 PM becomes 22:30, 12 PM stays 12
            // and 12 AM becomes 0.
            if (h < 1 || h > 12) return QVariant();
            if (ap == QLatin1String("PM") && h != 12) h += 12;
            if (ap == QLatin1String("AM") && h == 12) h = 0;
        }
        time = QTime(h, mi, se);
        if (!time.isValid()) return QVariant();
        hasTime = true;
    }
    // The empty literal ## ends here, having neither part.
    if (!hasDate && !hasTime) return QVariant();
    // A date alone gets no time part: #12/31/2001# gives 2001-12-31, while a midnight written out
    // gives 2001-12-31 00:00:00, which is a different text to the engine.
    if (!hasTime) return date.toString(QStringLiteral("yyyy-MM-dd"));
    return date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') +
           time.toString(QStringLiteral("hh:mm:ss"));
}

// Walks the text once; a branch that finds a token moves i past it. The order of the branches
// matters: a dot before a digit must be tried as a number before it is taken as a separator, and
// &H before & as the operator. A character that no branch knows is a syntax error.
Tokens lex(const QString& s) {
    Tokens out;
    const int n = s.size();
    int i = 0;
    auto syntax = [&]() { return DaoError::syntax(s); };
    while (i < n) {
        const QChar c = s[i];
        // A NUL is refused here and, further down, inside strings, names and dates; SQL handed on
        // as a C string would end at it.
        if (c.unicode() == 0) throw DaoError::afterEnd();
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (c == QLatin1Char(';')) {
            // One closing semicolon is allowed with nothing but spaces behind it, so a text cannot
            // carry a second statement.
            for (int j = i + 1; j < n; ++j)
                if (s[j].unicode() == 0 || !s[j].isSpace()) throw DaoError::afterEnd();
            break;
        }
        if (c.isLetter() || c == QLatin1Char('_')) {
            int j = i + 1;
            // Combining marks belong to the word, so a name whose accents are separate characters
            // stays in one piece.
            while (j < n && (s[j].isLetterOrNumber() || s[j] == QLatin1Char('_') || s[j].isMark()))
                ++j;
            QString word = s.mid(i, j - i);
            // Left$( and friends.
            if (j + 1 < n && s[j] == QLatin1Char('$')) {
                // The $ is dropped when a parenthesis follows, also after spaces, so that Left$(a,
                // 1) gives the word Left, as functions() knows it. Any other $ stays in the text
                // and fails as an unknown character.
                int k = j + 1;
                while (k < n && s[k].isSpace())
                    ++k;
                if (k < n && s[k] == QLatin1Char('(')) j = j + 1;
            }
            out.push_back({Tok::Word, word, {}});
            i = j;
            continue;
        }
        // .5 is one Number, while the dot in t.Title becomes a Dot.
        if (isAsciiDigit(c) || (c == QLatin1Char('.') && i + 1 < n && isAsciiDigit(s[i + 1]))) {
            int j = i;
            bool real = false;
            while (j < n && isAsciiDigit(s[j]))
                ++j;
            if (j < n && s[j] == QLatin1Char('.')) {
                real = true;
                ++j;
                while (j < n && isAsciiDigit(s[j]))
                    ++j;
            }
            if (j < n && (s[j] == QLatin1Char('e') || s[j] == QLatin1Char('E'))) {
                // An exponent counts only if digits follow it. Otherwise j stays where it was: 1e
                // gives the number 1, and e starts a word.
                int k = j + 1;
                if (k < n && (s[k] == QLatin1Char('+') || s[k] == QLatin1Char('-'))) ++k;
                if (k < n && isAsciiDigit(s[k])) {
                    real = true;
                    j = k;
                    while (j < n && isAsciiDigit(s[j]))
                        ++j;
                }
            }
            const QString text = s.mid(i, j - i);
            bool ok = false;
            QVariant v;
            // Whole numbers stay integers as long as they fit into 64 bits; a longer one falls
            // through to a double. The kind matters later, since TOP and column sizes accept a
            // LongLong and nothing else.
            if (!real) {
                const qlonglong l = text.toLongLong(&ok);
                if (ok) v = l;
            }
            if (!ok) {
                const double d = text.toDouble(&ok);
                if (!ok) throw syntax();
                v = d;
            }
            out.push_back({Tok::Number, text, v});
            i = j;
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            QString value;
            int j = i + 1;
            int run = j; // the text since the last doubled quote, taken in one piece
            bool closed = false;
            while (j < n) {
                if (s[j].unicode() == 0) throw DaoError::afterEnd();
                if (s[j] == c) {
                    value += QStringView(s).mid(run, j - run);
                    // A doubled quote stands for one: 'it''s' is taken as the piece it, the quote
                    // and the piece s. The other kind of quote needs no doubling.
                    if (j + 1 < n && s[j + 1] == c) {
                        value += c;
                        j += 2;
                        run = j;
                        continue;
                    }
                    closed = true;
                    ++j;
                    break;
                }
                ++j;
            }
            if (!closed) throw syntax();
            out.push_back({Tok::String, QString(), value});
            i = j;
            continue;
        }
        if (c == QLatin1Char('[') || c == QLatin1Char('`')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : QLatin1Char('`');
            // There is no escape inside the name: it ends at the first closing character. Blank
            // names are refused below.
            const int j = s.indexOf(close, i + 1);
            if (j < 0) throw syntax();
            const QString name = s.mid(i + 1, j - i - 1);
            if (name.trimmed().isEmpty() || name.contains(QChar(0))) throw syntax();
            out.push_back({Tok::Ident, name, {}});
            i = j + 1;
            continue;
        }
        if (c == QLatin1Char('#')) {
            const int j = s.indexOf(QLatin1Char('#'), i + 1);
            if (j < 0) throw syntax();
            const QString body = s.mid(i + 1, j - i - 1);
            if (body.contains(QChar(0))) throw DaoError::afterEnd();
            const QVariant v = parseDateLiteral(body);
            if (!v.isValid()) throw syntax();
            out.push_back({Tok::Date, body, v});
            i = j + 1;
            continue;
        }
        if (c == QLatin1Char('&') && i + 2 < n &&
            (s[i + 1] == QLatin1Char('H') || s[i + 1] == QLatin1Char('h')) && isxdigit(s[i + 2].toLatin1()) &&
            s[i + 2].unicode() < 128) {
            int j = i + 2;
            while (j < n && s[j].unicode() < 128 && isxdigit(s[j].toLatin1()))
                ++j;
            bool ok = false;
            // &HFF gives 255. Digits beyond the signed 64-bit range, above &H7FFFFFFFFFFFFFFF,
            // make the conversion fail.
            const qlonglong v = s.mid(i + 2, j - i - 2).toLongLong(&ok, 16);
            if (!ok) throw syntax();
            out.push_back({Tok::Number, s.mid(i, j - i), v});
            i = j;
            continue;
        }
        if (c == QLatin1Char('(')) {
            out.push_back({Tok::LParen, QStringLiteral("("), {}});
        } else if (c == QLatin1Char(')')) {
            out.push_back({Tok::RParen, QStringLiteral(")"), {}});
        } else if (c == QLatin1Char(',')) {
            out.push_back({Tok::Comma, QStringLiteral(","), {}});
        } else if (c == QLatin1Char('.') || c == QLatin1Char('!')) {
            // Table!Field means the same as Table.Field, so both signs give the same token.
            out.push_back({Tok::Dot, QStringLiteral("."), {}});
        } else if (c == QLatin1Char('<') && i + 1 < n &&
                   (s[i + 1] == QLatin1Char('>') || s[i + 1] == QLatin1Char('='))) {
            out.push_back({Tok::Op, s.mid(i, 2), {}});
            // Skips the second character of the operator; the increment at the end of the loop
            // skips the first.
            ++i;
        } else if (c == QLatin1Char('>') && i + 1 < n && s[i + 1] == QLatin1Char('=')) {
            out.push_back({Tok::Op, s.mid(i, 2), {}});
            ++i;
        } else if (QStringLiteral("=<>+-*/\\&").contains(c)) {
            out.push_back({Tok::Op, QString(c), {}});
        } else {
            throw syntax();
        }
        ++i;
    }
    return out;
}

// Index of the matching parenthesis for every parenthesis; throws when they do not pair up.
std::vector<int> matchParens(const Tokens& t, const QString& sql) {
    // Tokens that are not parentheses keep -1. The indexes hold for this list alone, so a pass
    // that inserts or removes tokens has to build them again.
    std::vector<int> match(t.size(), -1);
    std::vector<int> stack;
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i].type == Tok::LParen) {
            stack.push_back(static_cast<int>(i));
        } else if (t[i].type == Tok::RParen) {
            if (stack.empty()) throw DaoError::syntax(sql);
            match[i] = stack.back();
            match[stack.back()] = static_cast<int>(i);
            stack.pop_back();
        }
    }
    if (!stack.empty()) throw DaoError::syntax(sql);
    return match;
}

// These operators bind tighter than &, so in a + 1 & b the whole of a + 1 is one operand.
bool isArithmetic(const Token& t) {
    return t.type == Tok::Op &&
           (t.text == QLatin1String("+") || t.text == QLatin1String("-") || t.text == QLatin1String("*") ||
            t.text == QLatin1String("/") || t.text == QLatin1String("\\"));
}

// Says which tokens can be part of an operand of &. Comparisons, commas and keywords such as AND
// or AS end the operand, while NULL, TRUE, FALSE and MOD are keywords that may stand inside a
// value.
bool isOperandToken(const Token& t) {
    switch (t.type) {
    case Tok::Ident:
    case Tok::String:
    case Tok::Number:
    case Tok::Date:
    case Tok::Dot:
    case Tok::Raw:
        return true;
    case Tok::Op:
        return isArithmetic(t);
    case Tok::Word:
        return !isKeyword(t) || isWord(t, "NULL") || isWord(t, "TRUE") || isWord(t, "FALSE") ||
               isWord(t, "MOD");
    default:
        return false;
    }
}

// a & b & c -> jet_cat(a, b, c): Jet's & reads Null as "" (and gives Null only when every
// part is Null), which the engine's || does not.
void rewriteConcatenation(Tokens& t, const QString& sql) {
    // Each round takes the first & from this position on and replaces its whole chain by one call.
    // x = a & (b & c) becomes x = jet_cat(a, (b & c)) and, one round later, x = jet_cat(a,
    // (jet_cat(b, c))).
    size_t from = 0;
    for (;;) {
        size_t amp = from;
        while (amp < t.size() && !(t[amp].type == Tok::Op && t[amp].text == QLatin1String("&")))
            ++amp;
        if (amp >= t.size()) return;
        const std::vector<int> match = matchParens(t, sql);
        int j = static_cast<int>(amp) - 1;
        // Goes left to the start of the first operand. A group in parentheses is jumped over
        // whole, as the commas and comparisons inside it do not end the operand.
        while (j >= 0) {
            if (t[j].type == Tok::RParen) {
                j = match[j] - 1;
                continue;
            }
            if (t[j].type == Tok::LParen || !isOperandToken(t[j])) break;
            --j;
        }
        const int start = j + 1;
        std::vector<std::pair<int, int>> operands;
        operands.push_back({start, static_cast<int>(amp)});
        int pos = static_cast<int>(amp);
        const int n = static_cast<int>(t.size());
        // Collects the rest of the chain as half-open ranges of tokens. Taking a & b & c in one go
        // gives one call with three arguments instead of nested calls.
        while (pos < n && t[pos].type == Tok::Op && t[pos].text == QLatin1String("&")) {
            int k = pos + 1;
            while (k < n) {
                if (t[k].type == Tok::LParen) {
                    k = match[k] + 1;
                    continue;
                }
                if (t[k].type == Tok::RParen || !isOperandToken(t[k])) break;
                ++k;
            }
            operands.push_back({pos + 1, k});
            pos = k;
        }
        Tokens replacement;
        replacement.push_back({Tok::Raw, QStringLiteral("jet_cat"), {}});
        replacement.push_back({Tok::LParen, QStringLiteral("("), {}});
        for (size_t o = 0; o < operands.size(); ++o) {
            // An & with nothing on one side of it leaves an empty range.
            if (operands[o].first >= operands[o].second) throw DaoError::syntax(sql);
            if (o) replacement.push_back({Tok::Comma, QStringLiteral(","), {}});
            replacement.insert(replacement.end(), t.begin() + operands[o].first,
                               t.begin() + operands[o].second);
        }
        replacement.push_back({Tok::RParen, QStringLiteral(")"), {}});
        // The new list is built apart from t, because the operand ranges are positions in the old
        // one.
        Tokens next(t.begin(), t.begin() + start);
        next.insert(next.end(), replacement.begin(), replacement.end());
        next.insert(next.end(), t.begin() + pos, t.end());
        t.swap(next);
        // Start holds jet_cat and the place after it the parenthesis, so the search goes on at the
        // first operand.
        from = static_cast<size_t>(start) + 2; // inner & of the operands are handled next
    }
}

// SELECT [DISTINCT] TOP n ... -> SELECT [DISTINCT] ... LIMIT n, at the end of that SELECT.
void rewriteTop(Tokens& t, const QString& sql) {
    // Subqueries are in the same list and get their own LIMIT: (SELECT TOP 1 a FROM t) becomes
    // (SELECT a FROM t LIMIT 1), with the LIMIT inside the parentheses.
    for (size_t i = 0; i < t.size(); ++i) {
        if (!isWord(t[i], "SELECT")) continue;
        size_t k = i + 1;
        while (k < t.size() &&
               (isWord(t[k], "DISTINCT") || isWord(t[k], "DISTINCTROW") || isWord(t[k], "ALL")))
            ++k;
        if (k >= t.size() || !isWord(t[k], "TOP")) continue;
        // The count must be a plain whole number: 2.5 is a Double, and -1 begins with an operator
        // token. TOP n PERCENT has no counterpart in LIMIT and is refused below.
        if (k + 1 >= t.size() || t[k + 1].type != Tok::Number ||
            t[k + 1].value.typeId() != QMetaType::LongLong || t[k + 1].value.toLongLong() < 0)
            throw DaoError::syntax(sql);
        if (k + 2 < t.size() && isWord(t[k + 2], "PERCENT")) throw DaoError::syntax(sql);
        const QString limit = QString::number(t[k + 1].value.toLongLong());
        t.erase(t.begin() + k, t.begin() + k + 2);
        // End of this SELECT: the parenthesis closing its level, or the end.
        int depth = 0;
        // A closing parenthesis met at depth 0 belongs to the level around this SELECT, so the
        // LIMIT goes in front of it.
        size_t end = k;
        for (; end < t.size(); ++end) {
            if (t[end].type == Tok::LParen) ++depth;
            if (t[end].type == Tok::RParen) {
                if (depth == 0) break;
                --depth;
            }
        }
        // As Raw tokens the word and its number are not counted or lifted as literals, and
        // analyseSelect can tell this LIMIT by the token type.
        t.insert(t.begin() + end, {{Tok::Raw, QStringLiteral("LIMIT"), {}}, {Tok::Raw, limit, {}}});
    }
}

// Writes a literal into the SQL itself, for statements that have too many to bind. A quote inside
// the text is doubled, since it would otherwise end the literal early.
QString inlineLiteral(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::LongLong:
        return QString::number(v.toLongLong());
    case QMetaType::Double:
        // With 17 significant digits the text reads back as the same double.
        return QString::number(v.toDouble(), 'g', 17);
    default: {
        QString s = v.toString();
        s.replace(QLatin1Char('\''), QStringLiteral("''"));
        return QLatin1Char('\'') + s + QLatin1Char('\'');
    }
    }
}

class Renderer {
public:
    // With lift, a literal becomes a question mark and its value is appended to params, in token
    // order, so that marks and values stay in step. The tokens and the SQL text are held by
    // reference and must outlive the object.
    Renderer(const Tokens& t, const QString& sql, bool lift) : t_(t), sql_(sql), lift_(lift) {}

    QString render(size_t from, size_t to, std::vector<QVariant>& params) {
        QStringList parts;
        int depth = 0;
        // Depth of the ORDER BY or GROUP BY list being written, or -1 outside one. A number in
        // such a list stays inline: ORDER BY 2 means the second column, while a bound value there
        // would be a mere constant and sort nothing.
        int orderDepth = -1;
        // Text results of functions compare without case, as every text does in Jet.
        std::vector<bool> collateAtClose;
        // Set by the name of a text function and moved onto the stack by the parenthesis that
        // follows. The matching close then adds the collation, so Mid(a, 2) = 'x' compares
        // jet_mid(...) COLLATE JETNOCASE with the value. Inner parentheses have entries of their
        // own.
        bool pendingCollate = false;
        for (size_t i = from; i < to; ++i) {
            const Token& tok = t_[i];
            switch (tok.type) {
            case Tok::LParen:
                ++depth;
                parts << QStringLiteral("(");
                collateAtClose.push_back(pendingCollate);
                pendingCollate = false;
                break;
            case Tok::RParen:
                // The sort list of a subquery ends with the parenthesis that closes the subquery.
                if (depth == orderDepth) orderDepth = -1;
                --depth;
                parts << QStringLiteral(")");
                if (!collateAtClose.empty()) {
                    if (collateAtClose.back()) parts << QStringLiteral("COLLATE JETNOCASE");
                    collateAtClose.pop_back();
                }
                break;
            case Tok::Comma:
                parts << QStringLiteral(",");
                break;
            case Tok::Dot:
                parts << QStringLiteral(".");
                break;
            case Tok::Raw:
                parts << tok.text;
                // The other Raw tokens, LIMIT and its number, start no text call.
                pendingCollate = tok.text == QLatin1String("jet_cat");
                break;
            case Tok::Ident:
                parts << JetSql::quoteIdentifier(tok.text);
                break;
            case Tok::String:
            case Tok::Number:
            case Tok::Date:
                // Numbers deeper inside a sort list, such as the 2 in ORDER BY Mid(a, 2), are at
                // another depth and are lifted as usual.
                if (lift_ && !(tok.type == Tok::Number && orderDepth == depth)) {
                    params.push_back(tok.value);
                    parts << QStringLiteral("?");
                } else {
                    parts << inlineLiteral(tok.value);
                }
                break;
            case Tok::Op:
                if (tok.text == QLatin1String("\\")) {
                    parts << QStringLiteral("/");
                } else if (tok.text == QLatin1String("&")) {
                    // The operator must not get through, because & in SQLite is a bitwise AND on
                    // integers.
                    throw DaoError::syntax(sql_);
                } else {
                    parts << tok.text;
                }
                break;
            case Tok::Word: {
                const QString upper = tok.text.toUpper();
                // A word before a parenthesis is taken as a call unless the word in front of it
                // announces a table. The next test sorts out keywords such as IN and VALUES, which
                // also stand before a parenthesis but are no functions.
                const bool call = i + 1 < t_.size() && t_[i + 1].type == Tok::LParen && !afterTableWord(i);
                if (call && !(keywords().contains(upper) && !functions().contains(upper))) {
                    auto f = functions().constFind(upper);
                    if (f == functions().constEnd())
                        throw DaoError(
                            3085, QStringLiteral("Undefined function '%1' in expression.").arg(tok.text));
                    parts << f.value();
                    pendingCollate = textFunctions().contains(f.value());
                } else if (keywords().contains(upper)) {
                    if (upper == QLatin1String("TRUE")) {
                        parts << QStringLiteral("1");
                    } else if (upper == QLatin1String("FALSE")) {
                        parts << QStringLiteral("0");
                    } else if (upper == QLatin1String("MOD")) {
                        parts << QStringLiteral("%");
                    } else if (upper == QLatin1String("DISTINCTROW")) {
                        parts << QStringLiteral("DISTINCT");
                    } else if (upper == QLatin1String("XOR") || upper == QLatin1String("EQV") ||
                               upper == QLatin1String("IMP") || upper == QLatin1String("PERCENT") ||
                               upper == QLatin1String("TOP")) {
                        // TOP followed by a number right after SELECT is gone by now, so one that
                        // is left stands in the wrong place. The others have no SQLite operator or
                        // clause to map to.
                        throw DaoError::syntax(sql_);
                    } else {
                        // Opens a sort list at this depth. A clause word on the same level closes
                        // it again, so in GROUP BY a HAVING Count(*) > 5 the 5 is a bound value.
                        if ((upper == QLatin1String("ORDER") || upper == QLatin1String("GROUP")) &&
                            i + 1 < to && isWord(t_[i + 1], "BY"))
                            orderDepth = depth;
                        else if (depth == orderDepth &&
                                 (upper == QLatin1String("HAVING") || upper == QLatin1String("UNION") ||
                                  upper == QLatin1String("WHERE") || upper == QLatin1String("FROM")))
                            orderDepth = -1;
                        parts << upper;
                    }
                } else {
                    // Quoting lets a name through that SQLite reserves although it is not in
                    // keywords().
                    parts << JetSql::quoteIdentifier(tok.text);
                }
                break;
            }
            }
        }
        return parts.join(QLatin1Char(' '));
    }

private:
    // "INSERT INTO Format (...)": a table name before its column list, not a call.
    bool afterTableWord(size_t i) const {
        if (i == 0) return false;
        const Token& p = t_[i - 1];
        return isWord(p, "INTO") || isWord(p, "TABLE") || isWord(p, "ON") || isWord(p, "UPDATE");
    }
    const Tokens& t_;
    const QString& sql_;
    bool lift_;
};

// An upper bound for the bound values: numbers in a sort list are counted too, though they stay
// inline.
int countLiterals(const Tokens& t) {
    int n = 0;
    for (const Token& tok : t)
        if (tok.type == Tok::String || tok.type == Tok::Number || tok.type == Tok::Date) ++n;
    return n;
}

// Analyses a SELECT: one table in FROM, no DISTINCT, GROUP BY, HAVING, UNION or aggregate at
// the top level -> keyed; fills the parts.
void analyseSelect(const Tokens& t, const QString& sql, bool lift, JetStatement& st) {
    // Depth of each token, with a parenthesis counted as outside its own group: Mid(a) gives 0, 0,
    // 1, 0. Depth 0 then marks the words of the outer SELECT, and those of subqueries are passed
    // over.
    std::vector<int> depthAt(t.size());
    int depth = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i].type == Tok::RParen) --depth;
        depthAt[i] = depth;
        if (t[i].type == Tok::LParen) ++depth;
    }
    size_t k = 1;
    bool distinct = false;
    // DISTINCT rules out the keyed form, as one result row can stand for several records. ALL and
    // DISTINCTROW do not; the select list starts behind them, so they are not in its text.
    while (k < t.size() && (isWord(t[k], "DISTINCT") || isWord(t[k], "ALL") || isWord(t[k], "DISTINCTROW"))) {
        if (isWord(t[k], "DISTINCT")) distinct = true;
        ++k;
    }
    const size_t selectStart = k;
    size_t fromIdx = t.size();
    for (size_t i = selectStart; i < t.size(); ++i)
        if (depthAt[i] == 0 && isWord(t[i], "FROM")) {
            fromIdx = i;
            break;
        }
    if (fromIdx == t.size() || distinct) return;
    for (size_t i = selectStart; i < fromIdx; ++i)
        if (depthAt[i] == 0 && t[i].type == Tok::Word && isAggregate(t[i].text.toUpper()) &&
            i + 1 < t.size() && t[i + 1].type == Tok::LParen)
            return;
    // Becomes the first WHERE, ORDER or LIMIT behind the table, or stays the end of the list. The
    // scan goes on after it is found, because a GROUP, HAVING or UNION further along still rules
    // out the keyed form.
    size_t fromEnd = t.size();
    for (size_t i = fromIdx + 1; i < t.size(); ++i) {
        if (depthAt[i] != 0) continue;
        if (isWord(t[i], "GROUP") || isWord(t[i], "HAVING") || isWord(t[i], "UNION")) return;
        if (fromEnd == t.size() && (isWord(t[i], "WHERE") || isWord(t[i], "ORDER") ||
                                    (t[i].type == Tok::Raw && t[i].text == QLatin1String("LIMIT"))))
            fromEnd = i;
        if (isWord(t[i], "ORDER")) st.ordered = true;
    }
    // Three shapes pass: FROM t, FROM t a and FROM t AS a. A join, a list of tables or a subquery
    // fits none of them and returns before keyed is set.
    const size_t nFrom = fromEnd - fromIdx - 1;
    QString qualifier;
    if (nFrom == 1 && isNameToken(t[fromIdx + 1])) {
        qualifier = t[fromIdx + 1].text;
    } else if (nFrom == 2 && isNameToken(t[fromIdx + 1]) && isNameToken(t[fromIdx + 2])) {
        // Once a table has an alias, SQLite knows it by the alias alone, so that is what columns
        // must be qualified with.
        qualifier = t[fromIdx + 2].text;
    } else if (nFrom == 3 && isNameToken(t[fromIdx + 1]) && isWord(t[fromIdx + 2], "AS") &&
               isNameToken(t[fromIdx + 3])) {
        qualifier = t[fromIdx + 3].text;
    } else {
        return;
    }
    Renderer r(t, sql, lift);
    st.keyed = true;
    st.table = t[fromIdx + 1].text;
    st.qualifier = qualifier;
    // The parts are rendered again, apart from the whole statement, so that selectParams and
    // tailParams match the question marks of their own texts.
    st.selectList = r.render(selectStart, fromIdx, st.selectParams);
    st.from = r.render(fromIdx + 1, fromEnd, st.tailParams);
    // The FROM part consists of names and yields no values; the vector is emptied for those of the
    // tail.
    st.tailParams.clear();
    st.tail = r.render(fromEnd, t.size(), st.tailParams);
    for (size_t i = fromEnd; i < t.size(); ++i) {
        if (depthAt[i] != 0 || !isWord(t[i], "ORDER")) continue;
        // Number of tokens from ORDER to the end: 3 for ORDER BY name, 4 with ASC. DESC, a second
        // column, a qualified name or the LIMIT made from TOP fails the test, and orderColumn is
        // not set.
        const size_t rest = t.size() - i;
        if (i + 2 < t.size() && isWord(t[i + 1], "BY") && isNameToken(t[i + 2]) &&
            (rest == 3 || (rest == 4 && isWord(t[i + 3], "ASC")))) {
            // A name the select list gives to something else orders by that instead.
            const QString& name = t[i + 2].text;
            bool column = true;
            // An alias follows AS or an expression, not a comma or a dot: in SELECT a AS b FROM t
            // ORDER BY b the b comes after AS, so it is not taken for the column. The test is on
            // the cautious side, as the b in Mid(b, 1) stops it too. The first token has nothing
            // in front of it and cannot be an alias.
            for (size_t k = selectStart + 1; k < fromIdx && column; ++k)
                if (isNameToken(t[k]) && t[k].text.compare(name, Qt::CaseInsensitive) == 0 &&
                    t[k - 1].type != Tok::Comma && t[k - 1].type != Tok::Dot)
                    column = false;
            std::vector<QVariant> params;
            st.unorderedTail = r.render(fromEnd, i, params);
            // Equal counts mean that the ORDER BY held no values, so tailParams fits unorderedTail
            // as well as tail.
            if (column && params.size() == st.tailParams.size()) st.orderColumn = name;
        }
        break;
    }
}

// ---- DDL ----

class DdlParser {
public:
    // Reads the tokens from left to right, with pos_ at the next one to be read. An object serves
    // for one statement, as pos_ is not set back, and the token list must outlive it.
    explicit DdlParser(const Tokens& t) : t_(t) {}

    JetStatement parse() {
        JetStatement st;
        if (accept("CREATE")) {
            if (accept("TABLE")) return createTable();
            bool unique = accept("UNIQUE");
            expect("INDEX");
            return createIndex(unique);
        }
        if (accept("ALTER")) {
            expect("TABLE");
            return alterTable();
        }
        expect("DROP");
        if (accept("TABLE")) {
            st.kind = JetStatement::DropTable;
            st.table = name();
            end();
            st.sql = QStringLiteral("DROP TABLE ") + JetSql::quoteIdentifier(st.table);
            return st;
        }
        expect("INDEX");
        st.kind = JetStatement::DropIndex;
        st.index = name();
        expect("ON");
        st.table = name();
        end();
        // Index names are unique within a whole SQLite database but in Jet within a table, so the
        // stored name joins both: the index Title on Books is Books__Title. createIndex builds the
        // name in the same way, and the two must stay alike.
        st.sql = QStringLiteral("DROP INDEX ") +
                 JetSql::quoteIdentifier(st.table + QStringLiteral("__") + st.index);
        return st;
    }

private:
    JetStatement createTable() {
        JetStatement st;
        st.kind = JetStatement::CreateTable;
        st.table = name();
        expectType(Tok::LParen);
        for (;;) {
            if (accept("CONSTRAINT")) {
                // The name of the constraint is read and dropped.
                name();
                tableConstraint(st);
            } else if (peekWord("PRIMARY") || peekWord("UNIQUE") || peekWord("FOREIGN")) {
                tableConstraint(st);
            } else {
                // A column called [Primary] gets here as well, since a bracketed name is an Ident
                // and fails the word tests above.
                st.columns.push_back(column());
            }
            if (peekType(Tok::Comma)) {
                ++pos_;
                continue;
            }
            expectType(Tok::RParen);
            break;
        }
        end();
        if (st.columns.empty()) throw syntaxError();
        // Names that differ only in letter case are one column, so Id and ID in the same table are
        // refused.
        QSet<QString> seen;
        for (const auto& c : st.columns) {
            if (seen.contains(c.name.toCaseFolded())) throw syntaxError();
            seen.insert(c.name.toCaseFolded());
        }
        st.sql = JetSql::createTableSql(st.table, st.columns, st.primaryKey);
        return st;
    }

    void tableConstraint(JetStatement& st) {
        if (accept("PRIMARY")) {
            expect("KEY");
            // A PRIMARY KEY written on a column itself is added to this list later, by
            // createTableSql.
            st.primaryKey = columnList();
        } else if (accept("UNIQUE")) {
            const QStringList cols = columnList();
            if (cols.size() == 1)
                for (auto& c : st.columns)
                    if (c.name.compare(cols[0], Qt::CaseInsensitive) == 0) c.unique = true;
        } else if (accept("FOREIGN")) {
            // References are not kept; skip to the end of the item.
            int depth = 0;
            // Stops in front of the comma or parenthesis that ends the item and leaves it to
            // createTable. The comma in FOREIGN KEY (a, b) is at depth 1 and does not count.
            while (pos_ < t_.size()) {
                if (t_[pos_].type == Tok::LParen) ++depth;
                if (t_[pos_].type == Tok::RParen) {
                    if (depth == 0) break;
                    --depth;
                }
                if (depth == 0 && t_[pos_].type == Tok::Comma) break;
                ++pos_;
            }
        } else {
            throw syntaxError();
        }
    }

    // A descending column is returned with " DESC" behind its name. createIndex and createTableSql
    // take that off again before they quote the name.
    QStringList columnList() {
        QStringList cols;
        expectType(Tok::LParen);
        for (;;) {
            QString c = name();
            if (accept("DESC"))
                c += QStringLiteral(" DESC");
            else
                accept("ASC");
            cols << c;
            if (peekType(Tok::Comma)) {
                ++pos_;
                continue;
            }
            expectType(Tok::RParen);
            return cols;
        }
    }

    // Reads a name, a type with its optional arguments, and then the options in whatever order
    // they come, until a word or sign that is no option.
    JetColumnDef column() {
        JetColumnDef c;
        c.name = name();
        if (pos_ >= t_.size() || t_[pos_].type != Tok::Word) throw syntaxError();
        const QString typeName = t_[pos_++].text;
        int arg = 0;
        if (peekType(Tok::LParen)) {
            ++pos_;
            if (!peekType(Tok::Number)) throw syntaxError();
            const QVariant v = t_[pos_++].value;
            // The first argument must lie in 1 to 65535. It is the size of a text or binary
            // column; for other types typeFromName ignores it, as with the seed in COUNTER(1, 1).
            if (v.typeId() != QMetaType::LongLong || v.toLongLong() < 1 || v.toLongLong() > 65535)
                throw syntaxError();
            arg = static_cast<int>(v.toLongLong());
            if (peekType(Tok::Comma)) { // COUNTER(seed, increment), DECIMAL(p, s)
                ++pos_;
                if (!peekType(Tok::Number)) throw syntaxError();
                ++pos_;
            }
            expectType(Tok::RParen);
        }
        if (!JetSql::typeFromName(typeName, arg, c.type, c.size)) throw syntaxError();
        // These three names map to dbLong like LONG does, so the attribute is what marks the
        // column as a counter.
        if (typeName.compare(QLatin1String("COUNTER"), Qt::CaseInsensitive) == 0 ||
            typeName.compare(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive) == 0 ||
            typeName.compare(QLatin1String("IDENTITY"), Qt::CaseInsensitive) == 0)
            c.attributes |= dbAutoIncrField;
        for (;;) {
            if (accept("NOT")) {
                expect("NULL");
                c.notNull = true;
            } else if (accept("NULL")) {
            } else if (accept("PRIMARY")) {
                expect("KEY");
                c.primaryKey = true;
            } else if (accept("UNIQUE")) {
                c.unique = true;
            } else if (accept("CONSTRAINT")) {
                // The name is dropped, and the next round of the loop reads the constraint behind
                // it.
                name();
            } else if (accept("WITH")) {
                // Accepted and then ignored: nothing about it is kept in the definition.
                if (!accept("COMPRESSION") && !accept("COMP")) throw syntaxError();
            } else if (accept("COLLATE")) {
                // Text ignores letter case unless BINARY is asked for. The attribute carries that
                // to columnSql, which then leaves out the JETNOCASE collation.
                const QString coll = name().toUpper();
                if (coll == QLatin1String("BINARY"))
                    c.attributes |= dbExactTextField;
                else if (coll == QLatin1String("NOCASE") || coll == QLatin1String("JETNOCASE"))
                    c.attributes &= ~dbExactTextField;
                else
                    throw syntaxError();
            } else {
                break;
            }
        }
        // Checked after the options, when both type and collation are known: an exact comparison
        // of text can be asked for on text and memo columns, not on numbers or dates.
        if ((c.attributes & dbExactTextField) && c.type != dbText && c.type != dbMemo) throw syntaxError();
        return c;
    }

    JetStatement createIndex(bool unique) {
        JetStatement st;
        st.kind = JetStatement::CreateIndex;
        st.uniqueIndex = unique;
        st.index = name();
        expect("ON");
        st.table = name();
        st.indexColumns = columnList();
        if (accept("WITH")) {
            for (;;) {
                if (accept("PRIMARY")) {
                    // SQLite cannot give an existing table a primary key, so a unique index takes
                    // its place.
                    st.uniqueIndex = true;
                } else if (accept("DISALLOW") || accept("IGNORE")) {
                    expect("NULL");
                } else {
                    break;
                }
            }
        }
        end();
        QStringList cols;
        for (const QString& c : st.indexColumns) {
            // " DESC" is five characters long. It has to go behind the closing quote, since inside
            // the quotes it would be part of the name.
            if (c.endsWith(QLatin1String(" DESC")))
                cols << JetSql::quoteIdentifier(c.left(c.size() - 5)) + QStringLiteral(" DESC");
            else
                cols << JetSql::quoteIdentifier(c);
        }
        // Passing all four texts to one arg() call fills the places in a single pass, so a name
        // that itself contains %1 is left as it is.
        st.sql = QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                     .arg(unique || st.uniqueIndex ? QStringLiteral("UNIQUE ") : QString(),
                          JetSql::quoteIdentifier(st.table + QStringLiteral("__") + st.index),
                          JetSql::quoteIdentifier(st.table), cols.join(QStringLiteral(", ")));
        return st;
    }

    JetStatement alterTable() {
        JetStatement st;
        st.table = name();
        if (accept("ADD")) {
            if (peekWord("CONSTRAINT") || peekWord("PRIMARY") || peekWord("FOREIGN")) throw syntaxError();
            accept("COLUMN");
            st.kind = JetStatement::AlterAddColumn;
            st.columns.push_back(column());
            // ADD COLUMN in SQLite accepts no primary key column, and a counter has to be one.
            if (st.columns[0].attributes & dbAutoIncrField || st.columns[0].primaryKey) throw syntaxError();
            st.sql = QStringLiteral("ALTER TABLE %1 ADD COLUMN %2")
                         .arg(JetSql::quoteIdentifier(st.table), JetSql::columnSql(st.columns[0]));
        } else if (accept("ALTER")) {
            accept("COLUMN");
            // No SQL text is made for changing or dropping a column. The statement carries the
            // kind, the table and either the new definition or the column's name.
            st.kind = JetStatement::AlterAlterColumn;
            st.columns.push_back(column());
        } else if (accept("DROP")) {
            if (peekWord("CONSTRAINT")) throw syntaxError();
            accept("COLUMN");
            st.kind = JetStatement::AlterDropColumn;
            st.column = name();
        } else {
            throw syntaxError();
        }
        end();
        return st;
    }

    // Takes any word, reserved or not, so CREATE TABLE Order (...) works without brackets, whereas
    // isNameToken would refuse the name.
    QString name() {
        if (pos_ >= t_.size()) throw syntaxError();
        const Token& tok = t_[pos_];
        if (tok.type == Tok::Ident || tok.type == Tok::Word) {
            ++pos_;
            return tok.text;
        }
        throw syntaxError();
    }
    bool peekWord(const char* w) const { return pos_ < t_.size() && isWord(t_[pos_], w); }
    bool peekType(Tok type) const { return pos_ < t_.size() && t_[pos_].type == type; }
    // Leaves pos_ alone when the word is not there, so callers can try one alternative after
    // another.
    bool accept(const char* w) {
        if (!peekWord(w)) return false;
        ++pos_;
        return true;
    }
    void expect(const char* w) {
        if (!accept(w)) throw syntaxError();
    }
    void expectType(Tok type) {
        if (!peekType(type)) throw syntaxError();
        ++pos_;
    }
    // Without this check, leftover words would be lost in silence: CREATE TABLE t (a LONG) x must
    // fail.
    void end() {
        if (pos_ != t_.size()) throw syntaxError();
    }
    // The number depends on the first two words of the statement and not on where reading stopped:
    // ALTER in front gives 3293, TABLE in second place 3290, and the rest, such as CREATE INDEX,
    // 3289.
    DaoError syntaxError() const {
        if (!t_.empty() && isWord(t_[0], "ALTER"))
            return DaoError(3293, QStringLiteral("Syntax error in ALTER TABLE statement."));
        if (t_.size() > 1 && isWord(t_[1], "TABLE"))
            return DaoError(3290, QStringLiteral("Syntax error in CREATE TABLE statement."));
        return DaoError(3289, QStringLiteral("Syntax error in CONSTRAINT clause."));
    }

    const Tokens& t_;
    size_t pos_ = 0;
};

} // namespace

QString JetSql::quoteIdentifier(const QString& name) {
    // Backquotes, not double quotes: an unknown double-quoted name would silently become a text.
    QString s = name;
    // A backquote inside the name is doubled, or it would end the name early.
    s.replace(QLatin1Char('`'), QStringLiteral("``"));
    return QLatin1Char('`') + s + QLatin1Char('`');
}

// An unknown name returns false and leaves type and size untouched. INTEGER is the same 4-byte
// type as LONG; the 2-byte one is SHORT. Text and binary columns without a size get 255, so
// TEXT(50) has size 50 and TEXT has 255.
bool JetSql::typeFromName(const QString& typeName, int sizeArg, int& type, int& size) {
    const QString t = typeName.toUpper();
    static const QHash<QString, int> types = {
        {QStringLiteral("TEXT"), dbText},
        {QStringLiteral("VARCHAR"), dbText},
        {QStringLiteral("CHAR"), dbText},
        {QStringLiteral("CHARACTER"), dbText},
        {QStringLiteral("STRING"), dbText},
        {QStringLiteral("ALPHANUMERIC"), dbText},
        {QStringLiteral("NVARCHAR"), dbText},
        {QStringLiteral("NCHAR"), dbText},
        {QStringLiteral("MEMO"), dbMemo},
        {QStringLiteral("LONGTEXT"), dbMemo},
        {QStringLiteral("LONGCHAR"), dbMemo},
        {QStringLiteral("NOTE"), dbMemo},
        {QStringLiteral("NTEXT"), dbMemo},
        {QStringLiteral("COUNTER"), dbLong},
        {QStringLiteral("AUTOINCREMENT"), dbLong},
        {QStringLiteral("IDENTITY"), dbLong},
        {QStringLiteral("LONG"), dbLong},
        {QStringLiteral("INTEGER"), dbLong},
        {QStringLiteral("INT"), dbLong},
        {QStringLiteral("INTEGER4"), dbLong},
        {QStringLiteral("BIGINT"), dbBigInt},
        {QStringLiteral("SHORT"), dbInteger},
        {QStringLiteral("SMALLINT"), dbInteger},
        {QStringLiteral("INTEGER2"), dbInteger},
        {QStringLiteral("BYTE"), dbByte},
        {QStringLiteral("TINYINT"), dbByte},
        {QStringLiteral("INTEGER1"), dbByte},
        {QStringLiteral("SINGLE"), dbSingle},
        {QStringLiteral("REAL"), dbSingle},
        {QStringLiteral("FLOAT4"), dbSingle},
        {QStringLiteral("IEEESINGLE"), dbSingle},
        {QStringLiteral("DOUBLE"), dbDouble},
        {QStringLiteral("FLOAT"), dbDouble},
        {QStringLiteral("FLOAT8"), dbDouble},
        {QStringLiteral("IEEEDOUBLE"), dbDouble},
        {QStringLiteral("NUMBER"), dbDouble},
        {QStringLiteral("NUMERIC"), dbDouble},
        {QStringLiteral("DECIMAL"), dbDouble},
        {QStringLiteral("CURRENCY"), dbCurrency},
        {QStringLiteral("MONEY"), dbCurrency},
        {QStringLiteral("DATETIME"), dbDate},
        {QStringLiteral("DATE"), dbDate},
        {QStringLiteral("TIME"), dbDate},
        {QStringLiteral("TIMESTAMP"), dbDate},
        {QStringLiteral("YESNO"), dbBoolean},
        {QStringLiteral("BIT"), dbBoolean},
        {QStringLiteral("LOGICAL"), dbBoolean},
        {QStringLiteral("LOGICAL1"), dbBoolean},
        {QStringLiteral("BOOLEAN"), dbBoolean},
        {QStringLiteral("LONGBINARY"), dbLongBinary},
        {QStringLiteral("OLEOBJECT"), dbLongBinary},
        {QStringLiteral("GENERAL"), dbLongBinary},
        {QStringLiteral("IMAGE"), dbLongBinary},
        {QStringLiteral("BLOB"), dbLongBinary},
        {QStringLiteral("BINARY"), dbBinary},
        {QStringLiteral("VARBINARY"), dbBinary},
    };
    auto it = types.constFind(t);
    if (it == types.constEnd()) return false;
    type = it.value();
    if (type == dbText)
        size = sizeArg > 0 ? sizeArg : 255;
    else if (type == dbBinary)
        size = sizeArg > 0 ? sizeArg : 255;
    else
        size = defaultSize(type);
    return true;
}

// Bytes of a value for types of fixed size. 0 stands for the others, such as memo and long binary.
int JetSql::defaultSize(int type) {
    switch (type) {
    case dbBoolean:
    case dbByte:
        return 1;
    case dbInteger:
        return 2;
    case dbLong:
    case dbSingle:
        return 4;
    case dbCurrency:
    case dbDouble:
    case dbDate:
    case dbBigInt:
        return 8;
    default:
        return 0;
    }
}

// Writes one column for CREATE TABLE or ADD COLUMN. The key and counter marks do not appear in the
// result: createTableSql writes them itself, and alterTable refuses them.
QString JetSql::columnSql(const JetColumnDef& c) {
    QString decl;
    // The declared word decides SQLite's affinity: INT inside it, as in TINYINT, gives integer,
    // TEXT gives text, FLOAT and DOUBLE give real. BOOLEAN, CURRENCY and DATETIME end up numeric,
    // under which an ISO date stays text because it does not read as a number.
    switch (c.type) {
    case dbText:
        // SQLite does not enforce the length in TEXT(50); it is part of the declaration and no
        // more.
        decl = QStringLiteral("TEXT(%1)").arg(c.size > 0 ? c.size : 255);
        break;
    case dbMemo:
        decl = QStringLiteral("LONGTEXT");
        break;
    case dbBoolean:
        decl = QStringLiteral("BOOLEAN");
        break;
    case dbByte:
        decl = QStringLiteral("TINYINT");
        break;
    case dbInteger:
        decl = QStringLiteral("SMALLINT");
        break;
    case dbBigInt:
        decl = QStringLiteral("BIGINT"); // integer storage, the full 64-bit range
        break;
    case dbCurrency:
        decl = QStringLiteral("CURRENCY");
        break;
    case dbSingle:
        decl = QStringLiteral("FLOAT");
        break;
    case dbDouble:
        decl = QStringLiteral("DOUBLE");
        break;
    case dbDate:
        decl = QStringLiteral("DATETIME");
        break;
    case dbBinary:
    case dbLongBinary:
        decl = QStringLiteral("BLOB");
        break;
    default:
        decl = QStringLiteral("INTEGER");
        break;
    }
    QString s = quoteIdentifier(c.name) + QLatin1Char(' ') + decl;
    if (c.notNull) s += QStringLiteral(" NOT NULL");
    if (c.unique) s += QStringLiteral(" UNIQUE");
    // With the collation on the column, comparisons, sorting and UNIQUE ignore letter case without
    // any word in the query.
    if ((c.type == dbText || c.type == dbMemo) && !(c.attributes & dbExactTextField))
        s += QStringLiteral(" COLLATE JETNOCASE");
    return s;
}

QString JetSql::createTableSql(const QString& table, const std::vector<JetColumnDef>& columns,
                               const QStringList& primaryKey) {
    QStringList items;
    // SQLite allows AUTOINCREMENT on a single column, which must be the INTEGER PRIMARY KEY. The
    // first counter gets that place, and a further one is written like a plain column.
    int counter = -1;
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].attributes & dbAutoIncrField) {
            counter = static_cast<int>(i);
            break;
        }
    // Joins the key of the table with the columns marked as key themselves; a name that is in both
    // is taken once.
    QStringList pk = primaryKey;
    for (const auto& c : columns)
        if (c.primaryKey && !pk.contains(c.name, Qt::CaseInsensitive)) pk << c.name;
    for (size_t i = 0; i < columns.size(); ++i) {
        if (static_cast<int>(i) == counter) {
            items << quoteIdentifier(columns[i].name) + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT");
        } else {
            JetColumnDef c = columns[i];
            c.primaryKey = false;
            if (c.attributes & dbAutoIncrField) c.attributes &= ~dbAutoIncrField;
            items << columnSql(c);
        }
    }
    // Nothing is added when the key is the counter alone, as its column already says so. Another
    // key beside a counter becomes UNIQUE, since a table has one primary key: a counter ID with
    // PRIMARY KEY (Code) gives ID as INTEGER PRIMARY KEY AUTOINCREMENT and UNIQUE (Code).
    const bool pkIsCounter =
        counter >= 0 && pk.size() == 1 && pk[0].compare(columns[counter].name, Qt::CaseInsensitive) == 0;
    if (!pk.isEmpty() && !pkIsCounter) {
        QStringList quoted;
        for (const QString& p : pk) {
            if (p.endsWith(QLatin1String(" DESC")))
                quoted << quoteIdentifier(p.left(p.size() - 5)) + QStringLiteral(" DESC");
            else
                quoted << quoteIdentifier(p);
        }
        items << (counter >= 0 ? QStringLiteral("UNIQUE (") : QStringLiteral("PRIMARY KEY (")) +
                     quoted.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    return QStringLiteral("CREATE TABLE %1 (%2)")
        .arg(quoteIdentifier(table), items.join(QStringLiteral(", ")));
}

JetStatement JetSql::translate(const QString& jet) {
    Tokens t = lex(jet);
    if (t.empty() || t[0].type != Tok::Word)
        throw DaoError(
            3129,
            QStringLiteral(
                "Invalid SQL statement; expected 'DELETE', 'INSERT', 'PROCEDURE', 'SELECT', or 'UPDATE'."));
    // Called for its check, with the result dropped. The passes below count depth without looking
    // for a stray parenthesis.
    matchParens(t, jet);
    const QString first = t[0].text.toUpper();
    // DDL leaves before any rewriting, because its numbers are sizes for the parser to read and
    // not values to bind.
    if (first == QLatin1String("CREATE") || first == QLatin1String("ALTER") || first == QLatin1String("DROP"))
        return DdlParser(t).parse();

    JetStatement st;
    if (first == QLatin1String("SELECT")) {
        st.kind = JetStatement::Select;
    } else if (first == QLatin1String("INSERT")) {
        st.kind = JetStatement::Insert;
        // A table whose name is a reserved word needs brackets here, or isNameToken refuses it.
        if (t.size() < 3 || !isWord(t[1], "INTO") || !isNameToken(t[2]))
            throw DaoError(3134, QStringLiteral("Syntax error in INSERT INTO statement."));
        st.table = t[2].text;
    } else if (first == QLatin1String("UPDATE")) {
        st.kind = JetStatement::Update;
        if (t.size() < 2 || !isNameToken(t[1]))
            throw DaoError(3144, QStringLiteral("Syntax error in UPDATE statement."));
        st.table = t[1].text;
    } else if (first == QLatin1String("DELETE")) {
        st.kind = JetStatement::Delete;
        // DELETE * FROM t, DELETE t.* FROM t -> DELETE FROM t
        size_t from = 1;
        while (from < t.size() && !isWord(t[from], "FROM"))
            ++from;
        if (from >= t.size())
            throw DaoError(3128,
                           QStringLiteral("Specify the table containing the records you want to delete."));
        // The position of FROM tells the forms apart: 1 for DELETE FROM t, 2 for DELETE * FROM t
        // and 4 for DELETE t.* FROM t, where the dot and the star are tokens of their own. A
        // column list in between is refused.
        const bool star = from == 2 && t[1].type == Tok::Op && t[1].text == QLatin1String("*");
        const bool qualifiedStar = from == 4 && isNameToken(t[1]) && t[2].type == Tok::Dot &&
                                   t[3].type == Tok::Op && t[3].text == QLatin1String("*");
        if (from != 1 && !star && !qualifiedStar)
            throw DaoError(3128,
                           QStringLiteral("Specify the table containing the records you want to delete."));
        // With FROM at 1 the range is empty. Afterwards FROM is token 1 and the table token 2 in
        // all three forms.
        t.erase(t.begin() + 1, t.begin() + from);
        if (t.size() < 3 || !isNameToken(t[2]))
            throw DaoError(3128,
                           QStringLiteral("Specify the table containing the records you want to delete."));
        st.table = t[2].text;
    } else {
        throw DaoError(3129,
                       QStringLiteral("Invalid SQL statement; expected 'DELETE', 'INSERT', 'PROCEDURE', "
                                      "'SELECT', or 'UPDATE'."));
    }
    rewriteTop(t, jet);
    rewriteConcatenation(t, jet);
    // All or none: 900 literals are still lifted, while with 901 the whole statement has them
    // inline.
    const bool lift = countLiterals(t) <= kMaxParams;
    Renderer r(t, jet, lift);
    st.sql = r.render(0, t.size(), st.params);
    // Works on the rewritten tokens, so it meets LIMIT and not TOP, and gets the same lift as the
    // full text.
    if (st.kind == JetStatement::Select) analyseSelect(t, jet, lift, st);
    return st;
}

// Translates a bare condition such as Title = 'x', without a statement around it. New values go
// behind those already in params, and the two together count towards the limit: 890 there and 20
// here make 910, so the 20 are written inline and params stays as it was.
QString JetSql::translateExpression(const QString& criteria, std::vector<QVariant>& params) {
    Tokens t = lex(criteria);
    if (t.empty()) throw DaoError::syntax(criteria);
    matchParens(t, criteria);
    rewriteTop(t, criteria);
    rewriteConcatenation(t, criteria);
    Renderer r(t, criteria, countLiterals(t) + static_cast<int>(params.size()) <= kMaxParams);
    return r.render(0, t.size(), params);
}

} // namespace dao
