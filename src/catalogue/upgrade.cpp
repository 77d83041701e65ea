#include "upgrade.h"

#include "cataloguecopy.h"
#include "dao/dao.h"
#include "datecolumns.h"
#include "openers.h"
#include "password.h"
#include "safefile.h"
#include "schema.h"
#include "texthelpers.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <thread>
#include <unistd.h>
#include <vector>

namespace catalogue {

namespace {

const char* const kTitle = "Upgrading Database";
const char* const kMessage = "Please wait while upgrading database....";

// The columns of a file's path, widened so that any path fits: a file is never stored without
// its key.
const char* const kPathColumns[] = {"FilePath", "FriendlyFilePathID"};
// Written as text by an older layout.
const char* const kDateColumns[] = {"DateAdded", "DateModified"};

// The progress window's bar moves by thousandths of a table, so that it moves within a large one.
constexpr int kStepsPerTable = 1000;
// The engine's copy of a table goes by ranges of IDs, each about this long (ms), with a turn of
// the event loop after each: starting small, then sized by how long the last one took. One
// INSERT ... SELECT cannot step at each row, so the range is the upgrade's own pace.
constexpr qint64 kRangeMs = 60;
constexpr qint64 kFirstChunk = 1024;
constexpr qint64 kMinChunk = 64;
constexpr qint64 kMaxChunk = 1 << 20;
// In the splash's figure a table counts once, and once more for each thousand of its rows: the
// figure of whole percents then moves all along a large table, not only across its own share
// of the tables.
constexpr double kRowsPerTableShare = 1000;

// The disk is full or cannot be written: nothing more can be saved, and a copy made now would
// lack what failed.
bool isStorageFailure(const dao::DaoError& error) {
    return error.number() == 3035 || error.number() == 3043;
}

QString systemError(const QString& what) {
    return what + QStringLiteral(" (") + QString::fromLocal8Bit(std::strerror(errno)) + QLatin1Char(')');
}

// Writes a file's data to the disk, then the folder's entries, so that a rename that follows
// names a whole file after a crash of the system.
bool syncFile(const QString& path) {
    return files::SafeFile::SyncPath(QFile::encodeName(path).constData(), O_RDONLY);
}

void syncFolder(const QString& path) {
    files::SafeFile::SyncPath(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                              O_RDONLY | O_DIRECTORY);
}

// A catalogue file of the program's: without a password, or with the one the connections use.
bool isCatalogueFile(const QString& path) {
    QFile file(path);
    if (file.open(QIODevice::ReadOnly) && file.read(16) == QByteArray("SQLite format 3\0", 16)) return true;
    try {
        dao::DBEngine::OpenDatabase(path, true)->Close();
    } catch (const dao::DaoError&) {
        return false;
    }
    return true;
}

// Renames over an existing target in one step (QFile::rename refuses an existing target).
bool replaceFile(const QString& from, const QString& to) {
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

UpgradeResult failure(UpgradeResult result, UpgradeResult::Status status, int number,
                      const QString& description) {
    result.status = status;
    result.errorNumber = number;
    result.errorDescription = description;
    return result;
}

UpgradeResult failure(UpgradeResult result, UpgradeResult::Status status, const dao::DaoError& error) {
    return failure(result, status, error.number(), error.description());
}

// Deletes a file even when it is read-only, with the engine's log files; true when it is gone
// afterwards.
bool removeFile(const QString& path) {
    QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) {
        dao::RemoveLogFiles(path);
        return true;
    }
    dao::CloseAllConnections(path);
    QFile file(path);
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    file.remove();
    if (QFileInfo::exists(path)) return false;
    dao::RemoveLogFiles(path);
    return true;
}

// <catalogue>.old is to hold the catalogue as it is, while the catalogue keeps its name: a
// second name of the same file, or where the file system has none, a whole copy.
bool keepPrevious(const QString& catalogue, const QString& old) {
    if (::link(QFile::encodeName(catalogue).constData(), QFile::encodeName(old).constData()) == 0)
        return true;
    try {
        CatalogueCopy copy(old, {false, catalogue});
        copy.CopyBytes(catalogue);
        const int error = copy.PutInPlace();
        errno = error; // told with the system's reason
        return error == 0;
    } catch (const dao::DaoError&) {
        return false;
    }
}

void closeQuietly(const std::shared_ptr<dao::Database>& db) {
    if (!db) return;
    try {
        db->Close();
    } catch (const dao::DaoError&) {
    }
}

bool hasLogFiles(const QString& path) {
    return QFileInfo::exists(path + QLatin1String("-wal")) || QFileInfo::exists(path + QLatin1String("-shm"));
}

// Makes sure nothing holds the file before it is renamed: closes this process's connections
// (which folds the write-ahead log back into the file), then checks that no other program
// has it open, whatever its locks, since a log left beside a renamed file would be applied to the
// wrong file.
bool releaseForRename(const QString& path, int& number, QString& description) {
    dao::CloseAllConnections(path);
    try {
        auto probe = dao::DBEngine::OpenDatabase(path, true);
        probe->Close();
    } catch (const dao::DaoError& error) {
        number = error.number();
        description = error.description();
        return false;
    }
    // One that has opened the file and read nothing holds no lock, yet would go on writing to the
    // file replaced.
    if (hasLogFiles(path) || files::OpenedByAnotherProcess(QFile::encodeName(path).toStdString()) != 0) {
        const dao::DaoError busy = dao::DaoError::fileInUse(path);
        number = busy.number();
        description = busy.description();
        return false;
    }
    return true;
}

class Upgrade {
public:
    Upgrade(const QString& catalogue, const QString& programFolder, UpgradeProgress& progress,
            const QString& dateFormat)
        : name_(catalogue), path_(CatalogueFileBehind(catalogue)), folder_(programFolder),
          dateFormat_(dateFormat), progress_(progress), visible_(progress.mainWindowVisible()) {}

