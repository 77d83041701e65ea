// The program's shell operations: delete to the trash, copy, open with the
// associated program, download, file-type names. Those that confirm or report
// do it through the caller's message boxes (ShellBoxes), never boxes of their
// own, so that a host's answers and the program's unattended mode reach them.
#pragma once

#include "volumeanswers.h"

#include <functional>
#include <memory>
#include <optional>
#include <QList>
#include <QString>
#include <string>
#include <vector>

namespace volume {
class WorkRun;
}

// The caller's message boxes (its host's UserMessages, owned by its window).
struct ShellBoxes {
    // A Yes/No question; true for Yes. Unset: every question is answered No.
    std::function<bool(const QString& text, const QString& title)> askYesNo;
    // A box with an OK button, with the information icon when `information`
    // is set; an empty title is the program's. Unset: nothing is shown.
    std::function<void(const QString& text, const QString& title, bool information)> tell;
};

// Moves the file to the trash without asking. False when there is no such
// file (folders do not count), when its mount does not answer, or when it
// could not be moved (told as by DeleteFileEx).
bool RecycleFile(const ShellBoxes& boxes, const QString& path, bool* noAnswer = nullptr);

// A run of files moved to the trash without asking, as RecycleFile moves one: each file is looked
// at, moved and looked at again on the worker of the mount that holds it (the bounded ask,
// volumeanswers.h), and the run's files are handed to the workers as one run (volume::WorkRun), a
// few ahead of the one taken, so that neither the caller nor a worker is woken for each file. A
// file whose path holds a link is walked to its mount when it is taken, as RecycleFile walks one.
// The caller takes the answers in the run's order; a failed move is answered with its reason and
// told nowhere else (the caller tells the run's failures in one box).
class RecycleRun {
public:
    enum class Outcome {
        Trashed,  // moved to the trash: nothing is left under its name
        Missing,  // nothing there to move (no such file, or a folder)
        Kept,     // there, and left there: only looked at, or kept by its `mayGo`
        Failed,   // there, and still there after the move failed: `error` and `code` say why
        NoAnswer, // its mount did not answer (a move under way may still end once it does)
        Left,     // the run was cancelled before the file was asked about: it is as it was
    };
    struct File {
        QString path;
        // False: the file is only looked at.
        bool trash = true;
        // When given, called on the worker of the file's mount once the file is found there, with
        // the path as the system takes it, before anything is done to it (also for a file only
        // looked at): for a file to move, false keeps it (Kept). It asks nothing of another mount.
        std::function<bool(const std::string& path)> look;
    };
    struct Answer {
        Outcome outcome = Outcome::Missing;
        QString error; // a failed move: the system's reason
        int code = 0;  // a failed move: its error number
    };
    // `turn` is called while the caller waits for an answer (a progress run turning the window's
    // event loop); the run waits on, whatever it returns.
    explicit RecycleRun(std::vector<File> files, std::function<bool()> turn = {});
    ~RecycleRun();
    RecycleRun(const RecycleRun&) = delete;
    RecycleRun& operator=(const RecycleRun&) = delete;

    // The answer of the next file, in the run's order; empty once every file was answered.
    std::optional<Answer> Next();
    // Stops the run between two whole files: a file not begun is not moved, and is answered
    // Left; a file whose move had begun on its worker is waited for (as a file's answer is) and
    // answered as it ended. Next gives the rest of the answers at once, asking nothing.
    void Cancel();

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
    std::function<bool()> turn_;             // before the run, which calls it while it lives
    std::unique_ptr<volume::WorkRun> files_; // the files' run on their workers, until a Cancel
    int next_ = 0;
};

// A file a run could not move to the trash, with the system's reason.
struct RecycleFailure {
    QString path;
    int code = 0;
    QString reason;
};
// Tells the files a run could not move to the trash in one box of the caller's, titled as
// DeleteFileEx's ("Error ! (Source : DeleteFileEx)", information icon): one file with its error
// number and reason as DeleteFileEx tells them, and its path; more a line each, so many listed and
// the rest counted. Nothing for none.
void TellRecycleFailures(const ShellBoxes& boxes, const QList<RecycleFailure>& failures);

