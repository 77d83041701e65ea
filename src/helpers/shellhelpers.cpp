#include "shellhelpers.h"

#include "documents.h"
#include "download.h"
#include "fileoperations.h"
#include "filetypes.h"
#include "pathhelpers.h"
#include "windowhelpers.h"
#include "writefile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>

namespace {

const QString kProgramTitle = QStringLiteral("Cantorra Database");

// Only regular files (hidden ones included) are deleted or recycled.
bool isExistingFile(const QString& path) {
    if (path.isEmpty()) return false;
    const QFileInfo info(path);
    return (info.exists() || info.isSymLink()) && !info.isDir();
}

QWidget* mainWindow() {
    return QApplication::activeWindow();
}

// Shows a box as wide as its title bar needs; the button the user chose.
int showBox(QWidget* owner, QMessageBox::Icon icon, const QString& title, const QString& text,
            QMessageBox::StandardButtons buttons,
            QMessageBox::StandardButton preset = QMessageBox::NoButton) {
    QMessageBox box(icon, title, text, buttons, owner);
    if (preset != QMessageBox::NoButton) box.setDefaultButton(preset);
    FitTitleBar(box);
    return box.exec();
}

bool askYesNo(QWidget* owner, const QString& title, const QString& text) {
    return showBox(owner, QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No,
                   QMessageBox::No) == QMessageBox::Yes;
}

} // namespace

bool RecycleFile(const QString& path) {
    return DeleteFileEx(mainWindow(), path, true, false);
}

bool DeleteFileEx(QWidget* owner, const QString& path, bool allowUndo, bool confirm) {
    if (!isExistingFile(path)) return false;
    const QString name = QFileInfo(path).fileName();
    if (confirm) {
        const QString question =
            allowUndo ? QStringLiteral("Are you sure you want to move '%1' to the Trash?").arg(name)
                      : QStringLiteral("Are you sure you want to permanently delete '%1'?").arg(name);
        if (!askYesNo(owner, QStringLiteral("Delete File"), question)) return false;
    }
    QString error;
    int code = 0;
    bool ok;
    if (allowUndo) {
        ok = shell::MoveToTrash(path, &error, &code);
    } else {
        QFile f(path);
        ok = f.remove();
        error = f.errorString();
        code = static_cast<int>(f.error());
    }
    if (!ok)
        showBox(owner, QMessageBox::Information, QStringLiteral("Error ! (Source : DeleteFileEx)"),
                QString::number(code) + QStringLiteral(" : \n\n") + error, QMessageBox::Ok);
    return ok;
}

bool CopyFilesShell(const QString& source, const QString& destination, QString* error) {
    QString dest = destination;
    const QString folder = GetParentFolder(dest);
    const QString name = QFileInfo(source).fileName();
    if (folder.isEmpty() || name.isEmpty() || !isExistingFile(source)) return true;
    const QString target = folder + name;
    if (!QDir().mkpath(folder)) {
        if (error) *error = files::WriteFailureText(target, QStringLiteral("The folder cannot be created."));
        return false;
    }
    const QFileInfo existing(target);
    bool overwrite = false;
    if (existing.exists() && !existing.isDir()) {
        // Copying a file onto itself would only destroy it.
        if (existing.canonicalFilePath() == QFileInfo(source).canonicalFilePath()) return true;
        const QString question = QStringLiteral("This folder already contains a file named '%1'.\n\n"
                                                "Would you like to replace the existing file?")
                                     .arg(name);
        if (!askYesNo(mainWindow(), QStringLiteral("Confirm File Replace"), question)) {
            showBox(mainWindow(), QMessageBox::NoIcon, kProgramTitle, QStringLiteral("Operation Failed"),
                    QMessageBox::Ok);
            return true;
        }
        overwrite = true;
    }
    QString reason;
    if (shell::CopyFile(source, target, overwrite, &reason)) return true;
    if (error) *error = files::WriteFailureText(target, reason);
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
