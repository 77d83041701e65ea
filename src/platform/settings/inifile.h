// One INI file held as its lines, with the lookup rules of the Windows
// private-profile functions. Reading never changes a line; writing changes or
// inserts only the one line it must, so comments, blank lines, order and line
// endings survive.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QVector>

class IniFile {
public:
    enum class Encoding { Utf8, Utf8Bom, Utf16LeBom, Utf16BeBom, Cp1252 };

    // Longest value the readers hand out, as the Windows functions do.
    static constexpr int kMaxValueLength = 255;

    IniFile() = default;

    // Decodes the bytes: a UTF-16 or UTF-8 byte-order mark decides; without
    // one, valid UTF-8 is UTF-8 and anything else is Windows-1252.
    static IniFile fromBytes(const QByteArray& bytes);
    QByteArray toBytes() const;

    Encoding encoding() const { return m_encoding; }
    bool isEmpty() const { return m_lines.isEmpty(); }

    // The value of the first `key` in the first section named `section`, both
    // compared without case; trimmed, one enclosing pair of quotes removed and
    // cut to 255 characters. `found` tells a missing key from an empty value.
    QString value(const QString& section, const QString& key, bool* found = nullptr) const;
    bool hasSection(const QString& section) const;

    // The keys of the first section named `section` with their values (the
    // rules of value()), in file order; comment lines (";") and lines without
    // "=" are left out.
    QList<QPair<QString, QString>> section(const QString& section) const;

    // Sets the value of the first matching key, or adds the key at the end of
    // the first matching section, or adds the section at the end of the file.
    void setValue(const QString& section, const QString& key, const QString& value);

    // Process one value the way the readers do (trim, unquote, cut).
    static QString cleanValue(const QString& raw);

private:
    struct Line {
        QString text; // without its line break
        bool crlf = false;
    };
    struct Section {
        QString name;
        int header = -1;          // line index of "[name]"; -1 for the lines before the first section
        int end = 0;              // one past its last line
        QHash<QString, int> keys; // case-folded key -> line of its first occurrence
    };

    void reindex();
    const Section* findSection(const QString& name) const;
    static bool splitKeyLine(const QString& line, QString* key, QString* raw);

    QVector<Line> m_lines;
    bool m_finalLineBreak = true;
    bool m_crlf = true; // line break for lines we add
    Encoding m_encoding = Encoding::Utf8;
    QVector<Section> m_sections;
    QHash<QString, int> m_sectionIndex; // case-folded name -> first section
};
