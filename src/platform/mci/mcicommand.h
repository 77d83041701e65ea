// One MCI command split into words: the verb, the device it addresses and the
// words after it. The device is one word whatever it holds (spaces, double
// quotes), so a file path can never change what the rest of a command means;
// Text() gives the command string as it is written and logged.
#pragma once

#include <optional>
#include <QString>
#include <QStringList>

namespace mci {

struct Command {
    QString verb;        // "open", "Pause", ... as written
    QString device;      // the device name without its quotes; "all" in "close all"
    bool quoted = false; // the device is written in double quotes
    QStringList args;    // the words after the device, as written

    // verb, device (in double quotes when quoted) and args, joined by single blanks.
    QString Text() const;
    // The verb in lower case.
    QString Verb() const { return verb.toLower(); }
    // Index of the first argument equal to the keyword (letter case ignored), or -1.
    int Find(const QString& keyword) const;
    // The argument after the keyword, when there is one.
    std::optional<QString> ValueOf(const QString& keyword) const;
    // The arguments in lower case joined by single blanks ("time format ms").
    QString Rest() const;
};

// Splits a command string at blanks; a run in double quotes is one word
// without its quotes. `error` gets the MCI error number when the text cannot
// be split (nothing in it, or a quote left open).
std::optional<Command> ParseCommand(const QString& text, unsigned long* error);

// The leading decimal number of a reply (blanks before it skipped; nothing or
// no digits give 0), rounded to a whole number, halves to the even neighbour,
// and held to a signed 32-bit range.
qint32 ReplyNumber(const QString& reply);

} // namespace mci
