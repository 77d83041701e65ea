// The Add Music Files window offscreen on a real catalogue and a tree of
// files made by real encoders: loading, the folder and its file list, the
// folder scan with each duplicate option, the ticked files, cancelling,
// one run at a time, closing and unloading in the middle of a run, and the
// record-writing services used while the window stays hidden.
#include "accentmarks.h"
#include "addmusicfilesfixture.h"
#include "addmusicfileswindow.h"
#include "button/tavbutton.h"
#include "controlnames.h"
#include "dao/dao.h"
#include "foldertree/rozadviewfolder.h"
#include "lookvalues.h"
#include "othershell.h"
#include "scanresultsmodel.h"
#include "scanresultsview.h"
#include "translate.h"

#include <fcntl.h>
#include <functional>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QtMath>
#include <QToolTip>
#include <QTreeView>
#include <QTreeWidget>
#include <unistd.h>

namespace {

using namespace form2test;

class Form2Window : public Form2Test {
protected:
    void TearDown() override {
        delete form_.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    Form2* open() {
        form_ = MakeWindow(&catalogue_, &reports_);
        form_->Form_Load();
        form_->show();
        return form_;
    }
    void choose(const QString& relative) {
        form_->RozadViewFolder1->setPath(tree_ + QLatin1Char('/') + relative);
    }
    QStringList treeFiles(const QStringList& relatives) const {
        QStringList out;
        for (const QString& r : relatives)
            out << tree_ + QLatin1Char('/') + r;
        out.sort();
        return out;
    }
    QStringList listed(QTreeWidget* list, int column = 0) const {
        QStringList out;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            out << list->topLevelItem(i)->text(column);
        return out;
    }
    // The results list as it shows: the texts of a column, top to bottom.
    QStringList listed(ScanResultsView* list, int column = 0) const {
        QStringList out;
        for (int i = 0; i < list->model()->rowCount(); ++i)
            out << list->model()->index(i, column).data().toString();
        return out;
    }
    int resultCount() const { return form_ ? form_->ListView1->model()->rowCount() : -1; }
    void tick(const QString& name) {
        for (int i = 0; i < form_->lvDir->topLevelItemCount(); ++i)
            if (form_->lvDir->topLevelItem(i)->text(0) == name)
                form_->lvDir->topLevelItem(i)->setCheckState(0, Qt::Checked);
    }
    // Runs `hook` with the number of the file each time the results list gets a row.
    // `count` files of 2,000 zero bytes in the folder, "track 000.mp3" on (digits as wide as the
    // count needs), in their order; empty when one could not be written.
    QStringList zeroFiles(const QString& name, int count) {
        const QString folder = Path(name);
        const int digits = int(QString::number(count - 1).size());
        QStringList files;
        for (int i = 0; i < count; ++i) {
            files << folder + QStringLiteral("/track %1.mp3").arg(i, digits, 10, QLatin1Char('0'));
            if (!WriteFile(files.last(), QByteArray(2000, '\0'))) return {};
        }
        return files;
    }
    // The hook hears of each row listed, with the number of rows up to it; rows listed together
    // are heard one by one.
    void onEachResult(std::function<void(int)> hook) {
        QObject::connect(form_->ListView1->model(), &QAbstractItemModel::rowsInserted, form_,
                         [hook](const QModelIndex&, int first, int last) {
                             for (int row = first; row <= last; ++row)
                                 hook(row + 1);
                         });
    }
    QStringList counters() const {
        return {form_->Label1->text(), form_->Label2->text(), form_->Label3->text()};
    }
    static QStringList counterTexts(int found, int added, int updated) {
        return {QStringLiteral("Files Found:   %1").arg(found),
                QStringLiteral("Files Added:   %1").arg(added),
                QStringLiteral("Files Updated:   %1").arg(updated)};
    }

    QPointer<Form2> form_;
};

TEST_F(Form2Window, LoadsWithItsDefaultsAndReopensOnTheFolderLastChosen) {
    open();
    EXPECT_EQ(form_->RozadViewFolder1->path(), QDir::homePath());
    EXPECT_TRUE(form_->Check1->isChecked());
    EXPECT_TRUE(form_->Option1[0]->isChecked());
    EXPECT_TRUE(form_->Picture1->isHidden());
    ASSERT_EQ(form_->Text1->count(), 126);
    EXPECT_EQ(form_->Text1->itemText(0), QStringLiteral("Blues"));
    EXPECT_EQ(form_->Text1->itemText(117), QStringLiteral("Poweer Ballad"));
    EXPECT_EQ(form_->Text1->itemText(125), QStringLiteral("Dance Hall"));
    const QRect tree = form_->RozadViewFolder1->geometry();
    EXPECT_EQ(form_->Picture1->geometry(),
              QRect(tree.left(), tree.top(), tree.width() + form_->lvDir->width() + 7,
                    form_->Command1->geometry().bottom() + 1 - tree.top()));

    choose(QStringLiteral("Space Folder"));
    const QString folder = tree_ + QStringLiteral("/Space Folder");
    EXPECT_EQ(LastScanFolder, folder);
    EXPECT_EQ(form_->File1Path(), folder);
    EXPECT_EQ(listed(form_->lvDir),
              (QStringList{QStringLiteral("03 song's [ogg].ogg"), QStringLiteral("05 wma (x).wma"),
                           QStringLiteral("notes.txt")}));
    EXPECT_EQ(form_->lvDir->topLevelItem(2)->text(1), QStringLiteral("1 KB"));

    // Choosing the folder already chosen leaves the list (and its ticks) alone.
    tick(QStringLiteral("notes.txt"));
    choose(QStringLiteral("Space Folder"));
    EXPECT_EQ(form_->lvDir->topLevelItem(2)->checkState(0), Qt::Checked);

    // A new opening starts there, with its options back at their defaults.
    form_->Check1->setChecked(false);
    form_->Option1[2]->setChecked(true);
    form_->TavButton1_Click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form_.isNull()) << "closing unloads the window";
    open();
    EXPECT_EQ(form_->RozadViewFolder1->path(), folder);
    EXPECT_EQ(form_->lvDir->topLevelItemCount(), 3);
    EXPECT_TRUE(form_->Check1->isChecked());
    EXPECT_TRUE(form_->Option1[0]->isChecked());
    delete form_.data();

