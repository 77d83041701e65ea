// The open-file dialog: what it lists and what a typed name takes, and, on a share that stops
// answering (sharemount, in a namespace of the child's own), that it never holds the window: its
// start, a folder opened and a file typed are each told as not answering, naming them, while the
// window's loop turns in every slice.
#include "appmessage.h"
#include "loopturns.h"
#include "openfiledialog.h"
#include "sharechild.h"

#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <unistd.h>

namespace {

const char* const kInside = "CANTORRA_OPENFILEDIALOG_AT"; // the scratch folder, set in the child

bool touch(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly);
}

// Acts on the open-file dialog once it shows (its command's show blocks), from a timer, as a user
// who looks at it and then types or clicks.
class OnDialog {
public:
    explicit OnDialog(std::function<void(OpenFileDialog*)> act) : act_(std::move(act)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<OpenFileDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible()) return;
            timer_.stop();
            act_(dialog);
            // A dialog the act left open is closed unanswered, so a test fails where it would hang.
            if (dialog->isVisible()) dialog->reject();
        });
        timer_.start(10);
    }

private:
    std::function<void(OpenFileDialog*)> act_;
    QTimer timer_;
};

// Every box shown while it lives, answered with OK: "title|text".
struct Boxes {
    QStringList told;
    AppMessage::Handler before;
    Boxes()
        : before(AppMessage::SetHandler([this](const MessageRequest& request) {
              told << request.title + QLatin1Char('|') + request.text;
              return int(vb::vbOK);
          })) {}
    ~Boxes() { AppMessage::SetHandler(before); }
};

// Types `text` into the name box and presses Return, as the user does.
void typeName(OpenFileDialog* dialog, const QString& text) {
    dialog->FileName->clear();
    QTest::keyClicks(dialog->FileName, text);
    QTest::keyClick(dialog->FileName, Qt::Key_Return);
}

} // namespace

TEST(OpenFileDialogTest, FilterTextBecomesDialogFilters) {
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

// The folder typed into the name box is listed: its sub-folders first, then the files of the type
// (letter case ignored), each part in the order people read names; names with a leading dot are
// left out. Another type, chosen or typed as a pattern, lists its files; Cancel gives "".
TEST(OpenFileDialogTest, ListsSubFoldersThenTheFilesOfTheTypeAndCancelGivesNothing) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* name : {"b.m3u", "A.M3U", "c.mp3", "d.m3u8", ".hidden.m3u", "list 10.m3u", "list 9.m3u"})
        ASSERT_TRUE(touch(dir.filePath(QLatin1String(name))));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Zeta")) &&
                QDir(dir.path()).mkpath(QStringLiteral("alpha")) &&
                QDir(dir.path()).mkpath(QStringLiteral(".config")));
    QStringList types, m3u, other, typed;
    OnDialog act([&](OpenFileDialog* dialog) {
        for (int i = 0; i < dialog->FileTypes->count(); ++i)
            types << dialog->FileTypes->itemText(i);
        typeName(dialog, dir.path());
        m3u = dialog->ListedNames();
        dialog->FileTypes->setCurrentIndex(1);
        emit dialog->FileTypes->activated(1);
        other = dialog->ListedNames();
        typeName(dialog, QStringLiteral("*.MP3"));
        typed = dialog->ListedNames();
        QTest::mouseClick(dialog->CancelButton, Qt::LeftButton);
    });
    EXPECT_EQ(ShowOpenFileDialog(nullptr, QStringLiteral("Play lists|*.m3u|All files|*.*"),
                                 QStringLiteral("Load Playlist"), OFN_EXPLORER),
              QString());
    EXPECT_EQ(types, QStringList({QStringLiteral("Play lists (*.m3u)"), QStringLiteral("All files (*)")}));
    EXPECT_EQ(m3u, QStringList({"alpha", "Zeta", "A.M3U", "b.m3u", "list 9.m3u", "list 10.m3u"}));
    EXPECT_EQ(other, QStringList({"alpha", "Zeta", "A.M3U", "b.m3u", "c.mp3", "d.m3u8", "list 9.m3u",
                                  "list 10.m3u"}));
    EXPECT_EQ(typed, QStringList({"alpha", "Zeta", "c.mp3"}));
}