    UpgradeResult run() {
        // Only a missing file is made from the template, and only when no upgrade stopped
        // between its renames left the catalogue beside its name; one that exists but cannot be
        // opened (another password, damage, a lock) stays as it is and the failure goes to the
        // caller.
        if (!QFileInfo::exists(path_) && !RestoreInterruptedUpgrade(path_)) return create();
        try {
            db_ = dao::DBEngine::OpenDatabase(path_);
        } catch (const dao::DaoError& error) {
            return failure(result_, UpgradeResult::NotOpened, error);
        }

        // What the check changes in the file is one transaction. When the catalogue is rebuilt
        // it is rolled back once the rows are copied: the file stays as it was, as <catalogue>.old
        // after a rebuild, or as the catalogue when the rebuild fails, whose next opening then
        // tries again.
        try {
            db_->BeginTrans();
            inPlace_ = true;
        } catch (const dao::DaoError&) {
        }

        // A catalogue without IDAudioCD is rebuilt into a copy of the template, whose columns are
        // of the current layout: its own columns changed in place would only be rolled back, after
        // the engine had rewritten the whole table for each of them with the window waiting.
        const bool rebuildAhead = !hasIdAudioCd();
        undatedInCopy_ = rebuildAhead;

        bool error = false;
        bool widened = false;
        const int wideCount = int(std::size(kWideColumns));
        for (int k = 0; k < wideCount; ++k) {
            const QString column = QLatin1String(kWideColumns[k]);
            try {
                if (db_->TableDefs()[QStringLiteral("MediaFiles")]->Fields()[column].Size() < kWideTextSize) {
                    if (visible_) {
                        progress_.showProgress(wideCount, k + 1, QLatin1String(kTitle), QLatin1String(kMessage));
                        progress_.yield();
                    }
                    if (!rebuildAhead)
                        db_->Execute(QStringLiteral("ALTER TABLE MediaFiles ALTER COLUMN %1 Text(%2);")
                                         .arg(column)
                                         .arg(kWideTextSize),
                                     dao::dbFailOnError);
                    widened = true;
                }
            } catch (const dao::DaoError&) {
                error = true;
            }
        }

        for (const char* name : kPathColumns) {
            const QString column = QLatin1String(name);
            try {
                if (!rebuildAhead &&
                    db_->TableDefs()[QStringLiteral("MediaFiles")]->Fields()[column].Size() < kPathTextSize) {
                    db_->Execute(QStringLiteral("ALTER TABLE MediaFiles ALTER COLUMN %1 Text(%2);")
                                     .arg(column)
                                     .arg(kPathTextSize),
                                 dao::dbFailOnError);
                    widened = true;
                }
            } catch (const dao::DaoError&) {
                error = true;
            }
        }

        // Date Added and Date Modified of an older layout are text in the display format of
        // their day: they become dates, read with the format in force first (by the copy, when
        // the catalogue is rebuilt).
        try {
            if (!rebuildAhead) {
                const DateConversion dates = ConvertTextDates(*db_, dateFormat_);
                result_.undatedValues = dates.keptAsWritten;
                if (dates.converted) widened = true;
            }
        } catch (const dao::DaoError&) {
            error = true;
        }

        // FileSize of an older layout (a 32-bit Long, or a Double) cannot be made a 64-bit
        // integer column in place; like a failed widening, it makes the catalogue be rebuilt,
        // and the copy brings every size over as an exact integer.
        try {
            if (db_->TableDefs()[QStringLiteral("MediaFiles")]->Fields()[QStringLiteral("FileSize")].Type() !=
                dao::dbBigInt)
                error = true;
        } catch (const dao::DaoError&) {
            error = true;
        }

        // A missing IDAudioCD, or any failure above, means an old layout: rebuild from the template.
        bool rebuild = false;
        if (!hasIdAudioCd()) error = true;
        if (error) {
            try {
                auto mediaFiles = db_->TableDefs()[QStringLiteral("MediaFiles")];
                mediaFiles->Fields().Append(
                    mediaFiles->CreateField(QStringLiteral("IDAudioCD"), dao::dbText, kAudioCdIdSize));
            } catch (const dao::DaoError&) {
            }
            rebuild = true;
        }

        writeMarker();

        if (!rebuild) {
            if (inPlace_) {
                inPlace_ = false;
                try {
                    db_->CommitTrans();
                } catch (const dao::DaoError& failed) {
                    try {
                        db_->Rollback();
                    } catch (const dao::DaoError&) {
                    }
                    closeQuietly(db_);
                    return failure(result_, UpgradeResult::Failed, failed);
                }
            }
            // Indexes that an older catalogue lacks, made once: on a thread while the windows
            // answer, the catalogue lent to it (an index of a million tracks takes seconds).
            try {
                dao::ConnectionLoan loan(*db_);
                runAnswering([&] {
                    loan.Borrow();
                    CreateMissingIndexes(*db_);
                });
            } catch (const dao::DaoError&) {
            }
            closeQuietly(db_);
            result_.status = widened ? UpgradeResult::Widened : UpgradeResult::Current;
            return result_;
        }
        return rebuildByCopy();
    }

private:
    // MediaFiles' IDAudioCD marks the current layout; an older catalogue lacks it.
    bool hasIdAudioCd() {
        try {
            (void)db_->TableDefs()[QStringLiteral("MediaFiles")]
                ->Fields()[QStringLiteral("IDAudioCD")]
                .Attributes();
            return true;
        } catch (const dao::DaoError&) {
            return false;
        }
    }

