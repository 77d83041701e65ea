#include "duplicatefinder.h"

#include "binaryfilestream.h"
#include "crc32.h"
#include "dao/dao.h"
#include "rowreads.h"
#include "texthelpers.h"
#include "trackqueries.h"

#include <algorithm>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <vector>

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

namespace {

DuplicateFinder::Record recordOf(dao::Fields& f) {
    DuplicateFinder::Record r;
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
    return r;
}

// A record's two keys, hashed: what it offers and what it looks for. Equal keys have equal
// hashes; equal hashes are confirmed on the keys themselves.
struct KeyHashes {
    qint32 id = 0;
    bool valid = false; // false: takes part in no group
    size_t candidate = 0, search = 0;
};

} // namespace

QList<DuplicateFinder::Group> DuplicateFinder::Search(dao::Database& db, const Criteria& criteria,
                                                      const std::function<bool(int, int)>& progress) {
    QList<Group> groups;
    if (!criteria.any()) return groups;
    // The catalogue is read twice, forward, in table order: first only the keys' hashes of
    // every record, then the whole records of those whose hash meets another's; the groups
    // are found among these, as the group query of each record would find them. A million
    // records are not held in memory for the few that have duplicates. The walk is reported
    // in three thirds (the two reads and the grouping), so that the window answers throughout.
    std::vector<KeyHashes> keys;
    int rows = 0;
    {
        auto rs = catalogue::OpenDuplicateSearchRows(db);
        rows = rs->RecordCount();
        keys.reserve(size_t(rows));
        dao::Fields& f = rs->Fields();
        for (; !rs->Eof(); rs->MoveNext()) {
            if (progress && !progress(int(keys.size()), 3 * rows)) return groups;
            const Record r = recordOf(f);
            KeyHashes k;
            k.id = r.ID;
            QString key;
            if (keyOf(criteria, r, true, &key)) {
                k.valid = true;
                k.candidate = qHash(key);
                keyOf(criteria, r, false, &key);
                k.search = qHash(key);
            }
            keys.push_back(k);
        }
    }
    // Candidates by hash, in table order within a hash.
    std::vector<std::pair<size_t, int>> byHash;
    for (int i = 0; i < int(keys.size()); ++i)
        if (keys[i].valid) byHash.emplace_back(keys[i].candidate, i);
    std::sort(byHash.begin(), byHash.end());
    auto candidatesOf = [&](size_t hash) {
        return std::equal_range(byHash.begin(), byHash.end(), std::make_pair(hash, -1),
                                [](const auto& x, const auto& y) { return x.first < y.first; });
    };
    // The records that may be in a group: those that look for a hash another record offers,
    // and those others.
    QSet<qint32> wanted;
    for (int i = 0; i < int(keys.size()); ++i) {
        // A look-up each: the window is let answer every so often.
        if (progress && i % 1024 == 0 && !progress(rows, 3 * rows)) return groups;
        if (!keys[i].valid) continue;
        const auto [from, to] = candidatesOf(keys[i].search);
        bool other = false;
        for (auto it = from; it != to && !other; ++it)
            other = keys[it->second].id != keys[i].id;
        if (!other) continue;
        wanted.insert(keys[i].id);
        for (auto it = from; it != to; ++it)
            wanted.insert(keys[it->second].id);
    }
    QHash<qint32, Record> records;
    if (!wanted.isEmpty()) {
        auto rs = catalogue::OpenDuplicateSearchRows(db);
        dao::Fields& f = rs->Fields();
        for (int n = 0; !rs->Eof(); rs->MoveNext(), ++n) {
            if (progress && !progress(rows + std::min(n, rows), 3 * rows)) return groups;
            const qint32 id = f.Item(0).Value().toInt();
            if (wanted.contains(id)) records.insert(id, recordOf(f));
        }
    }
    QSet<qint32> listed;
    for (int i = 0; i < int(keys.size()); ++i) {
        if (progress && !progress(2 * rows + std::min(i, rows), 3 * rows)) break;
        if (!keys[i].valid || listed.contains(keys[i].id)) continue;
        const auto found = records.constFind(keys[i].id);
        if (found == records.constEnd()) continue; // no other record offers its hash (or it is gone)
        const Record& r = *found;
        QString key;
        if (!keyOf(criteria, r, false, &key)) continue;
        const auto [from, to] = candidatesOf(keys[i].search);
        Group group;
        for (auto it = from; it != to; ++it) {
            const auto other = records.constFind(keys[it->second].id);
            if (other == records.constEnd() || other->ID == r.ID) continue;
            QString offered;
            if (keyOf(criteria, *other, true, &offered) && offered == key) group << *other;
        }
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
