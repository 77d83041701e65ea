#include "imagelist.h"

#include <gtest/gtest.h>
#include <QColor>
#include <QDir>
#include <QImage>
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
    } cases[] = {{"OPEN", "document-open"},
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

// The transport buttons are drawn in full colour, as enabled buttons: no pale grey outline.
TEST(ProgramIcons, TransportPicturesAreDrawnInColour) {
    const ImageList icons = ProgramIcons(22);
    for (const char* key : {"PLAY", "NEXT", "PREVIOUS", "STOP"}) {
        const QImage image = icons.Icon(QString::fromLatin1(key)).pixmap(22).toImage();
        int strong = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.alpha() == 255 && c.hsvSaturation() > 150 && c.value() > 100) ++strong;
            }
        EXPECT_GT(strong, 40) << key;
    }
}
