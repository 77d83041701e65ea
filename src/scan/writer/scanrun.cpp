#include "scanrun.h"

#include "dao/dao.h"
#include "pathhelpers.h"

#include <algorithm>
#include <dirent.h>
#include <exception>
#include <fcntl.h>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

namespace scan {

struct ScanRun::Listing {
    struct Entry {
        QString name;
        bool plain = true; // a real entry of the folder, not a symbolic link
    };
    std::vector<Entry> files;
    std::vector<Entry> folders;
};

namespace {

QString withSlash(const QString& folder) {
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QString beforeNul(const QString& text) {
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    return nul < 0 ? text : text.left(nul);
}

} // namespace

ScanRun::ScanRun(MediaRecordWriter& writer) : writer_(writer) {}

ScanRun::~ScanRun() = default;

void ScanRun::SetPatterns(const QStringList& patterns) {
    patterns_.clear();
    for (const QString& p : patterns)
        patterns_.emplace_back(p);
}

QStringList ScanRun::Patterns() const {
    QStringList out;
    for (const ScanPattern& p : patterns_)
        out << p.Pattern();
    return out;
}

void ScanRun::Cancel() {
    cancel_ = true;
}

void ScanRun::updateScanForm() {
    if (events_.UpdateScanForm) events_.UpdateScanForm();
    yield();
}

void ScanRun::yield() {
    if (events_.Yield) events_.Yield();
}

void ScanRun::begin() {
    running_ = true;
    cancel_ = false;
    changed_ = false;
    found_ = added_ = updated_ = failed_ = 0;
    visited_.clear();
    // Look-ups repeat from file to file; nothing else writes the lookup tables during a run.
    writer_.Lookups().SetMemo(true);
    // One commit per file: the engine folds its log into the file rarely until the run ends.
    if (auto db = writer_.Database()) {
        longRun_ = db->Name();
        dao::BeginLongRun(longRun_);
    }
}

ScanRun::Result ScanRun::end() {
    writer_.Lookups().SetMemo(false);
    visited_.clear();
    running_ = false;
    if (added_ > 0 || updated_ > 0) changed_ = true;
    if (!longRun_.isEmpty()) dao::EndLongRun(longRun_);
    longRun_.clear();
    return cancel_ ? Result::Cancelled : Result::Finished;
}

// Ends the run also when an event handler throws.
class ScanRun::RunGuard {
public:
    explicit RunGuard(ScanRun& run) : run_(run) { run_.begin(); }
    ~RunGuard() {
        if (run_.running_) run_.end();
    }

private:
    ScanRun& run_;
};

ScanRun::Result ScanRun::Start(const QString& folder, bool includeSubfolders) {
    if (running_) return Result::AlreadyRunning;
    RunGuard guard(*this);
    updateScanForm();
    const QString root = withSlash(beforeNul(folder));
    // Paths built under a canonical folder from plain entries are canonical already.
    const QString canonical = QFileInfo(root).canonicalFilePath();
    rootCanonical_ = !canonical.isEmpty() && withSlash(canonical) == root;
    if (includeSubfolders)
        ScanFolderRecursive(root);
    else
        ScanFolderFiles(root);
    if (events_.ShowPath) events_.ShowPath(QString());
    return end();
}

ScanRun::Result ScanRun::AddFiles(const QString& folder, const QStringList& names) {
    if (running_) return Result::AlreadyRunning;
    RunGuard guard(*this);
    const QString root = withSlash(folder);
    if (events_.ShowPath) events_.ShowPath(root);
    updateScanForm();
    for (const QString& name : names) {
        const QString path = root + name;
        if (events_.ShowPath) events_.ShowPath(path);
        yield();
        writeOne(path, false);
        if (cancel_) break;
    }
    return end();
}

bool ScanRun::list(const QString& folder, Listing& out, bool wantFolders) {
    const QByteArray encoded = QFile::encodeName(folder);
    DIR* dir = ::opendir(encoded.constData());
    if (!dir) return false;
    const int fd = ::dirfd(dir);
    while (const dirent* e = ::readdir(dir)) {
        const char* name = e->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
        bool isDir = e->d_type == DT_DIR;
        bool isFile = e->d_type == DT_REG;
        const bool link = e->d_type == DT_LNK;
        if (link || e->d_type == DT_UNKNOWN) {
            struct stat st {};
            if (::fstatat(fd, name, &st, 0) != 0) continue; // a broken link
            isDir = S_ISDIR(st.st_mode);
            isFile = S_ISREG(st.st_mode);
        }
        if (isFile) {
            out.files.push_back({QFile::decodeName(name), !link});
        } else if (isDir && wantFolders && name[0] != '.') {
            out.folders.push_back({QFile::decodeName(name), !link});
        }
    }
    ::closedir(dir);
    // The order of a directory listing on the system the program was made for: by name without case.
    const auto byName = [](const Listing::Entry& a, const Listing::Entry& b) {
        const int c = QString::compare(a.name, b.name, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a.name < b.name;
    };
    std::sort(out.files.begin(), out.files.end(), byName);
    std::sort(out.folders.begin(), out.folders.end(), byName);
    return true;
}

void ScanRun::ScanFolderRecursive(const QString& sFolder) {
    walk(sFolder, rootCanonical_);
}

void ScanRun::walk(const QString& sFolder, bool canonical) {
    // A folder reached a second time through a link is not walked again (a link to a parent
    // would never end).
    struct stat st {};
    if (::stat(QFile::encodeName(sFolder).constData(), &st) == 0 &&
        !visited_
             .insert({static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino)})
             .second)
        return;

    Listing listing;
    const bool listed = list(sFolder, listing, true);
    updateScanForm();
    if (cancel_) return;
    if (listed) {
        scanFiles(sFolder, listing, canonical); // the folder's own files, pattern by pattern
        yield();
    }
    for (const Listing::Entry& sub : listing.folders) {
        if (cancel_) return;
        const QString child = sFolder + beforeNul(sub.name) + QLatin1Char('/');
        if (events_.ShowPath) events_.ShowPath(child);
        updateScanForm();
        walk(child, canonical && sub.plain);
    }
}

void ScanRun::ScanFolderFiles(const QString& sFolder) {
    Listing listing;
    if (!list(sFolder, listing, false)) return;
    scanFiles(sFolder, listing, rootCanonical_);
}

void ScanRun::scanFiles(const QString& folder, const Listing& listing, bool canonical) {
    for (const ScanPattern& pattern : patterns_) {
        for (const Listing::Entry& file : listing.files) {
            if (!pattern.Matches(file.name)) continue;
            if (cancel_) return;
            ++found_;
            updateScanForm();
            writeOne(beforeNul(folder + file.name), canonical && file.plain);
            yield();
            if (cancel_) return;
        }
        if (cancel_) return;
    }
}

void ScanRun::writeOne(const QString& path, bool canonical) {
    WriteAction action = WriteAction::Failed;
    QString file = path;
    try {
        action = canonical ? writer_.WriteCanonicalFile(file) : writer_.Add_Mp3_To_Database(file);
        file = writer_.LastFilePath();
    } catch (const std::exception&) {
        action = WriteAction::Failed; // the writer's transaction was rolled back
    }
    switch (action) {
    case WriteAction::Added:
        ++added_;
        break;
    case WriteAction::Updated:
        ++updated_;
        break;
    case WriteAction::Failed:
        ++failed_;
        break;
    case WriteAction::Skipped:
        return; // neither counted nor listed
    }
    if (events_.FileDone) events_.FileDone(file, action);
    updateScanForm();
}

} // namespace scan