    // A remembered folder that is gone: the window starts at home.
    LastScanFolder = tree_ + QStringLiteral("/no longer there");
    open();
    EXPECT_EQ(form_->RozadViewFolder1->path(), QDir::homePath());
}

TEST_F(Form2Window, AddFolderCataloguesEveryMusicFileOfTheTree) {
    open();
    form_->RozadViewFolder1->setPath(tree_);
    form_->Command1_Click();

    EXPECT_EQ(CataloguedFiles(catalogue_), treeFiles(TreeMusicFiles()));
    EXPECT_EQ(counters(), counterTexts(7, 7, 0));
    EXPECT_EQ(resultCount(), 7);
    EXPECT_EQ(listed(form_->ListView1, 1), QStringList(7, QStringLiteral("Added")));
    EXPECT_EQ(reports_.rowsChanged, 1);
    EXPECT_EQ(form_->TavButton3->Caption(), QStringLiteral("OK"));
    EXPECT_TRUE(form_->Text6->text().isEmpty());
    EXPECT_FALSE(form_->Timer1->isActive());
    EXPECT_TRUE(form_->Command1->isEnabled());
    EXPECT_TRUE(form_->TavButton2->isEnabled());
    EXPECT_FALSE(form_->Picture1->isHidden());
    form_->TavButton3_Click(); // OK hides the panel
    EXPECT_TRUE(form_->Picture1->isHidden());
}

// Files with no audio the readers can find are still catalogued, but the window counts them and
// marks their rows; a real MP3 beside them is neither.
TEST_F(Form2Window, FilesThatCannotBeReadAreCountedAndMarked) {
    const QString folder = Path(QStringLiteral("broken"));
    QFile real(tree_ + QStringLiteral("/top level.MP3"));
    ASSERT_TRUE(real.open(QIODevice::ReadOnly));
    const QByteArray mp3 = real.readAll();
    QByteArray noise(3000, '\0');
    quint32 x = 12345; // a fixed sequence of bytes that holds no MPEG frame header (no 0xFF)
    for (char& c : noise)
        c = char((x = x * 1103515245u + 12345u) >> 24 & 0x7F);
    const struct {
        const char* name;
        QByteArray bytes;
        bool unreadable;
    } files[] = {{"a good.mp3", mp3, false},
                 {"b empty.mp3", QByteArray(), true},
                 {"c noise.mp3", noise, true},
                 {"d cut short.mp3", mp3.left(400), true}}; // within its ID3 tag
    for (const auto& f : files)
        ASSERT_TRUE(WriteFile(folder + QLatin1Char('/') + QLatin1String(f.name), f.bytes));
    open();
    form_->RozadViewFolder1->setPath(folder);
    form_->Command1_Click();

    EXPECT_EQ(counters(), counterTexts(4, 4, 0));
    EXPECT_TRUE(form_->Label5->isVisibleTo(form_->Picture1));
    EXPECT_EQ(form_->Label5->text(), QStringLiteral("Files Not Readable:   3"));
    ASSERT_EQ(resultCount(), 4);
    const ScanResultsModel& rows = form_->ListView1->Results();
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(rows.File(i).endsWith(QLatin1String(files[i].name))) << rows.File(i).toStdString();
        EXPECT_EQ(rows.Action(i),
                  files[i].unreadable ? QStringLiteral("Not readable") : QStringLiteral("Added"))
            << files[i].name;
        EXPECT_EQ(rows.Marked(i), files[i].unreadable) << files[i].name;
        EXPECT_EQ(form_->ListView1->model()->index(i, 0).data(Qt::ForegroundRole).isValid(),
                  files[i].unreadable);
    }
    EXPECT_EQ(CountRows(catalogue_, QStringLiteral("MediaFiles")), 4); // every row is kept

    // A run where every file is read hides the counter again.
    for (const auto& f : files)
        if (f.unreadable) {
            ASSERT_TRUE(QFile::remove(folder + QLatin1Char('/') + QLatin1String(f.name)));
        }
    form_->Command1_Click();
    EXPECT_FALSE(form_->Label5->isVisibleTo(form_->Picture1));
}

