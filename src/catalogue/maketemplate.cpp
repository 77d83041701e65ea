// Build-time tool: writes the empty catalogue template (default.dat) from the schema.
//   make-template <output file>
#include "cataloguecopy.h"
#include "dao/dao.h"
#include "schema.h"

#include <cstdio>
#include <cstring>
#include <QFile>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-template <output file>\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    // Written under a scratch name and renamed, so a failed run leaves no half template behind.
    // The template carries no password, so none is recorded for it.
    catalogue::CatalogueCopy copy(path, path + QLatin1String(".tmp"), {false, QString()});
    try {
        catalogue::CreateCatalogue(copy.Scratch());
    } catch (const dao::DaoError& error) {
        std::fprintf(stderr, "make-template: %d %s\n", error.number(), qPrintable(error.description()));
        return 1;
    }
    // The template holds no data and no password: every user who starts the program from the
    // build reads it, as an installed copy, whatever the engine gives a new catalogue.
    const QFile::Permissions readableByAll = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                                             QFile::WriteUser | QFile::ReadGroup | QFile::ReadOther;
    QFile::setPermissions(copy.Scratch(), readableByAll);
    if (const int error = copy.PutInPlace()) {
        std::fprintf(stderr, "make-template: cannot write %s: %s\n", qPrintable(path), std::strerror(error));
        return 1;
    }
    return 0;
}
