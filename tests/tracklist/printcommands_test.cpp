// The printing commands on a real catalogue and the track grid, printed to
// PDF and read back: which rows go on which page, the headings, the album's
// tracks and the cover's size on paper.
#include "appglobals.h"
#include "appmessage.h"
#include "dao/dao.h"
#include "fieldtable.h"
#include "grid/rozadgridcontrol.h"
#include "grid/vbalimagelist.h"
#include "mainwindow.h"
#include "panefixture.h"
#include "pdftools.h"
#include "printcommands.h"
#include "printhost.h"
#include "printlistwindow.h"
#include "schema.h"
#include "trackfixture.h"
#include "tracklisthost.h"
#include "tracklistpane.h"
#include "tracklistwindow.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace {

using trackfixture::Track;

// Prints to a PDF file and records what it was asked.
class PdfPrintHost : public PrintHost {
public:
    PdfPrintHost(RozadGridControl* grid, dao::DataControl& data200, const QString& catalogue,
                 const QString& pdf)
        : grid_(grid), data200_(data200), catalogue_(catalogue), pdf_(pdf) {
        data1_.SetDatabaseName(catalogue);
    }
    // The data control must let go of the catalogue before the test's temporary folder is removed.
    ~PdfPrintHost() override { data1_.CloseDatabase(); }

    RozadGridControl* RowsInView() const override { return grid_; }
    dao::DataControl& CurrentTrackRecord() override { return data1_; }
    // This is the pane's own data control, held by reference, so the pane has to outlive this
    // host.
    dao::DataControl& AlbumTracksRecord() override { return data200_; }
    QString CataloguePictureFolder() const override { return catalogue_ + QStringLiteral("_files"); }
    // Questions and messages are kept apart.
    int ShowMessage(const QString& text, int flags, const QString&, QWidget*) override {
        // The low four bits of the flags hold the set of buttons, the icon bits lie above them: a
        // question with an icon, 4 + 32 = 36, still gives 4, vbYesNo.
        if ((flags & 0xF) == vb::vbYesNo) {
            questions << text;
            return answer ? vb::vbYes : vb::vbNo;
        }
        messages << text;
        return vb::vbOK;
    }
    // Stands in for the print dialog. The orientation is noted as the command set it, before the
    // output is turned to the PDF file, and true tells the command to go on. The counter stays 0
    // as long as no command has got this far.
    bool ChoosePrinter(QPrinter& printer) override {
        ++printersChosen;
        orientation = printer.pageLayout().orientation();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf_);
        return true;
    }

    // The reply to every yes/no question; a test sets it to false to decline.
    bool answer = true;
    QStringList questions;
    QStringList messages;
    int printersChosen = 0;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;

private:
    RozadGridControl* grid_;
    dao::DataControl& data200_;
    QString catalogue_;
    QString pdf_;
    dao::DataControl data1_{QStringLiteral("MediaFiles")};
};

// Pads the number to two digits, so 5 gives "Song 05" and text order is number order up to 99.
QString songTitle(int n) {
    return QStringLiteral("Song %1").arg(n, 2, 10, QLatin1Char('0'));
}

// Each test has a folder and a window of its own. open() builds from the catalogue up to the
// commands, and TearDown() takes that down in reverse, since each object refers to ones made
// before it. VisibleFields and FieldTable are shared by the whole program, so they are emptied for
// the next test.
class Printing : public ::testing::Test {
protected:
    // A failed assertion here skips the test body but not TearDown(), which therefore has to cope
    // with a pane and a list host that were never made.
    void SetUp() override { ASSERT_TRUE(pdftools::Available()) << "poppler-utils (scripts/deps.sh --test)"; }

