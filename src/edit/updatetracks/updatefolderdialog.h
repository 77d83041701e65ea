// dialogfrm: the Update Folder dialog. It picks a folder from a volume list
// (Drive1) and a folder tree. In its ordinary layout "Update Folder" hands
// the folder and the "same folder for all" box to Update Path; the copy
// command hides that button and the box, shows "OK" in its place and takes
// the folder as the copy destination. A fresh dialog per showing: each
// showing starts from the ordinary layout. It answers a FolderChoice
// (Answered, Answer); Cancel answers nothing.
#pragma once

#include "folderdialogresults.h"

#include <optional>
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class RozadViewFolder;
class TavButton;
class ucGradContainer;
class UserMessages;

class dialogfrm : public QDialog {
    Q_OBJECT
public:
    using AnswerType = FolderChoice;

    // Opens at `startFolder` (the home folder when it is blank) unless a sought file gives its own.
    // Its message box goes through `messages`, the opener's host.
    explicit dialogfrm(UserMessages* messages, QWidget* parent = nullptr,
                       const QString& startFolder = QString());

    // The folder chosen by "Update Folder" or "OK"; nothing until then.
    const std::optional<FolderChoice>& Answer() const { return answer_; }

    // Copy mode: "OK" stands in place of "Update Folder", the box is hidden.
    void SetCopyMode(const QString& caption);
    // Update Path asks for one missing file: the dialog names the track and the file, opens at
    // the file's last folder (or its nearest parent that still exists) and takes only a folder
    // that holds the file.
    void SetSoughtFile(const QString& track, const QString& fileName, const QString& lastFolder);
    // `folder` or the nearest folder above it that exists; "" when none does.
    static QString NearestExistingFolder(const QString& folder);

    void Form_Activate();
    // Says that `folder` does not answer.
    void tellSilent(const QString& folder);
    void Drive1_Change();
    void Command1_Click();   // Update Folder
    void TavButton2_Click(); // OK (copy mode)
    void TavButton1_Click(); // Cancel

    // The folder the tree has selected, or "" when its selection is no folder on disk
    // (the computer or desktop root); empty when it does not answer.
    std::optional<QString> SelectedFolder() const;
    // The folder the path box shows, which the buttons take: the tree's when the box shows the
    // tree's folder, else the folder typed there (Enter or not). False, after a message naming
    // what the box shows, when that is no folder or does not answer.
    bool ShownFolder(QString* folder);

    ucGradContainer* ucGradContainer1;
    QLabel* Label1; // the track and file asked for (Update Path only)
    // The tree's drives to choose from; its box shows the folder the tree has selected, and a folder
    // typed into it is the one the buttons take (Enter selects it in the tree as well).
    QComboBox* Drive1;
    RozadViewFolder* FolderTreeview1;
    QCheckBox* Check1;
    TavButton* Command1;
    TavButton* TavButton2;
    TavButton* TavButton1;

signals:
    void Answered(const FolderChoice& choice);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Form_Load();
    // The list entry of the volume that holds `folder`.
    int driveIndexOf(const QString& folder) const;
    // The folder the dialog opens at: the opener's start folder unless a sought file gives its own.
    QString startFolder() const;
    void answer(const FolderChoice& choice);

    UserMessages* messages_;
    QString start_;
    QString soughtFile_;
    QString soughtStart_;
    std::optional<FolderChoice> answer_;
};
