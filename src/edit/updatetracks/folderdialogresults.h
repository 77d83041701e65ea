// The answers of the Update Folder and Replace Path dialogs. A dialog closed
// without confirming answers nothing.
#pragma once

#include <QString>

// Update Folder: the chosen folder ("" when the tree's selection is no folder
// on disk) and whether every ticked row takes it. In copy mode the folder is
// the copy destination and the box is not asked.
struct FolderChoice {
    QString folder;
    bool forAll = false;
};

// Replace Path: the old part and the new part of a folder, as typed.
struct PathReplacement {
    QString oldPart;
    QString newPart;
};
