#include "shellhelpers.h"

#include "documents.h"
#include "download.h"
#include "fileanswer.h"
#include "fileoperations.h"
#include "filetypes.h"
#include "pathhelpers.h"
#include "volumeanswers.h"
#include "writefile.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

namespace {

// Only regular files (hidden ones included) are deleted or recycled: a name there, a link
// (dangling or not) included, that is no folder once its links are followed.
bool isExistingFile(const volume::PathState& state) {
    return (state.Exists || state.IsLink) && !state.IsFolder;
}

bool ask(const ShellBoxes& boxes, const QString& text, const QString& title) {
    return boxes.askYesNo && boxes.askYesNo(text, title);
}

void tell(const ShellBoxes& boxes, const QString& text, const QString& title, bool information) {
    if (boxes.tell) boxes.tell(text, title, information);
}

} // namespace

struct RecycleRun::Shared {
    // How long a file's mount may show no sign of life: a caller that turns its window meanwhile
    // waits as a run does (a move on a share over a slow link takes seconds); one that does not
    // holds the window, and waits the window's wait.
    static int waitMs(const std::function<bool()>& turn) {
        return turn ? volume::kRunWaitMs : volume::kVolumeWaitMs;
    }

    enum class Status { NotBegun, Begun, Done };
    std::vector<File> files;
    std::vector<std::string> encoded; // each path as the system takes it
    // Asked of the mount its path names, the names under that mount point looked at on its
    // worker (`below`: the bytes of the mount point that no link can be in); else walked.
    std::vector<bool> linkFree;
    std::vector<size_t> below;
    std::mutex lock;
    std::condition_variable ended;
    bool cancelled = false;
    std::vector<Status> status;
    std::vector<Answer> answers;
    std::vector<bool> throughLink; // a link was found on a path taken for link-free: walked

    // On the worker: whether file `i` is to be handled (not once the run was cancelled).
    bool begin(int i) {
        const std::lock_guard<std::mutex> hold(lock);
        if (cancelled) return false;
        status[size_t(i)] = Status::Begun;
        return true;
    }
    void end(int i, Answer answer, bool link = false) {
        const std::lock_guard<std::mutex> hold(lock);
        answers[size_t(i)] = std::move(answer);
        throughLink[size_t(i)] = link;
        status[size_t(i)] = Status::Done;
        ended.notify_all();
    }

    // The move of file `i`, found there, and the look after it (`still`: whether something is
    // there under its name after the move).
    Answer trash(int i, const std::function<bool()>& still) {
        const File& file = files[size_t(i)];
        Answer answer;
        answer.outcome = Outcome::Kept;
        if ((file.look && !file.look(encoded[size_t(i)])) || !file.trash) return answer;
        volume::StillAnswering();
        const bool moved = shell::MoveToTrash(file.path, &answer.error, &answer.code);
        volume::StillAnswering();
        if (!still()) {
            answer = Answer();
            answer.outcome = Outcome::Trashed;
        } else {
            answer.outcome = Outcome::Failed;
            if (moved) answer.error = QStringLiteral("The file is still there after its move to the trash.");
        }
        return answer;
    }

    // File `i` asked of the mount its path names: each name under the mount point is looked at
    // without following it; a link among them is left to a walk.
    void handleLinkFree(int i) {
        if (!begin(i)) return;
        const std::string& path = encoded[size_t(i)];
        Answer answer;
        struct stat st;
        for (size_t slash = path.find('/', below[size_t(i)] + 1); slash != std::string::npos;
             slash = path.find('/', slash + 1)) {
            const int looked = ::lstat(path.substr(0, slash).c_str(), &st);
            volume::StillAnswering();
            if (looked != 0 || !(S_ISDIR(st.st_mode) || S_ISLNK(st.st_mode)))
                return end(i, answer); // nothing there
            if (S_ISLNK(st.st_mode)) return end(i, answer, true);
        }
        const int looked = ::lstat(path.c_str(), &st);
        volume::StillAnswering();
        if (looked != 0 || S_ISDIR(st.st_mode)) return end(i, answer);
        if (S_ISLNK(st.st_mode)) return end(i, answer, true);
        end(i, trash(i, [&path] {
                struct stat after;
                return ::lstat(path.c_str(), &after) == 0;
            }));
    }

