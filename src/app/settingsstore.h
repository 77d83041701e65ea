// The program's settings store: string values under the application name
// "Rozad" and the section "Cantorra Database", and the file
// visiblefields.dat in the program folder. The main window's
// LoadProgramSettings and SaveProgramSettings read and write through here.
#pragma once

#include <optional>
#include <QString>
#include <QStringList>

class SettingsStore {
public:
    static QString Read(const QString& name, const QString& defaultValue);
    static void Write(const QString& name, const QString& value);
    // Where a person edits a value: "the section [<title>] of <file>", the title as the file
    // writes it ("Cantorra%20Database").
    static QString Location();

    // A Boolean written as "True"/"False" or as a number ("0" false, any
    // other number true). Text that is neither gives nothing.
    static std::optional<bool> ParseBool(const QString& text);
    // The value read as a Boolean; `defaultValue` (a text such as "0" or "1")
    // when the value is missing, and the default's meaning when the stored
    // text is neither a Boolean nor a number.
    static bool ReadBool(const QString& name, const QString& defaultValue);
    static QString BoolText(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

    // A decimal number (it may carry a fraction); nothing for other text.
    static std::optional<double> ParseNumber(const QString& text);
    // Nearest whole number, a half going to the even neighbour.
    static int RoundHalfEven(double value);

    // <program folder>/visiblefields.dat
    static QString VisibleFieldsFile();
    // The names up to the first line that is blank, each trimmed. An
    // unreadable or missing file gives no names.
    static QStringList ReadVisibleFields(const QString& path);
    // False when the file cannot be written, with the system's reason in `reason`.
    static bool WriteVisibleFields(const QString& path, const QStringList& names, QString* reason = nullptr);
};
