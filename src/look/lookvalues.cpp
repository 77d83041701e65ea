/*
 * Holds the program-wide look settings with the defaults that stand until other code assigns them,
 * and turns language and skin file names into paths below the program folder.
 */
#include "lookvalues.h"

#include "programfolder.h"

#include <QDir>
#include <QFileInfo>

QString Current_Language = QStringLiteral("English.ini");
QString CurrentSkin = QStringLiteral("Default.ini");
QString CurrentSkinPath;

QString Font_lfFaceName = QStringLiteral("Tahoma");
QString Font_lfCharSet = QStringLiteral("161");
QString Font_lfItalic = QStringLiteral("0");
QString Font_lfStrikeOut = QStringLiteral("0");
QString Font_lfUnderline = QStringLiteral("0");
QString Font_lfWeight = QStringLiteral("400");

namespace {

// The file of that name in the folder, found without regard to case; the
// name as given when no file matches.
QString FileInFolder(const QString& folder, const QString& fileName) {
    const QString exact = folder + QLatin1Char('/') + fileName;
    // An exact match wins, and only a different spelling costs a folder listing: "english.ini"
    // then returns the path of "English.ini" as spelled on disk. An empty name returns the folder
    // with a trailing slash.
    if (fileName.isEmpty() || QFileInfo::exists(exact)) return exact;
    const QStringList entries = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& entry : entries) {
        if (entry.compare(fileName, Qt::CaseInsensitive) == 0) return folder + QLatin1Char('/') + entry;
    }
    return exact;
}

} // namespace

QString LanguageFilePath(const QString& fileName) {
    return FileInFolder(ProgramFolder() + QStringLiteral("/Language"), fileName);
}

QString SkinFilePath(const QString& fileName) {
    return FileInFolder(ProgramFolder() + QStringLiteral("/Skins"), fileName);
}