// What a typed name takes: a name in the folder (a new one too), a path from the home folder, a
// folder to go to; a file chosen in the list; and the next dialog opens where the last choice was
// made. With OFN_FILEMUSTEXIST a name that names nothing is refused, saying so.
TEST(OpenFileDialogTest, ATypedNameIsAFileInTheFolderAPathOrAFolderToGoTo) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid() && QDir(dir.path()).mkpath(QStringLiteral("sub")));
    ASSERT_TRUE(touch(dir.filePath(QStringLiteral("sub/old.m3u"))));
    const QString home = QDir::homePath();
    struct Case {
        const char* what;
        std::function<void(OpenFileDialog*)> act;
        QString chosen;
        int flags = OFN_EXPLORER;
        QStringList told;
    };
    const Case cases[] = {
        {"a new name in the folder",
         [&](OpenFileDialog* d) {
             typeName(d, dir.path());
             typeName(d, QStringLiteral("new list.m3u"));
         },
         dir.filePath(QStringLiteral("new list.m3u")),
         OFN_EXPLORER,
         {}},
        {"a path from the home folder",
         [&](OpenFileDialog* d) { typeName(d, QStringLiteral("~/x.m3u")); },
         home + QStringLiteral("/x.m3u"),
         OFN_EXPLORER,
         {}},
        {"a folder, then a file there",
         [&](OpenFileDialog* d) {
             typeName(d, dir.path());
             typeName(d, QStringLiteral("sub"));
             EXPECT_TRUE(d->FileName->text().isEmpty());
             EXPECT_EQ(d->ListedNames(), QStringList(QStringLiteral("old.m3u")));
             typeName(d, QStringLiteral("old.m3u"));
         },
         dir.filePath(QStringLiteral("sub/old.m3u")),
         OFN_EXPLORER,
         {}},
        {"a file double-clicked in the list",
         [&](OpenFileDialog* d) {
             typeName(d, dir.filePath(QStringLiteral("sub")));
             const QModelIndex first = d->FileList->model()->index(0, 0);
             d->FileList->setCurrentIndex(first);
             EXPECT_EQ(d->FileName->text(), QStringLiteral("old.m3u"));
             emit d->FileList->activated(first);
         },
         dir.filePath(QStringLiteral("sub/old.m3u")),
         OFN_EXPLORER,
         {}},
        {"the folder above, then its sub-folder opened from the list",
         [&](OpenFileDialog* d) {
             typeName(d, dir.filePath(QStringLiteral("sub")));
             QTest::mouseClick(d->UpButton, Qt::LeftButton);
             EXPECT_EQ(d->Folder(), QDir::cleanPath(dir.path()));
             emit d->FileList->activated(d->FileList->model()->index(0, 0));
             EXPECT_EQ(d->Folder(), dir.filePath(QStringLiteral("sub")));
             typeName(d, QStringLiteral("old.m3u"));
         },
         dir.filePath(QStringLiteral("sub/old.m3u")),
         OFN_EXPLORER,
         {}},
        {"opens where the last choice was made",
         [&](OpenFileDialog* d) {
             EXPECT_EQ(d->Folder(), dir.filePath(QStringLiteral("sub")));
             QTest::mouseClick(d->CancelButton, Qt::LeftButton);
         },
         QString(),
         OFN_EXPLORER,
         {}},
        {"a file that must exist and does not",
         [&](OpenFileDialog* d) {
             typeName(d, QStringLiteral("none.m3u"));
             EXPECT_TRUE(d->isVisible());
         },
         QString(),
         OFN_EXPLORER | OFN_FILEMUSTEXIST,
         {QStringLiteral("Load Playlist|The file \"%1\" does not exist.")
              .arg(dir.filePath(QStringLiteral("sub/none.m3u")))}},
        {"a folder that is not there",
         [&](OpenFileDialog* d) {
             d->LookIn->setText(dir.filePath(QStringLiteral("gone")));
             QTest::keyClick(d->LookIn, Qt::Key_Return);
             EXPECT_EQ(d->Folder(), dir.filePath(QStringLiteral("sub")));
         },
         QString(),
         OFN_EXPLORER,
         {QStringLiteral("Load Playlist|The folder \"%1\" does not exist.")
              .arg(dir.filePath(QStringLiteral("gone")))}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Boxes boxes;
        OnDialog act(c.act);
        EXPECT_EQ(
            ShowOpenFileDialog(nullptr, QStringLiteral("*.m3u"), QStringLiteral("Load Playlist"), c.flags),
            c.chosen);
        EXPECT_EQ(boxes.told, c.told);
    }
}

