/*
 * Checks that a window is placed in the middle of the primary screen and that values are read from
 * an ini file, using a hidden widget and a file written to a temporary folder. The ini lookups
 * share that one file, so its bytes and the expected values must change together. Missing files,
 * sections and keys are all expected to give the caller's default as text.
 */
#include "inihelpers.h"
#include "windowhelpers.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QFile>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>

namespace {

// The file is closed when the function returns, so a reader sees all its bytes. A failed open ends
// only this helper, not the calling test.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

} // namespace

TEST(WindowHelpers, CenterFormOnTheScreen) {
    QWidget window;
    window.resize(300, 200);
    CenterForm(&window);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(window.frameGeometry().center().x() / 2, screen.center().x() / 2);
    // 150 and 100 are half the window's size: on a screen 800 wide starting at 0, the left edge is
    // 400 - 150 = 250.
    EXPECT_EQ(window.frameGeometry().topLeft(),
              QPoint(screen.x() + screen.width() / 2 - 150, screen.y() + screen.height() / 2 - 100));
    CenterForm(nullptr); // no window, no crash
}

TEST(WindowHelpers, ReadIniString) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("English.ini"));
    writeFile(file, "[Language]\r\nForm1.Last200Tracks=Last 200 tracks\r\nForm17.Empty=\r\nLong=" +
                        QByteArray(300, 'L') + "\r\n");
    const QString language = QStringLiteral("Language");
    // The key is asked for in lower case and still found; the default lacks the blanks, so it
    // cannot pass for the stored value.
    EXPECT_EQ(
        ReadIniString(language, QStringLiteral("form1.last200tracks"), QStringLiteral("Last200Tracks"), file),
        QStringLiteral("Last 200 tracks"));
    EXPECT_EQ(ReadIniString(language, QStringLiteral("Form1.Missing"), QStringLiteral("##"), file),
              QStringLiteral("##"));
    // A key that is present but empty gives empty text, not the default.
    EXPECT_EQ(ReadIniString(language, QStringLiteral("Form17.Empty"), QStringLiteral("##"), file), QString());
    // The stored value has 300 characters and comes back cut to 255.
    EXPECT_EQ(ReadIniString(language, QStringLiteral("Long"), QString(), file),
              QString(255, QLatin1Char('L')));
    EXPECT_EQ(ReadIniString(QStringLiteral("Colors"), QStringLiteral("BackColor"), 0, file),
              QStringLiteral("0"));
    EXPECT_EQ(
        ReadIniString(language, QStringLiteral("x"), QVariant(), dir.filePath(QStringLiteral("none.ini"))),
        QString());
    EXPECT_EQ(ReadIniString(language, QStringLiteral("x"), QStringLiteral("d"),
                            dir.filePath(QStringLiteral("none.ini"))),
              QStringLiteral("d"));
}