    QString templatePath() const { return folder_ + QLatin1String("/default.dat"); }

    // Rolls back what the check changed in the catalogue (its rows are copied by then) and closes it.
    void closeCatalogue() {
        if (inPlace_ && db_) {
            inPlace_ = false;
            try {
                db_->Rollback();
            } catch (const dao::DaoError&) {
            }
        }
        closeQuietly(db_);
    }

    void showTableProgress(int value, int tableCount, double fraction) {
        if (visible_)
            progress_.showProgress((tableCount + 1) * kStepsPerTable, value * kStepsPerTable,
                                   QLatin1String(kTitle), QLatin1String(kMessage));
        else
            progress_.setSplashText(UpgradeSplashText(fraction));
        progress_.yield();
    }

    // Within the copy of table number `index`, `part` (0 to 1) of its rows done: the figure moves
    // while a large table is copied, and the windows answer.
    void showRowProgress(int index, int tableCount, double part) {
        if (visible_)
            progress_.showProgress((tableCount + 1) * kStepsPerTable,
                                   (index + 1) * kStepsPerTable + int(part * kStepsPerTable),
                                   QLatin1String(kTitle), QLatin1String(kMessage));
        else
            progress_.setSplashText(UpgradeSplashText(splashFraction(index, tableCount, part)));
        progress_.yield();
    }

    // The splash's figure for `part` of table number `index`: the tables before it and that part
    // of it, each table weighed by its rows (tables of fewer than a thousand rows alike, as
    // i / (tables + 1)), the whole of them making tables / (tables + 1).
    double splashFraction(int index, int tableCount, double part) const {
        if (index < 0 || size_t(index) >= weights_.size())
            return (index + part) / (tableCount + 1);
        double before = 0, total = 0;
        for (size_t i = 0; i < weights_.size(); ++i) {
            if (int(i) < index) before += weights_[i];
            total += weights_[i];
        }
        return double(tableCount) / (tableCount + 1) * (before + weights_[size_t(index)] * part) / total;
    }

