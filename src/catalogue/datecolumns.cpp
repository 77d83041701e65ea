#include "datecolumns.h"

#include "dao/dao.h"
#include "datetexts.h"
#include "texthelpers.h"

#include <algorithm>
#include <QHash>
#include <QStringList>
#include <vector>

namespace catalogue {

namespace {

const char* const kDateColumns[] = {"DateAdded", "DateModified"};

QString quoted(const QString& text) {
    return QLatin1Char('\'') + QuoteForSql(text, false) + QLatin1Char('\'');
}

} // namespace

DateConversion ConvertTextDates(dao::Database& db, const QString& formatInForce) {
    DateConversion result;
    for (const char* name : kDateColumns) {
        const QString column = QLatin1String(name);
        const int type = db.TableDefs()[QStringLiteral("MediaFiles")]->Fields()[column].Type();
        if (type != dao::dbText && type != dao::dbMemo) continue;
        // Each distinct text once: a catalogue holds few days, however many tracks.
        struct Text {
            QString text;
            int rows;
        };
        std::vector<Text> texts;
        {
            auto rs = db.OpenRecordset(
                QStringLiteral("SELECT [%1] AS D, Count(*) AS N FROM [MediaFiles] WHERE [%1] "
                               "Is Not Null GROUP BY [%1]")
                    .arg(column));
            for (; !rs->Eof(); rs->MoveNext())
                texts.push_back(
                    {rs->Value(QStringLiteral("D")).toString(), rs->Value(QStringLiteral("N")).toInt()});
        }
        // A text that is no date is the user's own: it stays as written. The column becomes a
        // date column only when it holds dates alone, so such rows are emptied for the change
        // and given their text back after it. The column groups and compares without letter
        // case ("not yet" and "NOT YET" are one group): each row's own text is read and given
        // back, not the one its group shows.
        std::vector<std::pair<QString, std::vector<qint64>>> kept;
        QHash<QString, size_t> keptAt;
        for (const Text& t : texts) {
            const QVariant date = DateColumnValue(t.text, formatInForce);
            if (date.typeId() == QMetaType::QString) {
                result.keptAsWritten += t.rows;
                auto rs = db.OpenRecordset(
                    QStringLiteral("SELECT [ID], [%1] AS D FROM [MediaFiles] WHERE [%1] = %2")
                        .arg(column, quoted(t.text)));
                for (; !rs->Eof(); rs->MoveNext()) {
                    const QString text = rs->Value(QStringLiteral("D")).toString();
                    const qint64 id = rs->Value(QStringLiteral("ID")).toLongLong();
                    auto at = keptAt.constFind(text);
                    if (at == keptAt.cend()) {
                        at = keptAt.insert(text, kept.size());
                        kept.emplace_back(text, std::vector<qint64>());
                    }
                    kept[*at].second.push_back(id);
                }
            }
            const QString value = date.typeId() == QMetaType::QDate
                                      ? quoted(date.toDate().toString(QStringLiteral("yyyy-MM-dd")))
                                      : QStringLiteral("Null");
            db.Execute(QStringLiteral("UPDATE [MediaFiles] SET [%1] = %2 WHERE [%1] = %3")
                           .arg(column, value, quoted(t.text)),
                       dao::dbFailOnError);
        }
        db.Execute(QStringLiteral("ALTER TABLE [MediaFiles] ALTER COLUMN [%1] DATETIME").arg(column),
                   dao::dbFailOnError);
        for (const auto& [text, ids] : kept) {
            constexpr size_t kChunk = 500;
            for (size_t from = 0; from < ids.size(); from += kChunk) {
                QStringList list;
                for (size_t k = from; k < std::min(ids.size(), from + kChunk); ++k)
                    list << QString::number(ids[k]);
                db.Execute(QStringLiteral("UPDATE [MediaFiles] SET [%1] = %2 WHERE [ID] IN (%3)")
                               .arg(column, quoted(text), list.join(QLatin1Char(','))),
                           dao::dbFailOnError);
            }
        }
        result.converted = true;
    }
    return result;
}

QVariant DateColumnValue(const QString& text, const QString& formatInForce) {
    if (const auto date = ReadDateTextAnyFormat(text, formatInForce)) return *date;
    if (text.trimmed().isEmpty()) return QVariant();
    return text;
}

} // namespace catalogue