    // A catalogue of the tracks, listed whole in the grid with these columns.
    void open(const std::vector<Track>& tracks, const QStringList& columns = {"Title", "Artist", "Rating"}) {
        path_ = dir_.filePath(QStringLiteral("music.mmf"));
        catalogue::CreateCatalogue(path_);
        {
            // The tracks go in through a connection of their own, closed before the pane opens the
            // catalogue. ids_ follows the order of the tracks, so ids_[3] belongs to tracks[3].
            auto db = dao::DBEngine::OpenDatabase(path_);
            ids_ = trackfixture::AddTracks(*db, tracks);
            db->Close();
        }
        // Has to be set before BuildPane(), which fills the grid with the columns named here.
        VisibleFields = columns;
        listHost_ = std::make_unique<trackfixture::RecordingHost>(path_);
        pane_ = new TrackListPane(*listHost_, &window_);
        trackfixture::BuildPane(*pane_, window_, path_);
        QString where, display;
        // Both texts are empty, so no condition narrows the list.
        pane_->UpdateRecords_RozadGrid(where, display);
        pdf_ = dir_.filePath(QStringLiteral("out.pdf"));
        // Needs the filled pane: the grid and Data200 handed over here belong to it.
        host_ = std::make_unique<PdfPrintHost>(grid(), pane_->Data200(), path_, pdf_);
        commands_ = std::make_unique<PrintCommands>(*host_, nullptr);
    }
    void TearDown() override {
        // The commands refer to host_, and host_ to the pane's grid and data control, so they go
        // in this order before the pane does.
        commands_.reset();
        host_.reset();
        if (pane_) {
            for (dao::DataControl* data : dataControls())
                data->CloseDatabase();
            // Deleted by hand while listHost_, on which the pane was made, still exists. Members
            // are destroyed in reverse order, so listHost_ would go before window_, the pane's
            // parent.
            delete pane_;
        }
        if (listHost_) listHost_->close();
        VisibleFields.clear();
        FieldTable.clear();
    }
    QList<dao::DataControl*> dataControls() { return trackfixture::DataControls(*pane_); }
    RozadGridControl* grid() const { return pane_->Controls().RozadGrid1; }
    // Selects the grid's row of the track.
    void selectTrack(qint32 id) {
        // Rows count from 1, and the track's ID stands in the last column. An ID that is not
        // listed leaves the selection as it was.
        for (int r = 1; r <= grid()->Rows(); ++r)
            if (grid()->CellText(r, grid()->Columns()).trimmed().toInt() == id) grid()->setSelectedRow(r);
    }
    static int count(const QString& text, const QString& what) { return int(text.count(what)); }

    QTemporaryDir dir_;
    QString path_, pdf_;
    QWidget window_;
    std::unique_ptr<trackfixture::RecordingHost> listHost_;
    TrackListPane* pane_ = nullptr;
    std::unique_ptr<PdfPrintHost> host_;
    std::unique_ptr<PrintCommands> commands_;
    std::vector<qint32> ids_;
};

