// The values a track's columns hold, through the two windows that write typed values into tracks:
// Edit Track (a double click on the row, a box typed into, Save) and Massive Edit (the row ticked,
// Edit > Massive Edit > the column, the value typed, Update), in the started main window. Both
// refuse the same values with the same words, and leave the track as it was.
#include "appmessage.h"
#include "button/tavbutton.h"
#include "combobox/ecombobox.h"
#include "dao/dao.h"
#include "edittrackwindow.h"
#include "faultvfs.h"
#include "mainwindow.h"
#include "masseditdialog.h"
#include "mediarecordwriter.h"
#include "scanrun.h"
#include "tracklistpane.h"
#include "tracklistwindow.h"
#include "tree/vbaltreeview.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

using trackfixture::Track;

class EditValuesRoute : public TrackListWindow {
protected:
    void SetUp() override {
        TrackListWindow::SetUp();
        id_ = add({Track{"Waterloo", "Abba", "Gold"}})[0];
        showColumns({"Title", "Artist", "Year", "Rating"});
        fill(QString(), QStringLiteral("Entire Database"));
        old_ = AppMessage::SetHandler([this](const MessageRequest& m) {
            // The question before Massive Edit is answered Yes; the others are what the user reads.
            if ((m.flags & vb::vbYesNo) == vb::vbYesNo) return vb::vbYes;
            boxes_ << m.title + QLatin1Char('|') + m.text;
            return vb::vbOK;
        });
    }
    void TearDown() override {
        AppMessage::SetHandler(old_);
        TrackListWindow::TearDown();
    }

    QString stored(const char* column) const {
        auto rs = db->OpenRecordset(QStringLiteral("SELECT [%1] FROM [MediaFiles] WHERE [ID] = %2")
                                        .arg(QLatin1String(column))
                                        .arg(id_));
        return rs->Eof() ? QStringLiteral("(no track)") : rs->Fields(0).Value().toString();
    }

    int row() const {
        for (int r = 1; r <= list().GridRowCount(); ++r)
            if (list().GridRowTrackId(r) == id_) return r;
        return 0;
    }

    // Edit > Massive Edit > [column], Yes, the value typed into the window and Update clicked.
    void massEdit(const QString& column, const QString& value) {
        fill(QString(), QStringLiteral("Entire Database"));
        ASSERT_GT(row(), 0);
        list().TickGridRow(row());
        grid()->setSelectedRow(row()); // the menu's entries come from the current row
        emit form->Menu(QStringLiteral("edit_menu"))->aboutToShow();
        int entry = -1;
        for (int i = 0; i < 64 && entry < 0; ++i)
            if (QAction* a = form->MenuAction(QStringLiteral("mass_edit_subs"), i);
                a && a->property("Tag").toString() == column)
                entry = i;
        ASSERT_GE(entry, 0) << "no Massive Edit entry for " << column.toStdString();
        bool typed = false;
        auto* timer = new QTimer(form.get());
        QObject::connect(timer, &QTimer::timeout, timer, [&, timer] {
            auto* dialog = qobject_cast<Form5*>(QApplication::activeModalWidget());
            if (!dialog) return;
            timer->stop();
            timer->deleteLater();
            EXPECT_EQ(dialog->Combo2->currentText(), column); // the entry's column, chosen for the user
            dialog->Text1->setFocus();
            QTest::keyClicks(dialog->Text1, value);
            typed = true;
            QTest::mouseClick(dialog->TavButton1, Qt::LeftButton);
        });
        timer->start(10);
        form->MenuAction(QStringLiteral("mass_edit_subs"), entry)->trigger();
        EXPECT_TRUE(typed) << "the Massive Edit window did not open";
    }

