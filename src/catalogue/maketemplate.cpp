// Build-time tool: writes the empty catalogue template (default.dat) from the schema.
//   make-template <output file>
#include "dao/dao.h"
#include "schema.h"

#include <cstdio>
#include <QFile>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-template <output file>\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    // Written under a scratch name and renamed, so a failed run leaves no half template behind.
    const QString scratch = path + QLatin1String(".tmp");
    QFile::remove(scratch);
    dao::RemoveLogFiles(scratch);
    try {
        catalogue::CreateCatalogue(scratch);
    } catch (const dao::DaoError& error) {
        std::fprintf(stderr, "make-template: %d %s\n", error.number(), qPrintable(error.description()));
        return 1;
    }
    // The template holds no data and no password: every user who starts the program from the
    // build reads it, as an installed copy, whatever the engine gives a new catalogue.
    const QFile::Permissions readableByAll = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                                             QFile::WriteUser | QFile::ReadGroup | QFile::ReadOther;
    QFile::setPermissions(scratch, readableByAll);
    QFile::remove(path);
    dao::RemoveLogFiles(path);
    if (!QFile::rename(scratch, path)) {
        std::fprintf(stderr, "make-template: cannot write %s\n", qPrintable(path));
        QFile::remove(scratch);
        dao::RemoveLogFiles(scratch);
        return 1;
    }
    return 0;
}