    // Each table's weight in the splash's figure, from its range of row numbers (read at both
    // ends of its tree, not counted row by row).
    void weighTables(int tableCount, dao::TableCopy* engine) {
        weights_.assign(size_t(tableCount), 1.0);
        if (!engine) return;
        for (int i = 0; i < tableCount; ++i) {
            try {
                const std::optional<dao::TableCopy::Keys> keys = engine->KeyRange(db_->TableDefs()[i]->Name());
                if (keys && keys->last >= keys->first)
                    weights_[size_t(i)] += (double(keys->last) - double(keys->first) + 1) / kRowsPerTableShare;
            } catch (const dao::DaoError&) {
            }
        }
    }

    // The Options marker row: created with the table when the table is missing, else the
    // first row is rewritten; an empty Options table stays empty.
    void writeMarker() {
        std::shared_ptr<dao::Recordset> rs;
        try {
            rs = db_->OpenRecordset(QStringLiteral("Options"));
        } catch (const dao::DaoError&) {
        }
        try {
            if (!rs) {
                CreateTable(*db_, *FindTableSchema(QStringLiteral("Options")));
                db_->TableDefs().Refresh();
                rs = db_->OpenRecordset(QStringLiteral("Options"));
                rs->AddNew();
            } else {
                if (rs->Eof()) {
                    rs->Close();
                    return;
                }
                rs->MoveFirst();
                rs->Edit();
            }
            rs->SetValue(QStringLiteral("Version"), QLatin1String(kSchemaVersion));
            rs->SetValue(QStringLiteral("Description"), QLatin1String(kSchemaDescription));
            rs->Update();
        } catch (const dao::DaoError&) {
        }
        if (rs) try {
                rs->Close();
            } catch (const dao::DaoError&) {
            }
    }

    // The copy of the template that is to take the catalogue's name: a marked temporary beside
    // the catalogue (a name no file of the user's holds; what a kill leaves of it goes at the
    // catalogue's next opening), with the catalogue's permissions when it exists. Null, with the
    // error in the result, when it cannot be made.
    std::unique_ptr<CatalogueCopy> copyTemplate() {
        const QString source = templatePath();
        if (!QFileInfo::exists(source)) {
            result_ = failure(result_, UpgradeResult::Failed, dao::DaoError::fileNotFound(source));
            return nullptr;
        }
        try {
            auto copy = std::make_unique<CatalogueCopy>(
                path_, CopyDuties{true, QFileInfo::exists(path_) ? path_ : QString()});
            // The copy carries the password from its first page on (the template has none). Keying
            // it and writing it to the disk take a while on a busy machine: the windows answer.
            runAnswering([&] { copy->ExportTemplate(source); });
            return copy;
        } catch (const dao::DaoError& error) {
            result_ = failure(result_, UpgradeResult::Failed, error);
            return nullptr;
        }
    }

    // Puts the finished copy in the catalogue's place; false, with the error in the result, when
    // it cannot.
    bool putInPlace(CatalogueCopy& copy, const QString& what) {
        // The copy carries the password in use, recorded for the file by the copy; the name the
        // catalogue is opened by, a link to it, has a record of its own.
        if (name_ != path_) RecordPasswordForPath(name_);
        int error = 0;
        try {
            error = copy.PutInPlace();
        } catch (const dao::DaoError& refused) {
            result_ = failure(result_, UpgradeResult::Failed, refused);
            return false;
        }
        if (error == 0) return true;
        errno = error; // told with the system's reason
        result_ = failure(result_, UpgradeResult::Failed, 3044, systemError(what));
        return false;
    }

    UpgradeResult create() {
        showTableProgress(1, 0, 1.0);
        const std::unique_ptr<CatalogueCopy> copy = copyTemplate();
        if (!copy) return result_;
        progress_.yield();
        if (!visible_) progress_.setSplashText(QString());
        // Logs of a catalogue that is gone would be read as part of the new one.
        dao::RemoveLogFiles(path_);
        if (!putInPlace(*copy, QStringLiteral("Can't create '%1'.").arg(path_))) return result_;
        result_.status = UpgradeResult::Created;
        return result_;
    }

