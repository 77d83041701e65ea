#include "masseditor.h"

#include "dao/dao.h"
#include "dao/rowupdate.h"
#include "lookupcleanup.h"
#include "lookuprows.h"
#include "rowreads.h"
#include "texthelpers.h"
#include "trackpathkey.h"

#include <QHash>
#include <QSet>

namespace {

qint32 linkOf(dao::Recordset& rs, const QString& column) {
    const QVariant v = rs.Value(column);
    return v.isNull() ? 0 : v.toInt();
}

QString textOf(dao::Recordset& rs, const QString& column) {
    return FieldText(rs.Value(column));
}

MassEditor::Result failedWith(const dao::DaoError& e) {
    MassEditor::Result result;
    result.status = MassEditor::Result::Failed;
    result.errorNumber = e.number();
    result.errorDescription = e.description();
    return result;
}

// The lookup rows a new value of a column links the track to: the link column, its lookup table
// and how the row is found or added, as a scan does. Artist also sets its first letter; Album's
// row depends on the track's artist as well, and is found apart.
struct ColumnLink {
    const char* column;
    const char* link;
    const char* table;
    qint32 (scan::LookupRows::*find)(const QString&);
};
const ColumnLink kColumnLinks[] = {
    {"Artist", "ArtistID", "Artist", &scan::LookupRows::Update_Artist},
    {"Artist", "ArtistFirstLetterID", "ArtistFirstLetter", &scan::LookupRows::Update_ArtistFirstLetter},
    {"Genre", "GenreID", "Genre", &scan::LookupRows::Update_Genre},
    {"Year", "YearID", "Year", &scan::LookupRows::Update_Year},
    {"Title", "TitleID", "Title", &scan::LookupRows::Update_Title},
    {"Composer", "ComposerID", "Composer", &scan::LookupRows::Update_Composer},
};

} // namespace

MassEditor::MassEditor(std::shared_ptr<dao::Database> database) : database_(std::move(database)) {}

QStringList MassEditor::OfferedColumns(dao::Database& db) {
    QStringList names;
    dao::Fields& fields = db.TableDefs().Item(QStringLiteral("MediaFiles"))->Fields();
    for (int i = 0; i < fields.Count(); ++i) {
        const QString name = fields[i].Name();
        if (!name.endsWith(QLatin1String("ID"), Qt::CaseSensitive)) names << name;
    }
    return names;
}

bool MassEditor::IsDateColumn(dao::Database& db, const QString& column) {
    dao::Fields& fields = db.TableDefs().Item(QStringLiteral("MediaFiles"))->Fields();
    return fields.Contains(column) && fields.Item(column).Type() == dao::dbDate;
}

bool MassEditor::YearValueAccepted(const QString& value) {
    return value.size() == 4 && scan::LookupRows::IsNumeric(value);
}

MassEditor::Result MassEditor::EditTrack(qint32 id, const QString& column, const QString& value) {
    Result result;
    if (!database_) return failedWith(dao::DaoError::objectClosed());
    dao::Database& db = *database_;
    try {
        if (offered_.isEmpty()) offered_ = OfferedColumns(db);
    } catch (const dao::DaoError& e) {
        return failedWith(e);
    }
    if (!offered_.contains(column, Qt::CaseSensitive)) {
        result.status = Result::Refused;
        return result;
    }

    scan::LookupRows lookups(database_);
    lookups.SetRespell(true); // the user's spelling is the one the catalogue keeps
    db.BeginTrans();
    try {
        auto rs = catalogue::OpenTrackRow(db, id);
        if (rs->Eof()) {
            db.Rollback();
            result.status = Result::NoSuchTrack;
            return result;
        }
        // The link IDs the track had, for the lookup rows it may leave unused.
        QHash<QString, qint32> old;
        for (const char* link :
             {"ArtistID", "AlbumID", "GenreID", "ArtistFirstLetterID", "YearID", "TitleID", "ComposerID"})
            old.insert(QLatin1String(link), linkOf(*rs, QLatin1String(link)));

        rs->Edit();
        rs->SetValue(column, value);
        // Link column -> lookup table, for the rows the edit may leave unused.
        QList<QPair<QString, QString>> changed;
        auto setLink = [&](const char* link, const char* table, qint32 newId) {
            rs->SetValue(QLatin1String(link), newId);
            changed << qMakePair(QString::fromLatin1(link), QString::fromLatin1(table));
        };
        for (const ColumnLink& l : kColumnLinks)
            if (column == QLatin1String(l.column)) setLink(l.link, l.table, (lookups.*l.find)(value));
        if (column == QLatin1String("Album")) {
            setLink("AlbumID", "Album", lookups.Update_Album(value, old.value(QStringLiteral("ArtistID"))));
        } else if (column == QLatin1String("FilePath") || column == QLatin1String("FileName")) {
            // The key a rescan and an .m3u import find the file by.
            rs->SetValue(QStringLiteral("FriendlyFilePathID"),
                         catalogue::TrackPathKey(textOf(*rs, QStringLiteral("FilePath")),
                                                 textOf(*rs, QStringLiteral("FileName"))));
        }
        rs->Update();
        rs->Close();
        // After the save, so the test never counts this track against its old row.
        for (const auto& link : changed)
            catalogue::RemoveLookupRowIfUnused(db, {link.first, link.second}, old.value(link.first));
        db.CommitTrans();
    } catch (const dao::DaoError& e) {
        try {
            db.Rollback();
        } catch (...) {
        }
        result = failedWith(e);
    }
    return result;
}