// With room for n rows the first page takes n + 1 and each later page n. The cases sit on both
// sides of each break: at 35 rows, 36 items still fit on one page, 37 need a second, and 72 need a
// third, because the second ends at 36 + 35 = 71.
TEST(PrintPages, TheFirstPageHasOneRowMore) {
    using Pages = QList<QPair<int, int>>;
    const struct {
        int items, rows;
        // First and last row of each page, counted from 1. The last page's end is not cut to the
        // number of items: 37 items give {37, 71}, not {37, 37}.
        Pages pages;
    } cases[] = {
        {0, 35, {}},
        {1, 35, {{1, 36}}},
        {36, 35, {{1, 36}}},
        {37, 35, {{1, 36}, {37, 71}}},
        {71, 35, {{1, 36}, {37, 71}}},
        {72, 35, {{1, 36}, {37, 71}, {72, 106}}},
        {41, 40, {{1, 41}}},
        {42, 40, {{1, 41}, {42, 81}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PrintCommands::Pages(c.items, c.rows), c.pages) << c.items << " items";
}

// 37 is the smallest count that needs a second page at 35 rows: 36 on the first and 1 on the next.
TEST_F(Printing, ThirtySevenTracksPrintAsThirtySixAndOneOnTwoLandscapePages) {
    std::vector<Track> tracks;
    for (int i = 1; i <= 37; ++i)
        tracks.emplace_back(songTitle(i), QStringLiteral("Abba"));
    // Index 4 is "Song 05", the row looked for with a 4 beside it further down.
    tracks[4].rating = 4;
    // Takes the place of "Song 07". Qt can read an ampersand in a text as the mark of a shortcut
    // letter and swallow it, so this title shows that it reaches the paper.
    tracks[6].title = QStringLiteral("R&B");
    open(tracks);
    ASSERT_EQ(grid()->Rows(), 37);

    commands_->print_list_Click();
    EXPECT_EQ(host_->questions, QStringList{"Would you like to print tracks list?"});
    EXPECT_EQ(host_->orientation, QPageLayout::Landscape);
    const QStringList pages = pdftools::PageTexts(pdf_);
    // Fatal, because the checks below index both pages.
    ASSERT_EQ(pages.size(), 2);
    EXPECT_EQ(count(pages[0], "Song "), 35); // 36 rows, one of them "R&B"
    EXPECT_EQ(count(pages[0], "R&B"), 1);
    EXPECT_EQ(count(pages[1], "Song "), 1);
    EXPECT_EQ(count(pages[1], "Abba"), 1);
    const QSizeF size = pdftools::PageSize(pdf_);
    EXPECT_GT(size.width(), size.height());
    // Every page has the field names as headings; the tick and ID columns are not printed.
    for (const QString& page : pages) {
        EXPECT_EQ(count(page, "Title"), 1);
        EXPECT_EQ(count(page, "Artist"), 1);
        EXPECT_EQ(count(page, "Rating"), 1);
        EXPECT_FALSE(page.contains(QLatin1String("ID")));
    }
    // The rating is printed as its number, next to its track.
    EXPECT_TRUE(pages[0].contains(QRegularExpression(QStringLiteral("Song 05\\s+Abba\\s+4"))))
        << pages[0].toStdString();
    // The hidden list window goes after a printout.
    EXPECT_EQ(commands_->ListWindow(), nullptr);
}

// A portrait page has room for 40 rows, so the first takes 41 and the 42nd track goes alone onto
// the second, as in Pages(42, 40).
TEST_F(Printing, AnAlbumOfFortyTwoTracksPrintsAsFortyOneAndOneUnderItsHeading) {
    std::vector<Track> tracks;
    for (int i = 1; i <= 42; ++i)
        tracks.emplace_back(songTitle(i), QStringLiteral("Abba"), QStringLiteral("Gold"));
    // Another artist's album of the same name, and a track of no album.
    tracks.emplace_back(QStringLiteral("Other Gold"), QStringLiteral("Beatles"), QStringLiteral("Gold"));
    tracks.emplace_back(QStringLiteral("Loose"), QStringLiteral("Abba"), QStringLiteral("Unknown"));
    tracks[0].length = QStringLiteral("4:33");
    open(tracks);
    // The selected row only tells which album to print: the fourth track is chosen, yet the
    // printout holds all 42, from "Song 01" on.
    selectTrack(ids_[3]);

    commands_->print_album_tracks_Click();
    EXPECT_EQ(host_->questions, QStringList{"Would you like to print album tracks?"});
    EXPECT_EQ(host_->orientation, QPageLayout::Portrait);
    const QStringList pages = pdftools::PageTexts(pdf_);
    ASSERT_EQ(pages.size(), 2);
    EXPECT_EQ(count(pages[0], "Song "), 41);
    EXPECT_EQ(count(pages[1], "Song "), 1);
    for (const QString& page : pages) {
        // The text tool keeps the page's layout with runs of spaces, hence \s+ where the gap may
        // have any width. The heading has to stand on the second page too.
        EXPECT_TRUE(page.contains(QRegularExpression(QStringLiteral("Artist: Abba,\\s+Album: Gold"))))
            << page.toStdString();
        EXPECT_EQ(count(page, "Length"), 1);
        EXPECT_FALSE(page.contains(QLatin1String("Other Gold")));
        EXPECT_FALSE(page.contains(QLatin1String("Loose")));
    }
    EXPECT_TRUE(pages[0].contains(QRegularExpression(QStringLiteral("Song 01\\s+4:33"))));
    const QSizeF size = pdftools::PageSize(pdf_);
    EXPECT_LT(size.width(), size.height());
    EXPECT_EQ(commands_->ListWindow(), nullptr);
}

TEST_F(Printing, ATrackOfNoAlbumPrintsAloneUnderItsArtistAndAlbumText) {
    open({Track{"Loose", "Abba", "Unknown"}, Track{"Also Loose", "Abba", "Unknown"}});
    selectTrack(ids_[1]);
    commands_->print_album_tracks_Click();
    const QStringList pages = pdftools::PageTexts(pdf_);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(QLatin1String("Also Loose")));
    // "Also Loose" contains "Loose" itself, so a count of 1 means that the other track was not
    // printed.
    EXPECT_EQ(count(pages[0], "Loose"), 1);
    EXPECT_TRUE(pages[0].contains(QRegularExpression(QStringLiteral("Artist: Abba,\\s+Album: Unknown"))));
}

TEST_F(Printing, TheCoverPrintsAsATwelveCentimetreSquare) {
    open({Track{"Waterloo", "Abba", "Gold"}});
    // The track's record holds only the file name; the picture itself lies in the Covers folder
    // under the catalogue's picture folder.
    QDir().mkpath(path_ + QStringLiteral("_files/Covers"));
    // Deliberately not square: a print that kept the 3:2 shape would be about 472 by 315 dots and
    // fail the height check.
    QImage cover(300, 200, QImage::Format_RGB32);
    cover.fill(Qt::darkBlue);
    ASSERT_TRUE(cover.save(path_ + QStringLiteral("_files/Covers/gold.png")));
    {
        auto db = dao::DBEngine::OpenDatabase(path_);
        db->Execute(QStringLiteral("UPDATE [MediaFiles] SET [CoverPicture] = 'gold.png'"));
        db->Close();
    }
    selectTrack(ids_[0]);
    commands_->print_album_cover_Click();
    EXPECT_EQ(host_->questions, QStringList{"Would you like to print album cover?"});
    // Stretched to the square: 12 cm both ways, drawn at 100 dots an inch (472 dots).
    const QImage page = pdftools::Render(pdf_, 100);
    ASSERT_FALSE(page.isNull());
    // Grows to the smallest rectangle around every blue dot, so its sides are the size of the
    // printed cover.
    QRect blue;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            // Qt::darkBlue is 0, 0, 128. White paper fails on red and green, black text on blue.
            if (c.blue() > 100 && c.red() < 60 && c.green() < 60) blue |= QRect(x, y, 1, 1);
        }
    // 12 / 2.54 * 100 is 472.4 dots; the margin of 2 allows for rounding at the edges.
    EXPECT_NEAR(blue.width(), 12 / 2.54 * 100, 2);
    EXPECT_NEAR(blue.height(), 12 / 2.54 * 100, 2);
}

