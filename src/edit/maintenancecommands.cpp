#include "maintenancecommands.h"

#include "button/tavbutton.h"
#include "cataloguecounts.h"
#include "dao/dao.h"
#include "datetexts.h"
#include "dialoganswer.h"
#include "duplicatefileswindow.h"
#include "duplicatefinder.h"
#include "fileanswer.h"
#include "foldercopy.h"
#include "grid/rozadgridcontrol.h"
#include "gridtrackfill.h"
#include "maintenancehost.h"
#include "masseditdialog.h"
#include "masseditor.h"
#include "pathhelpers.h"
#include "pathrun.h"
#include "programfolder.h"
#include "progressbar/rozadbar.h"
#include "progressrun.h"
#include "progresswindow.h"
#include "renamefileswindow.h"
#include "rowreads.h"
#include "runguard.h"
#include "shellhelpers.h"
#include "statisticswindow.h"
#include "texthelpers.h"
#include "trackvaluerule.h"
#include "updatefolderdialog.h"
#include "updatetrackshost.h"
#include "updatetrackswindow.h"
#include "volumeanswers.h"
#include "waitcursor.h"

#include <algorithm>
#include <optional>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QSet>

namespace {

void noSelection(UserMessages& messages) {
    messages.Inform(QStringLiteral("No selection"), QStringLiteral("No Selection"));
}

// 'the file "Help.mp3" of the track "Help" by Beatles', or `otherwise` for a track not found.
QString fileAndTrack(dao::Database& db, qint32 id, const QString& otherwise) {
    auto rs = catalogue::OpenTrackRow(db, id, QStringLiteral("FileName,Title,Artist"));
    if (rs->Eof()) return otherwise;
    const QString title = rs->Value(QStringLiteral("Title")).toString().trimmed();
    const QString artist = rs->Value(QStringLiteral("Artist")).toString().trimmed();
    return QStringLiteral("the file \"%1\" of %2%3")
        .arg(rs->Value(QStringLiteral("FileName")).toString(),
             title.isEmpty() ? QStringLiteral("a track without a title")
                             : QStringLiteral("the track \"") + title + QLatin1Char('"'),
             artist.isEmpty() ? QStringLiteral(" (no artist)") : QStringLiteral(" by ") + artist);
}

// A list longer than this has its ticked rows gathered under the progress window.
constexpr int kQuietRows = 50000;

// The files Copy File(s) To Folder asks together, and the most it has queued for its copy: the
// sources of both are held open.
constexpr int kCopyBlock = 64;
// A copy that has not moved on for this long is asked whether its folder and file answer.
constexpr int kCopyStillMs = 2000;

// The tracks of the ticked rows, in the list's order (the blank row of an empty list has none;
// `ticked` counts it). A long list is looked at under the progress window, the window
// answering as it goes, and `run` then holds the window for the listing that follows; nothing
// when its Cancel was pressed.
std::optional<QList<qint32>> tickedTracks(const TrackSelection& rows, std::optional<ProgressRun>& run,
                                          const QString& title, int* ticked) {
    const int count = rows.GridRowCount();
    if (count > kQuietRows)
        run.emplace(title, QStringLiteral("Please wait while the selected tracks are listed...."), count);
    QList<qint32> ids;
    for (int row = 1; row <= count; ++row) {
        if (run && !run->Step(row)) return std::nullopt;
        if (!rows.IsGridRowSelected(row)) continue;
        if (ticked) ++*ticked;
        if (const qint32 id = rows.GridRowTrackId(row)) ids << id;
    }
    return ids;
}

} // namespace

void MaintenanceCommands::SetUpdateTracksHost(UpdateTracksHost* host) {
    updateTracksHost_ = host;
}

void MaintenanceCommands::check_update_tracks_Click() {
    Form6* form = Form6::Open(updateTracksHost_);
    form->show();
    form->raise();
    form->activateWindow();
}

