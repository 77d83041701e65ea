// dialogfrm: the Update Folder dialog. It picks a folder from a volume list
// (Drive1) and a folder tree. In its ordinary layout "Update Folder" hands
// the folder and the "same folder for all" box to Update Path; the copy
// command hides that button and the box, shows "OK" in its place and takes
// the folder as the copy destination. A fresh dialog per showing: each
// showing starts from the ordinary layout. Results in folderdialogresults.h.
#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class RozadViewFolder;
class TavButton;
class ucGradContainer;

class dialogfrm : public QDialog {
    Q_OBJECT
public:
    explicit dialogfrm(QWidget* parent = nullptr);

    // Copy mode: "OK" stands in place of "Update Folder", the box is hidden.
    void SetCopyMode(const QString& caption);

    void Form_Activate();
    void Drive1_Change();
    void Command1_Click();   // Update Folder
    void TavButton2_Click(); // OK (copy mode)
    void TavButton1_Click(); // Cancel

    // The folder the tree has selected, or "" when its selection is no folder on disk
    // (the computer or desktop root).
    QString SelectedFolder() const;

    ucGradContainer* ucGradContainer1;
    QComboBox* Drive1;
    RozadViewFolder* FolderTreeview1;
    QCheckBox* Check1;
    TavButton* Command1;
    TavButton* TavButton2;
    TavButton* TavButton1;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Form_Load();
    // The list entry of the volume that holds `folder`.
    int driveIndexOf(const QString& folder) const;
};
