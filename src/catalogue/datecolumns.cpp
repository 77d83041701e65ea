#include "datecolumns.h"

#include "dao/dao.h"
#include "datetexts.h"
#include "texthelpers.h"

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
        for (const Text& t : texts) {
            const auto date = ReadDateTextAnyFormat(t.text, formatInForce);
            if (!date && !t.text.trimmed().isEmpty()) result.undated += t.rows;
            const QString value =
                date ? quoted(date->toString(QStringLiteral("yyyy-MM-dd"))) : QStringLiteral("Null");
            db.Execute(QStringLiteral("UPDATE [MediaFiles] SET [%1] = %2 WHERE [%1] = %3")
                           .arg(column, value, quoted(t.text)),
                       dao::dbFailOnError);
        }
        db.Execute(QStringLiteral("ALTER TABLE [MediaFiles] ALTER COLUMN [%1] DATETIME").arg(column),
                   dao::dbFailOnError);
        result.converted = true;
    }
    return result;
}

} // namespace catalogue
