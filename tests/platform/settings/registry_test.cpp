#include "registry.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdlib>
#include <QFileInfo>
#include <sys/stat.h>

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
    // The folder in the environment when the store is first used: this file's own, or the shared
    // scratch folders' when those were set after it (before main, in an order nothing fixes).
    return qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Rozad/Cantorra Database.ini");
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

namespace {

unsigned modeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 0777 : 0777u;
}

ino_t inodeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

} // namespace

// The store holds the catalogue password: only its owner reads it, and a file found readable
// by others is narrowed at the next write.
TEST(Registry, TheStoreIsPrivateToTheUser) {
    ASSERT_TRUE(kConfigHomeSet);
    QFile::remove(storeFile());
    QDir(QFileInfo(storeFile()).path()).removeRecursively();
    SaveSetting(kApp, kSection, QStringLiteral("DatabasePassword"), QStringLiteral("secret"));
    EXPECT_EQ(modeOf(storeFile()), 0600u);
    EXPECT_EQ(modeOf(QFileInfo(storeFile()).path()), 0700u);

    ASSERT_EQ(::chmod(QFile::encodeName(storeFile()).constData(), 0644), 0);
    SaveSetting(kApp, kSection, QStringLiteral("ShowGrid"), QStringLiteral("True"));
    EXPECT_EQ(modeOf(storeFile()), 0600u);
    EXPECT_EQ(GetSetting(kApp, kSection, QStringLiteral("DatabasePassword")), QStringLiteral("secret"));
}

// In a batch the values are read back at once and the file is written once, at its end.
TEST(Registry, ABatchWritesTheFileOnceAtItsEnd) {
    ASSERT_TRUE(kConfigHomeSet);
    SaveSetting(kApp, kSection, QStringLiteral("Batch0"), QStringLiteral("before"));
    const ino_t before = inodeOf(storeFile());
    const QByteArray bytes = [] {
        QFile f(storeFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    {
        SettingsBatch batch;
        for (int i = 0; i < 30; ++i)
            SaveSetting(kApp, kSection, QStringLiteral("Batch%1").arg(i), QString::number(i));
        {
            SettingsBatch inner; // nested: the outer one writes
            SaveSetting(kApp, kSection, QStringLiteral("BATCH1"), QStringLiteral("one"));
        }
        EXPECT_EQ(GetSetting(kApp, kSection, QStringLiteral("Batch0")), QStringLiteral("0"));
        EXPECT_EQ(GetSetting(kApp, kSection, QStringLiteral("Batch1")), QStringLiteral("one"));
        EXPECT_EQ(inodeOf(storeFile()), before); // the store replaces its file whole at each write
        QFile f(storeFile());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), bytes);
    }
    EXPECT_NE(inodeOf(storeFile()), before);
    QSettings raw(storeFile(), QSettings::IniFormat);
    EXPECT_EQ(raw.value(QStringLiteral("Cantorra Database/Batch29")).toString(), QStringLiteral("29"));
    EXPECT_EQ(raw.value(QStringLiteral("Cantorra Database/Batch1")).toString(), QStringLiteral("one"));
    EXPECT_EQ(modeOf(storeFile()), 0600u);
}