void MaintenanceCommands::update_path_menu_Click() {
    UpdateTracksHost* host = updateTracksHost_;
    if (!host) return;
    // A window busy with a run (or an earlier fill) keeps its rows: nothing is gathered for it.
    if (Form6::IsLoaded() && Form6::Instance()->Busy()) {
        Form6::Instance()->raise();
        return;
    }
    // The ticks are gathered before the window opens: without one it does not open.
    int ticked = 0;
    std::optional<ProgressRun> gathering;
    const std::optional<QList<qint32>> ids =
        tickedTracks(*host, gathering, QStringLiteral("Update Tracks"), &ticked);
    if (!ids) return;
    if (ticked == 0) {
        gathering.reset();
        noSelection(*host);
        return;
    }
    Form6* form = Form6::Open(host);
    if (!form->TryBeginRun()) {
        form->raise();
        return;
    }
    // Check would list the whole catalogue's missing files over these; a listing cancelled
    // leaves an empty list, and Check with it.
    form->TavButton4->setEnabled(!form->ListTracks(*ids));
    gathering.reset();
    form->EndRun();
    if (Form6::IsLoaded()) {
        form->show();
        form->raise();
    }
}

void MaintenanceCommands::delete_file_menu_Click() {
    UpdateTracksHost* host = updateTracksHost_;
    if (!host || deleteRunning_) return;
    const RunGuard running(deleteRunning_);
    if (!running) return;
    const int count = host->PosaEinaiSelect();
    std::shared_ptr<dao::Database> db;
    try {
        db = host->CatalogueConnection();
    } catch (const dao::DaoError&) {
        db.reset();
    }
    // The ticked tracks as they are now: the progress window is modal, and nothing changes them
    // meanwhile.
    QList<qint32> ids = host->TickedTrackIds();
    ids.removeIf([](qint32 id) { return id <= 0; });
    // One file is named, with its track, as the deletion of a track names the track.
    QString one = QStringLiteral("the selected file");
    if (db && count == 1 && ids.size() == 1) try {
            one = fileAndTrack(*db, ids.front(), one);
        } catch (const dao::DaoError&) {
        }
    if (host->ShowMessage(
            count == 1 ? QStringLiteral("Are you sure you want to move %1 from the hard disk to the trash? "
                                        "Its track leaves the catalogue.")
                             .arg(one)
                       : QStringLiteral("Are you sure you want to move the %1 selected files from "
                                        "the hard disk to the trash? Their tracks leave the catalogue.")
                             .arg(count),
            vb::vbYesNo | vb::vbCritical, QStringLiteral("Delete File from Hard Disk?"),
            nullptr) != vb::vbYes)
        return;
    // From the bottom of the grid up, as designed.
    std::reverse(ids.begin(), ids.end());
    const FilesTrashed run = db && !ids.isEmpty() ? trashTickedFiles(*host, *db, ids) : FilesTrashed();
    host->RefreshListAfterDeletion();
    tellFilesTrashed(*host, run, int(ids.size()));
}