    // File `i` walked to its mount (its path may hold links): `state` is what the walk found.
    void handleWalked(int i, const volume::PathState& state) {
        if (!begin(i)) return;
        if (!state.Exists || state.IsFolder) return end(i, Answer());
        const std::string& path = encoded[size_t(i)];
        end(i, trash(i, [&path] {
                struct stat after;
                return ::stat(path.c_str(), &after) == 0 && !S_ISDIR(after.st_mode);
            }));
    }

    // What became of file `i` after a Cancel: a move under way is waited for as an answer is.
    Answer afterCancel(int i, const std::function<bool()>& turn) {
        Answer answer;
        answer.outcome = Outcome::Left;
        std::unique_lock<std::mutex> hold(lock);
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs(turn));
        while (status[size_t(i)] == Status::Begun) {
            if (ended.wait_for(hold, std::chrono::milliseconds(20),
                               [&] { return status[size_t(i)] == Status::Done; }))
                break;
            if (std::chrono::steady_clock::now() >= until) {
                answer.outcome = Outcome::NoAnswer;
                return answer;
            }
            if (turn) {
                hold.unlock();
                turn();
                hold.lock();
            }
        }
        // One not begun stays as it was, and so does one whose link was still to be walked.
        if (status[size_t(i)] == Status::Done && !throughLink[size_t(i)]) return answers[size_t(i)];
        return answer;
    }
};

RecycleRun::RecycleRun(std::vector<File> files, std::function<bool()> turn)
    : shared_(std::make_shared<Shared>()), turn_(std::move(turn)) {
    Shared& s = *shared_;
    s.files = std::move(files);
    const size_t n = s.files.size();
    s.status.assign(n, Shared::Status::NotBegun);
    s.answers.resize(n);
    s.throughLink.assign(n, false);
    s.linkFree.assign(n, false);
    s.below.assign(n, 0);
    s.encoded.reserve(n);
    const QVector<volume::MountEntry> table = volume::ReadMountTable();
    QStringList paths;
    paths.reserve(qsizetype(n));
    for (size_t i = 0; i < n; ++i) {
        const QString& path = s.files[i].path;
        paths << path;
        s.encoded.push_back(QFile::encodeName(path).toStdString());
        // A clean absolute path is asked of the mount it names; its names under the mount point are
        // looked at there for links. A mount point is the kernel's own path: it holds none.
        if (!QDir::isAbsolutePath(path) || QDir::cleanPath(path) != path || path == QLatin1String("/"))
            continue;
        const QString mount = volume::MountPointOf(path, table);
        if (mount.isEmpty()) continue;
        s.linkFree[i] = true;
        s.below[i] = mount == QLatin1String("/") ? 0 : size_t(QFile::encodeName(mount).size());
    }
    std::shared_ptr<Shared> shared = shared_;
    files_ = std::make_unique<volume::WorkRun>(
        paths, s.linkFree,
        [shared](int i, const volume::PathState& state) {
            if (shared->linkFree[size_t(i)])
                shared->handleLinkFree(i);
            else
                shared->handleWalked(i, state);
        },
        Shared::waitMs(turn_),
        [this] {
            if (turn_) turn_();
            return true;
        });
}

RecycleRun::~RecycleRun() {
    // A file not begun is left as it is.
    const std::lock_guard<std::mutex> hold(shared_->lock);
    shared_->cancelled = true;
}

void RecycleRun::Cancel() {
    {
        const std::lock_guard<std::mutex> hold(shared_->lock);
        shared_->cancelled = true;
    }
    files_.reset(); // the asks not begun leave their workers' queues
}

std::optional<RecycleRun::Answer> RecycleRun::Next() {
    Shared& s = *shared_;
    if (next_ >= int(s.files.size())) return std::nullopt;
    const int i = next_++;
    if (!files_) return s.afterCancel(i, turn_);
    Answer silent;
    silent.outcome = Outcome::NoAnswer;
    if (!files_->Next()) return silent;
    {
        const std::lock_guard<std::mutex> hold(s.lock);
        if (s.status[size_t(i)] != Shared::Status::Done) return silent;
        if (!s.throughLink[size_t(i)]) return s.answers[size_t(i)];
        s.status[size_t(i)] = Shared::Status::NotBegun;
        s.throughLink[size_t(i)] = false;
    }
    // A link on its path: walked to the mount that holds the file, as RecycleFile walks one.
    std::shared_ptr<Shared> shared = shared_;
    const auto walked = volume::AskWork(
        s.files[size_t(i)].path,
        [shared, i](const volume::PathState& state) { shared->handleWalked(i, state); },
        Shared::waitMs(turn_),
        [this] {
            if (turn_) turn_();
            return true;
        });
    const std::lock_guard<std::mutex> hold(s.lock);
    if (!walked || s.status[size_t(i)] != Shared::Status::Done) return silent;
    return s.answers[size_t(i)];
}

