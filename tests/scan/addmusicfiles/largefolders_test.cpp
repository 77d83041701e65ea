// Add Music Files on large local folders, as the user meets them: a folder of 100,000 files lists
// every file with its size, and a folder of 30,000 sub-folders chosen in the tree shows them all,
// while a run of work holds the disk's run thread (a scan's read, a copy) the whole time. Nothing
// is told as not answering, however long the disk takes on a busy machine. The folders are made
// at test time (empty files, their sizes left sparse), which takes some seconds.
#include "addmusicfilesfixture.h"
#include "addmusicfileswindow.h"
#include "folderfilelist.h"
#include "foldertree/rozadviewfolder.h"
#include "volumeanswers.h"

#include <condition_variable>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <unistd.h>

namespace {

using namespace form2test;

constexpr int kFiles = 100000;
constexpr int kFolders = 30000;

QString fileName(int i) {
    return QStringLiteral("f%1.mp3").arg(i, 6, 10, QLatin1Char('0'));
}
qint64 fileSize(int i) {
    return qint64(i % 3000) * 1024;
}
QString folderName(int i) {
    return QStringLiteral("d%1").arg(i, 5, 10, QLatin1Char('0'));
}

// A file of `size` bytes, none written (a sparse file).
bool makeFile(const QString& path, qint64 size) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const bool sized = ::ftruncate(fd, off_t(size)) == 0;
    return ::close(fd) == 0 && sized;
}

// Work that holds the run thread of its mount until it is let go; shared with that thread.
struct HeldRun {
    std::mutex mutex;
    std::condition_variable changed;
    bool begun = false, let = false;
};

} // namespace

TEST(Form2LargeFolders, EverySizeAndEverySubFolderIsShownWhileARunHoldsTheDisk) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = QDir(dir.path()).canonicalPath();
    const QString files = root + QStringLiteral("/files"), folders = root + QStringLiteral("/folders");
    ASSERT_TRUE(QDir().mkpath(files));
    for (int i = 0; i < kFiles; ++i)
        ASSERT_TRUE(makeFile(files + QLatin1Char('/') + fileName(i), fileSize(i))) << i;
    for (int i = 0; i < kFolders; ++i)
        ASSERT_TRUE(QDir().mkpath(folders + QLatin1Char('/') + folderName(i) +
                                  (i % 7 == 0 ? QStringLiteral("/inner") : QString())))
            << i;
    ASSERT_TRUE(makeFile(root + QStringLiteral("/held.mp3"), 0));
    const QString catalogue = root + QStringLiteral("/music.mmf");
    ASSERT_TRUE(NewCatalogue(catalogue));

    // A run of work on the same disk, held from before the window opens until it is closed.
    auto held = std::make_shared<HeldRun>();
    volume::WorkRun run({root + QStringLiteral("/held.mp3")}, {true}, [held](int, const volume::PathState&) {
        std::unique_lock<std::mutex> lock(held->mutex);
        held->begun = true;
        held->changed.notify_all();
        held->changed.wait(lock, [&] { return held->let; });
    });
    {
        std::unique_lock<std::mutex> lock(held->mutex);
        ASSERT_TRUE(held->changed.wait_for(lock, std::chrono::seconds(60), [&] { return held->begun; }));
    }

    Reports reports;
    QPointer<Form2> form = MakeWindow(&catalogue, &reports);
    form->Form_Load();
    form->show();

    form->RozadViewFolder1->setPath(files);
    EXPECT_EQ(form->RozadViewFolder1->path().toStdString(), files.toStdString());
    ASSERT_EQ(form->lvDir->topLevelItemCount(), kFiles);
    int noAnswer = 0, wrong = 0;
    QString firstWrong;
    for (int i = 0; i < kFiles; ++i) {
        const QTreeWidgetItem* row = form->lvDir->topLevelItem(i);
        const QString size = row->text(1);
        if (size == FolderFileList::NoAnswerText()) ++noAnswer;
        if (row->text(0) != fileName(i) || size != FolderFileList::SizeText(fileSize(i))) {
            if (++wrong == 1) firstWrong = row->text(0) + QStringLiteral(" ") + size;
        }
    }
    EXPECT_EQ(noAnswer, 0);
    EXPECT_EQ(wrong, 0) << "first: " << firstWrong.toStdString();

    form->RozadViewFolder1->setPath(folders);
    EXPECT_EQ(form->RozadViewFolder1->path().toStdString(), folders.toStdString());
    const QTreeWidgetItem* node = form->RozadViewFolder1->TreeView1->currentItem();
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(node->childCount(), kFolders);
    int misnamed = 0, buttons = 0;
    for (int i = 0; i < kFolders; ++i) {
        misnamed += node->child(i)->text(0) != folderName(i);
        buttons += node->child(i)->childCount() > 0;
    }
    EXPECT_EQ(misnamed, 0);
    EXPECT_EQ(buttons, (kFolders + 6) / 7);
    // A folder beside them, on the same disk, lists as ever.
    form->RozadViewFolder1->setPath(files);
    EXPECT_EQ(form->lvDir->topLevelItemCount(), kFiles);
    EXPECT_EQ(reports.errors.join(QStringLiteral("; ")).toStdString(), "");

    {
        const std::lock_guard<std::mutex> lock(held->mutex);
        held->let = true;
        held->changed.notify_all();
    }
    EXPECT_TRUE(run.Next().has_value());
    delete form.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