    UpgradeResult rebuildByCopy() {
        int tableCount = 0;
        try {
            tableCount = db_->TableDefs().Count();
        } catch (const dao::DaoError&) {
        }
        showTableProgress(1, tableCount, 1.0 / (tableCount + 1));

        // A copy not put in place goes with its engine files when this returns.
        const std::unique_ptr<CatalogueCopy> copy = copyTemplate();
        if (!copy) {
            closeCatalogue();
            return result_;
        }
        const QString n = copy->Scratch();
        progress_.yield();

        std::shared_ptr<dao::Database> target;
        try {
            target = copy->Open();
        } catch (const dao::DaoError& error) {
            closeCatalogue();
            return failure(result_, UpgradeResult::Failed, error);
        }

        // The engine copies the rows; where it cannot attach the catalogue, every table goes
        // through the recordsets.
        std::unique_ptr<dao::TableCopy> engine;
        try {
            engine = std::make_unique<dao::TableCopy>(*target, *db_);
            // Date Added and Date Modified written as text by an older layout are read as the
            // in-place conversion reads them, each distinct text once.
            for (const char* column : kDateColumns)
                engine->ConvertText(QStringLiteral("MediaFiles"), QLatin1String(column),
                                    [this](const QVariant& value) { return dateValue(value.toString()); });
        } catch (const dao::DaoError&) {
            engine.reset();
        }
        weighTables(tableCount, engine.get());
        for (int i = 0; i < tableCount && !stopped_; ++i) {
            showTableProgress(i + 1, tableCount, splashFraction(i, tableCount, 0));
            copyTable(i, tableCount, *target, engine.get());
        }
        // An older template may lack indexes.
        if (!stopped_) {
            try {
                CreateMissingIndexes(*target);
            } catch (const dao::DaoError& error) {
                stop(error);
            }
        }
        engine.reset();

        closeCatalogue();
        // Closing the copy folds its log into it, the whole copy once: the windows answer.
        runAnswering([&] { closeQuietly(target); });
        dao::CloseAllConnections(n);
        // The copy's pages go to the disk while the windows answer: the sync before the renames
        // then finds little left to write.
        if (!stopped_) runAnswering([&] { syncFile(n); });
        // A copy whose log could not be folded into it (the disk refused the writes) is not whole.
        if (!stopped_ && hasLogFiles(n)) stop(dao::DaoError(3043, QStringLiteral("Disk or network error.")));
        // The disk is full or failing: the copy lacks rows, and the catalogue stays.
        if (stopped_) return result_;
        progress_.yield();
        if (!visible_) progress_.setSplashText(QString());
        progress_.yield();

        // The copy's connection is closed and its log folded in (above); the catalogue is
        // released here.
        int number = 0;
        QString description;
        if (!releaseForRename(path_, number, description))
            return failure(result_, UpgradeResult::Failed, number, description);
        const QString old = path_ + QLatin1String(".old");
        if (!removeFile(old)) return failure(result_, UpgradeResult::Failed, dao::DaoError::fileInUse(old));
        // The catalogue keeps its name at every moment: .old becomes a second name of it (or a
        // copy), then the copy takes the name in one step. A crash in between leaves the
        // catalogue as it was.
        if (!keepPrevious(path_, old))
            return failure(result_, UpgradeResult::Failed, 3044,
                           systemError(QStringLiteral("Can't keep '%1' as '%2'.").arg(path_, old)));
        // The catalogue's permissions, not the template's; the password recorded, in case the
        // setting moves on.
        if (!putInPlace(*copy, QStringLiteral("Can't rename '%1' to '%2'.").arg(n, path_))) return result_;
        result_.status = UpgradeResult::Rebuilt;
        return result_;
    }

    // Runs `work` (file work that touches nothing the windows use) on a thread of its own, the
    // event loop turning meanwhile; what it throws is thrown here.
    void runAnswering(const std::function<void()>& work) {
        std::mutex lock;
        std::condition_variable ended;
        bool done = false;
        std::exception_ptr failed;
        std::thread worker([&] {
            try {
                work();
            } catch (...) {
                failed = std::current_exception();
            }
            const std::lock_guard<std::mutex> hold(lock);
            done = true;
            ended.notify_one();
        });
        std::unique_lock<std::mutex> hold(lock);
        while (!done) {
            hold.unlock();
            progress_.yield();
            hold.lock();
            ended.wait_for(hold, std::chrono::milliseconds(50), [&] { return done; });
        }
        hold.unlock();
        worker.join();
        if (failed) std::rethrow_exception(failed);
    }

    // A failure that ends the rebuild: the copy is not used.
    void stop(const dao::DaoError& error) {
        stopped_ = true;
        result_ = failure(result_, UpgradeResult::Failed, error);
    }

