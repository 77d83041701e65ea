#include "updatefolderdialog.h"

#include "button/tavbutton.h"
#include "dialogparts.h"
#include "fileanswer.h"
#include "foldertree/folderpaths.h"
#include "foldertree/foldershell.h"
#include "foldertree/rozadviewfolder.h"
#include "gradcontainer/ucgradcontainer.h"
#include "lookvalues.h"
#include "skin.h"
#include "translate.h"
#include "usermessages.h"
#include "volumeanswers.h"
#include "windowhelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QTreeWidget>

dialogfrm::dialogfrm(UserMessages* messages, QWidget* parent, const QString& startFolder)
    : QDialog(parent), messages_(messages), start_(startFolder) {
    setObjectName(QStringLiteral("dialogfrm"));
    setWindowTitle(QStringLiteral("Update Folder"));
    setModal(true);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(420, 440);

    ucGradContainer1 = DialogParts::Background(this, /*grey=*/false);

    Label1 = new QLabel(ucGradContainer1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(12, 8, 396, 0);
    Label1->setWordWrap(true);
    Label1->setTextFormat(Qt::PlainText);
    Label1->hide();
    Drive1 = new QComboBox(ucGradContainer1);
    Drive1->setObjectName(QStringLiteral("Drive1"));
    Drive1->setGeometry(12, 12, 396, 26);
    Drive1->setEditable(true);
    Drive1->setInsertPolicy(QComboBox::NoInsert);
    FolderTreeview1 = new RozadViewFolder(ucGradContainer1);
    FolderTreeview1->setObjectName(QStringLiteral("FolderTreeview1"));
    FolderTreeview1->setGeometry(12, 46, 396, 306);
    // The chosen folder stays marked while the path box or a button has the focus.
    FolderTreeview1->setHideSelection(false);
    Check1 = new QCheckBox(QStringLiteral("All Selected Files have the same New Folder."), ucGradContainer1);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setGeometry(12, 360, 396, 24);

    Command1 = DialogParts::Button(ucGradContainer1, "Command1", QStringLiteral("Update Folder"),
                                   QRect(196, 396, 110, 30), DialogParts::kOwnStyle);
    TavButton2 = DialogParts::Button(ucGradContainer1, "TavButton2", QStringLiteral("OK"),
                                     QRect(0, 396, 110, 30), DialogParts::kOwnStyle);
    TavButton2->hide();
    TavButton1 = DialogParts::Button(ucGradContainer1, "TavButton1", QStringLiteral("Cancel"),
                                     QRect(314, 396, 94, 30), DialogParts::kOwnStyle);
    connect(Command1, &TavButton::Click, this, &dialogfrm::Command1_Click);
    connect(TavButton2, &TavButton::Click, this, &dialogfrm::TavButton2_Click);
    connect(TavButton1, &TavButton::Click, this, &dialogfrm::TavButton1_Click);
    connect(Drive1, qOverload<int>(&QComboBox::activated), this, [this](int) { Drive1_Change(); });
    connect(FolderTreeview1, &RozadViewFolder::Change, this,
            [this] { Drive1->setEditText(FolderTreeview1->path()); });
    // A drive that is not ready is no choice: the tree goes back home, as Add Music Files' does;
    // one that does not answer is also told (a silent mount is answered at once).
    connect(FolderTreeview1, &RozadViewFolder::DriveNotReady, this, [this](const QString& drive) {
        const bool silent = !volume::AskVolumes({drive}).front();
        FolderTreeview1->setPath(QDir::homePath());
        if (silent) tellSilent(drive);
    });
    connect(Drive1->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        // Asked on a thread: a typed folder on a mount that stopped answering is no folder here.
        const QString typed = Drive1->currentText().trimmed();
        if (!QFileInfo(typed).isAbsolute()) return;
        const std::optional<volume::PathState> state = FolderShell::AskTurning(typed);
        if (state && state->IsFolder) FolderTreeview1->setPath(typed);
    });

    Form_Load();
}