MaintenanceCommands::FilesTrashed
MaintenanceCommands::trashTickedFiles(UpdateTracksHost& host, dao::Database& db, const QList<qint32>& ids) {
    FilesTrashed result;
    const QString title = QStringLiteral("Delete File(s) from Hard Disk");
    const qint64 n = ids.size();
    // The bar covers the files twice: their tracks read and checked, then the files moved.
    ProgressRun run(title, QStringLiteral("Please wait while the selected files are checked...."), 2 * n);
    const auto noteSilent = [&result](const QString& file) {
        if (!result.silent.contains(file)) result.silent << file;
    };
    // Each ticked track's file, FilePath & "/" & FileName; "" for one no longer in the catalogue.
    QStringList paths(ids.size());
    try {
        const bool read = catalogue::ReadTrackColumns(
            db, ids, QStringLiteral("[FilePath],[FileName]"),
            [&](const std::vector<QByteArrayView>& cells, qsizetype at) {
                paths[at] = QString::fromUtf8(cells[1]) + QLatin1Char('/') + QString::fromUtf8(cells[2]);
            },
            [&](qsizetype at) { return run.Step(at / 2); });
        if (!read) {
            result.cancelled = true;
            return result;
        }
    } catch (const dao::DaoError& e) {
        result.error = ErrorLine(e.number(), e.description());
        return result;
    }
    // The ticked rows go with their files; a file that an unticked row still names stays (and so
    // does one that a row whose path does not answer may name). Each file's check reads the rows
    // of its name through the name's index: it costs what that file's rows cost.
    QSet<qint32> leaving(ids.begin(), ids.end());
    std::vector<RecycleRun::File> files;
    std::vector<qint32> fileIds;
    for (qint64 at = 0; at < n; ++at) {
        if (!run.Step(n / 2 + at / 2)) {
            result.cancelled = true;
            return result;
        }
        const QString& path = paths[at];
        if (path.isEmpty()) continue;
        const qint32 id = ids[at];
        QString unknown;
        bool named = false;
        try {
            named = DuplicateFinder::FileStillNamed(db, path, leaving, &unknown);
        } catch (const dao::DaoError&) {
            continue; // the file and its row stay
        }
        if (named && !unknown.isEmpty()) {
            noteSilent(unknown);
            leaving.remove(id); // its row stays, and keeps its file
            continue;
        }
        // A file still named is only looked at: it is told when it is there.
        files.push_back({path, !named, {}});
        fileIds.push_back(id);
    }

    // The files' looks and moves, one run on their mounts' workers. The row goes only once its file
    // is verified gone; the rows go a batch at a time, the list told once for each.
    run.Say(QStringLiteral("Please wait while the selected files are moved to the trash...."));
    qint64 done = n;
    RecycleRun recycle(files, [&run, &done] {
        run.Step(done);
        return true;
    });
    QSet<QString> trashed;
    std::vector<qint32> gone;
    // The rows go a batch at a time, each batch taking about as long as the window lets pass
    // between two turns of its loop (a large catalogue's deletes take longer each).
    size_t rowsAtOnce = 16;
    const auto deleteRows = [&] {
        if (gone.empty()) return;
        QElapsedTimer took;
        took.start();
        result.rowsKept += int(gone.size()) - int(host.DeleteTracks(gone).size());
        const double perRow = double(took.nsecsElapsed()) / 1e6 / double(gone.size());
        rowsAtOnce = size_t(std::clamp(double(ProgressRun::kTurnMs) / std::max(perRow, 0.01), 1.0, 256.0));
        gone.clear();
    };
    for (size_t k = 0;; ++k) {
        done = n + qint64(k) * n / qint64(std::max<size_t>(files.size(), 1));
        if (!result.cancelled && !run.Step(done)) {
            // Between two whole files: a move under way ends first, and is told.
            result.cancelled = true;
            recycle.Cancel();
        }
        const std::optional<RecycleRun::Answer> answer = recycle.Next();
        if (!answer) break;
        const QString& path = files[k].path;
        switch (answer->outcome) {
        case RecycleRun::Outcome::Trashed:
            trashed.insert(path);
            gone.push_back(fileIds[k]);
            ++result.trashed;
            break;
        case RecycleRun::Outcome::Missing:
            // A ticked row that named the same file trashed it already.
            if (trashed.contains(path)) gone.push_back(fileIds[k]);
            break;
        case RecycleRun::Outcome::Kept:
            if (!files[k].trash) result.refused << path;
            break;
        case RecycleRun::Outcome::Failed:
            result.failed << RecycleFailure{path, answer->code, answer->error};
            break;
        case RecycleRun::Outcome::NoAnswer:
            noteSilent(path); // its row stays, and keeps its file
            break;
        case RecycleRun::Outcome::Left:
            break;
        }
        if (gone.size() >= rowsAtOnce) deleteRows();
    }
    deleteRows();
    return result;
}