TEST_F(Printing, NothingIsPrintedWithoutACoverFileATrackOrAYes) {
    open({Track{"Waterloo", "Abba", "Gold"}});
    selectTrack(ids_[0]);
    // Each says why nothing is printed, before asking.
    const struct {
        const char* name;
        // %1 becomes the picture folder; a message without it comes through arg() unchanged. Only
        // a plain file name is reported as missing, while a name with a folder part counts as no
        // cover.
        const char* message;
    } covers[] = {
        {"", "The album \"Gold\" has no cover."},
        {"missing.png", "The cover of the album \"Gold\" is missing: %1/Covers/missing.png"},
        {"../music.mmf", "The album \"Gold\" has no cover."},
        {"/etc/passwd", "The album \"Gold\" has no cover."},
    };
    for (const auto& c : covers) {
        auto db = dao::DBEngine::OpenDatabase(path_);
        db->Execute(
            QStringLiteral("UPDATE [MediaFiles] SET [CoverPicture] = '%1'").arg(QLatin1String(c.name)));
        db->Close();
        // Cleared for each case, so that each is compared with its own message alone. The count of
        // printers is not cleared and has to stay 0 through the whole test.
        host_->messages.clear();
        host_->questions.clear();
        commands_->print_album_cover_Click();
        EXPECT_EQ(host_->printersChosen, 0) << c.name;
        EXPECT_TRUE(host_->questions.isEmpty()) << c.name;
        EXPECT_EQ(host_->messages,
                  QStringList{QString::fromUtf8(c.message).arg(host_->CataloguePictureFolder())})
            << c.name;
    }
    // No row selected: the blank row of an empty list.
    grid()->setSelectedRow(0);
    commands_->print_album_cover_Click();
    commands_->print_album_tracks_Click();
    EXPECT_EQ(host_->printersChosen, 0);
    // No to the question.
    selectTrack(ids_[0]);
    // From here a track is selected, so it is the answer alone that stops the commands before a
    // printer is chosen.
    host_->answer = false;
    commands_->print_list_Click();
    commands_->print_album_tracks_Click();
    EXPECT_EQ(host_->printersChosen, 0);
    EXPECT_FALSE(QFileInfo::exists(pdf_));
}

