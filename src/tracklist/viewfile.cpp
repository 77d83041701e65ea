/*
 * Packs a field table into fixed-size binary records and unpacks such records into a new view.
 * Write makes a Record of each entry and EncodeRecord lays out its bytes; Read runs DecodeRecord
 * over them, splits the display position off the shown names, and puts those names in order in a
 * second pass. Read works on its own copy of the table, so a rejected file leaves the caller's
 * columns as they were. The record number is the only link between file and table, so both must
 * keep the same entry order.
 */
#include "viewfile.h"

#include "cp1252.h"

#include <QtEndian>

namespace {

QByteArray toAnsi(const QString& text) {
    const std::string bytes = cp1252::fromUtf8(text.toStdString());
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

QString fromAnsi(const char* data, int size) {
    return QString::fromStdString(cp1252::toUtf8(data, size_t(size)));
}

// A null `error` is allowed and means the caller does not want the reason. Read ignores the result
// and returns its own empty value after each call.
bool fail(QString* error, const QString& reason) {
    if (error) *error = reason;
    return false;
}

} // namespace

QByteArray ViewFile::EncodeRecord(const Record& record) {
    // The zeros set here remain as the filler behind the last field.
    QByteArray out(kRecordSize, '\0');
    // The cut comes after the conversion, since the limit counts bytes: 2 + 302 + 8 fills the 312
    // bytes exactly.
    const QByteArray name = toAnsi(record.name).left(kMaxNameBytes);
    const int l = int(name.size());
    char* p = out.data();
    qToLittleEndian<quint16>(quint16(l), p);
    memcpy(p + 2, name.constData(), size_t(l));
    // The fields after the name move with its length: for "Title@0" l is 7, so the width is at 9,
    // the sort type at 13 and the flag at 15.
    qToLittleEndian<qint32>(record.width, p + 2 + l);
    qToLittleEndian<qint16>(record.sortType, p + 6 + l);
    qToLittleEndian<quint16>(record.visible ? 0xFFFF : 0, p + 8 + l);
    return out;
}

std::optional<ViewFile::Record> ViewFile::DecodeRecord(const char* data, int size) {
    if (!data || size != kRecordSize) return std::nullopt;
    const int l = qFromLittleEndian<quint16>(data);
    // This must come before the reads below: with l at most 302, the last of them ends at byte
    // 312.
    if (l > kMaxNameBytes) return std::nullopt;
    Record r;
    r.name = fromAnsi(data + 2, l);
    r.width = qFromLittleEndian<qint32>(data + 2 + l);
    r.sortType = qFromLittleEndian<qint16>(data + 6 + l);
    // Any bit set is true, as a stored Boolean reads.
    r.visible = qFromLittleEndian<quint16>(data + 8 + l) != 0;
    return r;
}

QByteArray ViewFile::Write(const std::vector<FieldInfo>& table, const QStringList& visible) {
    QByteArray out;
    out.reserve(qsizetype(table.size()) * kRecordSize);
    for (const FieldInfo& f : table) {
        Record r{f.Name, f.Width, f.SortType, f.Visible};
        if (f.Visible) {
            const int at = visible.indexOf(f.Name);
            // The design writes the position it finds, blank when the name is not shown.
            r.name = f.Name + QLatin1Char('@') + (at < 0 ? QString() : QString::number(at));
        }
        out += EncodeRecord(r);
    }
    return out;
}

std::optional<ViewFile::View> ViewFile::Read(const QByteArray& bytes, const std::vector<FieldInfo>& current,
                                             QString* error) {
    // The division drops an incomplete record at the end: 700 bytes count as 2 records. Records
    // beyond the end of `current` are not looked at.
    const int records = int(bytes.size() / kRecordSize);
    View view;
    view.table = current;
    struct Shown {
        QString name;
        int position; // -1: by record order
    };
    std::vector<Shown> shown;
    for (size_t i = 0; i < current.size(); ++i) {
        FieldInfo& entry = view.table[i];
        const bool present = int(i) < records;
        const auto r =
            present ? DecodeRecord(bytes.constData() + i * kRecordSize, kRecordSize) : std::nullopt;
        // An empty `r` alone is not an error, as it also stands for an entry the file has no
        // record for.
        if (present && !r) {
            fail(error, QStringLiteral("record %1: the name runs past the record").arg(i + 1));
            return std::nullopt;
        }
        if (!r || r->name.isEmpty()) {
            if (r && r->visible) {
                fail(error, QStringLiteral("record %1: a shown column without a name").arg(i + 1));
                return std::nullopt;
            }
            // Name, width and sort type stay as in `current`; only the flag changes.
            entry.Visible = false; // no record of its own: the column stays, hidden
            continue;
        }
        QString name = r->name;
        int position = -1;
        if (r->visible) {
            // Only shown names are split, at their first "@"; a hidden column's name keeps any "@"
            // it has.
            const int at = name.indexOf(QLatin1Char('@'));
            if (at >= 0) {
                const QString digits = name.mid(at + 1);
                bool ok = !digits.isEmpty();
                for (const QChar c : digits)
                    ok = ok && c.unicode() >= '0' && c.unicode() <= '9';
                // Nine digits at most keep toInt() within range, as 999999999 is below 2147483647.
                // -2 marks a bad position, apart from -1 for a name without "@".
                position = ok && digits.size() <= 9 ? digits.toInt() : -2;
                name.truncate(at);
                if (position == -2) {
                    fail(error, QStringLiteral("record %1: the position is not a number").arg(i + 1));
                    return std::nullopt;
                }
            }
            if (name.isEmpty()) {
                fail(error, QStringLiteral("record %1: a shown column without a name").arg(i + 1));
                return std::nullopt;
            }
            shown.push_back({name, position});
        }
        entry = FieldInfo{name, r->width, r->sortType, r->visible};
    }
    view.visible = QStringList();
    // The list gets its full length first, since the names may arrive in any position order.
    for (size_t k = 0; k < shown.size(); ++k)
        view.visible.append(QString());
    std::vector<bool> taken(shown.size(), false);
    for (size_t j = 0; j < shown.size(); ++j) {
        // A name without a position takes its rank among the shown records, so the third one goes
        // to position 2.
        const int at = shown[j].position < 0 ? int(j) : shown[j].position;
        if (at >= int(shown.size())) {
            fail(error, QStringLiteral("column %1: position %2 is outside the shown columns")
                            .arg(shown[j].name)
                            .arg(at));
            return std::nullopt;
        }
        // There are as many places as names, so when no place is out of range or used twice, each
        // one is filled and no blank name is left.
        if (taken[size_t(at)]) {
            fail(error, QStringLiteral("two shown columns at position %1").arg(at));
            return std::nullopt;
        }
        taken[size_t(at)] = true;
        view.visible[at] = shown[j].name;
    }
    return view;
}

QString ViewFile::PathIn(const QString& viewsFolder, const QString& fileName) {
    if (fileName.isEmpty() || fileName == QLatin1String(".") || fileName == QLatin1String(".."))
        return QString();
    // In calls that take C strings, a NUL would end the path early.
    if (fileName.contains(QLatin1Char('/')) || fileName.contains(QChar(0))) return QString();
    return viewsFolder + QLatin1Char('/') + fileName;
}
