#include "registry.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

// QSettings fixes the per-user folder the first time it is used, so the
// scratch config folder must be in place before main() runs.
QTemporaryDir& configHome() {
    static QTemporaryDir dir;
    return dir;
}
const bool kConfigHomeSet = [] {
    setenv("XDG_CONFIG_HOME", configHome().path().toLocal8Bit().constData(), 1);
    return true;
}();

const QString kApp = QStringLiteral("Rozad");
const QString kSection = QStringLiteral("Cantorra Database");

QString storeFile() {
    return configHome().path() + QStringLiteral("/Rozad/Cantorra Database.ini");
}

} // namespace

TEST(Registry, MissingValueGivesDefault) {
    ASSERT_TRUE(kConfigHomeSet);
    EXPECT_EQ(GetSetting(kApp, kSection, QStringLiteral("NeverWritten"), QStringLiteral("music.mmf")),
              QStringLiteral("music.mmf"));
    EXPECT_TRUE(GetSetting(kApp, kSection, QStringLiteral("NeverWritten")).isEmpty());
}

TEST(Registry, RoundTripInTheUsersConfigFolder) {
    const struct {
        const char* key;
        QString value;
    } cases[] = {
        {"LastAccessDatabase", QStringLiteral("rock & roll.mmf")},
        {"sWidth_Title", QStringLiteral("250")},
        {"SplitLeft", QStringLiteral("3400.5")},
        {"CurrentDateFormatString", QStringLiteral("dd/mm/yyyy")},
        {"Font_lfFaceName", QStringLiteral("DejaVu Sans, Bold")}, // a comma must not make a list
        {"SORTBY_USER", QStringLiteral("@Title")},                // QSettings escapes a leading @
        {"Current_Language", QString::fromUtf8("Ελληνικά.ini")},
        {"ShowGrid", QString()}, // written empty: reads back empty, not as the default
    };
    for (const auto& c : cases)
        SaveSetting(kApp, kSection, QString::fromLatin1(c.key), c.value);
    for (const auto& c : cases)
        EXPECT_EQ(GetSetting(kApp, kSection, QString::fromLatin1(c.key), QStringLiteral("default")), c.value)
            << c.key;

    ASSERT_TRUE(QFile::exists(storeFile())) << storeFile().toStdString();
    QFile f(storeFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    EXPECT_TRUE(text.contains("\nsWidth_Title=250")) << text.constData();
    EXPECT_TRUE(text.contains("[Cantorra%20Database]")) << text.constData();
}

TEST(Registry, NamesCompareWithoutCaseAndKeepTheirFirstSpelling) {
    SaveSetting(kApp, kSection, QStringLiteral("sWidth_Artist"), QStringLiteral("120"));
    EXPECT_EQ(GetSetting(kApp, kSection, QStringLiteral("SWIDTH_ARTIST")), QStringLiteral("120"));
    SaveSetting(kApp, kSection, QStringLiteral("swidth_artist"), QStringLiteral("130"));
    EXPECT_EQ(GetSetting(kApp, kSection, QStringLiteral("sWidth_Artist")), QStringLiteral("130"));

    QSettings raw(storeFile(), QSettings::IniFormat);
    raw.beginGroup(kSection);
    EXPECT_TRUE(raw.childKeys().contains(QStringLiteral("sWidth_Artist")));
    EXPECT_FALSE(raw.childKeys().contains(QStringLiteral("swidth_artist")));
}

TEST(Registry, SectionsAreSeparate) {
    SaveSetting(kApp, QStringLiteral("Other Section"), QStringLiteral("CurrentView"),
                QStringLiteral("x.vin"));
    SaveSetting(kApp, kSection, QStringLiteral("CurrentView"), QStringLiteral("Default.vin"));
    EXPECT_EQ(GetSetting(kApp, QStringLiteral("Other Section"), QStringLiteral("CurrentView")),
              QStringLiteral("x.vin"));
    EXPECT_EQ(GetSetting(kApp, kSection, QStringLiteral("CurrentView")), QStringLiteral("Default.vin"));
}