void dialogfrm::Form_Load() {
    if (parentWidget()) setWindowIcon(parentWidget()->window()->windowIcon());
    // In copy mode "OK" stands where "Update Folder" stands.
    TavButton2->move(Command1->x(), Command1->y());
    // The tree's drives: a mount it does not show is asked nothing here either.
    for (const QString& root : FolderTreeview1->DriveFolders())
        if (Drive1->findData(root) < 0) Drive1->addItem(root, root);
    DialogParts::Dress(this, /*fonts=*/false);
    // The design's "C:" start becomes the home folder.
    if (start_.trimmed().isEmpty()) start_ = QDir::homePath();
    Drive1->setCurrentIndex(driveIndexOf(start_));
    Drive1_Change();
}

int dialogfrm::driveIndexOf(const QString& folder) const {
    // The drive with the longest root that holds the folder, its links read (asked on a thread:
    // a folder chosen earlier may lie on a share that has stopped answering).
    const std::optional<volume::PathState> state = FolderShell::AskTurning(folder);
    const QString path = state && state->Exists ? state->Target : QDir::cleanPath(folder);
    int at = -1;
    for (int i = 0; i < Drive1->count(); ++i) {
        const QString root = Drive1->itemData(i).toString();
        if (FolderPaths::Holds(root, path, Qt::CaseSensitive) &&
            (at < 0 || root.size() > Drive1->itemData(at).toString().size()))
            at = i;
    }
    return at >= 0 ? at : Drive1->findData(QStringLiteral("/"));
}

void dialogfrm::SetCopyMode(const QString& caption) {
    Command1->hide();
    Check1->hide();
    TavButton2->show();
    setWindowTitle(caption);
}

void dialogfrm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Form_Activate();
}

QString dialogfrm::NearestExistingFolder(const QString& folder) {
    QString at = QDir::cleanPath(folder);
    while (!at.isEmpty() && QFileInfo(at).isAbsolute()) {
        // A folder that does not answer is not known to be missing: no folder is taken for it.
        const std::optional<volume::PathState> state = FolderShell::AskTurning(at);
        if (!state) return QString();
        if (state->IsFolder) return at;
        const QString up = QFileInfo(at).path();
        if (up == at) break;
        at = up;
    }
    return QString();
}

QString dialogfrm::startFolder() const {
    return soughtStart_.isEmpty() ? start_ : soughtStart_;
}

void dialogfrm::SetSoughtFile(const QString& track, const QString& fileName, const QString& lastFolder) {
    soughtFile_ = fileName;
    soughtStart_ = NearestExistingFolder(lastFolder);
    Label1->setText(
        QStringLiteral("Track: %1\nFile sought: %2\nLast folder: %3").arg(track, fileName, lastFolder));
    // Room for the lines above the volume box, with the ink below the last line (the "_" of a
    // path); every control moves down by as much.
    const int lines = Label1->heightForWidth(396) + Label1->fontMetrics().descent();
    Label1->setGeometry(12, 10, 396, lines);
    Label1->show();
    const int shift = lines + 10;
    for (QWidget* w :
         std::initializer_list<QWidget*>{Drive1, FolderTreeview1, Check1, Command1, TavButton2, TavButton1})
        w->move(w->x(), w->y() + shift);
    setFixedSize(width(), height() + shift);
    ucGradContainer1->resize(size());
    if (!soughtStart_.isEmpty()) Drive1->setCurrentIndex(driveIndexOf(soughtStart_));
}

void dialogfrm::tellSilent(const QString& folder) {
    if (!messages_) return;
    messages_->ShowMessage(FolderNotAnswering(QDir::toNativeSeparators(folder)), vb::vbExclamation,
                           windowTitle(), this);
}

void dialogfrm::Form_Activate() {
    const QString start = startFolder();
    const std::optional<volume::PathState> state = FolderShell::AskTurning(start);
    const std::optional<bool> isFolder = state ? std::optional<bool>(state->IsFolder) : std::nullopt;
    if (!isFolder && messages_) {
        // The tree stands on its drive's root: the user hears why, once the dialog shows.
        QTimer::singleShot(0, this, [this, start] { tellSilent(start); });
    }
    if (isFolder.value_or(false)) {
        FolderTreeview1->setPath(start);
        // Once the tree has its size: the chosen folder in the middle, not at an edge, and the
        // tree at its left edge, the upper folders' icons and names whole.
        QTimer::singleShot(0, FolderTreeview1, [tree = FolderTreeview1] {
            const QString chosen = tree->SelectedFolder();
            if (!chosen.isEmpty()) tree->EnsureNodeVisible(chosen, true);
        });
    }
    FolderTreeview1->setFocus();
}

