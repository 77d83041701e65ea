/*
 * Turns a SpecialFolder into a Qt standard location and returns the path Qt gives for writing
 * there, asked anew at each call.
 */
#include "specialfolders.h"

#include <QDir>
#include <QStandardPaths>

namespace shell {

QString SpecialFolderPath(SpecialFolder folder) {
    // A value outside the enumeration matches no case and gives the home folder.
    QStandardPaths::StandardLocation loc = QStandardPaths::HomeLocation;
    switch (folder) {
    case SpecialFolder::Home:
        loc = QStandardPaths::HomeLocation;
        break;
    case SpecialFolder::Desktop:
        loc = QStandardPaths::DesktopLocation;
        break;
    case SpecialFolder::Documents:
        loc = QStandardPaths::DocumentsLocation;
        break;
    case SpecialFolder::Music:
        loc = QStandardPaths::MusicLocation;
        break;
    case SpecialFolder::Pictures:
        loc = QStandardPaths::PicturesLocation;
        break;
    case SpecialFolder::Downloads:
        loc = QStandardPaths::DownloadLocation;
        break;
    case SpecialFolder::Temp:
        loc = QStandardPaths::TempLocation;
        break;
    }
    const QString path = QStandardPaths::writableLocation(loc);
    // Cleaning also joins doubled slashes: "/home/u//Music/" becomes "/home/u/Music", while a bare
    // "/" stays.
    return path.isEmpty() ? QString() : QDir::cleanPath(path);
}

} // namespace shell