// Gives the whole-window fixture a suite name of its own, with nothing added.
class PrintingFromTheMainWindow : public TrackListWindow {};

TEST_F(PrintingFromTheMainWindow, TheFileMenuAsksThroughTheProgramsMessageBoxes) {
    add({trackfixture::Track{"Waterloo", "Abba", "Gold"}});
    fill(QString());
    QStringList asked;
    int answer = vb::vbNo;
    // The handler reads `answer` by reference, so setting it to Yes later changes the replies. It
    // refers to locals of this test, which is why the old handler has to be put back before they
    // go.
    const auto old = AppMessage::SetHandler([&](const MessageRequest& m) {
        asked << m.title + QStringLiteral(": ") + m.text;
        return answer;
    });
    // trigger() runs the command before it returns, so the questions are collected in the order of
    // this list.
    for (const char* entry : {"print_list", "print_album_tracks", "print_album_cover"})
        form->MenuAction(QLatin1String(entry))->trigger();
    // Yes on the blank selection: nothing to print, so no print dialog either.
    answer = vb::vbYes;
    // With the blank row the question is still asked, but no further message follows a Yes: the
    // last two texts expected below are those questions, cover first.
    grid()->setSelectedRow(0);
    form->MenuAction(QStringLiteral("print_album_cover"))->trigger();
    form->MenuAction(QStringLiteral("print_album_tracks"))->trigger();
    AppMessage::SetHandler(old);
    const QString title = AppTitle();
    EXPECT_EQ(asked, (QStringList{title + ": Would you like to print tracks list?",
                                  title + ": Would you like to print album tracks?",
                                  title + ": Would you like to print album cover?",
                                  title + ": Would you like to print album cover?",
                                  title + ": Would you like to print album tracks?"}));
}

TEST_F(Printing, ATableWiderThanThePageIsNarrowedToFitIt) {
    const QStringList columns{"Title",   "Artist", "Album",    "Year",     "Genre",    "Composer", "Length",
                              "Bitrate", "Format", "FileName", "FilePath", "FileSize", "Rating"};
    open({Track{"Waterloo", "Abba", "Gold"}}, columns);
    // Column 1 is the tick and the last one the ID, neither of which is printed. The 13 between
    // them at 300 each make a table 3900 wide.
    for (int c = 2; c <= grid()->Columns() - 1; ++c)
        grid()->setColumnWidth(c, 300);
    commands_->print_list_Click();
    // The last column's heading is on the page, and the border's right edge stands inside it.
    EXPECT_TRUE(pdftools::Text(pdf_).contains(QLatin1String("Rating")));
    const QImage page = pdftools::Render(pdf_, 50);
    ASSERT_FALSE(page.isNull());
    // Becomes the x of the rightmost dark dot, which is the table's border. On a blank page it
    // stays -1 and fails the first check below.
    int right = -1;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 128) right = qMax(right, x);
    // The two checks bound the edge from both sides: the table still fills more than half of the
    // page, and 5 dots at 50 an inch leave at least a tenth of an inch clear on the right.
    EXPECT_GT(right, page.width() / 2);
    EXPECT_LT(right, page.width() - 5);
}

TEST_F(Printing, AnEmptyListPrintsOnePageWithTheHeadingsAndTheBlankRow) {
    open({});
    QString where = QStringLiteral(" WHERE [Title] = 'none'"), display;
    pane_->UpdateRecords_RozadGrid(where, display);
    // A list without matches keeps one blank row, so the printout is that of one item: a single
    // page.
    ASSERT_EQ(grid()->Rows(), 1);
    commands_->print_list_Click();
    const QStringList pages = pdftools::PageTexts(pdf_);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(QRegularExpression(QStringLiteral("Title\\s+Artist\\s+Rating"))));
}

} // namespace
