#include "filedialogchoice.h"
#include "inihelpers.h"
#include "modalanswerer.h"
#include "windowhelpers.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QListView>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

namespace {

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The names the dialog's file list shows once the folder is read.
QSet<QString> listedNames(QFileDialog* dialog, int expectedAtLeast) {
    auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
    if (!view) return {};
    QElapsedTimer clock;
    clock.start();
    auto rows = [&] { return view->model()->rowCount(view->rootIndex()); };
    while (rows() < expectedAtLeast && clock.elapsed() < 60000) { // a limit no load comes near
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    // Give a file the filter should have hidden the chance to show up.
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    QSet<QString> names;
    for (int r = 0; r < rows(); ++r) {
        const QModelIndex index = view->model()->index(r, 0, view->rootIndex());
        if (index.flags() & Qt::ItemIsEnabled) names.insert(index.data().toString());
    }
    return names;
}

} // namespace

TEST(WindowHelpers, FilterTextBecomesDialogFilters) {
    const struct {
        const char* filter;
        QStringList expected;
    } cases[] = {
        {"*.m3u|*.m3u", {QStringLiteral("*.m3u (*.m3u)")}},
        {"*.jpg;*.gif;*.bmp", {QStringLiteral("*.jpg;*.gif;*.bmp (*.jpg *.gif *.bmp)")}},
        {"Play lists|*.m3u|All files|*.*",
         {QStringLiteral("Play lists (*.m3u)"), QStringLiteral("All files (*)")}},
        {"Text|*.txt|*.csv", {QStringLiteral("Text (*.txt)"), QStringLiteral("*.csv (*.csv)")}},
        {"Empty||Pictures|*.png", {QStringLiteral("Pictures (*.png)")}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OpenFileDialogFilters(QString::fromLatin1(c.filter)), c.expected) << c.filter;
}

TEST(WindowHelpers, OpenFileDialogListsOnlyMatchingFilesAndCancelGivesEmpty) {
    QTemporaryDir dir;
    for (const char* name : {"a.m3u", "B.M3U", "c.mp3", "d.m3u8"})
        writeFile(dir.filePath(QLatin1String(name)), "");

    ModalAnswerer modal;
    QSet<QString> shown;
    QStringList filters;
    modal.then([&](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        filters = dialog->nameFilters();
        dialog->setDirectory(dir.path());
        shown = listedNames(dialog, 2);
        dialog->reject();
    });
    EXPECT_EQ(
        ShowOpenFileDialog(nullptr, QStringLiteral("*.m3u"), QStringLiteral("Import Playlist"), OFN_EXPLORER),
        QString());
    EXPECT_EQ(filters, QStringList{QStringLiteral("*.m3u (*.m3u)")});
    EXPECT_EQ(shown, (QSet<QString>{QStringLiteral("a.m3u"), QStringLiteral("B.M3U")}));

    // A chosen file comes back as a full path; a typed new name is allowed.
    modal.then([&](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        ChooseInFileDialog(dialog, dir.filePath(QStringLiteral("new list.m3u")));
    });
    EXPECT_EQ(
        ShowOpenFileDialog(nullptr, QStringLiteral("*.m3u|*.m3u"), QStringLiteral("Export"), OFN_EXPLORER),
        dir.filePath(QStringLiteral("new list.m3u")));

    // The next dialog opens where the last choice was made.
    QString startFolder;
    modal.then([&](QWidget* w) {
        startFolder = qobject_cast<QFileDialog*>(w)->directory().absolutePath();
        qobject_cast<QFileDialog*>(w)->reject();
    });
    ShowOpenFileDialog(nullptr, QStringLiteral("*.m3u"), QString(), OFN_EXPLORER);
    EXPECT_EQ(startFolder, QDir(dir.path()).absolutePath());
    EXPECT_EQ(modal.pending(), 0);
}

TEST(WindowHelpers, CenterFormOnTheScreen) {
    QWidget window;
    window.resize(300, 200);
    CenterForm(&window);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(window.frameGeometry().center().x() / 2, screen.center().x() / 2);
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
    EXPECT_EQ(
        ReadIniString(language, QStringLiteral("form1.last200tracks"), QStringLiteral("Last200Tracks"), file),
        QStringLiteral("Last 200 tracks"));
    EXPECT_EQ(ReadIniString(language, QStringLiteral("Form1.Missing"), QStringLiteral("##"), file),
              QStringLiteral("##"));
    EXPECT_EQ(ReadIniString(language, QStringLiteral("Form17.Empty"), QStringLiteral("##"), file), QString());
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
