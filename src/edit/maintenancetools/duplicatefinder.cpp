#include "duplicatefinder.h"

#include "dao/dao.h"
#include "duplicatecontent.h"
#include "rowreads.h"
#include "texthelpers.h"
#include "trackqueries.h"
#include "volumeanswers.h"

#include <algorithm>
#include <optional>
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

QString filePath(const DuplicateFinder::Record& r) {
    return FieldText(r.FilePath) + QLatin1Char('/') + FieldText(r.FileName);
}

} // namespace

DuplicateFinder::Ticker::Ticker(const Criteria& criteria,
                                std::function<void(const DuplicateContent::Proof&)> proven,
                                DuplicateContent::Opener opener, DuplicateContent::Reader reader)
    // Any criterion beside the size names the song; a size alone is shared by unrelated files.
    : sizeAlone_(criteria.FileSize &&
                 !(criteria.FileName || criteria.Title || criteria.Artist || criteria.Album)),
      proven_(std::move(proven)),
      content_(std::make_unique<DuplicateContent>(std::move(opener), std::move(reader))) {}

DuplicateFinder::Ticker::~Ticker() = default;

void DuplicateFinder::Ticker::Tick(const Group& group, qint64 tag, std::vector<bool>* ticks) {
    ticks->push_back(false);
    for (int i = 1; i < group.size(); ++i)
        ticks->push_back(!sizeAlone_);
    if (!sizeAlone_) return;
    // Every other row is proven by its bytes or stays unticked. Nothing of the disk is looked
    // at here: even the status of a file on a stalled mount may not come back.
    DuplicateContent::Job job;
    job.tag = tag;
    for (int i = 1; i < group.size(); ++i)
        job.others.emplace_back(i, QFile::encodeName(filePath(group[i])).toStdString());
    job.first = QFile::encodeName(filePath(group.first())).toStdString();
    content_->Queue(std::move(job));
}

void DuplicateFinder::Ticker::Poll() {
    for (const DuplicateContent::Proof& p : content_->Take())
        if (proven_) proven_(p);
}

bool DuplicateFinder::Ticker::Finish(const std::function<bool()>& yield, int sliceMs) {
    for (;;) {
        const bool idle = content_->Idle();
        Poll();
        if (idle) return true;
        if (yield && !yield()) {
            content_->Stop();
            return false;
        }
        content_->Wait(sliceMs);
    }
}

