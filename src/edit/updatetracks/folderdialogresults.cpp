/*
 * Defines program-wide dialog strings and a flag, initially empty or false.
 */
#include "folderdialogresults.h"

QString UpdateFolderPath;
bool UpdateFolderForAll = false;
QString CopyDestinationFolder;
QString LastDialogFolder;
QString ReplaceOldPath;
QString ReplaceNewPath;
