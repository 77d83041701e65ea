#include "imagelist.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QIcon>
#include <QPixmap>

namespace {

bool AdwaitaInstalled() {
    return QDir(QStringLiteral("/usr/share/icons/Adwaita")).exists();
}

} // namespace

TEST(ProgramIcons, StandardPicturesComeFromTheIconTheme) {
    if (!AdwaitaInstalled()) GTEST_SKIP() << "the Adwaita icon theme is not installed";
    const ImageList icons = ProgramIcons(22);
    // Every key keeps a picture, themed or lettered.
    for (int i = 0; i < icons.Count(); ++i)
        EXPECT_FALSE(icons.Icon(i).isNull()) << icons.Key(i).toStdString();
    // The toolbar's commands show the theme's pictures, not the tiles.
    struct Case {
        const char* key;
        const char* name;
    } cases[] = {{"PLAY", "media-playback-start"},
                 {"OPEN", "document-open"},
                 {"ADD_AUDIOCD", "media-optical"},
                 {"EXIT", "application-exit"}};
    for (const Case& c : cases) {
        const QIcon themed = QIcon::fromTheme(QString::fromLatin1(c.name));
        ASSERT_FALSE(themed.isNull()) << c.name;
        EXPECT_EQ(icons.Icon(QString::fromLatin1(c.key)).pixmap(22).toImage(),
                  themed.pixmap(22, 22).toImage())
            << c.key;
    }
}