    QVariant dateValue(const QString& text) {
        auto at = dates_.constFind(text);
        if (at == dates_.cend()) at = dates_.insert(text, DateColumnValue(text, dateFormat_));
        if (undatedInCopy_ && at->typeId() == QMetaType::QString) ++result_.undatedValues;
        return *at;
    }

    // Copies the rows of the old catalogue's table number `index` into the template copy's table
    // of the same name, field by field by position (ID counters included): by the
    // engine a range of IDs at a time, the event loop turning between ranges; a table the engine
    // cannot copy as the fields would take it, row by row through recordsets.
    void copyTable(int index, int tableCount, dao::Database& target, dao::TableCopy* engine) {
        QString name, targetName;
        try {
            name = db_->TableDefs()[index]->Name();
            try {
                targetName = target.TableDefs()[index]->Name();
            } catch (const dao::DaoError&) {
            }
            // Both collections list the same tables by name, so the positions pair up. A table
            // the template lacks goes nowhere rather than into its neighbour.
            if (targetName.compare(name, Qt::CaseInsensitive) != 0) targetName = name;
            targetName = target.TableDefs()[targetName]->Name();
        } catch (const dao::DaoError&) {
            copyByRecordsets(name, targetName.isEmpty() ? name : targetName, target, index, tableCount);
            return;
        }
        // The engine reads the rows as the file holds them, without what this check changed in
        // its open transaction: the widened columns and IDAudioCD change no value, and the dates
        // of an older layout are read by the engine's copy as the change read them; but the marker
        // row exists only in that transaction, so Options goes through the recordsets.
        std::optional<dao::TableCopy::Keys> keys;
        if (engine && name.compare(QLatin1String("Options"), Qt::CaseInsensitive) != 0 &&
            engine->CanCopy(name, targetName))
            keys = engine->KeyRange(name);
        if (keys)
            copyByEngine(*engine, name, targetName, *keys, index, tableCount, target);
        else
            copyByRecordsets(name, targetName, target, index, tableCount);
        if (stopped_) return;
        // The counter goes on where the old table's stood: IDs of rows deleted before (play
        // lists keep track IDs) are not given again.
        try {
            target.TableDefs()[targetName]->RaiseCounterPosition(db_->TableDefs()[name]->CounterPosition());
        } catch (const dao::DaoError& error) {
            if (isStorageFailure(error)) stop(error);
        }
    }

    // Ranges of the engine's row numbers (a counter ID is that number) sized so that each takes
    // about kRangeMs: the pause between two turns of the event loop stays short on any machine and
    // any width of row.
    void copyByEngine(dao::TableCopy& engine, const QString& name, const QString& targetName,
                      const dao::TableCopy::Keys& keys, int index, int tableCount, dao::Database& target) {
        const double span = double(keys.last) - double(keys.first) + 1;
        // A range never spans more than a step of the splash's whole percents: each one moves it.
        const double share = splashFraction(index, tableCount, 1) - splashFraction(index, tableCount, 0);
        const qint64 stepChunk =
            share > 0 ? std::max<qint64>(kMinChunk, qint64(span * 0.01 / share)) : kMaxChunk;
        qint64 chunk = std::min(kFirstChunk, stepChunk);
        for (qint64 next = keys.first; next <= keys.last && !stopped_;) {
            const qint64 end = keys.last - next < chunk ? keys.last : next + chunk - 1;
            QElapsedTimer clock;
            clock.start();
            const int undatedBefore = result_.undatedValues;
            qint64 rows = -1;
            try {
                rows = engine.CopyRows(name, targetName, next, end);
            } catch (const dao::DaoError& error) {
                result_.undatedValues = undatedBefore; // the range is read again below
                if (isStorageFailure(error)) {
                    stop(error);
                    return;
                }
                // A value in the range that its column does not take: row by row, where such a
                // value or row is skipped alone and counted.
                copyByRecordsets(name, targetName, target, index, tableCount, RowRange{keys.column, next, end});
            }
            const qint64 took = std::max<qint64>(1, clock.elapsed());
            chunk = std::clamp<qint64>(chunk * kRangeMs / took, chunk / 2, chunk * 2);
            chunk = std::clamp<qint64>(chunk, kMinChunk, std::min(kMaxChunk, stepChunk));
            if (end >= keys.last) break;
            next = end + 1;
            // Row numbers far apart (a table whose high IDs were deleted long ago): the next range starts
            // at the next row rather than walking the gap a range at a time.
            if (rows == 0) {
                try {
                    const std::optional<qint64> found = engine.NextKey(name, keys, end);
                    if (!found) break;
                    next = *found;
                } catch (const dao::DaoError& error) {
                    if (isStorageFailure(error)) stop(error);
                }
            }
            showRowProgress(index, tableCount, (double(next) - double(keys.first)) / span);
        }
    }

