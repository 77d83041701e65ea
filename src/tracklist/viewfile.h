// Saved views: Views/<name>.vin, a file of fixed 312-byte records, one per
// field-table entry in field-table order, no header. A record holds one
// FieldInfo packed from its first byte:
//   0      2  name length L (16-bit little-endian)
//   2      L  name, 8-bit (Windows-1252); a shown column carries "@" and its display
//             position, for example Title@0
//   2+L    4  width (32-bit signed little-endian)
//   6+L    2  sort type (16-bit signed)
//   8+L    2  shown flag (0xFFFF shown, 0 hidden)
//   10+L      filler up to 312 (written as zeros, never read)
//
// Reading checks every bound: a name longer than 302 bytes, a position that is not a number
// or outside the shown columns, two columns at one position or a shown column without a
// name reject the whole view, and the current column set stays. Field-table entries the file
// has no record for (a file from a catalogue with fewer columns) keep their column, hidden.
// Plain code (Qt Core and the code page only), so that the reader can be fuzzed on its own.
#pragma once

#include "fieldtable.h"

#include <optional>
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

class ViewFile {
public:
    static constexpr int kRecordSize = 312;
    static constexpr int kMaxNameBytes = kRecordSize - 10;

    struct Record {
        QString name;
        qint32 width = 0;
        qint16 sortType = 0;
        bool visible = false;
    };

    // One record; a name that does not fit is cut to 302 bytes.
    static QByteArray EncodeRecord(const Record& record);
    // Nothing when `size` is not a whole record or the name length runs past it.
    static std::optional<Record> DecodeRecord(const char* data, int size);

    // The records of the field table, shown entries named name & "@" & display position.
    static QByteArray Write(const std::vector<FieldInfo>& table, const QStringList& visible);

    struct View {
        std::vector<FieldInfo> table;
        QStringList visible;
    };
    // The view for a field table like `current` (the records are mapped to its entries by
    // number); nothing, with the reason, when the file is malformed.
    static std::optional<View> Read(const QByteArray& bytes, const std::vector<FieldInfo>& current,
                                    QString* error = nullptr);

    // The path of a view file in the views folder; empty when the name would lead anywhere
    // else (a "/", a NUL, "." or "..", an empty name).
    static QString PathIn(const QString& viewsFolder, const QString& fileName);
};
