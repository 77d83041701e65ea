// Build-time tool: writes the empty catalogue template (default.dat) from the schema.
//   make-template <output file>
#include "cataloguecopy.h"
#include "dao/dao.h"
#include "schema.h"

#include <cstdio>
#include <cstring>
#include <QFile>
#include <QTemporaryDir>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-template <output file>\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    // Made in a folder of its own, then copied under a marked temporary name beside the output and
    // renamed: a failed run leaves no half template behind, and no file of anyone's is taken for
    // scratch. The template carries no password, so none is recorded for it.
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        std::fprintf(stderr, "make-template: %s\n", qPrintable(scratch.errorString()));
        return 1;
    }
    const QString made = scratch.filePath(QStringLiteral("default.dat"));
    // The template holds no data and no password: every user who starts the program from the
    // build reads it, as an installed copy, whatever the engine gives a new catalogue.
    const QFile::Permissions readableByAll = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                                             QFile::WriteUser | QFile::ReadGroup | QFile::ReadOther;
    int error = 0;
    try {
        catalogue::CreateCatalogue(made);
        dao::CloseAllConnections(made); // its log folded in
        catalogue::CatalogueCopy copy(path, catalogue::CopyDuties{false, QString()});
        copy.CopyBytes(made);
        QFile::setPermissions(copy.Scratch(), readableByAll);
        error = copy.PutInPlace();
    } catch (const dao::DaoError& e) {
        std::fprintf(stderr, "make-template: %d %s\n", e.number(), qPrintable(e.description()));
        return 1;
    }
    if (error != 0) {
        std::fprintf(stderr, "make-template: cannot write %s: %s\n", qPrintable(path), std::strerror(error));
        return 1;
    }
    return 0;
}