QString DuplicateFinder::GroupQuery(const Criteria& c, const Record& r) {
    QList<QPair<QString, QVariant>> values;
    if (c.FileName) values.append({QStringLiteral("FileName"), QVariant(FieldText(r.FileName))});
    if (c.FileSize) {
        bool valid = false;
        sizePart(r.FileSize, &valid);
        if (!valid) return QString();
        values.append({QStringLiteral("FileSize"), QVariant(r.FileSize.toDouble())});
    }
    if (c.Title) values.append({QStringLiteral("Title"), QVariant(FieldText(r.Title))});
    if (c.Artist) values.append({QStringLiteral("Artist"), QVariant(FieldText(r.Artist))});
    if (c.Album) values.append({QStringLiteral("Album"), QVariant(FieldText(r.Album))});
    return catalogue::RowsSharingValuesQuery(values, r.ID);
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

// Sorts in slices with the yield between them: a million keys take longer than the window may
// wait. False when the yield asked to stop.
template <typename T> bool sortInSlices(std::vector<T>& v, const std::function<bool()>& yield) {
    constexpr size_t kSlice = 1 << 16;
    const size_t n = v.size();
    for (size_t i = 0; i < n; i += kSlice) {
        std::sort(v.begin() + qsizetype(i), v.begin() + qsizetype(std::min(i + kSlice, n)));
        if (!yield()) return false;
    }
    for (size_t width = kSlice; width < n; width *= 2)
        for (size_t i = 0; i + width < n; i += 2 * width) {
            std::inplace_merge(v.begin() + qsizetype(i), v.begin() + qsizetype(i + width),
                               v.begin() + qsizetype(std::min(i + 2 * width, n)));
            if (!yield()) return false;
        }
    return true;
}

// A record as the search keeps it until its group is made: its texts one after another in
// UTF-8, each after its length, and which of them are Null. A million records kept as
// variants would take a gigabyte.
class PackedRecord {
public:
    PackedRecord() = default;
    explicit PackedRecord(const DuplicateFinder::Record& r) : id_(r.ID) {
        const QVariant* values[] = {&r.FileName, &r.FilePath, &r.FileSize, &r.Title, &r.Artist,
                                    &r.Album,    &r.Year,     &r.Genre,    &r.CRC};
        for (int i = 0; i < kTexts; ++i) {
            if (values[i]->isNull()) nulls_ |= quint16(1u << i);
            const QByteArray text = values[i]->isNull() ? QByteArray() : values[i]->toString().toUtf8();
            for (quint32 n = quint32(text.size());; n >>= 7) { // the length, seven bits a byte
                texts_ += char((n & 0x7F) | (n > 0x7F ? 0x80 : 0));
                if (n <= 0x7F) break;
            }
            texts_ += text;
        }
        texts_.squeeze();
    }
    DuplicateFinder::Record record() const {
        DuplicateFinder::Record r;
        r.ID = id_;
        QVariant* values[] = {&r.FileName, &r.FilePath, &r.FileSize, &r.Title, &r.Artist,
                              &r.Album,    &r.Year,     &r.Genre,    &r.CRC};
        const char* at = texts_.constData();
        for (int i = 0; i < kTexts; ++i) {
            quint32 n = 0;
            for (int shift = 0;; shift += 7) {
                const auto byte = quint8(*at++);
                n |= quint32(byte & 0x7F) << shift;
                if (!(byte & 0x80)) break;
            }
            if (!(nulls_ & (1u << i))) *values[i] = QString::fromUtf8(at, qsizetype(n));
            at += n;
        }
        return r;
    }

private:
    static constexpr int kTexts = 9;
    QByteArray texts_;
    qint32 id_ = 0;
    quint16 nulls_ = 0;
};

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
    Search(db, criteria, progress, [&groups](Group&& group) {
        groups << std::move(group);
        return true;
    });
    return groups;
}