// Deletes one file: to the trash with `allowUndo`, else for good; with
// `confirm` the user is asked first (Yes/No), and No gives False. False when
// there is no such file. A failure is told with the information icon
// ("Error ! (Source : DeleteFileEx)", the error number and the system's
// reason) and gives False. The file is looked at and deleted on the worker of
// its mount (the bounded ask, volumeanswers.h), the question and the box on the
// caller's thread: a file whose mount does not answer gives False, nothing
// told, with `noAnswer` (when given) set; the deletion may still end later.
bool DeleteFileEx(const ShellBoxes& boxes, const QString& path, bool allowUndo, bool confirm,
                  bool* noAnswer = nullptr);

// Copies `source` into the folder of `destination` (GetParentFolder of it),
// under the source's own name, creating the folder when needed. When a file of
// that name is there the user is asked before it is replaced ("Confirm File
// Replace"); declining tells "Operation Failed". False when the copy failed:
// `error` then holds the message for the user (the target and the system's
// reason); the target is as it was. `copied`, when given, says whether the
// file was written (false for a missing source and a declined replace).
bool CopyFilesShell(const ShellBoxes& boxes, const QString& source, const QString& destination,
                    QString* error = nullptr, bool* copied = nullptr);

// What CopyFilesShell does with a file, decided (and asked) before any byte is copied, for a
// caller that copies many files into one folder on a thread (shell::FolderCopy).
struct FileCopyPlan {
    enum Kind {
        Skip,    // nothing to copy: no source, the same file, or the user kept the file there
        Copy,    // a new file
        Replace, // over the file there, as the user agreed
        Fail     // `error` holds the message for the user
    };
    Kind kind = Skip;
    QString target; // the copy's path
    QString name;   // its name in the folder
    QString error;
    bool sourceNoAnswer = false; // skipped: the source's mount did not answer (as AskFile's NoAnswer)
};
// CopyFilesShell's steps up to the copy itself: the folder made, the question before a file is
// replaced (declined: "Operation Failed" is told, and the file skipped). The source, the folder
// and the file there are looked at through the bounded ask (volumeanswers.h): a folder that does
// not answer fails the plan, naming it; a source that does not answer is skipped.
FileCopyPlan PlanFileCopy(const ShellBoxes& boxes, const QString& source, const QString& destination);

// The folder (with its closing "/") that a run of copies goes into, asked once for the run, as the
// file `name` is the first to go there: made when it is not there, and what it is (its links read)
// put in `into`. A plan of Copy, or of Fail with the message for the user when the folder does not
// answer or cannot be made. The folder is asked through `waitMs` of silence, `turn` called while
// the caller waits: a run whose window turns meanwhile waits as its files are waited for.
FileCopyPlan PlanCopyFolder(const QString& folder, const QString& name, volume::PathState* into,
                            int waitMs = volume::kVolumeWaitMs, const volume::WaitTurn& turn = {});
// PlanFileCopy's plan for a file of a run, from what was asked of it (as a volume::PathRun
// answers many): the source (`from`), the run's folder (`into`, as PlanCopyFolder answered it)
// and the file of the source's name there (`existing`). Only a file whose name is taken there is
// asked more of (the source's folder, for a source whose own name is a link), as PlanCopyFolder
// asks its folder.
FileCopyPlan PlanFileCopy(const ShellBoxes& boxes, const QString& source, const volume::PathState& from,
                          const QString& folder, const volume::PathState& into,
                          const volume::PathState& existing, int waitMs = volume::kVolumeWaitMs,
                          const volume::WaitTurn& turn = {});

// 1 when the file was handed to its associated program, 0 otherwise.
int OpenWithAssociatedProgram(const QString& path);

// Downloads `url` (http or https only) into `localPath`; 0 when the file was
// written, a non-zero result code of net::DownloadResult otherwise.
int DownloadFile(const QString& url, const QString& localPath);

// The desktop's name for files with this extension (no dot), or "".
QString GetFileTypeDescription(const QString& extension);
