// The results of the Update Folder and Replace Path dialogs. A caller empties
// the ones it reads before it shows a dialog; empty afterwards means cancelled.
#pragma once

#include <QString>

// Update Folder mode: the chosen folder, and whether every ticked row takes it.
extern QString UpdateFolderPath;
extern bool UpdateFolderForAll;
// Copy mode: the chosen destination folder.
extern QString CopyDestinationFolder;
// The folder the Update Folder dialog opens at: the last copy destination, for this run only.
extern QString LastDialogFolder;
// Replace Path: the old part and the new part of a folder, as typed.
extern QString ReplaceOldPath;
extern QString ReplaceNewPath;
