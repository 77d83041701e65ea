// The side panels of the selected track in the started main window: cover,
// length and bit rate, the artist's fields, picture, biography and summary,
// the placeholders of a track without cover or artist picture, and the
// playing track's artist. Pictures are written at test time.
#include "appglobals.h"
#include "cataloguefiles.h"
#include "enginestatements.h"
#include "mainwindow.h"
#include "tracklistwindow.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTextEdit>

namespace {

using trackfixture::Track;

class TrackDetails : public TrackListWindow {
protected:
    void SetUp() override {
        TrackListWindow::SetUp();
        const QString pictures = CataloguePictureFolder(CurrentDatabasePath);
        QDir().mkpath(pictures + QStringLiteral("/Covers"));
        QDir().mkpath(pictures + QStringLiteral("/Artists"));
        writePicture(pictures + QStringLiteral("/Covers/gold.png"), Qt::yellow);
        writePicture(pictures + QStringLiteral("/Artists/abba.jpg"), Qt::blue);
        Track waterloo("Waterloo", "Abba", "Gold");
        waterloo.cover = QStringLiteral("gold.png");
        waterloo.length = QStringLiteral("2:47");
        waterloo.bitrate = QStringLiteral("192 kbit / sec, "); // as the scan stores it
        Track quiet("Quiet", "Unknown", "Unknown");
        Track lost("Lost", "Gone", "Unknown");
        lost.cover = QStringLiteral("../Artists/abba.jpg"); // a name that leaves its folder
        ids = add({waterloo, quiet, lost});
        db->Execute(
            QStringLiteral("UPDATE [Artist] SET Biography = 'Swedish pop group.', ArtistPicture = "
                           "'abba.jpg', DateBorn = '1972', WebPage = 'abba.example' WHERE Artist = 'Abba'"));
        // An artist row that is gone: the track keeps its link.
        db->Execute(QStringLiteral("DELETE * FROM [Artist] WHERE Artist = 'Gone'"));
        showColumns({"Title", "Artist"});
        fill(QString(), QStringLiteral("Entire Database"));
    }
    static void writePicture(const QString& path, Qt::GlobalColor colour) {
        QImage image(24, 24, QImage::Format_RGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(path));
    }
    void select(const QString& title) {
        const int row = int(titles().indexOf(title)) + 1;
        ASSERT_GT(row, 0) << qPrintable(title);
        grid()->setSelectedRow(row);
        form->RozadGrid1_SelectionChange(row, 1);
    }
    QLabel* label(const char* name, int index = -1) const { return control<QLabel>(name, index); }
    QString box(int index) const {
        QWidget* w = control<QWidget>("Text30", index);
        if (auto* line = qobject_cast<QLineEdit*>(w)) return line->text();
        if (auto* multi = qobject_cast<QTextEdit*>(w)) return multi->toPlainText();
        return QStringLiteral("<none>");
    }
    QString textBox(const char* name) const { return control<QTextEdit>(name)->toPlainText(); }
    bool hasPicture(const char* name) const { return !label(name)->pixmap().isNull(); }

