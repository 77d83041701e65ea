// The saved settings of one control: an ordered list of key/value pairs.
//
// Keys are compared without regard to letter case. A value written equal to
// its default is left out, and reading a missing key gives the default, so a
// record holds only what differs from the control's defaults. Values are kept
// as text and converted to the type of the default on reading (number,
// Boolean, text, double, font, picture: a QImage, kept as "png:" and the
// PNG in base64).
//
// On disk a record is a small UTF-8 text file, one "key=value" line per entry
// in record order; backslash, tab, CR and LF in values are escaped.
#pragma once

#include <optional>
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

class PropertyRecord {
public:
    // Files bigger than this are not settings of a control: refused on load.
    static constexpr qint64 MaxFileSize = 1 << 20;

    // The stored value converted to the type of defaultValue; the default when
    // the key is missing or the text does not convert. An invalid default
    // returns the stored text.
    QVariant ReadProperty(const QString& key, const QVariant& defaultValue = QVariant()) const;

    // Stores value under key (replacing an entry with the same key in place).
    // When defaultValue is valid and value equals it, the entry is left out
    // (an earlier one removed). Returns false for a key that cannot be stored
    // (empty, or holding '=' or a control character) or a value type without a
    // text form.
    bool WriteProperty(const QString& key, const QVariant& value, const QVariant& defaultValue = QVariant());

    bool Contains(const QString& key) const { return IndexOf(key) >= 0; }
    bool Remove(const QString& key);
    QStringList Keys() const;
    int Count() const { return int(entries_.size()); }
    bool IsEmpty() const { return entries_.isEmpty(); }
    void Clear() { entries_.clear(); }
    // The stored text of a key, or a null string.
    QString Text(const QString& key) const;

    QByteArray ToText() const;
    // Reads the text form. Lines without '=' and lines with an empty key are
    // skipped; a repeated key keeps its first place and takes the last value.
    static PropertyRecord FromText(const QByteArray& text);

    // Replaces the file whole or not at all; false with the system's reason in `error`.
    bool SaveToFile(const QString& path, QString* error = nullptr) const;
    // Nothing when the file cannot be read or is bigger than MaxFileSize.
    static std::optional<PropertyRecord> LoadFromFile(const QString& path, QString* error = nullptr);

    bool operator==(const PropertyRecord& other) const;
    bool operator!=(const PropertyRecord& other) const { return !(*this == other); }

    // The text form of a value, or a null string when the type has none.
    static QString ValueToText(const QVariant& value);
    // Text converted to the type of like; nothing when it does not convert.
    static std::optional<QVariant> TextToValue(const QString& text, const QVariant& like);

private:
    struct Entry {
        QString key;
        QString text;
    };
    int IndexOf(const QString& key) const;
    static bool ValidKey(const QString& key);

    QVector<Entry> entries_;
};