void dialogfrm::Drive1_Change() {
    const QString root = Drive1->currentData().toString();
    if (!root.isEmpty()) FolderTreeview1->setPath(root);
}

std::optional<QString> dialogfrm::SelectedFolder() const {
    // Asked on a thread: the folder may lie on a share that stopped answering since it was chosen.
    // The dialog paints meanwhile, as the tree does while it lists, taking no input.
    const QString folder = FolderTreeview1->path();
    if (!QFileInfo(folder).isAbsolute()) return QString();
    const std::optional<volume::PathState> isFolder =
        FolderShell::AskTurning(folder);
    if (!isFolder) return std::nullopt;
    return isFolder->IsFolder ? folder : QString();
}

bool dialogfrm::ShownFolder(QString* folder) {
    const QString typed = Drive1->currentText().trimmed();
    const QString tree = FolderTreeview1->path();
    std::optional<bool> isDir;
    if (typed.isEmpty() ? tree.isEmpty() : QDir::cleanPath(typed) == QDir::cleanPath(tree)) {
        const std::optional<QString> selected = SelectedFolder();
        if (selected) {
            *folder = *selected;
            return true;
        }
    } else {
        // Typed and not confirmed with Enter: the tree may still mark another folder, but the
        // user reads the box.
        // Asked on a thread, as on Enter: a mount that stopped answering never holds the window.
        if (!typed.isEmpty() && QFileInfo(typed).isAbsolute()) {
            const std::optional<volume::PathState> there =
                FolderShell::AskTurning(typed);
            if (there) isDir = there->IsFolder;
        } else {
            isDir = false;
        }
        if (isDir.value_or(false)) {
            *folder = QDir::cleanPath(typed);
            return true;
        }
    }
    const QString named = typed.isEmpty() ? tree : typed;
    if (messages_)
        messages_->ShowMessage(
            named.isEmpty()
                ? QStringLiteral("Type or choose a folder, or Cancel.")
                : QStringLiteral("The folder \"%1\" %2. Type or choose a folder, or Cancel.")
                      .arg(QDir::toNativeSeparators(named),
                           isDir ? QStringLiteral("does not exist") : QStringLiteral("does not answer")),
            vb::vbInformation, windowTitle(), this);
    return false;
}

void dialogfrm::Command1_Click() {
    QString folder;
    if (!ShownFolder(&folder)) return;
    if (!soughtFile_.isEmpty() && !folder.isEmpty()) {
        // Asked through the bounded ask: the name in a folder that answers may be a link into a
        // share that stopped answering.
        const QString sought = QDir(folder).filePath(soughtFile_);
        const FileAnswer there =
            FileAnswerOf(sought, FolderShell::AskTurning(sought),
                         FolderShell::TurnWithoutInput);
        if (there != FileAnswer::There) {
            if (messages_)
                messages_->ShowMessage(
                    there == FileAnswer::NoAnswer
                        ? FilesNotAnswering({QDir::toNativeSeparators(sought)}, QString()) +
                              QStringLiteral(" Type or choose a folder, or Cancel.")
                        : QStringLiteral("The folder \"%1\" does not hold \"%2\". Choose the folder that "
                                         "holds the file, or Cancel.")
                              .arg(QDir::toNativeSeparators(folder), soughtFile_),
                    vb::vbInformation, windowTitle(), this);
            return;
        }
    }
    answer(FolderChoice{folder, Check1->isChecked()});
    close();
}

void dialogfrm::TavButton2_Click() {
    QString folder;
    if (!ShownFolder(&folder)) return;
    answer(FolderChoice{folder, false});
    close();
}

void dialogfrm::answer(const FolderChoice& choice) {
    answer_ = choice;
    emit Answered(choice);
}

void dialogfrm::TavButton1_Click() {
    close();
}