    std::vector<qint32> ids;
};

TEST_F(TrackDetails, ATrackWithCoverAndArtistShowsThemAll) {
    select("Waterloo");
    EXPECT_EQ(label("Label1", 1)->text(), QStringLiteral("2:47"));
    EXPECT_EQ(label("Label1", 0)->text(), QStringLiteral("192 kbit / sec")); // no dangling separator
    EXPECT_TRUE(hasPicture("Image3"));
    EXPECT_TRUE(label("lbWait", 0)->isHidden());

    EXPECT_EQ(box(0), QStringLiteral("Abba"));
    EXPECT_EQ(box(2), QStringLiteral("1972"));
    EXPECT_EQ(box(3), QStringLiteral(" ")); // Null shows one blank
    EXPECT_EQ(box(4), QStringLiteral("abba.example"));
    EXPECT_EQ(box(7), QStringLiteral("Swedish pop group."));
    EXPECT_EQ(textBox("Text1"), QStringLiteral("Swedish pop group."));
    EXPECT_TRUE(hasPicture("Image5"));
    EXPECT_TRUE(label("lbWait", 1)->isHidden());
    EXPECT_TRUE(label("lbWait", 2)->isHidden());

    // Caption and value pairs in slot order, a blank line between pairs, the biography twice.
    const QString summary = textBox("Text3");
    EXPECT_TRUE(summary.startsWith(QLatin1String("Artist\nAbba\n\nDate Born\n1972\n")))
        << qPrintable(summary);
    EXPECT_EQ(summary.count(QLatin1String("Biography\nSwedish pop group.\n")), 2);
}

TEST_F(TrackDetails, WithoutCoverOrArtistPictureThePlaceholdersShowAndNothingOfTheLastTrackStays) {
    select("Waterloo");
    select("Quiet");
    EXPECT_FALSE(hasPicture("Image3"));
    EXPECT_FALSE(label("lbWait", 0)->isHidden());
    EXPECT_EQ(box(0), QStringLiteral("Unknown"));
    EXPECT_EQ(box(7), QStringLiteral(" "));
    EXPECT_EQ(textBox("Text1"), QString());
    EXPECT_FALSE(hasPicture("Image5"));
    EXPECT_FALSE(label("lbWait", 1)->isHidden());
    EXPECT_FALSE(label("lbWait", 2)->isHidden());

    // No artist row at all, and a cover name outside the Covers folder.
    select("Lost");
    EXPECT_FALSE(hasPicture("Image3"));
    EXPECT_FALSE(label("lbWait", 0)->isHidden());
    EXPECT_EQ(box(0), QString());
    EXPECT_EQ(textBox("Text3"), QString());
    EXPECT_FALSE(label("lbWait", 2)->isHidden());

    // The blank row of an empty list.
    fill(QStringLiteral(" WHERE [Title] = 'none'"));
    select(QString());
    EXPECT_EQ(label("Label1", 1)->text(), QString());
    EXPECT_EQ(box(0), QString());
}

TEST_F(TrackDetails, ThePanelsLeaveATrackThatLeftTheList) {
    select("Waterloo");
    ASSERT_EQ(box(0), QStringLiteral("Abba"));
    // The track and its artist are gone (as Delete Artist(s) leaves them); the list is read again.
    db->Execute(QStringLiteral("DELETE * FROM [MediaFiles] WHERE Title = 'Waterloo'"));
    db->Execute(QStringLiteral("DELETE * FROM [Artist] WHERE Artist = 'Abba'"));
    form->refresh_database_Click();
    ASSERT_FALSE(titles().contains(QStringLiteral("Waterloo")));
    EXPECT_NE(label("Label1", 1)->text(), QStringLiteral("2:47"));
    EXPECT_FALSE(hasPicture("Image3"));
    EXPECT_NE(box(0), QStringLiteral("Abba"));
    EXPECT_NE(box(7), QStringLiteral("Swedish pop group."));
    EXPECT_FALSE(textBox("Text1").contains(QLatin1String("Swedish")));
    // An emptied list shows nothing at all.
    db->Execute(QStringLiteral("DELETE * FROM [MediaFiles]"));
    form->refresh_database_Click();
    EXPECT_EQ(label("Label1", 1)->text(), QString());
    EXPECT_EQ(box(0), QString());
    EXPECT_EQ(textBox("Text3"), QString());
}

// One panel, one track: while a track plays the whole artist panel is the playing track's,
// whatever row the grid moves to; after the stop it follows the grid again.
TEST_F(TrackDetails, WhileATrackPlaysTheWholeArtistPanelIsItsArtist) {
    select("Quiet");
    qint32 playing = ids[0];
    form->ShowArtistInfoPanel(playing);
    EXPECT_EQ(box(0), QStringLiteral("Abba"));
    EXPECT_EQ(box(7), QStringLiteral("Swedish pop group."));
    EXPECT_TRUE(hasPicture("Image5"));
    EXPECT_TRUE(label("lbWait", 2)->isHidden());

    select("Lost");
    EXPECT_EQ(box(0), QStringLiteral("Abba"));
    EXPECT_EQ(box(7), QStringLiteral("Swedish pop group."));
    EXPECT_TRUE(hasPicture("Image5"));

    // A name longer than its box shows its start.
    db->Execute(
        QStringLiteral("UPDATE [Artist] SET WebPage = 'https://a-very-long-address.example/of/the/artist/"
                       "and/all/of/their/records/and/friends' WHERE Artist = 'Abba'"));
    form->ShowArtistInfoPanel(playing);
    auto* page = control<QLineEdit>("Text30", 4);
    ASSERT_NE(page, nullptr);
    EXPECT_GT(page->fontMetrics().horizontalAdvance(page->text()), page->width());
    EXPECT_EQ(page->cursorPosition(), 0);

    qint32 stopped = 0;
    form->ShowArtistInfoPanel(stopped);
    EXPECT_EQ(box(0), QString());
    EXPECT_EQ(box(7), QString());
    EXPECT_FALSE(hasPicture("Image5"));
    EXPECT_FALSE(label("lbWait", 2)->isHidden());
}

// Ticking rows with Space and Down, as the user ticks many: while the keys keep coming the side
// panels read nothing from the catalogue; when they stop, the panels show the row the selection
// rests on, read once.
TEST_F(TrackDetails, KeysThatKeepComingReadThePanelsOnlyWhereTheSelectionRests) {
    std::vector<Track> more;
    for (int i = 1; i <= 40; ++i)
        more.push_back(Track(QStringLiteral("Song %1").arg(i), QStringLiteral("Singer %1").arg(i)));
    add(more);
    showColumns({"Title", "Artist"});
    fill(QString(), QStringLiteral("Entire Database"));
    form->show();
    QApplication::setActiveWindow(form.get());
    grid()->setFocus();
    auto clickRow = [&](int row) {
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {},
                          grid()->visualRect(grid()->model()->index(row - 1, 1)).center());
    };
    clickRow(2);
    QTRY_COMPARE(box(0), QStringLiteral("Unknown"));
    // What the panels read for one row the selection rests on.
    int oneRow = 0;
    {
        EngineStatements reads(CurrentDatabasePath);
        ASSERT_TRUE(reads.Tracing());
        clickRow(1);
        QTRY_COMPARE(box(0), QStringLiteral("Abba"));
        oneRow = reads.started.value(QStringLiteral("SELECT"));
    }
    ASSERT_GE(oneRow, 1);

    const int keys = 30;
    EngineStatements reads(CurrentDatabasePath);
    for (int i = 0; i < keys; ++i) {
        QTest::keyClick(grid(), Qt::Key_Space);
        QTest::keyClick(grid(), Qt::Key_Down);
    }
    EXPECT_EQ(reads.started.value(QStringLiteral("SELECT")), 0) << "row reads while the keys keep coming";
    EXPECT_EQ(form->PosaEinaiSelect(), keys);
    EXPECT_EQ(grid()->SelectedRow(), keys + 1);
    const QString resting = grid()->CellText(keys + 1, grid()->ColumnIndex(QStringLiteral("Artist")));
    QTRY_COMPARE(box(0), resting);
    // The resting row's reads, not one set per key.
    EXPECT_EQ(reads.started.value(QStringLiteral("SELECT")), oneRow);
}

} // namespace
