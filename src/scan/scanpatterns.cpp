/*
 * Keeps the program-wide pattern list and moves it whole between memory and options.ini.
 */
#include "scanpatterns.h"

#include "programfolder.h"
#include "textlines.h"

QStringList FilesTypesForScan;

QString ScanPatternsFile() {
    return ProgramFolder() + QStringLiteral("/options.ini");
}

bool LoadFilesTypesForScan() {
    FilesTypesForScan.clear();
    QStringList lines;
    if (!ReadTextLines(ScanPatternsFile(), &lines)) return false;
    // Assigned only after a successful read, so a failed one leaves no partial list.
    FilesTypesForScan = lines;
    return true;
}

bool SaveFilesTypesForScan(QString* reason) {
    return WriteTextLines(ScanPatternsFile(), FilesTypesForScan, reason);
}