    // A double click on the row, the column's box typed over, Save clicked, then Cancel.
    void editTrack(const QString& column, const QString& value) {
        fill(QString(), QStringLiteral("Entire Database"));
        bool typed = false;
        QTimer::singleShot(0, [&] {
            QPointer<Form3> f = Form3::Instance();
            QWidget* box = nullptr;
            for (int i = 0; i < f->Label1.size(); ++i)
                if (f->Label1[i]->property("Tag").toString() == column)
                    box = column == QLatin1String("Rating") ? static_cast<QWidget*>(f->eCombobox2)
                                                            : f->Text1[i];
            ASSERT_TRUE(box) << column.toStdString();
            QWidget* keys = box;
            if (auto* picker = qobject_cast<eCombobox*>(box))
                keys = picker->findChild<QComboBox*>(QStringLiteral("cboUC"))->lineEdit();
            keys->setFocus();
            QTest::keyClick(keys, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(keys, value);
            if (auto* inner = box->findChild<QComboBox*>(QStringLiteral("cboUC"))) inner->hidePopup();
            typed = true;
            QTest::mouseClick(f->TavButton1, Qt::LeftButton); // Save
            if (f) f->TavButton4_Click();                     // Cancel
        });
        ASSERT_GT(row(), 0);
        emit grid()->DblClick(row(), 2);
        EXPECT_TRUE(typed) << "Edit Track did not open";
    }

    qint32 id_ = 0;
    QStringList boxes_;
    AppMessage::Handler old_;
};

TEST_F(EditValuesRoute, BothWindowsRefuseAValueItsColumnCannotHoldWithTheSameWordsAndChangeNothing) {
    const struct {
        const char* column;
        const char* value;
        const char* message;
    } cases[] = {
        {"Rating", "7", "Rating|Not Valid Rating [7]. Choose a rating from 0 to 5."},
        {"Rating", "abc", "Rating|Not Valid Rating [abc]. Choose a rating from 0 to 5."},
        {"Rating", "-1", "Rating|Not Valid Rating [-1]. Choose a rating from 0 to 5."},
        {"Year", "19x9", "Year|Not Valid Year [19x9]. Year must be a numeric value with format 'YYYY'"},
        {"Year", "199", "Year|Not Valid Year [199]. Year must be a numeric value with format 'YYYY'"},
        {"Year", "12345", "Year|Not Valid Year [12345]. Year must be a numeric value with format 'YYYY'"},
    };
    const QString rating = stored("Rating"), year = stored("Year"), modified = stored("DateModified");
    for (const auto& c : cases) {
        for (const bool massive : {true, false}) {
            SCOPED_TRACE(std::string(massive ? "Massive Edit: " : "Edit Track: ") + c.column + " = " +
                         c.value);
            boxes_.clear();
            if (massive)
                massEdit(QLatin1String(c.column), QLatin1String(c.value));
            else
                editTrack(QLatin1String(c.column), QLatin1String(c.value));
            EXPECT_EQ(boxes_, QStringList{QLatin1String(c.message)});
            EXPECT_EQ(stored("Rating"), rating);
            EXPECT_EQ(stored("Year"), year);
            EXPECT_EQ(stored("DateModified"), modified);
        }
    }

    // A value both take is written by either.
    boxes_.clear();
    massEdit(QStringLiteral("Rating"), QStringLiteral("4"));
    EXPECT_EQ(stored("Rating"), QStringLiteral("4"));
    editTrack(QStringLiteral("Year"), QStringLiteral("1999"));
    EXPECT_EQ(stored("Year"), QStringLiteral("1999"));
    EXPECT_TRUE(boxes_.isEmpty()) << boxes_.join(QLatin1Char('\n')).toStdString();
}

// The disk is full when the user runs Massive Edit: the edit is refused with the reason and changes
// nothing, the list still shows every track, and once there is room again Refresh and Entire
// Database list them and the next edit is written, without a restart.
class MassEditOnAFullDisk : public EditValuesRoute {
protected:
    void SetUp() override {
        faultvfs::Install(); // before the program opens its catalogue: every connection writes through it
        EditValuesRoute::SetUp();
    }
    void TearDown() override {
        faultvfs::Disarm();
        EditValuesRoute::TearDown();
    }
    QString tracks() const { return statusBar()->panelText(1); }
};

TEST_F(MassEditOnAFullDisk, TheCatalogueStaysReadableAndTheNextEditWorksOnceThereIsRoom) {
    add({Track{"SOS", "Abba", "Gold"}});
    const QString year = stored("Year");
    faultvfs::Arm(faultvfs::Fault::Full, "-wal");
    massEdit(QStringLiteral("Year"), QStringLiteral("1999"));
    EXPECT_GT(faultvfs::FailedWrites(), 0);
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_TRUE(boxes_[0].startsWith(QStringLiteral("Massive Edit|3035\tThe disk is full")))
        << qPrintable(boxes_[0]);
    EXPECT_EQ(stored("Year"), year);
    // Still full: the catalogue reads.
    EXPECT_EQ(tracks(), QStringLiteral("2 tracks."));

    faultvfs::Disarm(); // room again
    boxes_.clear();
    form->refresh_database_Click();
    EXPECT_EQ(tracks(), QStringLiteral("2 tracks."));
    fill(QString(), QStringLiteral("Entire Database"));
    EXPECT_EQ(tracks(), QStringLiteral("2 tracks."));
    EXPECT_EQ(grid()->Rows(), 2);
    // A connection opened now reads as well.
    auto other = dao::DBEngine::OpenDatabase(db->Name());
    auto count = other->OpenRecordset(QStringLiteral("SELECT count(*) FROM MediaFiles"));
    EXPECT_EQ(count->Fields(0).Value().toInt(), 2);
    count->Close();
    other->Close();
    massEdit(QStringLiteral("Year"), QStringLiteral("1999"));
    EXPECT_EQ(stored("Year"), QStringLiteral("1999"));
    EXPECT_TRUE(boxes_.isEmpty()) << qPrintable(boxes_.join(QLatin1Char('\n')));
}

// A FLAC and an Ogg file whose DATE is a whole day, scanned as Add Music Files scans them: the
// Year the scan stored is no reason to refuse an edit of the Title, and stays as it was; a Year
// the user types wrongly is still refused.
TEST_F(EditValuesRoute, AWholeDateTheScanStoredAsYearLetsAnotherBoxBeSaved) {
    QTemporaryDir music;
    ASSERT_TRUE(music.isValid());
    const auto run = [&](const QString& program, const QStringList& args) {
        QProcess p;
        p.setWorkingDirectory(music.path());
        p.start(program, args);
        return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    };
    const QStringList tags = {QStringLiteral("TITLE=Old Title"), QStringLiteral("ARTIST=Band"),
                              QStringLiteral("DATE=1992-04-21")};
    ASSERT_TRUE(
        run(QStringLiteral("sox"),
            {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"), QStringLiteral("-c"),
             QStringLiteral("1"), QStringLiteral("-b"), QStringLiteral("16"), QStringLiteral("tone.wav"),
             QStringLiteral("synth"), QStringLiteral("0.2"), QStringLiteral("sine"), QStringLiteral("440")}));
    ASSERT_TRUE(run(QStringLiteral("flac"), {QStringLiteral("-s"), QStringLiteral("-o"),
                                             QStringLiteral("day.flac"), QStringLiteral("tone.wav")}));
    QStringList metaflac;
    for (const QString& tag : tags)
        metaflac << QStringLiteral("--set-tag=") + tag;
    ASSERT_TRUE(run(QStringLiteral("metaflac"), metaflac << QStringLiteral("day.flac")));
    ASSERT_TRUE(run(QStringLiteral("oggenc"), {QStringLiteral("-Q"), QStringLiteral("-o"),
                                               QStringLiteral("day.ogg"), QStringLiteral("tone.wav")}));
    QStringList vorbiscomment = {QStringLiteral("-w")};
    for (const QString& tag : tags)
        vorbiscomment << QStringLiteral("-t") << tag;
    ASSERT_TRUE(run(QStringLiteral("vorbiscomment"), vorbiscomment << QStringLiteral("day.ogg")));
    QFile::remove(music.filePath(QStringLiteral("tone.wav")));
    {
        scan::MediaRecordWriter writer(db);
        scan::ScanRun adding(writer);
        adding.SetPatterns({QStringLiteral("*.flac"), QStringLiteral("*.ogg")});
        ASSERT_EQ(adding.Start(music.path(), true), scan::ScanRun::Result::Finished);
    }

    for (const char* file : {"day.flac", "day.ogg"}) {
        SCOPED_TRACE(file);
        auto rs = db->OpenRecordset(
            QStringLiteral("SELECT [ID] FROM [MediaFiles] WHERE [FileName] = '%1'").arg(QLatin1String(file)));
        ASSERT_FALSE(rs->Eof()) << "not scanned";
        id_ = rs->Value(QStringLiteral("ID")).toInt();
        ASSERT_EQ(stored("Year"), QStringLiteral("1992-04-21"));
        ASSERT_EQ(stored("Title"), QStringLiteral("Old Title"));

        boxes_.clear();
        editTrack(QStringLiteral("Title"), QStringLiteral("New Title"));
        EXPECT_TRUE(boxes_.isEmpty()) << boxes_.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(stored("Title"), QStringLiteral("New Title"));
        EXPECT_EQ(stored("Year"), QStringLiteral("1992-04-21"));

        boxes_.clear();
        editTrack(QStringLiteral("Year"), QStringLiteral("1992-04"));
        EXPECT_EQ(boxes_, QStringList{QStringLiteral("Year|Not Valid Year [1992-04]. Year must be a numeric "
                                                     "value with format 'YYYY'")});
        EXPECT_EQ(stored("Year"), QStringLiteral("1992-04-21"));
    }
}

} // namespace

