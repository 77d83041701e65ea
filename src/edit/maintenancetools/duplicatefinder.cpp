#include "duplicatefinder.h"

#include "binaryfilestream.h"
#include "crc32.h"
#include "dao/dao.h"
#include "rowreads.h"
#include "texthelpers.h"
#include "trackqueries.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace {

// One part of a record's key: what it offers to other rows' searches
// (`asCandidate`, Null matching nothing) or what it looks for (Null as '').
QString part(const QVariant& v, bool asCandidate) {
    if (v.isNull()) return asCandidate ? QStringLiteral("\x01") : QStringLiteral("\x02");
    return QStringLiteral("\x02") + v.toString().toCaseFolded();
}

QString sizePart(const QVariant& v, bool* valid) {
    bool ok = false;
    const double size = v.isNull() ? 0 : v.toDouble(&ok);
    *valid = !v.isNull() && ok;
    return *valid ? QString::number(size, 'g', 17) : QString();
}

// The key of a record; false when it can take part in no group (no size).
bool keyOf(const DuplicateFinder::Criteria& c, const DuplicateFinder::Record& r, bool asCandidate,
           QString* key) {
    QString k;
    if (c.FileName) k += part(r.FileName, asCandidate) + QLatin1Char('\x03');
    if (c.FileSize) {
        bool valid = false;
        const QString size = sizePart(r.FileSize, &valid);
        if (!valid) return false;
        k += size + QLatin1Char('\x03');
    }
    if (c.Title) k += part(r.Title, asCandidate) + QLatin1Char('\x03');
    if (c.Artist) k += part(r.Artist, asCandidate) + QLatin1Char('\x03');
    if (c.Album) k += part(r.Album, asCandidate) + QLatin1Char('\x03');
    *key = k;
    return true;
}

QString sqlText(const QVariant& v) {
    return QLatin1Char('\'') + QuoteForSql(FieldText(v), false) + QLatin1Char('\'');
}

} // namespace

bool DuplicateFinder::PreTicked(const Criteria& criteria, const Record& first, const Record& other) {
    // Any criterion beside the size names the song; a size alone is shared by unrelated songs.
    if (criteria.FileName || criteria.Title || criteria.Artist || criteria.Album) return true;
    auto same = [](const QVariant& a, const QVariant& b) {
        const QString x = FieldText(a).trimmed(), y = FieldText(b).trimmed();
        return !x.isEmpty() && x.compare(y, Qt::CaseInsensitive) == 0;
    };
    return (same(first.Title, other.Title) && same(first.Artist, other.Artist)) ||
           SameFileContent(first, other);
}

bool DuplicateFinder::SameFileContent(const Record& a, const Record& b) {
    auto path = [](const Record& r) {
        return QFile::encodeName(FieldText(r.FilePath) + QLatin1Char('/') + FieldText(r.FileName))
            .toStdString();
    };
    cBinaryFileStream x, y;
    x.setFile(path(a));
    y.setFile(path(b));
    if (!x.IsOpen() || !y.IsOpen() || x.Length() != y.Length()) return false;
    const cCRC32 crc;
    return crc.GetFileCrc32(x) == crc.GetFileCrc32(y);
}

QString DuplicateFinder::GroupQuery(const Criteria& c, const Record& r) {
    QString condition;
    if (c.FileName)
        condition += QStringLiteral("[FileName] = ") + sqlText(r.FileName) + QStringLiteral(" AND ");
    if (c.FileSize) {
        bool valid = false;
        const QString size = sizePart(r.FileSize, &valid);
        if (!valid) return QString();
        condition += QStringLiteral("[FileSize] = ") + size + QStringLiteral(" AND ");
    }
    if (c.Title) condition += QStringLiteral("[Title] = ") + sqlText(r.Title) + QStringLiteral(" AND ");
    if (c.Artist) condition += QStringLiteral("[Artist] = ") + sqlText(r.Artist) + QStringLiteral(" AND ");
    if (c.Album) condition += QStringLiteral("[Album] = ") + sqlText(r.Album) + QStringLiteral(" AND ");
    return catalogue::TracksWhereQuery(QStringLiteral("*"),
                                       condition + QStringLiteral("[ID] <> ") + QString::number(r.ID));
}

QList<DuplicateFinder::Group> DuplicateFinder::Search(dao::Database& db, const Criteria& criteria,
                                                      const std::function<bool(int, int)>& progress) {
    QList<Group> groups;
    if (!criteria.any()) return groups;
    // One read of the catalogue; the groups are then found in memory, as the
    // group query of each record would find them.
    // The walk is reported in two halves, the read and the grouping, so that the window
    // answers while a large catalogue is read too.
    QList<Record> records;
    {
        auto rs = catalogue::OpenDuplicateSearchRows(db);
        const int rows = rs->RecordCount();
        records.reserve(rows);
        dao::Fields& f = rs->Fields();
        for (; !rs->Eof(); rs->MoveNext()) {
            if (progress && !progress(int(records.size()), 2 * rows)) return groups;
            Record r;
            r.ID = f.Item(0).Value().toInt();
            r.FileName = f.Item(1).Value();
            r.FilePath = f.Item(2).Value();
            r.FileSize = f.Item(3).Value();
            r.Title = f.Item(4).Value();
            r.Artist = f.Item(5).Value();
            r.Album = f.Item(6).Value();
            r.Year = f.Item(7).Value();
            r.Genre = f.Item(8).Value();
            r.CRC = f.Item(9).Value();
            records << r;
        }
    }
    QHash<QString, QList<int>> byKey; // candidate key -> positions, in table order
    for (int i = 0; i < records.size(); ++i) {
        QString key;
        if (keyOf(criteria, records[i], true, &key)) byKey[key] << i;
    }
    QSet<qint32> listed;
    const int count = int(records.size());
    for (int i = 0; i < count; ++i) {
        if (progress && !progress(count + i, 2 * count)) break;
        const Record& r = records[i];
        if (listed.contains(r.ID)) continue;
        QString key;
        if (!keyOf(criteria, r, false, &key)) continue;
        const QList<int> others = byKey.value(key);
        Group group;
        for (int j : others)
            if (records[j].ID != r.ID) group << records[j];
        if (group.isEmpty()) continue;
        group.prepend(r);
        for (const Record& member : group)
            listed.insert(member.ID);
        groups << group;
    }
    return groups;
}

bool DuplicateFinder::FileStillNamed(dao::Database& db, const QString& path, const QSet<qint32>& leaving) {
    const QFileInfo file(path);
    const QString canonical = file.canonicalFilePath();
    auto rs = catalogue::OpenTracksWithFileName(db, file.fileName());
    for (; !rs->Eof(); rs->MoveNext()) {
        if (leaving.contains(rs->Value(QStringLiteral("ID")).toInt())) continue;
        const QString other = FieldText(rs->Value(QStringLiteral("FilePath"))) + QLatin1Char('/') +
                              FieldText(rs->Value(QStringLiteral("FileName")));
        if (other == path) return true;
        const QString otherCanonical = QFileInfo(other).canonicalFilePath();
        if (!canonical.isEmpty() && otherCanonical == canonical) return true;
    }
    return false;
}