void DuplicateFinder::Search(dao::Database& db, const Criteria& criteria,
                             const std::function<bool(int, int)>& progress,
                             const std::function<bool(Group&&)>& found,
                             const std::function<void(int)>& expect) {
    if (!criteria.any()) return;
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
            if (progress && !progress(int(keys.size()), 3 * rows)) return;
            // Only the columns the keys are made of.
            Record r;
            r.ID = f.Item(0).Value().toInt();
            if (criteria.FileName) r.FileName = f.Item(1).Value();
            if (criteria.FileSize) r.FileSize = f.Item(3).Value();
            if (criteria.Title) r.Title = f.Item(4).Value();
            if (criteria.Artist) r.Artist = f.Item(5).Value();
            if (criteria.Album) r.Album = f.Item(6).Value();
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
    byHash.reserve(keys.size());
    for (int i = 0; i < int(keys.size()); ++i) {
        if (progress && i % 4096 == 0 && !progress(rows, 3 * rows)) return;
        if (keys[i].valid) byHash.emplace_back(keys[i].candidate, i);
    }
    if (!sortInSlices(byHash, [&] { return !progress || progress(rows, 3 * rows); })) return;
    auto candidatesOf = [&](size_t hash) {
        return std::equal_range(byHash.begin(), byHash.end(), std::make_pair(hash, -1),
                                [](const auto& x, const auto& y) { return x.first < y.first; });
    };
    // The records that may be in a group: those that look for a hash another record offers,
    // and those others.
    QSet<qint32> wanted;
    wanted.reserve(rows); // grown step by step, a million would be moved again and again
    for (int i = 0; i < int(keys.size()); ++i) {
        // A look-up each: the window is let answer every so often.
        if (progress && i % 1024 == 0 && !progress(rows, 3 * rows)) return;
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
    QHash<qint32, PackedRecord> records;
    if (!wanted.isEmpty()) {
        records.reserve(wanted.size());
        auto rs = catalogue::OpenDuplicateSearchRows(db);
        dao::Fields& f = rs->Fields();
        for (int n = 0; !rs->Eof(); rs->MoveNext(), ++n) {
            if (progress && !progress(rows + std::min(n, rows), 3 * rows)) return;
            const qint32 id = f.Item(0).Value().toInt();
            if (wanted.contains(id)) records.insert(id, PackedRecord(recordOf(f)));
        }
    }
    wanted = QSet<qint32>();
    if (expect && !records.isEmpty()) expect(int(records.size()));
    // A listed record is looked for again only by a leader whose key as a candidate is not the
    // one it looks for (a Null text); by the size alone there is none, and the record's room
    // goes back at once (a million listed rows must not be held twice).
    const bool keptForNulls = criteria.FileName || criteria.Title || criteria.Artist || criteria.Album;
    QSet<qint32> listed;
    listed.reserve(records.size());
    for (int i = 0; i < int(keys.size()); ++i) {
        if (progress && !progress(2 * rows + std::min(i, rows), 3 * rows)) return;
        if (!keys[i].valid || listed.contains(keys[i].id)) continue;
        const auto leader = records.constFind(keys[i].id);
        if (leader == records.constEnd()) continue; // no other record offers its hash (or it is gone)
        const Record r = leader->record();
        QString key;
        if (!keyOf(criteria, r, false, &key)) continue;
        const auto [from, to] = candidatesOf(keys[i].search);
        Group group;
        for (auto it = from; it != to; ++it) {
            // Thousands may share a key (one size under "Same File Size." alone).
            if (progress && (it - from) % 256 == 255 && !progress(2 * rows + std::min(i, rows), 3 * rows))
                return;
            const qint32 id = keys[it->second].id;
            const auto other = records.constFind(id);
            if (other == records.constEnd() || id == r.ID) continue;
            Record member = other->record();
            QString offered;
            if (keyOf(criteria, member, true, &offered) && offered == key) group << std::move(member);
        }
        if (group.isEmpty()) continue;
        group.prepend(r);
        for (const Record& member : group) {
            listed.insert(member.ID);
            if (!keptForNulls) records.remove(member.ID);
        }
        if (!found(std::move(group))) return;
    }
    // What is left goes in slices: freeing a million records at once would hold the window.
    for (auto it = records.begin(); it != records.end();) {
        for (int n = 0; n < 4096 && it != records.end(); ++n)
            it = records.erase(it);
        if (progress && !progress(3 * rows, 3 * rows)) break;
    }
}

bool DuplicateFinder::FileStillNamed(dao::Database& db, const QString& path, const QSet<qint32>& leaving,
                                     QString* silent) {
    if (silent) silent->clear();
    // Where a path leads, its links read on the worker of its mount ("" when nothing is there):
    // the caller is the window, and any of the paths may lie on a share that stopped answering.
    const auto leadsTo = [silent](const QString& at) -> std::optional<QString> {
        const std::optional<volume::PathState> state = volume::AskPath(at);
        if (!state) {
            if (silent) *silent = at;
            return std::nullopt;
        }
        return state->Exists ? state->Target : QString();
    };
    // The rows of the file's name (without letter case, as the column compares) that stay, read
    // through the name's index: those by another path are asked about once the rows are read.
    bool same = false;
    QStringList others;
    catalogue::ReadTracksWithFileName(db, QFileInfo(path).fileName(), [&](qint32 id, const QString& other) {
        if (same || leaving.contains(id)) return;
        if (other == path)
            same = true;
        else
            others << other;
    });
    if (same) return true;
    if (others.isEmpty()) return false;
    const std::optional<QString> canonical = leadsTo(path);
    if (!canonical) return true; // unknown: the file stays
    if (canonical->isEmpty()) return false;
    for (const QString& other : others) {
        const std::optional<QString> otherCanonical = leadsTo(other);
        // A row whose path does not answer may name the same file: it stays.
        if (!otherCanonical || *otherCanonical == *canonical) return true;
    }
    return false;
}