void TellRecycleFailures(const ShellBoxes& boxes, const QList<RecycleFailure>& failures) {
    if (failures.isEmpty()) return;
    constexpr int kListed = 20;
    QString text;
    if (failures.size() == 1) {
        const RecycleFailure& f = failures.front();
        text = QString::number(f.code) + QStringLiteral(" : \n\n") + f.reason + QStringLiteral("\n\n") +
               QStringLiteral("The file \"%1\" was not moved to the trash.").arg(f.path);
    } else {
        text = QStringLiteral("These %1 files were not moved to the trash:").arg(failures.size());
        for (const RecycleFailure& f : failures.mid(0, kListed))
            text += QStringLiteral("\n") + f.path + QStringLiteral(" (") + QString::number(f.code) +
                    QStringLiteral(" : ") + f.reason + QLatin1Char(')');
        if (failures.size() > kListed)
            text += QStringLiteral("\n... and %1 more.").arg(failures.size() - kListed);
    }
    tell(boxes, text, QStringLiteral("Error ! (Source : DeleteFileEx)"), true);
}

bool RecycleFile(const ShellBoxes& boxes, const QString& path, bool* noAnswer) {
    return DeleteFileEx(boxes, path, true, false, noAnswer);
}

bool DeleteFileEx(const ShellBoxes& boxes, const QString& path, bool allowUndo, bool confirm,
                  bool* noAnswer) {
    if (noAnswer) *noAnswer = false;
    if (path.isEmpty()) return false;
    const auto silent = [noAnswer] {
        if (noAnswer) *noAnswer = true;
        return false;
    };
    if (confirm) {
        // The question names only a file that is there.
        const std::optional<volume::PathState> there = volume::AskPath(path);
        if (!there) return silent();
        if (!isExistingFile(*there)) return false;
        const QString name = QFileInfo(path).fileName();
        const QString question =
            allowUndo ? QStringLiteral("Are you sure you want to move '%1' to the Trash?").arg(name)
                      : QStringLiteral("Are you sure you want to permanently delete '%1'?").arg(name);
        if (!ask(boxes, question, QStringLiteral("Delete File"))) return false;
    }
    // Looked at again and deleted on the worker of the file's mount, so that a share that stopped
    // answering holds that worker alone. The work may outlive the wait: it owns what it writes.
    struct Outcome {
        bool there = false;
        bool ok = false;
        QString error;
        int code = 0;
    };
    const auto outcome = std::make_shared<Outcome>();
    const std::optional<volume::PathState> asked =
        volume::AskWork(path, [outcome, path, allowUndo](const volume::PathState& state) {
            if (!isExistingFile(state)) return;
            outcome->there = true;
            if (allowUndo) {
                outcome->ok = shell::MoveToTrash(path, &outcome->error, &outcome->code);
                return;
            }
            QFile f(path);
            outcome->ok = f.remove();
            outcome->error = f.errorString();
            outcome->code = static_cast<int>(f.error());
        });
    if (!asked) return silent();
    if (!outcome->there) return false;
    if (!outcome->ok)
        tell(boxes, QString::number(outcome->code) + QStringLiteral(" : \n\n") + outcome->error,
             QStringLiteral("Error ! (Source : DeleteFileEx)"), true);
    return outcome->ok;
}

FileCopyPlan PlanFileCopy(const ShellBoxes& boxes, const QString& source, const QString& destination) {
    // Every look at the source, the folder and the file there goes through the bounded ask: the
    // caller is the window, and either side may lie on a share that has just stopped answering.
    FileCopyPlan plan;
    QString dest = destination;
    const QString folder = GetParentFolder(dest);
    plan.name = QFileInfo(source).fileName();
    if (folder.isEmpty() || plan.name.isEmpty()) return plan;
    const std::optional<volume::PathState> from = volume::AskPath(source);
    if (!from) {
        plan.sourceNoAnswer = true;
        return plan;
    }
    // A link counts, dangling or not; a folder does not.
    if (from->IsFolder || (!from->Exists && !from->IsLink)) return plan;
    volume::PathState into;
    const FileCopyPlan made = PlanCopyFolder(folder, plan.name, &into);
    if (made.kind == FileCopyPlan::Fail) return made;
    const std::optional<volume::PathState> existing = volume::AskPath(folder + plan.name);
    if (!existing) {
        plan.kind = FileCopyPlan::Fail;
        plan.error = FolderNotAnswering(folder.chopped(1));
        return plan;
    }
    return PlanFileCopy(boxes, source, *from, folder, into, *existing);
}