void MaintenanceCommands::tellFilesTrashed(UpdateTracksHost& host, const FilesTrashed& run, int ticked) {
    // A box lists so many, the rest counted.
    constexpr int kListed = 20;
    const QString title = QStringLiteral("Delete File from Hard Disk");
    if (!run.error.isEmpty()) {
        host.Warn(QStringLiteral("Nothing was moved to the trash: the tracks could not be read.") +
                      QChar(13) + run.error,
                  title);
        return;
    }
    // The moves that failed, in one box, with the system's reasons.
    TellRecycleFailures(host.ShellAnswers(), run.failed);
    QString text;
    if (run.cancelled)
        text = QStringLiteral("Cancelled: %1 of the %2 selected files were moved to the trash, and their "
                              "tracks left the catalogue. The other files and their tracks are as they were.")
                   .arg(run.trashed)
                   .arg(ticked);
    if (run.rowsKept > 0) {
        if (!text.isEmpty()) text += QString(2, QChar(13));
        text +=
            QStringLiteral("%1 of the files moved to the trash kept their tracks: the catalogue could not "
                           "delete them.")
                .arg(run.rowsKept);
    }
    if (!run.refused.isEmpty()) {
        if (!text.isEmpty()) text += QString(2, QChar(13));
        text +=
            QStringLiteral("These files were not deleted: another track in the catalogue still names them.") +
            QChar(13) + QChar(13) + run.refused.mid(0, kListed).join(QChar(13));
        if (run.refused.size() > kListed)
            text += QChar(13) + QStringLiteral("and %1 more.").arg(run.refused.size() - kListed);
    }
    if (!run.silent.isEmpty()) {
        if (!text.isEmpty()) text += QString(2, QChar(13));
        text += FilesNotAnswering(run.silent, QString(QChar(13)), kListed) +
                (run.silent.size() == 1
                     ? QStringLiteral(" It was not moved to the trash, and its track stays.")
                     : QString(QChar(13)) +
                           QStringLiteral("They were not moved to the trash, and their tracks stay."));
    }
    if (text.isEmpty()) return;
    if (run.cancelled && run.rowsKept == 0 && run.refused.isEmpty() && run.silent.isEmpty())
        host.Inform(text, title);
    else
        host.Warn(text, title);
}

