// Build-time tool: writes the default saved view, so that a first run shows
// columns. The field table is read the way the program reads it, from a
// catalogue made from the schema.
//   make-default-view <output .vin file>
#include "dao/dao.h"
#include "fieldtable.h"
#include "schema.h"
#include "trackqueries.h"
#include "viewfile.h"
#include "writefile.h"

#include <cstdio>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

namespace {

// The columns a first run shows, in display order, with their widths in pixels.
struct Column {
    const char* name;
    int width;
};
const Column kShown[] = {{"Title", 220}, {"Artist", 160}, {"Album", 160},  {"TrackNo", 72}, {"Year", 50},
                         {"Genre", 100}, {"Length", 60},  {"Bitrate", 95}, {"Rating", 90},  {"Format", 60}};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-default-view <output file>\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        std::fprintf(stderr, "make-default-view: no scratch folder\n");
        return 1;
    }
    QStringList visible;
    for (const Column& c : kShown)
        visible.append(QLatin1String(c.name));
    std::vector<FieldInfo> table;
    try {
        const QString path = scratch.filePath(QStringLiteral("fields.mmf"));
        catalogue::CreateCatalogue(path);
        auto db = dao::DBEngine::OpenDatabase(path);
        auto rs = db->OpenRecordset(catalogue::AllTracksQuery(QString()));
        table = BuildFieldInfos(rs->Fields(), visible);
        rs->Close();
        db->Close();
    } catch (const dao::DaoError& error) {
        std::fprintf(stderr, "make-default-view: %d %s\n", error.number(), qPrintable(error.description()));
        return 1;
    }
    for (FieldInfo& f : table)
        for (const Column& c : kShown)
            if (f.Name == QLatin1String(c.name)) f.Width = c.width;
    for (const QString& name : visible) {
        bool found = false;
        for (const FieldInfo& f : table)
            found = found || f.Name == name;
        if (!found) {
            std::fprintf(stderr, "make-default-view: the catalogue has no column %s\n", qPrintable(name));
            return 1;
        }
    }
    QString reason;
    if (!files::WriteFile(out, ViewFile::Write(table, visible), &reason)) {
        std::fprintf(stderr, "make-default-view: cannot write %s: %s\n", qPrintable(out), qPrintable(reason));
        return 1;
    }
    // Every user who starts the program from the build reads it, as an installed copy.
    QFile::setPermissions(out, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser |
                                   QFile::ReadGroup | QFile::ReadOther);
    return 0;
}