// A share that answers and then stops answering (its server reads each request and waits), mounted
// in the home folder: a list chosen there while it answered; once it is silent, the dialog opens at
// home and says that the folder of the last choice does not answer, lists home (the share's mount
// point among its folders, not asked), says the share does not answer when it is opened and the
// typed file does not answer when it is taken, and stays open: the window's loop turns in every
// slice. Run again inside the share's namespace; a step that held the window fails the bound.
TEST(OpenFileDialogTest, AFolderOrFileOnAShareThatStoppedAnsweringIsToldAndNeverHoldsTheWindow) {
    const QString at = qEnvironmentVariable(kInside);
    if (at.isEmpty()) {
        if (!QFile::exists(QStringLiteral("/dev/fuse"))) GTEST_SKIP() << "no /dev/fuse on this machine";
        const ShareScratch scratch;
        ASSERT_TRUE(scratch.Made() && QDir(scratch.root).mkpath(QStringLiteral("served/music")));
        ASSERT_TRUE(touch(scratch.root + QStringLiteral("/served/music/list.m3u")));
        scratch.RunTest(kInside, QStringLiteral("OpenFileDialogTest.") +
                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
        return;
    }
    // The scratch folder is home: it holds the share's mount point.
    qputenv("HOME", QFile::encodeName(at));
    const QString share = at + QStringLiteral("/share");
    const QString list = share + QStringLiteral("/music/list.m3u");
    LoopTurns turns;
    turns.Begin("while it answers");
    {
        OnDialog act([&](OpenFileDialog* d) { typeName(d, QStringLiteral("~/share/music/list.m3u")); });
        EXPECT_EQ(ShowOpenFileDialog(nullptr, QStringLiteral("*.m3u"), QStringLiteral("Load Playlist"),
                                     OFN_EXPLORER),
                  list);
    }
    // The share stops answering (sharemount's SIGUSR1).
    ASSERT_EQ(::kill(::getppid(), SIGUSR1), 0);
    turns.Begin("silent");
    Boxes boxes;
    QString startedAt;
    QStringList listed;
    bool stayed = false;
    {
        OnDialog act([&](OpenFileDialog* d) {
            startedAt = d->Folder();
            // The start's box comes once the dialog shows.
            (void)QTest::qWaitFor([&] { return !boxes.told.isEmpty(); }, 10000);
            listed = d->ListedNames();
            const int row = int(listed.indexOf(QStringLiteral("share")));
            if (row >= 0) emit d->FileList->activated(d->FileList->model()->index(row, 0));
            typeName(d, QStringLiteral("~/share/music/list.m3u"));
            stayed = d->isVisible() && d->Folder() == at;
            QTest::mouseClick(d->CancelButton, Qt::LeftButton);
        });
        EXPECT_EQ(ShowOpenFileDialog(nullptr, QStringLiteral("*.m3u"), QStringLiteral("Load Playlist"),
                                     OFN_EXPLORER),
                  QString());
    }
    EXPECT_EQ(startedAt, at);
    EXPECT_TRUE(listed.contains(QStringLiteral("share")) && listed.contains(QStringLiteral("served")))
        << listed.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(stayed);
    EXPECT_EQ(
        boxes.told,
        QStringList({QStringLiteral("Load Playlist|The folder \"%1/music\" does not answer.").arg(share),
                     QStringLiteral("Load Playlist|The folder \"%1\" does not answer.").arg(share),
                     QStringLiteral("Load Playlist|The file \"%1\" does not answer.").arg(list)}));
    QTest::qWait(LoopTurns::kSliceMs);
    EXPECT_EQ(turns.StillSlices(), QString());
}

// Qt's file dialog and the file system model under it look at the user's folders on the window's
// thread (its listing's start, every folder it opens, the name typed, at each key): no window of
// the program uses them, whose every dialog for a file is the one above.
TEST(OpenFileDialogTest, NoSourceUsesQtsFileDialogOrItsFileSystemModel) {
    const QString src = QStringLiteral(CANTORRA_SOURCE_DIR "/src");
    ASSERT_TRUE(QDir(src).exists()) << src.toStdString();
    QStringList found;
    int read = 0;
    QDirIterator files(src, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        ++read;
        int line = 0;
        for (const QByteArray& text : file.readAll().split('\n')) {
            ++line;
            if (text.contains("QFileDialog") || text.contains("QFileSystemModel"))
                found << QStringLiteral("%1:%2").arg(QDir(src).relativeFilePath(file.fileName())).arg(line);
        }
    }
    EXPECT_GT(read, 100);
    EXPECT_TRUE(found.isEmpty()) << "Qt's file dialog used at "
                                 << found.join(QStringLiteral(", ")).toStdString();
}