void MaintenanceCommands::copy_file_to_menu_Click() {
    UpdateTracksHost* host = updateTracksHost_;
    if (!host || copyRunning_) return;
    const int count = host->PosaEinaiSelect();
    if (count < 1) {
        noSelection(*host);
        return;
    }
    QString destination;
    {
        QPointer<dialogfrm> dialog = new dialogfrm(host, host->MainWindow(), host->FolderDialogStart());
        dialog->SetCopyMode(QStringLiteral("Select Destination Folder"));
        destination = AskDialog(dialog.data(), [&dialog] { dialog->exec(); }).value_or(FolderChoice()).folder;
        if (dialog) delete dialog.data();
    }
    // The next folder dialog of this run opens at the destination chosen.
    if (!destination.isEmpty()) host->FolderDialogStart() = destination;
    if (destination.trimmed().isEmpty()) return;
    if (!destination.endsWith(QLatin1Char('/'))) destination += QLatin1Char('/');

    const RunGuard running(copyRunning_);
    if (!running) return;
    // The ticks as they are now: the progress window is modal, and nothing changes them meanwhile.
    int ticked = 0;
    std::optional<ProgressRun> gathering;
    std::optional<QList<qint32>> ids =
        tickedTracks(*host, gathering, QStringLiteral("Copying File(s)"), &ticked);
    if (!ids) return;
    // From the bottom of the grid up, as designed.
    std::reverse(ids->begin(), ids->end());

    // The files are copied on a thread while this one reads the tracks, asks before a file is
    // replaced and keeps the window drawn. A Cancel is taken at once, inside a large file too: each
    // file is copied whole or not at all.
    constexpr int kPerFile = 1000; // the bar's steps in a file, for a large one
    std::optional<ProgressRun> run;
    run.emplace(QStringLiteral("Copying File(s)"),
                QStringLiteral("Please wait while copying selected tracks ...."), qint64(count) * kPerFile);
    // The run's record in the program folder lets the next start remove what a kill leaves.
    auto copy = std::make_unique<shell::FolderCopy>(destination, ProgramFolder());
    int skipped = ticked - int(ids->size()); // rows without a track
    bool cancelled = false;
    bool byUser = false; // the Cancel was the user's (not a folder or file that stopped answering)
    // A run whose thread waits on a share that stopped answering is let go of: the window never
    // waits for it. One that has moved on no further for a while (or is still at work a moment
    // after a Cancel) is asked about, not judged by the time: writing the copied files to a busy
    // disk takes seconds, and a folder and a file under way that answer are waited for, the window
    // turning. One that does not answer ends the run as a Cancel does, and is named. The folder
    // and the file are asked as the run's files are, through a run's wait: a share over a slow
    // link takes longer than the window's half second for one look.
    constexpr int kLeaveMs = volume::kVolumeWaitMs;
    qint64 done = -1;    // the bar's value at the last turn
    QElapsedTimer still; // since the run last moved on
    // The window turns while a folder or file is asked; a Cancel meanwhile is taken after.
    const auto answers = [&](const QString& path) {
        return path.isEmpty() || volume::AskPath(path, volume::kRunWaitMs, [&] {
                                     run->Step(done);
                                     return true;
                                 }).has_value();
    };
    bool left = false;
    QString silentSource; // the file under way, when it is what does not answer
    const auto leftSilent = [&] {
        const QString source = copy->Source();
        if (!answers(destination)) {
            left = true;
        } else if (!answers(source)) {
            left = true;
            silentSource = source;
        }
        return left;
    };
    // The bar follows the files done and the part of the file under way; the progress run decides
    // when the window answers.
    const auto turn = [&] {
        const qint64 now = qint64(qMin(skipped + copy->Handled(), count)) * kPerFile + copy->FileProgress();
        run->Step(now);
        if (!cancelled && run->Cancelled()) {
            cancelled = true;
            byUser = true;
            copy->Cancel();
        }
        if (now != done || !still.isValid()) {
            done = now;
            still.start();
        } else if (!cancelled && !copy->Ended() && still.elapsed() >= kCopyStillMs) {
            still.start();
            if (leftSilent()) {
                cancelled = true;
                copy->Cancel();
            }
        }
    };
    const auto finish = [&] {
        copy->Close();
        QElapsedTimer sinceCancel;
        while (!left && !copy->Wait(15)) {
            turn();
            if (!cancelled || left) continue;
            if (!sinceCancel.isValid()) sinceCancel.start();
            if (sinceCancel.elapsed() < kLeaveMs) continue;
            if (leftSilent() || copy->Ended()) break;
            sinceCancel.restart();
        }
    };
    // The files whose share did not answer: passed over, and named at the end.
    QStringList silent;
    bool listedAll = false;
    QString failure;
    try {
        const std::shared_ptr<dao::Database> db = host->CatalogueConnection();
        // Each track's FilePath & "/" & FileName; "" for a track no longer in the catalogue.
        QStringList sources(ids->size()), names(ids->size());
        catalogue::ReadTrackColumns(
            *db, *ids, QStringLiteral("[FilePath],[FileName]"),
            [&](const std::vector<QByteArrayView>& cells, qsizetype at) {
                names[at] = QString::fromUtf8(cells[2]);
                sources[at] = QString::fromUtf8(cells[1]) + QLatin1Char('/') + names[at];
            },
            [&](qsizetype) {
                turn();
                return !cancelled;
            });
        // The files are asked a block at a time, each block as runs on the workers of the mounts
        // that hold them: the sources (each opened there for the copy, so that the copy's thread
        // reads what was found and never looks a source up itself), then the targets in the
        // folder, which is asked once for the run. A block is asked once the copy has few files
        // queued, so that the files held open stay few.
        const volume::WaitTurn going = [&] {
            turn();
            return !cancelled;
        };
        volume::PathRun asks(volume::kRunWaitMs, going);
        std::optional<volume::PathState> into; // the folder, once a file is to go there
        QSet<QString> given;                   // the names given to the copy so far
        int added = 0;
        qsizetype at = 0;
        for (bool stop = false; at < sources.size() && !stop && !cancelled;) {
            while (added - copy->Handled() > kCopyBlock && !copy->Ended() && !cancelled) {
                copy->Wait(15);
                turn();
            }
            if (cancelled || copy->Ended()) break;
            const QStringList block = sources.mid(at, kCopyBlock);
            const auto opened = std::make_shared<shell::CopySources>(int(block.size()));
            const std::vector<std::optional<volume::PathState>> froms =
                asks.Ask(block, [opened](int i, const volume::PathState& file) {
                    if (!file.IsFolder) opened->Open(i, file.Target);
                });
            const auto there = [&](qsizetype i) {
                return !block[i].isEmpty() && froms[size_t(i)] && froms[size_t(i)]->Exists &&
                       !froms[size_t(i)]->IsFolder;
            };
            QStringList targets;
            for (qsizetype i = 0; i < block.size() && !asks.Left(); ++i) {
                if (!there(i)) continue;
                // The folder is asked of its mount before anything there is looked at, as the
                // files are, the window turning: made when it is not there; one that stopped
                // answering ends the run.
                if (!into) {
                    volume::PathState folder;
                    const FileCopyPlan made = PlanCopyFolder(destination, QFileInfo(block[i]).fileName(),
                                                             &folder, volume::kRunWaitMs, going);
                    if (cancelled) {
                        stop = true;
                        break;
                    }
                    if (made.kind == FileCopyPlan::Fail) {
                        failure = made.error;
                        stop = true;
                        break;
                    }
                    into = folder;
                }
                targets << into->Target +
                               (into->Target.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) +
                               QFileInfo(block[i]).fileName();
            }
            const std::vector<std::optional<volume::PathState>> existing =
                stop ? std::vector<std::optional<volume::PathState>>() : asks.Ask(targets);
            qsizetype target = 0;
            for (qsizetype i = 0; i < block.size() && !stop; ++i, ++at) {
                turn();
                if (cancelled || copy->Ended() || asks.Left()) {
                    stop = true;
                    break;
                }
                const QString& source = block[i];
                if (!there(i)) {
                    if (!source.isEmpty() && !froms[size_t(i)]) silent << source;
                    ++skipped;
                    continue;
                }
                const QString name = QFileInfo(source).fileName();
                std::optional<volume::PathState> file = existing[size_t(target++)];
                // A file of the same name copied earlier in this run is asked about once it is
                // there.
                if (given.contains(name)) {
                    while (copy->Pending(name) && !copy->Ended()) {
                        copy->Wait(15);
                        turn();
                    }
                    if (cancelled || copy->Ended()) {
                        stop = true;
                        break;
                    }
                    file = volume::AskPath(targets[target - 1], volume::kRunWaitMs, going);
                    if (cancelled) {
                        stop = true;
                        break;
                    }
                }
                if (!file) {
                    failure = FolderNotAnswering(destination.chopped(1));
                    cancelled = true;
                    copy->Cancel();
                    stop = true;
                    break;
                }
                // A file of that name is replaced only when the user says so: it counts then.
                const FileCopyPlan plan = PlanFileCopy(host->ShellAnswers(), source, *froms[size_t(i)],
                                                       destination, *into, *file, volume::kRunWaitMs, going);
                if (cancelled) {
                    stop = true;
                    break;
                }
                if (plan.kind == FileCopyPlan::Fail) {
                    failure = plan.error;
                    stop = true;
                    break;
                }
                if (plan.kind == FileCopyPlan::Skip) {
                    if (plan.sourceNoAnswer) silent << source;
                    ++skipped;
                    continue;
                }
                int openError = 0;
                const int fd = opened->Take(int(i), &openError);
                copy->AddOpened(source, fd, openError, plan.name, plan.kind == FileCopyPlan::Replace);
                given.insert(name);
                ++added;
            }
            opened->Close();
        }
        listedAll = at == sources.size();
    } catch (const dao::DaoError& e) {
        // The command ends there; the files copied until then stay.
        cancelled = true;
        copy->Cancel();
        finish();
        shell::FolderCopy::Leave(std::move(copy));
        run.reset();
        gathering.reset();
        host->Say(ErrorLine(e.number(), e.description()));
        return;
    }
    finish();
    // A full disk fails every copy after it alike: the first failure ends the run.
    if (failure.isEmpty()) failure = copy->Failure();
    const int copied = copy->Copied();
    const bool stopped = left || copy->Stopped();
    shell::FolderCopy::Leave(std::move(copy));
    run.reset();
    gathering.reset();
    if (!failure.isEmpty()) {
        host->Warn(failure, QString());
        return;
    }
    QString result = cancelled && (!listedAll || stopped)
                         ? CopyCancelledResult(copied, destination, byUser)
                         : CopyResult(copied, count - int(silent.size()), destination);
    if (left && !silentSource.isEmpty())
        result += QStringLiteral(" The file \"%1\" does not answer: the copy under way is removed once "
                                 "it answers, or at the next start.")
                      .arg(silentSource);
    else if (left)
        result += QStringLiteral(" The folder does not answer: the file under way is removed once it "
                                 "answers, or at the next start.");
    if (!silent.isEmpty())
        result += QStringLiteral("\n\n") + FilesNotAnswering(silent, QStringLiteral("\n")) +
                  (silent.size() == 1 ? QStringLiteral(" It was not copied.")
                                      : QStringLiteral("\nThey were not copied."));
    host->Inform(result, QStringLiteral("Copy File(s)"));
}