FileCopyPlan PlanCopyFolder(const QString& folder, const QString& name, volume::PathState* into, int waitMs,
                            const volume::WaitTurn& turn) {
    FileCopyPlan plan;
    plan.kind = FileCopyPlan::Fail;
    plan.name = name;
    plan.target = folder + name;
    const std::optional<bool> made = volume::AskMakeFolder(folder, waitMs, turn);
    const std::optional<volume::PathState> there =
        made && *made ? volume::AskPath(folder, waitMs, turn) : std::nullopt;
    if (!made || (*made && !there)) {
        plan.error = FolderNotAnswering(folder.chopped(1));
        return plan;
    }
    if (!there || !there->IsFolder) {
        plan.error = files::WriteFailureText(plan.target, QStringLiteral("The folder cannot be created."));
        return plan;
    }
    *into = *there;
    plan.kind = FileCopyPlan::Copy;
    return plan;
}

FileCopyPlan PlanFileCopy(const ShellBoxes& boxes, const QString& source, const volume::PathState& from,
                          const QString& folder, const volume::PathState& into,
                          const volume::PathState& existing, int waitMs, const volume::WaitTurn& turn) {
    FileCopyPlan plan;
    plan.name = QFileInfo(source).fileName();
    // A link counts, dangling or not; a folder does not.
    if (plan.name.isEmpty() || from.IsFolder || (!from.Exists && !from.IsLink)) return plan;
    plan.target = folder + plan.name;
    plan.kind = FileCopyPlan::Copy;
    // A link under the name (dangling, or to a file or folder anywhere) is replaced itself, never
    // written through: nothing outside the folder changes.
    const bool link = existing.IsLink;
    if (!link && !(existing.Exists && !existing.IsFolder)) return plan;
    // Copying a file onto itself would only destroy it: the source's own name (its folder is the
    // run's, links read), or the file that a link of the source's leads to.
    std::optional<volume::PathState> sourceFolder;
    if (from.IsLink) {
        sourceFolder = volume::AskPath(QFileInfo(source).absolutePath(), waitMs, turn);
        if (!sourceFolder) {
            plan.kind = FileCopyPlan::Skip;
            plan.sourceNoAnswer = true;
            return plan;
        }
    } else {
        sourceFolder = volume::PathState();
        sourceFolder->Exists = true;
        sourceFolder->Target = QFileInfo(from.Target).path();
    }
    const bool ownName = sourceFolder->Exists && sourceFolder->Target == into.Target;
    if (ownName || (!link && from.Exists && existing.Target == from.Target)) {
        plan.kind = FileCopyPlan::Skip;
        return plan;
    }
    const QString question =
        QStringLiteral("This folder already contains a file named '%1'.\n\n").arg(plan.name) +
        (link ? QStringLiteral("It is a symbolic link: the link itself will be replaced by the copy, and "
                               "what it points to stays as it is.\n\n")
              : QString()) +
        QStringLiteral("Would you like to replace the existing file?");
    if (!ask(boxes, question, QStringLiteral("Confirm File Replace"))) {
        tell(boxes, QStringLiteral("Operation Failed"), QString(), false);
        plan.kind = FileCopyPlan::Skip;
        return plan;
    }
    plan.kind = FileCopyPlan::Replace;
    return plan;
}

bool CopyFilesShell(const ShellBoxes& boxes, const QString& source, const QString& destination,
                    QString* error, bool* copied) {
    if (copied) *copied = false;
    const FileCopyPlan plan = PlanFileCopy(boxes, source, destination);
    if (plan.kind == FileCopyPlan::Skip) return true;
    if (plan.kind == FileCopyPlan::Fail) {
        if (error) *error = plan.error;
        return false;
    }
    QString reason;
    if (shell::CopyFile(source, plan.target, plan.kind == FileCopyPlan::Replace, &reason)) {
        if (copied) *copied = true;
        return true;
    }
    if (error) *error = files::WriteFailureText(plan.target, reason);
    return false;
}

int OpenWithAssociatedProgram(const QString& path) {
    return shell::OpenDocument(path) ? 1 : 0;
}

int DownloadFile(const QString& url, const QString& localPath) {
    return net::DownloadToFile(url, localPath);
}

QString GetFileTypeDescription(const QString& extension) {
    return shell::FileTypeName(extension);
}
