#include "categoryqueries.h"

#include "dao/dao.h"
#include "dao/rowupdate.h"
#include "texthelpers.h"

#include <charconv>
#include <QSet>

namespace catalogue {

QString CategoryRowsQuery(const QString& table) {
    return QStringLiteral("SELECT * FROM [%1] ORDER BY [%1]").arg(table);
}

QString CategoryNamesQuery(const QString& table) {
    return QStringLiteral("SELECT [ID],[%1] FROM [%1] ORDER BY [%1],[ID]").arg(table);
}

QString ChildCategoriesQuery(const QString& childId, const QString& childName, const QString& parentLink,
                             const QString& parentId) {
    return QStringLiteral("SELECT DISTINCT ") + childId + QLatin1Char(',') + childName +
           QStringLiteral(" FROM [MediaFiles]") + QStringLiteral(" WHERE ") + parentLink +
           QStringLiteral(" = ") + parentId + QStringLiteral(" ORDER BY ") + childName +
           QStringLiteral(" ASC");
}

// With one MIN() the engine takes the other columns from the row that has it: the first
// track's name, as DISTINCT keeps the first row it meets. ORDER BY the same as GROUP BY, so
// the rows are sorted once.
QString ChildrenWithFirstTrackQuery(const QString& childId, const QString& childName,
                                    const QString& parentLink, const QString& where) {
    const QString columns = parentLink + QLatin1Char(',') + childName + QLatin1Char(',') + childId;
    return QStringLiteral("SELECT ") + parentLink + QLatin1Char(',') + childId + QLatin1Char(',') +
           childName + QStringLiteral(",MIN(ID) AS FirstTrack FROM [MediaFiles]") + where +
           QStringLiteral(" GROUP BY ") + columns + QStringLiteral(" ORDER BY ") + columns;
}

QString LinkedCategoriesQuery(const QString& parentLink) {
    return QStringLiteral("SELECT DISTINCT ") + parentLink + QStringLiteral(" FROM [MediaFiles]");
}

// Both read forward once, straight from the engine's text: no recordset keeps a copy of rows
// that are walked once.
void ReadCategoryNodes(dao::Database& db, const QString& table, const QString& link,
                       const std::function<void(qint64 id, const QString& name, bool hasTracks)>& row) {
    auto number = [](const dao::Recordset::Utf8Text& text) {
        qint64 n = 0;
        if (text.data) std::from_chars(text.data, text.data + text.size, n);
        return n;
    };
    QSet<qint64> linked;
    if (!link.isEmpty())
        db.ReadRowsUtf8(LinkedCategoriesQuery(link), {},
                        [&](const std::vector<dao::Recordset::Utf8Text>& values) {
                            if (values[0].data) linked.insert(number(values[0]));
                        });
    db.ReadRowsUtf8(CategoryNamesQuery(table), {}, [&](const std::vector<dao::Recordset::Utf8Text>& values) {
        const qint64 id = number(values[0]);
        const dao::Recordset::Utf8Text& name = values[1];
        row(id, name.data ? QString::fromUtf8(name.data, name.size) : QString(), linked.contains(id));
    });
}

qint64 CountCategoryRows(dao::Database& db, const QString& table) {
    auto rs = db.OpenRecordset(QStringLiteral("SELECT Count(%1.ID) AS [TEMP PLHTOS] FROM %1;").arg(table));
    rs->MoveLast();
    return rs->Fields(0).Value().toLongLong();
}

QStringList ReadCategoryNames(dao::Database& db, const QString& table, int limit) {
    // Read forward, and no further than the caller can use: a pick list has a limit, the
    // catalogue may hold hundreds of thousands of names.
    QStringList names;
    if (limit <= 0) return names;
    db.ReadRowsUtf8(QStringLiteral("SELECT TOP %2 [%1] FROM [%1] WHERE [%1] IS NOT NULL ORDER BY [%1],[ID]")
                        .arg(table)
                        .arg(limit),
                    {}, [&](const std::vector<dao::Recordset::Utf8Text>& values) {
                        names << QString::fromUtf8(values[0].data, values[0].size);
                    });
    return names;
}

qint32 FirstLookupRowIdNamed(dao::Database& db, const QString& table, const QString& text) {
    if (text.contains(QChar(0))) throw dao::DaoError::afterEnd();
    // The literal stands for the text: its value goes in bound, the statement stays the same.
    const QVariant id = db.ReadValue(QStringLiteral("SELECT Min([ID]) FROM [") + table +
                                         QStringLiteral("] WHERE [") + table + QStringLiteral("] = 'text'"),
                                     {text});
    return id.isNull() ? -1 : id.toInt();
}

bool RespellLookupRow(dao::Database& db, const QString& table, qint32 id, const QString& text) {
    const QVariant stored = db.ReadValue(QStringLiteral("SELECT [") + table + QStringLiteral("] FROM [") +
                                             table + QStringLiteral("] WHERE [ID] = 0"),
                                         {QVariant(id)});
    if (stored.isNull() || stored.toString() == text) return false;
    dao::UpdateRow(db, table, QStringLiteral("ID"), id, {{table, text}});
    // Only the tracks spelled otherwise are written; "=" is the catalogue's case-blind equality.
    QList<qint64> tracks;
    db.ReadRowsUtf8(QStringLiteral("SELECT [ID], [") + table + QStringLiteral("] FROM [MediaFiles] WHERE [") +
                        table + QStringLiteral("ID] = 0 AND [") + table + QStringLiteral("] = 'text'"),
                    {QVariant(id), QVariant(text)}, [&](const std::vector<dao::Recordset::Utf8Text>& row) {
                        if (!row[0].data || !row[1].data) return;
                        if (QString::fromUtf8(row[1].data, row[1].size) != text)
                            tracks << QByteArray::fromRawData(row[0].data, row[0].size).toLongLong();
                    });
    for (qint64 track : tracks)
        dao::UpdateRow(db, QStringLiteral("MediaFiles"), QStringLiteral("ID"), track, {{table, text}});
    return true;
}

std::shared_ptr<dao::Recordset> OpenLookupRowsForAdding(dao::Database& db, const QString& table) {
    return db.OpenRecordset(QStringLiteral("SELECT * FROM [") + table + QStringLiteral("] WHERE [ID] = 0"));
}

std::shared_ptr<dao::Recordset> OpenArtistsWithPicture(dao::Database& db, const QString& picture) {
    return db.OpenRecordset(QStringLiteral("SELECT ID,ArtistPicture FROM [Artist] WHERE [ArtistPicture] = ") +
                            QuoteForSql(picture, true));
}

} // namespace catalogue