QString MaintenanceCommands::CopyCancelledResult(int copied, const QString& folder, bool byUser) {
    return (byUser ? QStringLiteral("Copy cancelled: ") : QString()) +
           (copied == 1 ? QStringLiteral("1 file was copied to %1.").arg(folder)
                        : QStringLiteral("%1 files were copied to %2.").arg(copied).arg(folder)) +
           QStringLiteral(" The other ticked files were not copied.");
}

QString MaintenanceCommands::CopyResult(int copied, int ticked, const QString& folder) {
    QString text = copied == 1 ? QStringLiteral("1 file copied to %1.").arg(folder)
                               : QStringLiteral("%1 files copied to %2.").arg(copied).arg(folder);
    if (ticked > copied)
        text += QStringLiteral(" %1 not copied: the file is missing or was kept.").arg(ticked - copied);
    return text;
}

void MaintenanceCommands::mass_edit_subs_Click(int Index) {
    if (!host_ || massEditRunning_) return;
    // The ticks as the grid holds them, asked once: never a look at each of a million rows.
    // A ticked row without a track (the blank row of a search that found nothing) is no track.
    QList<qint32> ticked = host_->TickedTrackIds();
    ticked.removeAll(0);
    if (ticked.isEmpty()) {
        noSelection(*host_);
        return;
    }
    QString tag, caption;
    if (!host_->MassEditEntry(Index, &tag, &caption)) caption = QStringLiteral("Other");
    const QString column = tag.isEmpty() ? caption : tag;
    const int count = int(ticked.size());
    if (!host_->AskYesNo(QStringLiteral("Are you sure you want to massive edit data for") + QChar(13) +
                             QLatin1Char('[') + column + QLatin1Char(']') + QChar(13) +
                             (count == 1 ? QStringLiteral("for the selected track?")
                                         : QStringLiteral("for the %1 selected tracks?").arg(count)),
                         QStringLiteral("Massive Edit")))
        return;

    MassEditChoice choice;
    {
        Form5 dialog(host_->CatalogueFile(), host_->MainWindow());
        if (!tag.isEmpty())
            dialog.Combo2->setCurrentIndex(
                dialog.Combo2->findText(tag, Qt::MatchExactly | Qt::MatchCaseSensitive));
        dialog.exec();
        choice = dialog.Answer().value_or(MassEditChoice());
    }
    if (choice.field.trimmed().isEmpty()) return;
    if (choice.value.trimmed().isEmpty()) choice.value.clear();
    const QString field = choice.field;
    // The one rule of what each column holds, as Edit Track follows it: a value the column cannot
    // hold is refused here, before any track is written.
    QString value;
    try {
        const catalogue::TrackValueRule::Verdict verdict =
            catalogue::TrackValueRule(*host_->CatalogueConnection(), host_->DateFormat())
                .Check(field, choice.value);
        if (!verdict.accepted) {
            host_->ReportError(verdict.message, verdict.column);
            return;
        }
        value = verdict.stored;
    } catch (const dao::DaoError& e) {
        host_->ReportError(ErrorLine(e.number(), e.description()), QStringLiteral("Massive Edit"));
        return;
    }

    // The ticked tracks as they are now, before the edit yields and the list may be read again.
    QList<qint32> ids = host_->TickedTrackIds();
    ids.removeAll(0);

    RunGuard editing(massEditRunning_);
    if (!editing) return;
    // The edit is one transaction over every ticked track, committed at its end: no Cancel.
    std::optional<ProgressRun> run;
    run.emplace(QStringLiteral("Mass Edit"),
                QStringLiteral("Please wait while selected tracks being edting...."), count,
                ProgressRun::WithoutCancel);

    QString failure;
    QStringList changedLinks;
    try {
        MassEditor editor(host_->CatalogueConnection());
        const MassEditor::Result r =
            editor.EditTracks(ids, field, value, [&](int done) { run->Step(qMin(done, count)); });
        changedLinks = r.changedLinks;
        if (r.status == MassEditor::Result::Failed) {
            failure = ErrorLine(r.errorNumber, r.errorDescription);
            failure += r.edited == 0
                           ? QStringLiteral("\n\nNothing was changed: every ticked track is as it was.")
                           : QStringLiteral(
                                 "\n\n%1 of the %2 ticked tracks were edited; the others are as they were.")
                                 .arg(r.edited)
                                 .arg(ids.size());
        }
    } catch (const dao::DaoError& e) {
        failure = ErrorLine(e.number(), e.description());
    }
    run.reset();
    // A turn for the window between the commit and the list's reading.
    QCoreApplication::processEvents();
    editing.Release();
    // A value the catalogue refuses (text in a number column, a text too long) is told once.
    if (!failure.isEmpty()) host_->ReportError(failure, QStringLiteral("Massive Edit"));
    host_->RefreshListAfterEdit(changedLinks);
}

