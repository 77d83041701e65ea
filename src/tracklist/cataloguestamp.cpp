/*
 * Takes a stamp with stat alone, asking about the catalogue and about the file whose name adds
 * "-wal", so neither is opened.
 */
#include "cataloguestamp.h"

#include <QFile>
#include <sys/stat.h>

CatalogueStamp::FileState CatalogueStamp::stateOf(const QString& path) {
    FileState s;
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return s;
    s.exists = true;
    s.size = qint64(st.st_size);
    s.seconds = qint64(st.st_mtim.tv_sec);
    s.nanoseconds = qint64(st.st_mtim.tv_nsec);
    s.inode = quint64(st.st_ino);
    return s;
}

CatalogueStamp CatalogueStamp::Of(const QString& catalogue) {
    CatalogueStamp stamp;
    if (catalogue.isEmpty()) return stamp;
    stamp.file_ = stateOf(catalogue);
    stamp.log_ = stateOf(catalogue + QStringLiteral("-wal"));
    // Only the catalogue has to exist: a missing log keeps FileState's defaults and so equals
    // another missing log.
    stamp.valid_ = stamp.file_.exists;
    return stamp;
}

bool CatalogueStamp::operator==(const CatalogueStamp& o) const {
    return valid_ && o.valid_ && file_ == o.file_ && log_ == o.log_;
}