namespace {

// The category tree after Massive Edit: made again only where the edit changed what it shows.
class MassEditTree : public EditValuesRoute {
protected:
    vbalTreeView* tree() const { return control<vbalTreeView>("vbalTreeView1"); }
    vbalTreeNode* node(const QString& text) const {
        vbalTreeNodes top = tree()->Nodes();
        for (int i = 1; i <= top.Count(); ++i)
            if (top.Item(i)->Text() == text) return top.Item(i);
        return nullptr;
    }
    QStringList childTexts(vbalTreeNode* parent) const {
        QStringList texts;
        vbalTreeNodes children = parent->Children();
        for (int i = 1; i <= children.Count(); ++i)
            texts << children.Item(i)->Text();
        return texts;
    }
};

TEST_F(MassEditTree, TheTreeIsMadeAgainOnlyWhereTheEditChangedWhatItShows) {
    add({Track{"SOS", "Abba", "Gold"}, Track{"Help", "Beatles", "Help!"}});
    QComboBox* modes = control<QComboBox>("Combo1");
    ASSERT_EQ(modes->currentText(), QStringLiteral("Artist+Album"));
    form->Combo1_Click();
    vbalTreeNode* abba = node(QStringLiteral("Abba"));
    ASSERT_TRUE(abba);
    abba->setExpanded(true);
    ASSERT_EQ(childTexts(abba), QStringList{QStringLiteral("Gold")});
    // A mark the tree's own rebuild would not keep: the node records are made anew.
    abba->setTag(QStringLiteral("seen"));
    auto marked = [&] {
        vbalTreeNode* n = node(QStringLiteral("Abba"));
        return n && n->Tag().toString() == QLatin1String("seen");
    };

    // A column the tree does not show: the tree stays as it is.
    showColumns({"Title", "Artist", "Album", "Encoder"});
    massEdit(QStringLiteral("Encoder"), QStringLiteral("LAME"));
    EXPECT_EQ(stored("Encoder"), QStringLiteral("LAME"));
    EXPECT_TRUE(marked());

    // The albums under the artists: the artists stay, the opened one shows its albums as they are.
    massEdit(QStringLiteral("Album"), QStringLiteral("Arrival"));
    EXPECT_EQ(stored("Album"), QStringLiteral("Arrival"));
    EXPECT_TRUE(marked());
    abba = node(QStringLiteral("Abba"));
    ASSERT_TRUE(abba);
    EXPECT_TRUE(abba->Expanded());
    EXPECT_EQ(childTexts(abba), (QStringList{QStringLiteral("Arrival"), QStringLiteral("Gold")}));

    // The artists themselves: the tree is made again, the new artist in it.
    massEdit(QStringLiteral("Artist"), QStringLiteral("ABBA Gold"));
    EXPECT_TRUE(node(QStringLiteral("ABBA Gold")));
    EXPECT_FALSE(marked());
    EXPECT_TRUE(boxes_.isEmpty()) << boxes_.join(QLatin1Char('\n')).toStdString();
}

} // namespace
