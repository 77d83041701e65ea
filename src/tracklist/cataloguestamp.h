// A stamp of a catalogue file's contents as the file system shows them: size
// and modification time of the file and of its write-ahead log, into which
// every committed change goes. Two equal stamps mean that no change was
// committed in between; a stamp that cannot be taken equals nothing, so a
// caller that compares stamps errs towards reading the catalogue again.
#pragma once

#include <QString>

class CatalogueStamp {
public:
    CatalogueStamp() = default;
    static CatalogueStamp Of(const QString& catalogue);

    bool IsValid() const { return valid_; }
    bool operator==(const CatalogueStamp& o) const;
    bool operator!=(const CatalogueStamp& o) const { return !(*this == o); }

private:
    struct FileState {
        bool exists = false;
        qint64 size = 0;
        qint64 seconds = 0;
        qint64 nanoseconds = 0;
        quint64 inode = 0;
        bool operator==(const FileState& o) const {
            return exists == o.exists && size == o.size && seconds == o.seconds &&
                   nanoseconds == o.nanoseconds && inode == o.inode;
        }
    };
    static FileState stateOf(const QString& path);

    bool valid_ = false;
    FileState file_;
    FileState log_;
};