    struct RowRange {
        QString column;
        qint64 first, last;
    };

    // The rows of table `name` (those of `range` only, when given) copied row by row, committed a
    // group at a time: the copy's log stays within its bounds, and between groups the figure
    // moves and the windows answer.
    void copyByRecordsets(const QString& name, const QString& targetName, dao::Database& target, int index,
                          int tableCount, const std::optional<RowRange>& range = std::nullopt) {
        std::shared_ptr<dao::Recordset> from, to;
        try {
            if (name.isEmpty()) throw dao::DaoError::tableNotFound(name);
            from =
                range
                    ? db_->OpenRecordset(QStringLiteral("SELECT * FROM [%1] WHERE [%2] >= %3 AND [%2] <= %4 "
                                                        "ORDER BY [%2]")
                                             .arg(name, range->column)
                                             .arg(range->first)
                                             .arg(range->last))
                    : db_->OpenRecordset(name, dao::dbOpenTable);
            // For a range, the copy's rows of that range only (none yet), not its whole table.
            to = range ? target.OpenRecordset(
                             QStringLiteral("SELECT * FROM [%1] WHERE [%2] >= %3 AND [%2] <= %4")
                                 .arg(targetName, range->column)
                                 .arg(range->first)
                                 .arg(range->last))
                       : target.OpenRecordset(targetName, dao::dbOpenTable);
        } catch (const dao::DaoError&) {
            if (!range) ++result_.skippedTables;
            if (from) {
                try {
                    result_.skippedRows += from->RecordCount();
                } catch (const dao::DaoError&) {
                }
            }
            return;
        }

        // A transaction per group of rows: a row that fails is skipped inside it, the others stay.
        bool inTransaction = false;
        auto begin = [&] {
            try {
                target.BeginTrans();
                inTransaction = true;
            } catch (const dao::DaoError&) {
                inTransaction = false;
            }
        };
        begin();
        int copied = 0; // in the group now open
        const int fieldCount = from->Fields().Count();
        int rowCount = 0;
        try {
            rowCount = from->RecordCount();
        } catch (const dao::DaoError&) {
        }
        // The copy's date columns take an older layout's texts as the in-place conversion reads
        // them (the format in force first); a text that is no date goes in afterwards through a
        // statement of its own, every byte kept, where the row's ID names it.
        std::vector<bool> dateField(size_t(fieldCount), false);
        int idField = -1;
        for (int j = 0; j < fieldCount; ++j) {
            try {
                dateField[size_t(j)] = to->Fields(j).Type() == dao::dbDate;
                if (to->Fields(j).Name().compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0) idField = j;
            } catch (const dao::DaoError&) {
            }
        }
        struct KeptText {
            QVariant id;
            QString column;
            QString text;
        };
        std::vector<KeptText> keptTexts;
        // Ends the group: its kept texts written, then committed (rolled back once the copy
        // stopped, which is of no use then).
        auto endGroup = [&] {
            for (const KeptText& kept : keptTexts) {
                if (stopped_) break;
                try {
                    target.Execute(QStringLiteral("UPDATE [%1] SET [%2] = '%3' WHERE [ID] = %4")
                                       .arg(targetName, kept.column, QuoteForSql(kept.text, false),
                                            QString::number(kept.id.toLongLong())),
                                   dao::dbFailOnError);
                } catch (const dao::DaoError& error) {
                    if (isStorageFailure(error)) stop(error);
                    ++result_.skippedValues;
                }
            }
            keptTexts.clear();
            if (inTransaction) {
                inTransaction = false;
                try {
                    if (stopped_) {
                        target.Rollback();
                    } else {
                        target.CommitTrans();
                    }
                } catch (const dao::DaoError& error) {
                    try {
                        target.Rollback();
                    } catch (const dao::DaoError&) {
                    }
                    if (isStorageFailure(error)) stop(error);
                    result_.skippedRows += copied;
                }
            }
            copied = 0;
        };
        try {
            if (!from->Eof()) from->MoveFirst();
        } catch (const dao::DaoError&) {
        }
        QElapsedTimer group;
        group.start();
        int done = 0;
        while (true) {
            try {
                if (from->Eof()) break;
            } catch (const dao::DaoError& error) {
                if (isStorageFailure(error)) stop(error);
                break;
            }
            try {
                to->AddNew();
                std::vector<KeptText> rowTexts;
                for (int j = 0; j < fieldCount; ++j) {
                    try {
                        QVariant value = from->Fields(j).Value();
                        if (dateField[size_t(j)] && value.typeId() == QMetaType::QString) {
                            value = DateColumnValue(value.toString(), dateFormat_);
                            if (value.typeId() == QMetaType::QString && undatedInCopy_)
                                ++result_.undatedValues;
                            if (value.typeId() == QMetaType::QString && idField >= 0) {
                                rowTexts.push_back(
                                    {from->Fields(idField).Value(), to->Fields(j).Name(), value.toString()});
                                value = QVariant();
                            }
                        }
                        to->Fields(j).SetValue(value);
                    } catch (const dao::DaoError&) {
                        ++result_.skippedValues;
                    }
                }
                to->Update();
                ++copied;
                for (KeptText& kept : rowTexts)
                    keptTexts.push_back(std::move(kept));
            } catch (const dao::DaoError& error) {
                try {
                    to->CancelUpdate();
                } catch (const dao::DaoError&) {
                }
                // A row that failed for lack of space is not skipped: nothing after it would fit.
                if (isStorageFailure(error)) {
                    stop(error);
                    break;
                }
                ++result_.skippedRows;
            }
            ++done;
            try {
                from->MoveNext();
            } catch (const dao::DaoError& error) {
                // The rest of the table could not be read: the copy would lack it.
                if (isStorageFailure(error)) stop(error);
                break;
            }
            if (group.elapsed() >= kRangeMs) {
                endGroup();
                if (stopped_) break;
                // A range of the engine's copy shows its figure when it is done.
                if (!range && rowCount > 0) showRowProgress(index, tableCount, double(done) / rowCount);
                else progress_.yield();
                group.restart();
                begin();
            }
        }
        try {
            from->Close();
            to->Close();
        } catch (const dao::DaoError&) {
        }
        endGroup();
    }