TEST_F(Form2Window, DuplicateOptionsDecideWhatASecondScanDoes) {
    const struct {
        int option;
        int added, updated, rows, changed;
        QString action;
    } cases[] = {
        {0, 0, 2, 2, 1, QStringLiteral("Updated")},
        {1, 2, 0, 4, 1, QStringLiteral("Added")},
        {2, 0, 0, 2, 0, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        QFile::remove(catalogue_);
        ASSERT_TRUE(NewCatalogue(catalogue_));
        open();
        // Without subfolders: the folder of File1 alone.
        choose(QStringLiteral("Rock'n'Roll [Live]"));
        form_->Check1->setChecked(false);
        form_->Command1_Click();
        ASSERT_EQ(CountRows(catalogue_, QStringLiteral("MediaFiles")), 2);

        reports_.rowsChanged = 0;
        form_->Option1[c.option]->setChecked(true);
        form_->Command1_Click();
        EXPECT_EQ(counters(), counterTexts(2, c.added, c.updated));
        EXPECT_EQ(CountRows(catalogue_, QStringLiteral("MediaFiles")), c.rows);
        EXPECT_EQ(reports_.rowsChanged, c.changed);
        EXPECT_EQ(listed(form_->ListView1, 1), c.action.isEmpty() ? QStringList() : QStringList(2, c.action));
        delete form_.data();
    }
}

TEST_F(Form2Window, AddSelectedFilesWritesExactlyTheTickedFiles) {
    open();
    choose(QStringLiteral("Space Folder"));
    form_->Command1_Click(); // a run before: the counters start again from 0
    catalogue_ = Path(QStringLiteral("second.mmf"));
    ASSERT_TRUE(NewCatalogue(catalogue_));
    reports_.rowsChanged = 0;

    // Nothing ticked: the panel shows zeros and nothing changes.
    form_->Picture1->hide();
    form_->TavButton2_Click();
    EXPECT_FALSE(form_->Picture1->isHidden());
    EXPECT_EQ(counters(), counterTexts(0, 0, 0));
    EXPECT_EQ(CountRows(catalogue_, QStringLiteral("MediaFiles")), 0);
    EXPECT_EQ(reports_.rowsChanged, 0);

    // The ticked files are written whatever the patterns say, and nothing else.
    tick(QStringLiteral("05 wma (x).wma"));
    tick(QStringLiteral("notes.txt"));
    form_->TavButton2_Click();
    EXPECT_EQ(CataloguedFiles(catalogue_), treeFiles({QStringLiteral("Space Folder/05 wma (x).wma"),
                                                      QStringLiteral("Space Folder/notes.txt")}));
    EXPECT_EQ(counters(), counterTexts(0, 2, 0));
    EXPECT_EQ(reports_.rowsChanged, 1);
    EXPECT_EQ(form_->Text6->text(), tree_ + QStringLiteral("/Space Folder/notes.txt"));
    EXPECT_EQ(form_->TavButton3->Caption(), QStringLiteral("OK"));
}

// A file whose row the catalogue refuses is counted apart and listed, with the catalogue's error for
// its tip; it is not counted as added.
TEST_F(Form2Window, AFileThatCouldNotBeSavedIsCountedAndListedWithItsReason) {
    ASSERT_TRUE(RefuseRowsNamed(catalogue_, QStringLiteral("02 - Encore.mp3")));
    open();
    choose(QStringLiteral("Rock'n'Roll [Live]"));
    form_->Command1_Click();
    EXPECT_EQ(counters(), counterTexts(2, 1, 0));
    EXPECT_TRUE(form_->Label6->isVisibleTo(form_->Picture1));
    EXPECT_EQ(form_->Label6->text(), QStringLiteral("Files Not Saved:   1"));
    EXPECT_EQ(form_->Label6->y(), form_->Label1->y());
    EXPECT_EQ(listed(form_->ListView1),
              treeFiles({QStringLiteral("Rock'n'Roll [Live]/01 - It's Live (Remaster).mp3"),
                         QStringLiteral("Rock'n'Roll [Live]/02 - Encore.mp3")}));
    EXPECT_EQ(listed(form_->ListView1, 1),
              (QStringList{QStringLiteral("Added"), QStringLiteral("Not saved")}));
    const ScanResultsModel& rows = form_->ListView1->Results();
    EXPECT_FALSE(rows.Marked(0));
    EXPECT_TRUE(rows.Note(1).startsWith(QLatin1String("Not saved in the catalogue: 3022 ")))
        << rows.Note(1).toStdString();
    EXPECT_EQ(form_->ListView1->model()->index(1, 1).data(Qt::ToolTipRole).toString(), rows.Note(1));
    EXPECT_EQ(CountRows(catalogue_, QStringLiteral("MediaFiles")), 1);

    // Nothing saved: the main window has nothing to rebuild.
    reports_.rowsChanged = 0;
    tick(QStringLiteral("02 - Encore.mp3"));
    form_->TavButton2_Click();
    EXPECT_EQ(counters(), counterTexts(0, 0, 0));
    EXPECT_EQ(form_->Label6->text(), QStringLiteral("Files Not Saved:   1"));
    EXPECT_EQ(listed(form_->ListView1, 1), QStringList{QStringLiteral("Not saved")});
    EXPECT_EQ(reports_.rowsChanged, 0);
}

// Another program that has the catalogue open, as the README opens it in the sqlcipher shell, and
// has read it once: a scan stores its files, counts and lists them, and leaves the file to other
// programs, a new one included, while the window is still open and after it has closed.
TEST_F(Form2Window, AScanStoresItsFilesWhileAnotherProgramHasReadTheCatalogue) {
    if (!OtherProgram::Available()) GTEST_SKIP() << "the sqlcipher shell is not installed";
    const QString key = dao::DBEngine::DefaultPassword();
    dao::DBEngine::OpenDatabase(catalogue_, true)->NewPassword(QString(), key);
    dao::CloseAllConnections(catalogue_);
    QFile real(tree_ + QStringLiteral("/top level.MP3"));
    ASSERT_TRUE(real.open(QIODevice::ReadOnly));
    const QByteArray mp3 = real.readAll();
    const QString folder = Path(QStringLiteral("three new"));
    for (const char* name : {"one.mp3", "two.mp3", "three.mp3"})
        ASSERT_TRUE(WriteFile(folder + QLatin1Char('/') + QLatin1String(name), mp3));

    OtherProgram reader(catalogue_, key, QStringLiteral(JETNOCASE_EXTENSION));
    ASSERT_EQ(reader.FirstRead(), QStringLiteral("0"));
    open();
    form_->RozadViewFolder1->setPath(folder);
    form_->Command1_Click();

    EXPECT_EQ(counters(), counterTexts(3, 3, 0));
    EXPECT_EQ(listed(form_->ListView1, 1), QStringList(3, QStringLiteral("Added")));
    EXPECT_FALSE(form_->Label6->isVisibleTo(form_->Picture1));
    EXPECT_EQ(reader.Answer(QStringLiteral("SELECT count(*) FROM MediaFiles;")), QStringLiteral("3"));
    {
        OtherProgram next(catalogue_, key, QStringLiteral(JETNOCASE_EXTENSION));
        EXPECT_EQ(next.FirstRead(), QStringLiteral("3"));
    }
    form_->close();
    OtherProgram after(catalogue_, key, QStringLiteral(JETNOCASE_EXTENSION));
    EXPECT_EQ(after.FirstRead(), QStringLiteral("3"));
    EXPECT_EQ(after.Answer(QStringLiteral("SELECT count(*) FROM MediaFiles WHERE FileName = 'ONE.MP3';")),
              QStringLiteral("1"))
        << "compared without case, as the extension compares";
}

TEST_F(Form2Window, CancelAsksAndStopsAfterTheFileInHand) {
    open();
    form_->SetGroupLimits(1, 0); // each file reported as soon as it is saved
    form_->RozadViewFolder1->setPath(tree_);
    onEachResult([this](int files) {
        if (files > 2) return;
        reports_.answerYes = files == 2; // No the first time, Yes the second
        form_->TavButton3_Click();
        EXPECT_EQ(form_->TavButton3->Caption(), files == 2 ? QStringLiteral("OK") : QStringLiteral("Cancel"));
        EXPECT_TRUE(form_->ScanRunning());
    });
    form_->Command1_Click();

    EXPECT_EQ(reports_.questions, 2);
    EXPECT_EQ(CountRows(catalogue_, QStringLiteral("MediaFiles")), 2);
    EXPECT_EQ(counters(), counterTexts(2, 2, 0));
    EXPECT_EQ(reports_.rowsChanged, 1);
    EXPECT_FALSE(form_->ScanRunning());
}

// Files are saved a group at a time: a file is listed and counted once its group is committed,
// and the question whether to cancel first commits what is written so far.
TEST_F(Form2Window, FilesAreListedWhenTheirGroupIsSavedAndBeforeTheCancelQuestion) {
    open();
    form_->RozadViewFolder1->setPath(tree_);
    form_->SetGroupLimits(4, 600000);
    QStringList foundAtRow;
    onEachResult([&](int) { foundAtRow << form_->Label1->text(); });
    form_->Command1_Click();
    EXPECT_EQ(foundAtRow, (QStringList(4, QStringLiteral("Files Found:   4")) +
                           QStringList(3, QStringLiteral("Files Found:   7"))));
    EXPECT_EQ(counters(), counterTexts(7, 7, 0));

    form_->SetGroupLimits(100, 600000);
    form_->Option1[1]->setChecked(true); // "Add it again.": every file is written
    reports_.answerYes = false;
    int listedAtQuestion = -1;
    QObject::connect(form_->Text6, &QLineEdit::textChanged, form_, [&](const QString& path) {
        if (listedAtQuestion >= 0 || !path.endsWith(QStringLiteral("Rock'n'Roll [Live]/"))) return;
        form_->TavButton3_Click();
        listedAtQuestion = resultCount();
        EXPECT_EQ(form_->Label2->text(), QStringLiteral("Files Added:   %1").arg(listedAtQuestion));
    });
    form_->Command1_Click();
    EXPECT_EQ(reports_.questions, 1);
    // The folder's own file and the two of the folder walked before.
    EXPECT_EQ(listedAtQuestion, 3);
    EXPECT_EQ(counters(), counterTexts(7, 7, 0));
    EXPECT_EQ(CountRows(catalogue_, QStringLiteral("MediaFiles")), 14);
}

// A file whose name is not UTF-8 is refused, counted and listed, and no row stands for it.
TEST_F(Form2Window, AFileNamedInAnotherEncodingIsRefusedAndReported) {
    const QString folder = Path(QStringLiteral("odd names"));
    ASSERT_TRUE(WriteFile(folder + QStringLiteral("/good.mp3"), QByteArray(2000, '\0')));
    const QByteArray bad = QFile::encodeName(folder) + "/caf\xe9.mp3"; // Latin-1
    const int fd = ::open(bad.constData(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
    open();
    form_->RozadViewFolder1->setPath(folder);
    form_->Command1_Click();
    EXPECT_EQ(counters(), counterTexts(2, 1, 0));
    EXPECT_TRUE(form_->Label4->isVisibleTo(form_->Picture1));
    EXPECT_EQ(form_->Label4->text(), QStringLiteral("Files Refused:   1"));
    EXPECT_EQ(listed(form_->ListView1, 1),
              (QStringList{QStringLiteral("Refused (name not UTF-8)"), QStringLiteral("Not readable")}));
    EXPECT_TRUE(listed(form_->ListView1).first().endsWith(QStringLiteral("/caf\uFFFD.mp3")));
    EXPECT_EQ(CountRows(catalogue_, QStringLiteral("MediaFiles")), 1);

    // A run without such names does not show the counter.
    form_->Command1_Click();
    EXPECT_TRUE(form_->Label4->isVisibleTo(form_->Picture1));
    ASSERT_EQ(::unlink(bad.constData()), 0);
    form_->Command1_Click();
    EXPECT_FALSE(form_->Label4->isVisibleTo(form_->Picture1));
}

// The rows of the files saved since the list's last refresh go in together: the list is told of new
// rows once a refresh, not once a file, however fast or slow the machine.
TEST_F(Form2Window, TheListTakesTheRowsOfARefreshTogether) {
    const QStringList files = zeroFiles(QStringLiteral("two hundred"), 200);
    ASSERT_EQ(files.size(), 200);
    open();
    form_->RozadViewFolder1->setPath(Path(QStringLiteral("two hundred")));
    // Groups of 25 files: eight refreshes at most, besides the last.
    form_->SetGroupLimits(25, 600000);
    int announced = 0;
    QObject::connect(form_->ListView1->model(), &QAbstractItemModel::rowsInserted, form_,
                     [&announced](const QModelIndex&, int, int) { ++announced; });
    QTest::mouseClick(form_->Command1, Qt::LeftButton);
    EXPECT_EQ(listed(form_->ListView1), files);
    EXPECT_EQ(counters(), counterTexts(200, 200, 0));
    EXPECT_GE(announced, 1);
    EXPECT_LE(announced, 9);
}

// A run that lists more rows than the list has room for: every row in the order the files were met,
// under the header, each a whole line of the list's font, and the list ends on the last.
TEST_F(Form2Window, TheResultsListShowsEveryRowAndEndsOnTheLast) {
    const QString folder = Path(QStringLiteral("many"));
    QStringList files;
    for (int i = 0; i < 40; ++i) {
        files << folder + QStringLiteral("/track %1.mp3").arg(i, 2, 10, QLatin1Char('0'));
        ASSERT_TRUE(WriteFile(files.last(), QByteArray(2000, '\0')));
    }
    open();
    form_->RozadViewFolder1->setPath(folder);
    form_->Command1_Click();

    ScanResultsView* list = form_->ListView1;
    EXPECT_EQ(listed(list), files);
    EXPECT_EQ(listed(list, 1), QStringList(40, QStringLiteral("Not readable"))); // zero bytes
    EXPECT_EQ(counters(), counterTexts(40, 40, 0));
    EXPECT_EQ(list->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("File"));
    EXPECT_EQ(list->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Action"));
    EXPECT_EQ(list->columnWidth(0), 600);
    const QRect shown = list->viewport()->rect();
    EXPECT_TRUE(shown.contains(list->visualRect(list->model()->index(39, 0)))) << "the last row is in sight";
    EXPECT_FALSE(shown.intersects(list->visualRect(list->model()->index(0, 0))));
    EXPECT_EQ(list->rowViewportPosition(list->rowAt(0)), 0)
        << "whole rows from the top, as a list view shows";

    // A larger font (a skin's, a language's) gives taller rows: no line is cut.
    for (int points : {0, 16}) {
        SCOPED_TRACE(points);
        if (points > 0) {
            QFont font = list->font();
            font.setPointSize(points);
            list->setFont(font);
        }
        // What the item delegate asks for the row's texts.
        const int needed = static_cast<QAbstractItemView*>(list)->sizeHintForRow(39);
        EXPECT_GE(list->rowHeight(39), needed);
        EXPECT_LE(list->rowHeight(39), needed + 2);
    }
}

TEST_F(Form2Window, ASecondRunCannotStartWhileOneRuns) {
    open();
    form_->RozadViewFolder1->setPath(tree_);
    int attempts = 0;
    onEachResult([&](int files) {
        if (files != 1) return;
        EXPECT_FALSE(form_->Command1->isEnabled());
        EXPECT_FALSE(form_->TavButton2->isEnabled());
        ++attempts;
        form_->Command1_Click();
        form_->TavButton2_Click();
        emit form_->Command1->Click();
        EXPECT_FALSE(form_->Command1->isEnabled());
        EXPECT_EQ(form_->TavButton3->Caption(), QStringLiteral("Cancel"));
    });
    form_->Command1_Click();

    EXPECT_EQ(attempts, 1);
    EXPECT_EQ(resultCount(), 7);
    EXPECT_EQ(counters(), counterTexts(7, 7, 0));
    EXPECT_EQ(CataloguedFiles(catalogue_), treeFiles(TreeMusicFiles()));
}

TEST_F(Form2Window, ClosingDuringARunCancelsItAndClosesWhenItHasUnwound) {
    open();
    form_->SetGroupLimits(1, 0); // each file reported as soon as it is saved
    form_->RozadViewFolder1->setPath(tree_);
    onEachResult([&](int files) {
        if (files != 1) return;
        form_->TavButton1_Click();
        EXPECT_TRUE(form_->isVisible()) << "the window waits for the file in hand";
    });
    form_->Command1_Click();

    ASSERT_FALSE(form_.isNull());
    EXPECT_FALSE(form_->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form_.isNull());
    EXPECT_EQ(CountRows(catalogue_, QStringLiteral("MediaFiles")), 1);
    EXPECT_EQ(reports_.rowsChanged, 1);
}

TEST_F(Form2Window, UnloadingDuringARunWaitsForTheRunToUnwind) {
    open();
    form_->SetGroupLimits(1, 0); // each file reported as soon as it is saved
    form_->RozadViewFolder1->setPath(tree_);
    onEachResult([&](int files) {
        // As the exit sequence unloads windows: from an event served inside the run's yield.
        if (files == 1) QTimer::singleShot(0, form_, [this] { form_->deleteLater(); });
    });
    form_->Command1_Click();

    EXPECT_FALSE(form_.isNull()) << "deleted under the running scan";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_TRUE(form_.isNull());
    EXPECT_EQ(CountRows(catalogue_, QStringLiteral("MediaFiles")), 1);
    EXPECT_EQ(reports_.rowsChanged, 1);
}

TEST_F(Form2Window, AWindowDestroyedDuringARunStopsItWithoutHarm) {
    open();
    form_->SetGroupLimits(1, 0); // each file reported as soon as it is saved
    form_->RozadViewFolder1->setPath(tree_);
    Form2* window = form_;
    onEachResult([&](int files) {
        if (files == 1) QTimer::singleShot(0, [window] { delete window; });
    });
    window->Command1_Click();

    EXPECT_TRUE(form_.isNull());
    EXPECT_EQ(CountRows(catalogue_, QStringLiteral("MediaFiles")), 1);
    EXPECT_EQ(reports_.rowsChanged, 1);
}

TEST_F(Form2Window, BusyPictureCyclesWhileThePanelShowsAndStopsAfter) {
    open();
    EXPECT_EQ(form_->Timer1->interval(), 100);
    form_->Picture1->show();
    for (int i = 0; i < 14; ++i) {
        form_->Timer1_Timer();
        EXPECT_EQ(form_->Image1->pixmap().cacheKey(), form_->Image2[i % 7]->pixmap().cacheKey()) << i;
    }
    form_->Picture1->hide();
    form_->Timer1->start();
    form_->Timer1_Timer();
    EXPECT_FALSE(form_->Timer1->isActive());
}

TEST_F(Form2Window, TheBusyPictureStopsWhenTheRunEnds) {
    open();
    bool turnedDuringRun = false;
    onEachResult([this, &turnedDuringRun](int) {
        if (form_ && form_->Timer1->isActive()) turnedDuringRun = true;
    });
    form_->RozadViewFolder1->setPath(tree_);
    form_->Command1_Click();
    EXPECT_TRUE(turnedDuringRun);
    EXPECT_FALSE(form_->Timer1->isActive());
    EXPECT_TRUE(form_->Image1->pixmap().isNull()) << "no frame is left standing";
    EXPECT_FALSE(form_->Picture1->isHidden()); // the counters stay on show
    // Counters shown again after the run do not set it turning.
    form_->UpdateScanForm();
    EXPECT_FALSE(form_->Timer1->isActive());
    QTest::qWait(250);
    EXPECT_TRUE(form_->Image1->pixmap().isNull());
}

TEST_F(Form2Window, TheFolderTreeOpensWithTheHomeFolderInSight) {
    LastScanFolder.clear();
    // Folders beside the home folder that sort before it push it down.
    const QString parent = QFileInfo(QDir::homePath()).path();
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(QDir().mkpath(parent + QStringLiteral("/a%1").arg(i, 2, 10, QLatin1Char('0'))));
    form_ = MakeWindow(&catalogue_, &reports_);
    form_->Form_Load();
    form_->show();
    QTest::qWait(50);
    ASSERT_EQ(form_->RozadViewFolder1->path(), QDir::homePath());
    QTreeWidget* view = form_->RozadViewFolder1->TreeView1;
    QTreeWidgetItem* current = view->currentItem();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(form_->RozadViewFolder1->SelectedFolder(), QDir::homePath());
    const QRect row = view->visualItemRect(current);
    EXPECT_TRUE(row.isValid() && row.top() >= 0 && row.bottom() < view->viewport()->height())
        << "home at " << row.top() << " in a view " << view->viewport()->height() << " high";
    EXPECT_EQ(view->horizontalScrollBar()->value(), 0) << "the tree's left edge stays in view";
}

TEST_F(Form2Window, SettingsButtonOpensTheSettingsWindow) {
    open();
    form_->TavButton4_Click();
    EXPECT_EQ(reports_.settingsShown, 1);
}

TEST_F(Form2Window, ServicesWorkOnTheCatalogueOpenAtTheTimeOfEachCall) {
    open();
    form_->hide();
    QString file = tree_ + QStringLiteral("/Rock'n'Roll [Live]/02 - Encore.mp3");
    EXPECT_EQ(form_->Add_Mp3_To_Database(file), scan::WriteAction::Added);
    const qint32 band = form_->Update_Artist(QStringLiteral("the band"));
    EXPECT_GT(band, 0);

    const QString first = catalogue_;
    catalogue_ = Path(QStringLiteral("other.mmf"));
    ASSERT_TRUE(NewCatalogue(catalogue_));
    EXPECT_EQ(form_->AlreadyExistInDatabase(QStringLiteral("02 - Encore.mp3"), QFileInfo(file).path()), -1);
    EXPECT_EQ(form_->Add_Mp3_To_Database(file), scan::WriteAction::Added);
    EXPECT_EQ(CountRows(first, QStringLiteral("MediaFiles")), 1);
    EXPECT_EQ(CountRows(catalogue_, QStringLiteral("MediaFiles")), 1);
}

TEST_F(Form2Window, ACatalogueThatCannotBeOpenedIsReportedAndNothingRuns) {
    open();
    form_->RozadViewFolder1->setPath(tree_);
    catalogue_ = Path(QStringLiteral("missing.mmf"));
    form_->Command1_Click();
    ASSERT_EQ(reports_.errors.size(), 1);
    EXPECT_TRUE(reports_.errors.at(0).startsWith(QStringLiteral("3024\t")))
        << reports_.errors.at(0).toStdString();
    EXPECT_TRUE(form_->Picture1->isHidden());
    EXPECT_FALSE(QFile::exists(catalogue_));
}

TEST_F(Form2Window, LanguageFileGivesTheCaptionsAndTheCounterWords) {
    // The shipped English file names every caption as the window has it.
    QFile english(QStringLiteral(CANTORRA_SOURCE_DIR "/resources/Language/English.ini"));
    ASSERT_TRUE(english.open(QIODevice::ReadOnly | QIODevice::Text));
    open();
    int keys = 0;
    for (const QString& line : QString::fromUtf8(english.readAll()).split(QLatin1Char('\n'))) {
        if (!line.startsWith(QLatin1String("Form2."))) continue;
        const QString key = line.section(QLatin1Char('='), 0, 0).mid(6);
        const QString name = key.section(QLatin1Char('('), 0, 0);
        const int index =
            key.contains(QLatin1Char('(')) ? key.section(QLatin1Char('('), 1).chopped(1).toInt() : -1;
        QObject* control = FindControl(form_, name, index);
        ASSERT_NE(control, nullptr) << key.toStdString();
        QString caption;
        ASSERT_TRUE(ControlCaption(control, &caption)) << key.toStdString();
        EXPECT_EQ(caption, line.section(QLatin1Char('='), 1)) << key.toStdString();
        ++keys;
    }
    EXPECT_EQ(keys, 11);
    delete form_.data();

    const QString saved = Current_Language;
    Current_Language = QStringLiteral("Test.ini");
    ASSERT_TRUE(WriteFile(
        LanguageFilePath(Current_Language),
        QStringLiteral("[Language]\nForm2.Command1=Ordner hinzufügen\nForm2.Option1(2)=Überspringen\n"
                       "FilesFound_Variant=Gefunden\n")
            .toUtf8()));
    open();
    Current_Language = saved;
    EXPECT_EQ(form_->Command1->Caption(), QStringLiteral("Ordner hinzufügen"));
    EXPECT_EQ(form_->Option1[2]->text(), QStringLiteral("Überspringen"));
    choose(QStringLiteral("Rock'n'Roll [Live]"));
    form_->Command1_Click();
    EXPECT_EQ(counters(), (QStringList{QStringLiteral("Gefunden:   2"), QStringLiteral("Files Added:   2"),
                                       QStringLiteral("Files Updated:   0")}));
}

TEST_F(Form2Window, ALongPathKeepsItsFileNameInSightAndReadsWholeAsItsTooltip) {
    // Files deep in a backup drive's folders differ only by their names, at the end of their
    // paths. A long path loses its middle in the list and gives itself whole as the row's
    // tooltip; a file that could not be read keeps its explanation under the path. A path wider
    // than its cell by less than a pixel is cut on the screen too, and so reads whole as well.
    QFile real(tree_ + QStringLiteral("/top level.MP3"));
    ASSERT_TRUE(real.open(QIODevice::ReadOnly));
    const QByteArray mp3 = real.readAll();
    const QString folder = Path(QStringLiteral("scan"));
    const QString deep = folder + QStringLiteral("/Archive Drive/Old Laptop Backups/2019-05-01/Music "
                                                 "Collection/Kari Vesa/Northern Lights (Deluxe Edition)/");
    const QString good = deep + QStringLiteral("07 Zo\u00eb \u00c5ngstr\u00f6m - Aurora.mp3");
    const QString empty = deep + QStringLiteral("08 Zo\u00eb \u00c5ngstr\u00f6m - Aurora (Live).mp3");
    const QString shortOne = folder + QStringLiteral("/a.mp3");
    open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form_));
    ScanResultsView* list = form_->ListView1;
    const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
    const QFontMetricsF exact(list->font());
    // The scratch folder lies where TMPDIR says; where its path leaves too little of the column for
    // the names below, the column is widened, as the user may drag it.
    const int wanted =
        qCeil(exact.horizontalAdvance(folder + QLatin1Char('/') + QString(16, QLatin1Char('M'))));
    if (list->columnWidth(0) - 2 * margin < wanted) list->setColumnWidth(0, wanted + 2 * margin);
    const int room = list->columnWidth(0) - 2 * margin;

    // A name in the folder whose whole path is at least `low` and less than `high` wide: filled up
    // to near the width, then the last letters tried until one lands.
    const auto pathOfWidth = [&](const QString& stem, qreal low, qreal high) {
        const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
        QString start = folder + QLatin1Char('/') + stem;
        // Just under the width with the narrowest letters; the widest take it over by far.
        while (exact.horizontalAdvance(start + QStringLiteral("iii.mp3")) < low)
            start += QLatin1Char('n');
        start.chop(1);
        for (const QChar a : letters)
            for (const QChar b : letters)
                for (const QChar c : letters) {
                    const QString path = start + a + b + c + QStringLiteral(".mp3");
                    const qreal width = exact.horizontalAdvance(path);
                    if (width >= low && width < high) return path;
                }
        return QString();
    };
    const QString fits = pathOfWidth(QStringLiteral("fits "), room - 0.45, room + 0.0001);
    const QString cutByAFraction = pathOfWidth(QStringLiteral("cut "), room + 0.05, room + 0.45);
    ASSERT_FALSE(fits.isEmpty());
    ASSERT_FALSE(cutByAFraction.isEmpty());
    for (const QString& file : {empty, shortOne, fits, cutByAFraction})
        ASSERT_TRUE(WriteFile(file, QByteArray())) << file.toStdString();
    ASSERT_TRUE(WriteFile(good, mp3));
    form_->RozadViewFolder1->setPath(folder);
    form_->Command1_Click();
    ASSERT_EQ(resultCount(), 5);
    ASSERT_TRUE(list->isVisible());
    const auto rowOf = [&](const QString& path) { return int(listed(list).indexOf(path)); };
    const auto cell = [&](int row) { return list->visualRect(list->model()->index(row, 0)); };
    const auto toolTip = [&](int row) {
        QToolTip::hideText();
        if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 3000))
            return QStringLiteral("(an earlier tooltip stayed up)");
        const QPoint at = cell(row).center();
        QHelpEvent help(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list->viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    const QString unreadable = list->model()->index(rowOf(empty), 0).data(Qt::ToolTipRole).toString();
    ASSERT_FALSE(unreadable.isEmpty());
    ASSERT_EQ(cell(rowOf(good)).width() - 2 * margin, room);
    ASSERT_GT(exact.horizontalAdvance(good), room) << "the path is cut";
    ASSERT_LE(exact.horizontalAdvance(shortOne), room);

    EXPECT_EQ(toolTip(rowOf(good)), good);
    EXPECT_EQ(toolTip(rowOf(empty)), empty + QLatin1Char('\n') + unreadable);
    EXPECT_EQ(toolTip(rowOf(shortOne)), unreadable);
    EXPECT_EQ(toolTip(rowOf(fits)), unreadable);
    EXPECT_EQ(toolTip(rowOf(cutByAFraction)), cutByAFraction + QLatin1Char('\n') + unreadable);

    // A row draws what a row of the path with its middle left out draws: its start and the whole
    // file name; the path over by a fraction of a pixel is drawn cut too.
    const QString shown = list->fontMetrics().elidedText(good, Qt::ElideMiddle, room);
    ASSERT_TRUE(shown.endsWith(QStringLiteral("Zo\u00eb \u00c5ngstr\u00f6m - Aurora.mp3")))
        << shown.toStdString();
    const struct {
        const char* what;
        QString path, drawnAs;
    } rows[] = {
        {"the deep path", good, shown},
        {"over by a fraction", cutByAFraction,
         list->fontMetrics().elidedText(cutByAFraction, Qt::ElideMiddle, room)},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        ASSERT_NE(r.drawnAs, r.path) << "not cut by the list's own measure";
        const int row = rowOf(r.path);
        list->Results().Append(r.drawnAs, list->Results().Action(row), list->Results().Note(row));
        list->clearSelection();
        list->setCurrentIndex(QModelIndex());
        QTest::qWait(0);
        const int drawnAs = list->model()->rowCount() - 1;
        const QImage drawn = list->viewport()->grab(cell(row)).toImage();
        const QImage expected = list->viewport()->grab(cell(drawnAs)).toImage();
        EXPECT_EQ(drawn, expected);
    }
}

} // namespace

// Paths and names with accented capitals ("Über", "Ärger") keep their marks in the results
// list and in the folder's file list.
TEST_F(Form2Window, ListRowsDrawTheMarksOfAccentedCapitals) {
    open();
    ScanResultsView* results = form_->ListView1;
    const auto showResult = [results](const QString& path) {
        results->Results().Clear();
        if (!path.isEmpty()) results->Results().Append(path, QStringLiteral("Added"));
    };
    EXPECT_TRUE(accentmarks::MarksDrawn(results->viewport(), showResult));
    QTreeWidget* files = form_->lvDir;
    const auto showFile = [files](const QString& name) {
        files->clear();
        if (!name.isEmpty())
            files->addTopLevelItem(new QTreeWidgetItem(QStringList{name, QStringLiteral("1 KB")}));
    };
    EXPECT_TRUE(accentmarks::MarksDrawn(files->viewport(), showFile));
}
