/*
 * Splits an MCI command string into verb, device and arguments, lets callers look up keywords
 * among those arguments, and joins the parts into text again. A separate routine reads a number
 * from the start of a textual reply.
 */
#include "mcicommand.h"

#include "mcierrors.h"

#include <cmath>
#include <limits>

namespace mci {

QString Command::Text() const {
    QString text = verb;
    // An empty device is written as "" if it was quoted, so it still holds its place before the
    // arguments.
    if (!device.isEmpty() || quoted) {
        text += QLatin1Char(' ');
        text += quoted ? QLatin1Char('"') + device + QLatin1Char('"') : device;
    }
    for (const QString& a : args) {
        text += QLatin1Char(' ');
        text += a;
    }
    return text;
}

int Command::Find(const QString& keyword) const {
    for (int i = 0; i < args.size(); ++i)
        if (args[i].compare(keyword, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

std::optional<QString> Command::ValueOf(const QString& keyword) const {
    const int i = Find(keyword);
    // A keyword standing last has no value. With arguments "from 10 to 20", "to" is found at index
    // 2 and yields "20".
    if (i < 0 || i + 1 >= args.size()) return std::nullopt;
    return args[i + 1];
}

QString Command::Rest() const {
    return args.join(QLatin1Char(' ')).toLower();
}

std::optional<Command> ParseCommand(const QString& text, unsigned long* error) {
    QStringList words;
    QList<bool> quotedWords;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        while (i < n && text[i].isSpace())
            ++i;
        if (i >= n) break;
        // A quote counts only at the start of a word; inside one it is an ordinary character.
        // Quoted text keeps its spaces and may be empty.
        if (text[i] == QLatin1Char('"')) {
            const qsizetype close = text.indexOf(QLatin1Char('"'), i + 1);
            if (close < 0) {
                if (error) *error = kErrNoClosingQuote;
                return std::nullopt;
            }
            words.append(text.mid(i + 1, close - i - 1));
            quotedWords.append(true);
            i = close + 1;
        } else {
            const qsizetype start = i;
            while (i < n && !text[i].isSpace())
                ++i;
            words.append(text.mid(start, i - start));
            quotedWords.append(false);
        }
    }
    if (words.isEmpty()) {
        if (error) *error = kErrMissingCommandString;
        return std::nullopt;
    }
    // Only a quoted "" can give an empty first word, since unquoted words hold at least one
    // character.
    if (words.first().isEmpty()) {
        if (error) *error = kErrUnrecognizedCommand;
        return std::nullopt;
    }
    Command c;
    c.verb = words.takeFirst();
    quotedWords.removeFirst();
    if (!words.isEmpty()) {
        c.device = words.takeFirst();
        c.quoted = quotedWords.takeFirst();
    }
    c.args = words;
    if (error) *error = kNoError;
    return c;
}

qint32 ReplyNumber(const QString& reply) {
    qsizetype i = 0;
    while (i < reply.size() && (reply[i] == QLatin1Char(' ') || reply[i] == QLatin1Char('\t')))
        ++i;
    const qsizetype start = i;
    if (i < reply.size() && (reply[i] == QLatin1Char('-') || reply[i] == QLatin1Char('+'))) ++i;
    bool digits = false;
    // isDigit also accepts digits of other scripts, hence the limit to ASCII.
    while (i < reply.size() && reply[i].isDigit() && reply[i].unicode() < 128) {
        ++i;
        digits = true;
    }
    if (i < reply.size() && reply[i] == QLatin1Char('.')) {
        ++i;
        while (i < reply.size() && reply[i].isDigit() && reply[i].unicode() < 128) {
            ++i;
            digits = true;
        }
    }
    if (!digits) return 0;
    // Halves go to the even neighbour in the default rounding mode: "2.5" gives 2, "3.5" gives 4.
    // Text after the number is ignored.
    const double v = std::nearbyint(reply.mid(start, i - start).toDouble());
    // Clamped while still a double, because converting an out-of-range value to qint32 is
    // undefined.
    if (v >= double(std::numeric_limits<qint32>::max())) return std::numeric_limits<qint32>::max();
    if (v <= double(std::numeric_limits<qint32>::min())) return std::numeric_limits<qint32>::min();
    return static_cast<qint32>(v);
}

} // namespace mci