    QString name_; // the catalogue's name, maybe a link
    QString path_; // the file behind it: the one upgraded, replaced and kept as <file>.old
    QString folder_;
    QString dateFormat_;
    UpgradeProgress& progress_;
    bool visible_;
    std::shared_ptr<dao::Database> db_;
    UpgradeResult result_;
    bool stopped_ = false;
    bool inPlace_ = false;           // the catalogue's transaction of this check is open
    QHash<QString, QVariant> dates_; // what each date text of an older layout reads as
    std::vector<double> weights_;    // each table's weight in the splash's figure
    bool undatedInCopy_ = false;     // the copy, not the check in place, reads the date texts
};

} // namespace

bool RestoreInterruptedUpgrade(const QString& catalogue) {
    if (QFileInfo::exists(catalogue)) return true;
    // The catalogue as it was before the rebuild is whole whatever the rebuild had done. Only a
    // catalogue that the program opens is put back; anything else under that name is left alone.
    // No copy is ever put back: a rebuild's copy takes the name only whole, in one step, and a
    // file named as copies once were (<name>.new) is the user's. It has no logs of its own (it
    // was released before the renames); logs under the catalogue's name belong to no file now.
    const QString old = catalogue + QLatin1String(".old");
    if (!QFileInfo(old).isFile() || !isCatalogueFile(old)) return false;
    dao::CloseAllConnections(old);
    dao::RemoveLogFiles(catalogue);
    if (!replaceFile(old, catalogue)) return QFileInfo::exists(catalogue);
    syncFolder(catalogue);
    return true;
}

QString UpgradeSplashText(double fraction) {
    // Rounded like the "00" format pattern: at least two digits, 7.7 gives 08, 100 gives 100.
    const long percent = static_cast<long>(std::floor(fraction * 100.0 + 0.5));
    return QStringLiteral("Upgrading Database .... %1 %").arg(percent, 2, 10, QLatin1Char('0'));
}

UpgradeResult CheckDatabaseVersionForUpgrade(const QString& catalogue, const QString& programFolder,
                                             UpgradeProgress& progress, const QString& dateFormat) {
    UpgradeResult result = Upgrade(catalogue, programFolder, progress, dateFormat).run();
    progress.closeProgress();
    return result;
}

} // namespace catalogue