namespace {

using catalogue::TrackLinks;

// Tracks read and written per turn: the read is one prepared statement a batch.
constexpr qsizetype kBatch = 500;

int linkIndex(const char* link) {
    for (int i = 0; i < TrackLinks::kLinks; ++i)
        if (!qstrcmp(TrackLinks::kLinkColumns[i], link)) return i;
    return -1;
}

// The lookup table of each link column, in the order of TrackLinks::kLinkColumns.
const char* const kLinkTables[TrackLinks::kLinks] = {"Artist", "Album", "Genre",   "ArtistFirstLetter",
                                                     "Year",   "Title", "Composer"};

// A failure of the disk under the catalogue, not a refusal of one track's value: the run stops
// and nothing of it stays.
bool diskFailure(const dao::DaoError& e) {
    return e.number() == 3035 || e.number() == 3043;
}

} // namespace

MassEditor::Result MassEditor::EditTracks(const QList<qint32>& ids, const QString& column,
                                          const QString& value, const std::function<void(int)>& progress) {
    if (!database_) return failedWith(dao::DaoError::objectClosed());
    dao::Database& db = *database_;
    try {
        if (offered_.isEmpty()) offered_ = OfferedColumns(db);
    } catch (const dao::DaoError& e) {
        return failedWith(e);
    }
    if (!offered_.contains(column, Qt::CaseSensitive)) {
        Result refused;
        refused.status = Result::Refused; // not a column the dialog offers: nothing is written
        return refused;
    }
    try {
        db.BeginTrans();
    } catch (const dao::DaoError& e) {
        return failedWith(e);
    }
    // One transaction, and in it one statement per track: a track takes the whole edit or none
    // of it without a savepoint or a recordset of its own, which cost more than the edit itself
    // over thousands of tracks. The value's lookup rows are found or added once (an album once
    // for each artist, as its new row records the artist), and the rows the edit may leave
    // unused are looked at once each, after every track.
    Result first;
    int done = 0, edited = 0;
    bool written[TrackLinks::kLinks] = {};
    try {
        scan::LookupRows lookups(database_);
        lookups.SetRespell(true); // the user's spelling is the one the catalogue keeps
        QHash<QString, qint32> linkOf;    // "<link>" or "AlbumID/<artist>" -> the value's lookup row
        QSet<QPair<int, qint32>> toCheck; // (link, lookup row) the edit may leave unused
        for (qsizetype from = 0; from < ids.size(); from += kBatch) {
            const QList<qint32> batch = ids.mid(from, kBatch);
            QHash<qint32, TrackLinks> tracks;
            catalogue::ReadTrackLinks(db, batch, [&](const TrackLinks& t) { tracks.insert(t.id, t); });
            for (qint32 id : batch) {
                const auto track = tracks.constFind(id);
                if (track == tracks.constEnd()) {
                    if (progress) progress(++done); // no such track (any more): nothing to edit
                    continue;
                }
                try {
                    std::vector<std::pair<QString, QVariant>> values{{column, value}};
                    QList<QPair<int, qint32>> links; // (link, new lookup row)
                    auto setLink = [&](const char* link, const QString& key,
                                       const std::function<qint32()>& find) {
                        auto known = linkOf.constFind(key);
                        const qint32 row = known != linkOf.constEnd() ? *known : *linkOf.insert(key, find());
                        values.emplace_back(QLatin1String(link), row);
                        links << qMakePair(linkIndex(link), row);
                    };
                    for (const ColumnLink& l : kColumnLinks)
                        if (column == QLatin1String(l.column))
                            setLink(l.link, QLatin1String(l.link), [&] { return (lookups.*l.find)(value); });
                    if (column == QLatin1String("Album")) {
                        const qint32 artist = track->link[linkIndex("ArtistID")];
                        setLink("AlbumID", QStringLiteral("AlbumID/%1").arg(artist),
                                [&] { return lookups.Update_Album(value, artist); });
                    } else if (column == QLatin1String("FilePath") || column == QLatin1String("FileName")) {
                        // The key a rescan and an .m3u import find the file by.
                        values.emplace_back(QStringLiteral("FriendlyFilePathID"),
                                            catalogue::TrackPathKey(
                                                column == QLatin1String("FilePath") ? value : track->path,
                                                column == QLatin1String("FileName") ? value : track->name));
                    }
                    // A new lookup row that no track takes (each refused) goes too.
                    for (const auto& link : links)
                        toCheck.insert(link);
                    if (dao::UpdateRow(db, QStringLiteral("MediaFiles"), QStringLiteral("ID"), id, values) >
                        0) {
                        ++edited;
                        for (const auto& link : links) {
                            written[link.first] = true;
                            if (track->link[link.first] != link.second)
                                toCheck.insert(qMakePair(link.first, track->link[link.first]));
                        }
                    }
                } catch (const dao::DaoError& e) {
                    if (diskFailure(e)) throw;
                    // A refused track is left as it was; the others go on.
                    if (first.status == Result::Edited) first = failedWith(e);
                }
                if (progress) progress(++done);
            }
            // The batch's pages go to the log now, while the loop lets the window answer, not all
            // at once in the commit at the end.
            db.FlushChangedPages();
        }
        // After every track, so that no row is counted unused while a track still to come uses it.
        for (const auto& [link, row] : toCheck) {
            catalogue::RemoveLookupRowIfUnused(
                db, {QLatin1String(TrackLinks::kLinkColumns[link]), QLatin1String(kLinkTables[link])}, row);
            if (progress) progress(done); // thousands of them: the window answers meanwhile
        }
        db.CommitTrans();
    } catch (const dao::DaoError& e) {
        try {
            db.Rollback();
        } catch (...) {
        }
        return failedWith(e); // edited stays 0: the run is undone
    }
    first.edited = edited;
    for (int l = 0; l < TrackLinks::kLinks; ++l)
        if (written[l]) first.changedLinks << QLatin1String(TrackLinks::kLinkColumns[l]);
    return first;
}