void MaintenanceCommands::rename_files_Click() {
    if (!host_) return;
    RunGuard open(renameOpen_);
    if (!open) return;
    int ticked = 0;
    std::optional<ProgressRun> gathering;
    const std::optional<QList<qint32>> ids =
        tickedTracks(*host_, gathering, QStringLiteral("Rename Files"), &ticked);
    if (!ids) return;
    if (ticked == 0) {
        gathering.reset();
        open.Release();
        host_->Say(QStringLiteral("No tracks has been selected"));
        return;
    }
    Form8 window(host_->CatalogueFile(), *host_, host_->Picture(QStringLiteral("RENAME_TRACKS")),
                 host_->MainWindow());
    // Seen while it fills, under the progress window; modal only once it is filled.
    window.setModal(false);
    window.show();
    QCoreApplication::processEvents();
    // Cancel while the tracks are listed closes the window unused.
    const bool listed = window.ListTracks(*ids);
    gathering.reset();
    if (listed) {
        window.hide();
        window.exec();
    }
    open.Release();
    // Renamed files have new names in the list; the ticks stay as they were.
    if (window.Renamed() > 0) host_->RefreshKeepingTicks();
}

void MaintenanceCommands::statistics_menu_Click() {
    if (!host_) return;
    Form22 window(host_->MainWindow());
    try {
        auto db = host_->CatalogueConnection();
        for (const CatalogueCounts::Line& line : CatalogueCounts::Count(*db))
            window.AddLine(line.category, line.ok ? QString::number(line.count) : line.error);
    } catch (const dao::DaoError& e) {
        host_->ReportError(ErrorLine(e.number(), e.description()), QString());
        return;
    }
    window.exec();
}

Form20* MaintenanceCommands::DuplicateFilesWindow() const {
    return qobject_cast<Form20*>(duplicates_.data());
}

void MaintenanceCommands::find_duplicate_files_menu_Click() {
    if (!host_) return;
    Form20* window = DuplicateFilesWindow();
    if (!window) {
        MaintenanceHost* host = host_;
        Form20::Services services;
        services.catalogue = [host] { return host->CatalogueFile(); };
        services.delete_track = [host](qint32 id) { host->DeleteTrack(id); };
        services.rows_changed = [host] { host->RefreshListAndTree(); };
        services.messages = host;
        window = new Form20(services, host_->Picture(QStringLiteral("DUPLICATE")), host_->MainWindow());
        window->setAttribute(Qt::WA_DeleteOnClose);
        duplicates_ = window;
    }
    window->show();
    window->raise();
    window->activateWindow();
}
