#include "shellhelpers.h"

#include "documents.h"
#include "download.h"
#include "fileanswer.h"
#include "fileoperations.h"
#include "filetypes.h"
#include "pathhelpers.h"
#include "volumeanswers.h"
#include "writefile.h"

#include <memory>
#include <QDir>
#include <QFile>
#include <QFileInfo>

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

FileCopyPlan PlanCopyFolder(const QString& folder, const QString& name, volume::PathState* into) {
    FileCopyPlan plan;
    plan.kind = FileCopyPlan::Fail;
    plan.name = name;
    plan.target = folder + name;
    const std::optional<bool> made = volume::AskMakeFolder(folder);
    const std::optional<volume::PathState> there = made && *made ? volume::AskPath(folder) : std::nullopt;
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
                          const volume::PathState& existing) {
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
        sourceFolder = volume::AskPath(QFileInfo(source).absolutePath());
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
