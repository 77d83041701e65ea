#include "masseditor.h"

#include "dao/dao.h"
#include "lookupcleanup.h"
#include "lookuprows.h"
#include "rowreads.h"
#include "texthelpers.h"

#include <QHash>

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
        if (column == QLatin1String("Artist")) {
            setLink("ArtistID", "Artist", lookups.Update_Artist(value));
            // The first letter follows the artist, as a scan sets it.
            setLink("ArtistFirstLetterID", "ArtistFirstLetter", lookups.Update_ArtistFirstLetter(value));
        } else if (column == QLatin1String("Album")) {
            setLink("AlbumID", "Album", lookups.Update_Album(value, old.value(QStringLiteral("ArtistID"))));
        } else if (column == QLatin1String("Genre")) {
            setLink("GenreID", "Genre", lookups.Update_Genre(value));
        } else if (column == QLatin1String("Year")) {
            setLink("YearID", "Year", lookups.Update_Year(value));
        } else if (column == QLatin1String("Title")) {
            setLink("TitleID", "Title", lookups.Update_Title(value));
        } else if (column == QLatin1String("Composer")) {
            setLink("ComposerID", "Composer", lookups.Update_Composer(value));
        } else if (column == QLatin1String("FilePath") || column == QLatin1String("FileName")) {
            // The key a rescan and an .m3u import find the file by.
            QString key = textOf(*rs, QStringLiteral("FilePath")) + QLatin1Char('/') +
                          textOf(*rs, QStringLiteral("FileName"));
            rs->SetValue(QStringLiteral("FriendlyFilePathID"), ReplaceApostrophes(key));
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

MassEditor::Result MassEditor::EditTracks(const QList<qint32>& ids, const QString& column,
                                          const QString& value, const std::function<void(int)>& progress) {
    if (!database_) return failedWith(dao::DaoError::objectClosed());
    dao::Database& db = *database_;
    Result first;
    try {
        db.BeginTrans();
    } catch (const dao::DaoError& e) {
        return failedWith(e);
    }
    int done = 0;
    for (qint32 id : ids) {
        const Result r = EditTrack(id, column, value);
        if (r.status == Result::Refused) {
            first = r;
            break; // not a column the dialog offers: nothing was written
        }
        if (r.status == Result::Failed && first.status == Result::Edited) first = r;
        if (progress) progress(++done);
    }
    try {
        db.CommitTrans();
    } catch (const dao::DaoError& e) {
        try {
            db.Rollback();
        } catch (...) {
        }
        return failedWith(e);
    }
    return first;
}
