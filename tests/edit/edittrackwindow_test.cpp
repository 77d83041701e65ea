// The Edit Track window, offscreen, on a real catalogue.
#include "accentmarks.h"
#include "common/controlmessage.h"
#include "contrast.h"
#include "controls.h"
#include "editfixture.h"
#include "edithooks.h"
#include "edittrackwindow.h"
#include "grid/rozadgridcontrol.h"
#include "lookvalues.h"
#include "password.h"
#include "schema.h"
#include "skin.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QWindow>

using namespace edittest;

namespace {

QString text(const QWidget* box) {
    return Form3::BoxText(box);
}

// True when the focus is on the widget or inside it (a picker's inner box).
bool hasFocus(QWidget* w) {
    // focusWidget() is null while no widget of the program has the keyboard focus, for example
    // when its window is not active; the answer is then false, not a crash.
    QWidget* f = QApplication::focusWidget();
    return f && (f == w || w->isAncestorOf(f));
}

// Names a widget for failure messages. It climbs from inner widgets (no name, or one starting with
// "cbo" or "qt_") to the nearest ancestor with a name of its own, so focus inside a picker is not
// reported as "cboUC". A widget with an "index" property gets the index in brackets, which tells
// the members of an array such as Text1 apart.
QString describe(QWidget* w) {
    if (!w) return QStringLiteral("<none>");
    QWidget* named = w;
    while (named && (named->objectName().isEmpty() || named->objectName().startsWith(QLatin1String("cbo")) ||
                     named->objectName().startsWith(QLatin1String("qt_"))))
        named = named->parentWidget();
    if (!named) return QStringLiteral("<unnamed>");
    const QVariant index = named->property("index");
    return named->objectName() + (index.isValid() ? QStringLiteral("(%1)").arg(index.toInt()) : QString());
}

// Offers two ways to bring up the window. open() loads a track without showing anything, which is
// enough for tests that call the button handlers directly. shown() also shows and activates the
// window, which keyboard focus and clicks sent through the window depend on. Both work on the one
// shared Form3 instance, so a window left loaded by an earlier step is used again.
class Form3Test : public EditTest {
protected:
    // The window showing a track, as the main window opens it (without waiting in its modal loop).
    Form3* open(qint32 id) {
        Form3* f = Window();
        f->ShowTrack(id);
        return f;
    }
    // Shown and active, for keyboard focus.
    Form3* shown(qint32 id) {
        Form3* f = open(id);
        f->show();
        f->activateWindow();
        // A non-fatal check, because the fatal ASSERT macros can't be used in a function that
        // returns a value.
        EXPECT_TRUE(QTest::qWaitForWindowActive(f));
        return f;
    }
};

} // namespace

TEST_F(Form3Test, OpensOnEachPage) {
    const qint32 id = AddTrack({{"Title", "One"}, {"Artist", "A"}, {"Album", "Gold"}});
    AddTrack({{"Title", "Two"}, {"Artist", "A"}, {"Album", "Gold"}});
    const struct {
        const char* key;
        int index;
        const char* page;
    } pages[] = {{"tag", 0, "TagFrame"},     {"info", 1, "InfoFrame"},   {"comments", 2, "CommentsFrame"},
                 {"cover", 3, "CoverFrame"}, {"album", 4, "AlbumFrame"}, {"artist_info", 5, "ArtistInfo"}};
    for (const auto& p : pages) {
        QStringList visible;
        // Both results are filled in by the timer below. If it never ran, the empty list and the
        // -1 would fail the comparisons after the call.
        int albumRows = -1;
        // OpenEditTab does not return until its modal loop ends, so the checks are queued before
        // the call and run inside that loop. The Escape at their end is what lets the call return;
        // without it the test would hang.
        QTimer::singleShot(0, [&] {
            Form3* f = Form3::Instance();
            for (QWidget* page :
                 {static_cast<QWidget*>(f->TagFrame), static_cast<QWidget*>(f->InfoFrame),
                  static_cast<QWidget*>(f->CommentsFrame), static_cast<QWidget*>(f->CoverFrame),
                  static_cast<QWidget*>(f->AlbumFrame), static_cast<QWidget*>(f->ArtistInfo)})
                if (page->isVisible()) visible << page->objectName();
            albumRows = f->RozadGrid1->Rows();
            EXPECT_EQ(f->b8WinTabs1->CurIndex(), p.index);
            QTest::keyClick(f, Qt::Key_Escape); // hides the window and ends its modal loop
        });
        Form3::OpenEditTab(id, QLatin1String(p.key), p.index);
        // The whole list is compared, so a second page left visible fails just as a missing one
        // does.
        EXPECT_EQ(visible, QStringList(QLatin1String(p.page))) << p.key;
        // "Gold" by A has two tracks, and the album grid is filled with both whichever page was
        // asked for.
        EXPECT_EQ(albumRows, 2) << p.key;
        EXPECT_TRUE(Form3::IsLoaded()); // Escape only hides it
        EXPECT_FALSE(Form3::Instance()->isVisible());
    }
    EXPECT_EQ(Form3::LastTrackId(), id);
    EXPECT_EQ(Form3::Instance()->RozadGrid1->Columns(), 5); // built once, not again at each opening

    // Another letter case, or an unknown key, moves only the strip.
    Form3* f = Window();
    // "cover" is a known key and shows its page. "Info" is not taken for "info", so the cover page
    // stays in front while the strip goes on to position 1.
    f->b8WinTabs1_Click(QStringLiteral("cover"), 3);
    f->b8WinTabs1_Click(QStringLiteral("Info"), 1);
    // Escape has hidden the window by now, so isVisible() would be false for every page.
    // isVisibleTo(f) asks whether the page would show if the window did.
    EXPECT_TRUE(f->CoverFrame->isVisibleTo(f));
    EXPECT_FALSE(f->InfoFrame->isVisibleTo(f));
    EXPECT_EQ(f->b8WinTabs1->CurIndex(), 1);
}

// Track Info names each column once: the second CRC pair of the record is not shown, and the
// pairs shown do not overlap.
TEST_F(Form3Test, TrackInfoShowsEachCaptionOnce) {
    const qint32 id = AddTrack({{"Title", "One"}, {"CRC", "Yes"}, {"DateModified", "05/06/2026"}});
    QStringList captions;
    QVector<QRect> places;
    QString crc;
    // Queued before the modal call and run inside it, as the window has to be on screen for
    // isVisible() to tell the shown pairs from the hidden one.
    QTimer::singleShot(0, [&] {
        Form3* f = Form3::Instance();
        // Label2[i] and Text2[i] form a pair. A hidden label skips its pair, or the second CRC
        // pair would count as a repeated caption.
        for (int i = 0; i < f->Label2.size(); ++i) {
            if (!f->Label2[i]->isVisible()) continue;
            captions << f->Label2[i]->text();
            // Caption and box both go in, so the 12 pairs expected below give 24 rectangles.
            places << f->Label2[i]->geometry() << f->Text2[i]->geometry();
            if (f->Label2[i]->text() == QLatin1String("CRC")) crc = f->Text2[i]->text();
        }
        QTest::keyClick(f, Qt::Key_Escape);
    });
    Form3::OpenEditTab(id, QStringLiteral("info"), 1);
    EXPECT_EQ(captions.count(QStringLiteral("CRC")), 1) << captions.join(QLatin1Char(',')).toStdString();
    // removeDuplicates() returns how many entries it took out, so 0 means that no caption repeats.
    // It also shortens the list, which makes the size checked next the number of different
    // captions.
    EXPECT_EQ(captions.removeDuplicates(), 0) << captions.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(captions.size(), 12);
    EXPECT_EQ(crc, QStringLiteral("Yes"));
    // Starting b at a + 1 compares every two rectangles once and none with itself: 24 rectangles
    // make 276 comparisons.
    for (int a = 0; a < places.size(); ++a)
        for (int b = a + 1; b < places.size(); ++b)
            EXPECT_FALSE(places[a].intersects(places[b])) << a << " " << b;
}

TEST_F(Form3Test, AccentedCapitalsKeepTheirMarksInTheTitleAndArtistBoxes) {
    Form3* f = open(AddTrack({{"Title", "One"}, {"Artist", "A"}}));
    // Text1 mixes line edits with multi-line boxes, such as the lyrics in Text1[13], so the cast
    // is checked before the box is used.
    auto* title = qobject_cast<QLineEdit*>(f->Text1[0]);
    ASSERT_TRUE(title);
    // The lambda lets the helper put sample texts of its own into the box, so the same check
    // serves plain line edits and the picker.
    EXPECT_TRUE(accentmarks::MarksDrawn(title, [&](const QString& t) { title->setText(t); }));
    EXPECT_TRUE(accentmarks::MarksDrawn(f->eCombobox4, [&](const QString& t) { f->eCombobox4->setText(t); }));
    // The artist panel's box too.
    auto* artist = qobject_cast<QLineEdit*>(f->Text3[0]);
    ASSERT_TRUE(artist);
    EXPECT_TRUE(accentmarks::MarksDrawn(artist, [&](const QString& t) { artist->setText(t); }));
}

TEST_F(Form3Test, ShowsEveryFieldOfTheRecordAndNothingOfThePreviousOne) {
    ASSERT_TRUE(WritePng(Covers() + QStringLiteral("/front.png"), 0xFF0000));
    ASSERT_TRUE(WritePng(Artists() + QStringLiteral("/face.png"), 0x00FF00));
    // The odd letter case is deliberate: "yEs" for a tag flag, and "band" below for an entry the
    // list spells "Band". Both have to be recognised all the same.
    const qint32 full = AddTrack({{"Title", "Full"},
                                  {"Artist", "Band X"},
                                  {"Genre", "Rock&Roll"},
                                  {"Rating", 1},
                                  {"Lyrics", "la la"},
                                  {"TagComment", "note"},
                                  {"CRC", "Yes"},
                                  {"DateModified", "05/06/2026"},
                                  {"HasMP3TagV1", "yEs"},
                                  {"HasMP3TagV2", "No"},
                                  {"CoverPicture", "front.png"}});
    SetArtist(
        QStringLiteral("Band X"),
        {{"ThisIs", "band"}, {"Country", "Norway"}, {"Biography", "long"}, {"ArtistPicture", "face.png"}});
    const qint32 bare = AddTrack({{"Title", "Bare"}, {"Artist", "Solo"}, {"HasMP3TagV1", "-"}});
    SetArtist(QStringLiteral("Solo"), {{"ThisIs", "Duo"}});

    Form3* f = open(full);
    EXPECT_EQ(text(f->Text1[0]), QStringLiteral("Full"));
    EXPECT_EQ(f->eCombobox4->text(), QStringLiteral("Band X"));
    EXPECT_EQ(f->eCombobox3->text(), QStringLiteral("Rock&Roll"));
    EXPECT_EQ(text(f->Text1[12]), QStringLiteral("1"));
    EXPECT_EQ(text(f->Text1[13]), QStringLiteral("la la"));
    EXPECT_EQ(text(f->Text2[5]), QStringLiteral("Yes"));
    EXPECT_EQ(text(f->Text2[8]), QStringLiteral("Yes")); // the second CRC box, not shown, reads it too
    EXPECT_EQ(text(f->Text2[7]), QStringLiteral("05/06/2026"));
    EXPECT_EQ(text(f->Text2[11]), QStringLiteral("MP3"));
    // "yEs" ticks the box, so the letter case of the stored word does not count. "No" leaves its
    // neighbour clear, and so does the "-" of the second record.
    EXPECT_TRUE(f->Check2[0]->isChecked());
    EXPECT_FALSE(f->Check2[1]->isChecked());
    EXPECT_EQ(text(f->Text3[0]), QStringLiteral("Band X"));
    EXPECT_EQ(text(f->Text3[2]), QStringLiteral("Norway"));
    EXPECT_EQ(text(f->Text3[7]), QStringLiteral("long"));
    EXPECT_EQ(f->eCombobox1->ListIndex(), 1); // "band" finds "Band"
    EXPECT_EQ(f->Combo1.text, QStringLiteral("Band"));
    EXPECT_FALSE(f->Image1->pixmap().isNull());
    // The label is visible just when there is no picture: hidden here, back for the bare record.
    // Visibility is asked relative to the page, because this test never shows the window itself.
    EXPECT_FALSE(f->lbWait[0]->isVisibleTo(f->CoverFrame));
    EXPECT_FALSE(f->Image2->pixmap().isNull());
    EXPECT_FALSE(f->lbWait[1]->isVisibleTo(f->ArtistInfo));

    // The same window takes the second record, so whatever ShowTrack fills but fails to empty
    // would still show the first track's value in the checks that follow.
    f->ShowTrack(bare);
    EXPECT_EQ(text(f->Text1[0]), QStringLiteral("Bare"));
    EXPECT_EQ(text(f->Text1[12]), QStringLiteral("0")); // no rating shows 0
    EXPECT_EQ(text(f->Text1[13]), QString());
    EXPECT_EQ(text(f->Text1[7]), QString());
    EXPECT_EQ(text(f->Text2[7]), QString());
    EXPECT_FALSE(f->Check2[0]->isChecked());
    EXPECT_EQ(text(f->Text3[7]), QString());
    EXPECT_EQ(f->eCombobox1->ListIndex(), -1); // "Duo" is in no entry
    // Combo1 keeps its own record of the choice beside the picker. It has to fall back to -1 too,
    // or the "Band" of the first artist would linger in it.
    EXPECT_EQ(f->Combo1.ListIndex, -1);
    EXPECT_TRUE(f->Image1->pixmap().isNull());
    EXPECT_TRUE(f->lbWait[0]->isVisibleTo(f->CoverFrame));
    EXPECT_TRUE(f->Image2->pixmap().isNull());
}

TEST_F(Form3Test, EditAndSave) {
    // Polka has a single track and Rock has two, so the first save empties a genre and the second
    // only takes one track from it. The two cases are treated differently when the save tidies the
    // genre rows.
    const qint32 polka = AddTrack({{"Title", "Only polka"}, {"Artist", "A"}, {"Genre", "Polka"}});
    const qint32 rock1 =
        AddTrack({{"Title", "Rock one"}, {"Artist", "A"}, {"Genre", "Rock"}, {"Composer", "Bach"}});
    AddTrack({{"Title", "Rock two"}, {"Artist", "A"}, {"Genre", "Rock"}});

    Form3* f = open(polka);
    Form3::SetBoxText(f->Text1[0], QStringLiteral("Only polka, renamed"));
    // The position is looked up by name in Combo3, the list behind the picker, so the test does
    // not depend on where "Rock&Roll" stands in it. The choice has to arrive in Text1[4], the
    // genre's own box.
    f->eCombobox3->setListIndex(int(f->Combo3.items.indexOf(QStringLiteral("Rock&Roll"))));
    EXPECT_EQ(text(f->Text1[4]), QStringLiteral("Rock&Roll"));
    // The rating list starts at 0, so position 4 is the rating "4".
    f->eCombobox2->setListIndex(4);
    EXPECT_EQ(text(f->Text1[12]), QStringLiteral("4"));
    f->eCombobox6->setText(QStringLiteral("Mozart")); // typed, never clicked: the save takes it
    f->TavButton1_Click();
    // The fixture's host answers each message with OK, so a refused save would look like a quiet
    // one. An empty message list is what shows that it went through.
    EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Value(QStringLiteral("MediaFiles"), polka, QStringLiteral("Title")).toString(),
              QStringLiteral("Only polka, renamed"));
    EXPECT_EQ(Value(QStringLiteral("MediaFiles"), polka, QStringLiteral("Genre")).toString(),
              QStringLiteral("Rock&Roll"));
    EXPECT_EQ(Value(QStringLiteral("MediaFiles"), polka, QStringLiteral("Rating")).toInt(), 4);
    EXPECT_FALSE(
        Value(QStringLiteral("MediaFiles"), polka, QStringLiteral("DateModified")).toString().isEmpty());
    // The name is read through the track's ComposerID, which proves that the save made a row for
    // the typed composer and linked the track to it.
    const qint32 composerId =
        Value(QStringLiteral("MediaFiles"), polka, QStringLiteral("ComposerID")).toInt();
    EXPECT_EQ(Value(QStringLiteral("Composer"), composerId, QStringLiteral("Composer")).toString(),
              QStringLiteral("Mozart"));
    // The genre's only track left it: its row is gone.
    EXPECT_EQ(LookupCount(QStringLiteral("Genre"), QStringLiteral("Polka")), 0);
    EXPECT_EQ(LookupCount(QStringLiteral("Genre"), QStringLiteral("Rock&Roll")), 1);

    // One of two tracks leaves a genre: its row stays. A cleared artist is "Unknown".
    f->ShowTrack(rock1);
    f->eCombobox3->setListIndex(int(f->Combo3.items.indexOf(QStringLiteral("Rock&Roll"))));
    f->eCombobox4->setText(QString());
    f->TavButton1_Click();
    EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(LookupCount(QStringLiteral("Genre"), QStringLiteral("Rock")), 1);
    EXPECT_EQ(text(f->Text1[1]), QStringLiteral("Unknown"));
    const qint32 artistId = Value(QStringLiteral("MediaFiles"), rock1, QStringLiteral("ArtistID")).toInt();
    EXPECT_EQ(Value(QStringLiteral("Artist"), artistId, QStringLiteral("Artist")).toString(),
              QStringLiteral("Unknown"));
    EXPECT_EQ(LookupCount(QStringLiteral("Composer"), QStringLiteral("Bach")), 1); // still its composer
}

TEST_F(Form3Test, CoverToTheWholeAlbumOnly) {
    // The five tracks surround one album. a1, a2 and a3 share both artist and album; b1 has the
    // album's name under another artist, and c1 the artist with another album. Only tracks that
    // match in both may receive the cover.
    const qint32 a1 = AddTrack({{"Title", "a1"}, {"Artist", "A"}, {"Album", "Gold"}});
    const qint32 a2 = AddTrack({{"Title", "a2"}, {"Artist", "A"}, {"Album", "Gold"}});
    const qint32 a3 = AddTrack({{"Title", "a3"}, {"Artist", "A"}, {"Album", "Gold"}});
    const qint32 b1 = AddTrack({{"Title", "b1"}, {"Artist", "B"}, {"Album", "Gold"}});
    const qint32 c1 = AddTrack({{"Title", "c1"}, {"Artist", "A"}, {"Album", "Silver"}});
    QTemporaryDir chosenDir;
    const QString chosen = chosenDir.filePath(QStringLiteral("front.png"));
    ASSERT_TRUE(WritePng(chosen, 0xFFFF00));
    QStringList dialogs;
    // Takes the place of the file dialog: it notes filter, title and flags (in hexadecimal, hence
    // "80000" below) and answers at once. It refers to variables of this test body, so it must not
    // be called after the body has returned.
    EditHooks::SetFileDialogHandler([&](QWidget*, const QString& filter, const QString& title, int flags) {
        dialogs << filter + QLatin1Char('|') + title + QLatin1Char('|') + QString::number(flags, 16);
        return chosen;
    });

    Form3* f = open(a1);
    f->TavButton10_Click();
    EXPECT_EQ(dialogs, QStringList(QStringLiteral("*.jpg;*.png;*.gif;*.bmp|Select Album Cover|80000")));
    // The box takes the bare file name and not the path chosen, because the picture itself is
    // copied into the Covers folder.
    EXPECT_EQ(text(f->Text1[14]), QStringLiteral("front.png"));
    EXPECT_TRUE(QFile::exists(Covers() + QStringLiteral("/front.png")));
    EXPECT_FALSE(f->Image1->pixmap().isNull());
    f->Check1->setChecked(true);
    f->TavButton1_Click();
    EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
    for (qint32 id : {a1, a2, a3})
        EXPECT_EQ(Value(QStringLiteral("MediaFiles"), id, QStringLiteral("CoverPicture")).toString(),
                  QStringLiteral("front.png"));
    for (qint32 id : {b1, c1})
        EXPECT_EQ(Value(QStringLiteral("MediaFiles"), id, QStringLiteral("CoverPicture")).toString(),
                  QString());

    // The tick was for that album: the next record starts without it, and its
    // save touches no track of the other album.
    EXPECT_TRUE(f->Check1->isChecked());
    f->ShowTrack(c1);
    EXPECT_FALSE(f->Check1->isChecked());
    f->TavButton6_Click(); // removing a cover deletes no file
    // No such file exists in the folder; what counts here is the name that each track stores. If
    // the tick had survived the change of record, this save would have been one for a whole album.
    Form3::SetBoxText(f->Text1[14], QStringLiteral("silver.png"));
    f->TavButton1_Click();
    EXPECT_EQ(Value(QStringLiteral("MediaFiles"), c1, QStringLiteral("CoverPicture")).toString(),
              QStringLiteral("silver.png"));
    EXPECT_EQ(Value(QStringLiteral("MediaFiles"), a2, QStringLiteral("CoverPicture")).toString(),
              QStringLiteral("front.png"));
    EXPECT_TRUE(QFile::exists(Covers() + QStringLiteral("/front.png")));
}

TEST_F(Form3Test, AChosenCoverNeverNamesAnotherFile) {
    QTemporaryDir elsewhere;
    // The starting state: the Covers folder holds front.png and same.png, both green, while the
    // other folder holds a red front.png and a same.png with the same bytes as the green one.
    ASSERT_TRUE(WritePng(Covers() + QStringLiteral("/front.png"), 0x00FF00)); // green, already there
    ASSERT_TRUE(WritePng(elsewhere.filePath(QStringLiteral("front.png")), 0xFF0000));
    ASSERT_TRUE(
        QFile::copy(Covers() + QStringLiteral("/front.png"), elsewhere.filePath(QStringLiteral("same.png"))));
    ASSERT_TRUE(QFile::copy(Covers() + QStringLiteral("/front.png"), Covers() + QStringLiteral("/same.png")));
    // The rows run in order on one folder, and the second relies on the first. The red front.png
    // meets a green file of that name and is stored as "front (2).png"; chosen again, it is
    // recognised in that copy and not stored a third time. Equal bytes, or a file already in the
    // folder, keep the plain name.
    const struct {
        QString chosen;
        const char* stored;
        unsigned shownColour;
    } cases[] = {
        {elsewhere.filePath(QStringLiteral("front.png")), "front (2).png",
         0xFF0000}, // another picture, same name
        {elsewhere.filePath(QStringLiteral("front.png")), "front (2).png",
         0xFF0000},                                                             // chosen again: the same copy
        {elsewhere.filePath(QStringLiteral("same.png")), "same.png", 0x00FF00}, // the same bytes
        {Covers() + QStringLiteral("/front.png"), "front.png", 0x00FF00},       // already in the folder
    };
    const qint32 id = AddTrack({{"Title", "t"}});
    Form3* f = open(id);
    for (const auto& c : cases) {
        EditHooks::SetFileDialogHandler(
            [&](QWidget*, const QString&, const QString&, int) { return c.chosen; });
        f->TavButton10_Click();
        EXPECT_EQ(text(f->Text1[14]), QLatin1String(c.stored)) << c.chosen.toStdString();
        const QImage stored(Covers() + QLatin1Char('/') + QLatin1String(c.stored));
        ASSERT_FALSE(stored.isNull()) << c.stored;
        // WritePng fills the whole picture with one colour, so one pixel stands for all. The mask
        // drops the alpha byte: 0xFFFF0000 becomes 0xFF0000.
        EXPECT_EQ(stored.pixel(1, 1) & 0xFFFFFF, c.shownColour) << c.stored;
    }
    // front.png, same.png and a single "front (2).png": the four choices added one file to the two
    // that were there.
    EXPECT_EQ(QDir(Covers()).entryList(QDir::Files).size(), 3);
    // Cancelling the dialog changes nothing.
    EditHooks::SetFileDialogHandler([](QWidget*, const QString&, const QString&, int) { return QString(); });
    // An empty path from the dialog means that it was cancelled. The name expected is the one the
    // last row of the table left in the box.
    f->TavButton10_Click();
    EXPECT_EQ(text(f->Text1[14]), QStringLiteral("front.png"));
}

TEST_F(Form3Test, PreviousAndNextWrapAround) {
    const qint32 t1 = AddTrack({{"Title", "first"}});
    const qint32 t2 = AddTrack({{"Title", "second"}});
    const qint32 t3 = AddTrack({{"Title", "third"}});
    host_.rows = {t1, t2, t3};
    host_.selected = 3;
    Form3* f = open(t3);
    // Button 0 goes forward and button 1 back. From row 3 forward wraps to 1 and then reaches 2;
    // backward gives 1, wraps to 3 and then 2. Rows count from 1, and the host's selected row has
    // to move along with the track shown.
    const struct {
        int button;
        int row;
        const char* title;
    } steps[] = {{0, 1, "first"}, {0, 2, "second"}, {1, 1, "first"}, {1, 3, "third"}, {1, 2, "second"}};
    for (const auto& s : steps) {
        f->TavButton2_Click(s.button);
        EXPECT_EQ(host_.selected, s.row);
        EXPECT_EQ(text(f->Text1[0]), QLatin1String(s.title));
    }
    EXPECT_EQ(f->CurrentTrackId(), t2);
}

TEST_F(Form3Test, EnterMovesThroughTheFieldsInScreenOrder) {
    const qint32 id = AddTrack({{"Title", "t"}, {"Artist", "A"}});
    Form3* f = shown(id);
    f->Text1[0]->setFocus();
    ASSERT_TRUE(hasFocus(f->Text1[0]));
    // The colour has its blue byte on top, so 0xFF0000 is blue. value_or(1) stands in for a box
    // without a colour and equals neither value tested here, so a missing colour fails both
    // checks.
    EXPECT_EQ(ForeColor(f->Text1[0]).value_or(1), 0xFF0000u); // the focused box is blue
    // The last box appears twice because Enter there leaves the focus where it is. Where a picker
    // stands in front of a plain box, the picker is the stop: eCombobox4 comes after the title,
    // not Text1[1].
    const QList<QWidget*> order = {f->eCombobox4, f->eCombobox5, f->Text1[3],  f->eCombobox3, f->Text1[6],
                                   f->eCombobox6, f->Text1[7],   f->Text1[8],  f->Text1[9],   f->Text1[10],
                                   f->Text1[11],  f->eCombobox2, f->Text1[15], f->Text1[15]};
    for (QWidget* expected : order) {
        // The key goes to the widget that really has the focus, as from a keyboard, and not to the
        // one the list expects. A wrong stop is therefore reported at the step where it happens.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_TRUE(hasFocus(expected)) << "expected " << describe(expected).toStdString() << ", focus on "
                                        << describe(QApplication::focusWidget()).toStdString();
    }
    EXPECT_EQ(ForeColor(f->Text1[0]).value_or(1), 0u);

    f->b8WinTabs1_Click(QStringLiteral("artist_info"), 5);
    f->Text3[0]->setFocus();
    // The artist page goes from Text3[0] straight to Text3[2], and Enter in Text3[6], the last
    // stop, stays there.
    for (QWidget* expected : {f->Text3[2], f->Text3[3], f->Text3[4], f->Text3[5], f->Text3[6], f->Text3[6]}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_TRUE(hasFocus(expected)) << "expected " << describe(expected).toStdString() << ", focus on "
                                        << describe(QApplication::focusWidget()).toStdString();
    }
    // Lets a message that is still waiting in the event queue come out before the list is checked.
    // The walk left both date boxes empty, and an empty date must not be complained about.
    QCoreApplication::processEvents();
    EXPECT_TRUE(messages_.isEmpty());
}

TEST_F(Form3Test, AnInvalidArtistDateIsRefused) {
    const qint32 id = AddTrack({{"Title", "t"}, {"Artist", "A"}});
    // A valid date to start from. It matters at the end of the test, where the row must have lost
    // it.
    SetArtist(QStringLiteral("A"), {{"DateBorn", "1 May 1950"}});
    Form3* f = shown(id);
    f->b8WinTabs1_Click(QStringLiteral("artist_info"), 5);

    // Leaving the box checks it.
    f->Text3[4]->setFocus();
    QTest::keyClicks(f->Text3[4], QStringLiteral("someday"));
    // Moving the focus away triggers the check. The events are run before the message is looked
    // for, so that a check that arrives through the queue is counted too.
    f->Text3[5]->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(messages_,
              QStringList(QStringLiteral("Date|Not Valid Date in Field [DateDied]. Type the date as "
                                         "mm/dd/yyyy, for example 12/31/1960.")));
    // A refused text is not left in the box: it is emptied, so a later save can't store it.
    EXPECT_EQ(text(f->Text3[4]), QString());

    // So does the save, which then writes the emptied box.
    messages_.clear();
    // February has no 31st, so this text is refused although it is shaped like a date. The other
    // box gets a valid date, and the same save has to write that one.
    Form3::SetBoxText(f->Text3[3], QStringLiteral("31/02/1950"));
    Form3::SetBoxText(f->Text3[4], QStringLiteral("March 12, 2001"));
    // The format in force, and an example written with it.
    host_.dateFormat = QStringLiteral("dd.mm.yyyy");
    f->TavButton1_Click();
    // One message only, for DateBorn. Both the pattern and the example follow the host's format:
    // mm/dd/yyyy gave 12/31/1960 above, and dd.mm.yyyy gives 31.12.1960 here.
    EXPECT_EQ(messages_,
              QStringList(QStringLiteral("Date|Not Valid Date in Field [DateBorn]. Type the date as "
                                         "dd.mm.yyyy, for example 31.12.1960.")));
    // The row held "1 May 1950", so an empty value proves that the emptied box was written and the
    // old date not kept.
    EXPECT_EQ(ArtistValue(QStringLiteral("A"), QStringLiteral("DateBorn")).toString(), QString());
    EXPECT_EQ(ArtistValue(QStringLiteral("A"), QStringLiteral("DateDied")).toString(),
              QStringLiteral("March 12, 2001"));
}

TEST_F(Form3Test, AFailedSaveChangesNothingAndSaysSo) {
    const qint32 id = AddTrack({{"Title", "Before"}, {"Artist", "A"}, {"Genre", "Polka"}});
    Form3* f = open(id);
    Form3::SetBoxText(f->Text1[0], QStringLiteral("After"));
    // Leaving Polka would take away that genre's only track, and with it the genre's row. The
    // failed save must not go through with that either.
    f->eCombobox3->setListIndex(0);
    // Longer than WebPage takes, as a text that reached the box before its limit.
    static_cast<QLineEdit*>(f->Text3[5])->setMaxLength(32767);
    // A line edit cuts its text at maxLength, so the 300 characters get in only because the limit
    // was raised just before. WebPage holds 255, so the failure comes from the write itself.
    Form3::SetBoxText(f->Text3[5], QString(300, QLatin1Char('w')));
    f->TavButton1_Click();
    ASSERT_EQ(messages_.size(), 1);
    EXPECT_TRUE(messages_[0].startsWith(QStringLiteral("Cantorra Database|3163\t")))
        << messages_[0].toStdString();
    EXPECT_TRUE(messages_[0].contains(QStringLiteral("Nothing was saved")));
    // Track, genre and artist live in three tables. All three have to be as before, which shows
    // that the failure in the artist's row took back the rest of the save and did not merely skip
    // one field.
    EXPECT_EQ(Value(QStringLiteral("MediaFiles"), id, QStringLiteral("Title")).toString(),
              QStringLiteral("Before"));
    EXPECT_EQ(LookupCount(QStringLiteral("Genre"), QStringLiteral("Polka")), 1);
    EXPECT_EQ(ArtistValue(QStringLiteral("A"), QStringLiteral("WebPage")).toString(), QString());
}

TEST_F(Form3Test, ChangingTheArtistKeepsTheNewArtistsRowAndPicture) {
    const qint32 id = AddTrack({{"Title", "Moved"}, {"Artist", "Old"}});
    AddTrack({{"Title", "B's"}, {"Artist", "New"}});
    SetArtist(QStringLiteral("New"), {{"Country", "Iceland"}, {"ArtistPicture", "new.png"}});
    ASSERT_TRUE(WritePng(Artists() + QStringLiteral("/new.png"), 0x0000FF));

    Form3* f = open(id);
    EXPECT_EQ(text(f->Text3[9]), QString()); // the old artist has no picture
    // The artist page was loaded from "Old", who has neither country nor picture. A save that
    // wrote those blanks to the artist now chosen would lose "Iceland" and new.png.
    f->eCombobox4->setListIndex(int(f->Combo4.items.indexOf(QStringLiteral("New"))));
    EXPECT_EQ(text(f->Text1[1]), QStringLiteral("New"));
    f->TavButton1_Click();
    EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(ArtistValue(QStringLiteral("New"), QStringLiteral("Country")).toString(),
              QStringLiteral("Iceland"));
    EXPECT_EQ(ArtistValue(QStringLiteral("New"), QStringLiteral("ArtistPicture")).toString(),
              QStringLiteral("new.png"));
    EXPECT_TRUE(QFile::exists(Artists() + QStringLiteral("/new.png")));
    // "Old" lost its only track in this save, so its row is gone. The fixture's look-up reports
    // that as the text "<no row>", which differs from a row with an empty value.
    EXPECT_EQ(ArtistValue(QStringLiteral("Old"), QStringLiteral("ID")).toString(),
              QStringLiteral("<no row>"));
}

TEST_F(Form3Test, OpensOnMoreArtistsAndAlbumsThanAListHoldsWithOneMessage) {
    // More names than a box takes in two lists: the window opens after one message, and a name
    // the list could not hold is typed and saved as the artist it names.
    const int names = ComboCompletion::MaxItems + 300;
    // All inserts share one transaction, so there is a single commit and not two for every name.
    db_->BeginTrans();
    for (int i = 1; i <= names; ++i) {
        // Padding to five digits makes the order by name the same as the order by number: "Name
        // 00001" comes first and the highest number last, beyond what the list takes.
        const QString n = QStringLiteral("Name %1").arg(i, 5, 10, QLatin1Char('0'));
        db_->Execute(QStringLiteral("INSERT INTO [Artist] ([Artist]) VALUES (%1)").arg(SqlText(n)));
        db_->Execute(
            QStringLiteral("INSERT INTO [Album] ([Album], [ArtistID]) VALUES (%1, 1)").arg(SqlText(n)));
    }
    db_->CommitTrans();
    const qint32 id = AddTrack({{"Title", "t"}, {"Artist", "Name 00001"}});
    QStringList controlMessages;
    // Messages of the controls go through ControlMessage and not through the host, so messages_
    // would not see them. The handler refers to local variables and is put back as soon as the
    // window is open.
    const ControlMessage::Handler old = ControlMessage::SetHandler(
        [&](QWidget*, const QString& text, const QString& title, ControlMessage::Icon) {
            controlMessages << title + QLatin1Char('|') + text;
        });
    Form3* f = open(id);
    ControlMessage::SetHandler(old);
    // The artist list and the album list both overflow, yet only one message may come.
    ASSERT_EQ(controlMessages.size(), 1);
    EXPECT_EQ(controlMessages[0], QStringLiteral("Overflow check|Item limit reached."));
    EXPECT_EQ(f->eCombobox4->ListCount(), ComboCompletion::MaxItems);
    EXPECT_EQ(f->eCombobox5->ListCount(), ComboCompletion::MaxItems);

    // Written without padding, so it names the last row inserted as long as the count has five
    // digits.
    const QString beyond = QStringLiteral("Name %1").arg(names);
    ASSERT_EQ(f->Combo4.items.indexOf(beyond), -1);
    f->eCombobox4->setText(beyond);
    f->TavButton1_Click();
    EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
    // A count of 1 and an equal ID together show that the save found the artist's existing row,
    // although the list could not offer it, and did not add a second one.
    EXPECT_EQ(LookupCount(QStringLiteral("Artist"), beyond), 1);
    EXPECT_EQ(Value(QStringLiteral("MediaFiles"), id, QStringLiteral("ArtistID")),
              ArtistValue(beyond, QStringLiteral("ID")));
}

TEST_F(Form3Test, RemovingTheArtistPictureDeletesItsFileAtTheSave) {
    const qint32 id = AddTrack({{"Title", "t"}, {"Artist", "A"}});
    SetArtist(QStringLiteral("A"), {{"ArtistPicture", "a.png"}});
    const QString file = Artists() + QStringLiteral("/a.png");
    ASSERT_TRUE(WritePng(file, 0x123456));
    Form3* f = open(id);
    EXPECT_FALSE(f->Image2->pixmap().isNull());
    // The button only empties the box and the picture shown. Both the column and the file wait for
    // the save.
    f->TavButton7_Click();
    EXPECT_TRUE(f->Image2->pixmap().isNull());
    EXPECT_TRUE(QFile::exists(file)); // only the save deletes it
    f->TavButton1_Click();
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(ArtistValue(QStringLiteral("A"), QStringLiteral("ArtistPicture")).toString(), QString());
}

TEST_F(Form3Test, ClickingTheArtistPictureOpensOnlyAPicture) {
    QStringList opened;
    // Takes the place of the system's opener: it records the path and reports success, so no
    // program is started.
    EditHooks::SetOpenHandler([&](const QString& path) {
        opened << path;
        return true;
    });
    ASSERT_TRUE(WritePng(Artists() + QStringLiteral("/me.png"), 0x00FF00));
    // Real PNG bytes under a wrong extension. Its counterpart is run.png below, a picture's name
    // on a shell script. Neither the name nor the content alone may be enough to open a file.
    ASSERT_TRUE(WritePng(Artists() + QStringLiteral("/me.desktop"), 0x00FF00));
    {
        QFile script(Artists() + QStringLiteral("/run.png"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\necho hi\n");
    }
    // A genuine picture in the program folder but outside the artist folder. The table reaches for
    // it with "../../", and it must not open because of where it lies.
    ASSERT_TRUE(WritePng(home_.filePath(QStringLiteral("outside.png")), 0x00FF00));
    const qint32 id = AddTrack({{"Title", "t"}, {"Artist", "A"}});
    Form3* f = open(id);
    const struct {
        const char* name;
        bool opens;
    } cases[] = {{"me.png", true}, {"run.png", false},    {"me.desktop", false}, {"../../outside.png", false},
                 {"", false},      {"missing.png", false}};
    for (const auto& c : cases) {
        opened.clear();
        Form3::SetBoxText(f->Text3[9], QLatin1String(c.name));
        f->Image2_Click();
        EXPECT_EQ(opened.size(), c.opens ? 1 : 0) << c.name;
    }
    // The loop only counts the openings. This last click checks that the opener receives the full
    // path inside the artist folder and not the bare name from the box.
    Form3::SetBoxText(f->Text3[9], QStringLiteral("me.png"));
    opened.clear();
    f->Image2_Click();
    EXPECT_EQ(opened, QStringList(Artists() + QStringLiteral("/me.png")));
}

TEST_F(Form3Test, LookupButtonsRunForTheShownTrackAlone) {
    const qint32 t1 = AddTrack({{"Title", "one"}});
    const qint32 t2 = AddTrack({{"Title", "two"}, {"CoverPicture", "old.jpg"}});
    host_.rows = {t1, t2};
    host_.selected = 2;
    // Row 1 is ticked while row 2 is the current one and the one shown. A look-up that followed
    // the ticks would therefore work on the wrong track.
    host_.ticked = {1};
    Form3* f = open(t2);

    // The track still has old.jpg, so the button stops at its message and the host is not called.
    f->TavButton9_Click();
    EXPECT_EQ(messages_, QStringList(QStringLiteral(
                             "Cantorra Database|Already exist Cover Picture. Please remove it first.")));
    EXPECT_TRUE(host_.calls.isEmpty());

    messages_.clear();
    f->TavButton6_Click();
    QVector<int> tickedDuringLookup;
    // Plays the part of the look-up: it notes the ticks at that moment and stores a result
    // directly in the row. The window can learn of "found.jpg" only by reading the record again.
    host_.onLookup = [&](const QString&) {
        tickedDuringLookup = host_.ticked;
        db_->Execute(
            QStringLiteral("UPDATE [MediaFiles] SET [CoverPicture] = 'found.jpg' WHERE [ID] = %1").arg(t2));
    };
    // The host sees three calls in this order: the tag set, the look-up run, the tag emptied. If
    // the tag were left set, a later look-up from the main window would be narrowed to one row as
    // well.
    f->TavButton9_Click();
    // The tag "close" makes the look-up work on the current row alone: the grid's ticks are
    // the user's throughout.
    EXPECT_EQ(host_.calls, QStringList({QStringLiteral("tag Download_album_covers=close"),
                                        QStringLiteral("Download_album_covers_Click"),
                                        QStringLiteral("tag Download_album_covers=")}));
    EXPECT_EQ(tickedDuringLookup, QVector<int>({1}));
    EXPECT_EQ(host_.ticked, QVector<int>({1}));
    EXPECT_EQ(host_.selected, 2);
    EXPECT_EQ(text(f->Text1[14]), QStringLiteral("found.jpg")); // the record was read again
    EXPECT_TRUE(messages_.isEmpty());

    // Without a callback the fake look-up stores nothing, which the window has to report as
    // nothing found.
    host_.onLookup = nullptr;
    f->TavButton13_Click();
    EXPECT_EQ(messages_, QStringList(QStringLiteral("Cantorra Database|No Track Lyrics found")));
}

// A picture removed in the window and not found again by its look-up stays
// removed (until Save or Cancel): the reload does not bring the stored one back.
TEST_F(Form3Test, APictureRemovedStaysRemovedWhenItsLookupFindsNothing) {
    const qint32 id = AddTrack({{"Title", "t"}, {"Artist", "A"}, {"CoverPicture", "c.png"}});
    SetArtist(QStringLiteral("A"), {{"ArtistPicture", "a.png"}});
    ASSERT_TRUE(WritePng(Covers() + QStringLiteral("/c.png"), 0x123456));
    ASSERT_TRUE(WritePng(Artists() + QStringLiteral("/a.png"), 0x654321));
    host_.rows = {id};
    host_.selected = 1;
    Form3* f = open(id);
    ASSERT_FALSE(f->Image1->pixmap().isNull());

    // Removing the cover empties only the box; the row still holds c.png. The look-up finds
    // nothing, as the host has no callback yet, and the reload after it must not take the stored
    // c.png for a result.
    f->TavButton6_Click();
    f->TavButton9_Click();
    EXPECT_TRUE(host_.calls.contains(QStringLiteral("Download_album_covers_Click")));
    EXPECT_EQ(text(f->Text1[14]), QString());
    EXPECT_TRUE(f->Image1->pixmap().isNull());
    EXPECT_EQ(messages_, QStringList(QStringLiteral("Cantorra Database|No album covers found")));

    messages_.clear();
    // The same sequence for the artist's photo, whose old name still stands in the Artist row.
    f->TavButton7_Click();
    f->TavButton11_Click();
    EXPECT_EQ(text(f->Text3[9]), QString());
    EXPECT_TRUE(f->Image2->pixmap().isNull());
    EXPECT_EQ(messages_, QStringList(QStringLiteral("Cantorra Database|No artist photo found")));
    // Both removals are still waiting for a save, so the window has to count as changed even after
    // two reloads.
    EXPECT_TRUE(f->HasUnsavedChanges());

    // One that was found replaces it.
    messages_.clear();
    host_.onLookup = [&](const QString&) {
        db_->Execute(
            QStringLiteral("UPDATE [MediaFiles] SET [CoverPicture] = 'new.png' WHERE [ID] = %1").arg(id));
    };
    ASSERT_TRUE(WritePng(Covers() + QStringLiteral("/new.png"), 0x00FF00));
    // This time the row changes from c.png to new.png during the look-up, so the reload does bring
    // a picture into the box that was emptied.
    f->TavButton6_Click();
    f->TavButton9_Click();
    EXPECT_EQ(text(f->Text1[14]), QStringLiteral("new.png"));
    EXPECT_FALSE(f->Image1->pixmap().isNull());
    EXPECT_TRUE(messages_.isEmpty());
}

TEST_F(Form3Test, PhotoPickerHandsBackThePosition) {
    const qint32 id = AddTrack({{"Title", "t"}});
    Form3* f = open(id);
    f->ListView1->addItem(QStringLiteral("first"));
    f->ListView1->addItem(QStringLiteral("second"));
    f->Picture1->show();
    // The variable is not a member of the window and can outlive it. Setting it first keeps a
    // value from elsewhere from passing as an answer.
    ChosenPhotoIndex = -1;
    // With no current row the button has no effect: the position stays -1 and the picker stays
    // open for a choice.
    f->TavButton14_Click(); // nothing chosen yet
    EXPECT_EQ(ChosenPhotoIndex, -1);
    EXPECT_TRUE(f->Picture1->isVisibleTo(f->ArtistInfo));
    f->ListView1->setCurrentRow(0);
    f->TavButton14_Click();
    EXPECT_EQ(ChosenPhotoIndex, 0);
    EXPECT_FALSE(f->Picture1->isVisibleTo(f->ArtistInfo));
}

TEST_F(Form3Test, SaveAndCloseAndCancel) {
    const qint32 id = AddTrack({{"Title", "t"}});
    Form3* f = open(id);
    // Two spaces count as an empty title, so the check looks at more than the text's length. The
    // refusal also has to keep the window loaded.
    Form3::SetBoxText(f->Text1[0], QStringLiteral("  "));
    f->TavButton8_Click();
    EXPECT_EQ(messages_, QStringList(QStringLiteral("Empty [Title]|Title can't be empty")));
    EXPECT_TRUE(Form3::IsLoaded());
    // A title the save would accept. The old "t" in the row afterwards therefore shows that
    // cancelling dropped the edit, and not that it was refused.
    Form3::SetBoxText(f->Text1[0], QStringLiteral("x"));
    f->TavButton4_Click(); // cancel: nothing saved
    EXPECT_FALSE(Form3::IsLoaded());
    EXPECT_EQ(Value(QStringLiteral("MediaFiles"), id, QStringLiteral("Title")).toString(),
              QStringLiteral("t"));
}

TEST_F(Form3Test, ASavedEditSurvivesARestart) {
    const qint32 id = AddTrack({{"Title", "Before"}, {"Artist", "A"}});
    Form3* f = open(id);
    Form3::SetBoxText(f->Text1[0], QStringLiteral("After"));
    Form3::SetBoxText(f->Text3[2], QStringLiteral("Greece"));
    f->TavButton8_Click(); // save and close
    EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(Form3::IsLoaded());
    // Deletes the closed window now, before the connections to its catalogue are taken down.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The program ends: every connection goes and the catalogue is protected.
    db_.reset();
    dao::CloseAllConnections(catalogue_);
    SetDatabasePassword(catalogue_);
    // Without this check the reopening below would prove little, since a catalogue left
    // unprotected would open there just as well.
    EXPECT_THROW(
        dao::DBEngine::OpenDatabase(catalogue_, false, false, QStringLiteral(";pwd=not it"))->Close(),
        dao::DaoError);
    // The next start opens it again, every connection with the password.
    KeyDatabaseForOpening(catalogue_);
    // No password is passed here: the call before has set it up for the connections to come. The
    // test empties that default again at its end.
    db_ = dao::DBEngine::OpenDatabase(catalogue_);
    EXPECT_EQ(Value(QStringLiteral("MediaFiles"), id, QStringLiteral("Title")).toString(),
              QStringLiteral("After"));
    EXPECT_EQ(ArtistValue(QStringLiteral("A"), QStringLiteral("Country")).toString(),
              QStringLiteral("Greece"));
    // The earlier f was deleted with the closed window, so the pointer has to be taken anew.
    f = open(id);
    EXPECT_EQ(text(f->Text1[0]), QStringLiteral("After"));
    EXPECT_EQ(text(f->Text3[2]), QStringLiteral("Greece"));
    dao::DBEngine::SetDefaultPassword(QString()); // the next tests' catalogues are their own
}

TEST_F(Form3Test, TranslatedCaptionsKeepTheColumnBinding) {
    ASSERT_TRUE(QDir().mkpath(home_.filePath(QStringLiteral("Language"))));
    QFile ini(home_.filePath(QStringLiteral("Language/Test.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // Members of a control array are keyed by their index from 0, Label1(0), while the strip's
    // tabs are keyed from 1: "b8WinTabs1.1" is the caption that FormCaption(0) returns below.
    ini.write(
        "[Language]\r\nForm3.Label1(0)=Titel\r\nForm3.b8WinTabs1.1=Spur\r\nForm3.Label3(3)=Geboren\r\n");
    ini.close();
    const QString previous = Current_Language;
    // The language is read while the window loads, so the variable is needed only around open().
    // It is put back at once, and the captions already set stay.
    Current_Language = QStringLiteral("Test.ini");
    const qint32 id = AddTrack({{"Title", "Lied"}, {"Artist", "A"}});
    Form3* f = open(id);
    Current_Language = previous;
    EXPECT_EQ(f->Label1[0]->text(), QStringLiteral("Titel"));
    // The label's text is translated, but its Tag keeps the column's name. This is what lets the
    // box under "Titel" still be filled from the Title column and saved to it.
    EXPECT_EQ(f->Label1[0]->property("Tag").toString(), QStringLiteral("Title"));
    EXPECT_EQ(f->b8WinTabs1->FormCaption(0), QStringLiteral("Spur"));
    EXPECT_EQ(text(f->Text1[0]), QStringLiteral("Lied"));
    Form3::SetBoxText(f->Text1[0], QStringLiteral("Neues Lied"));
    Form3::SetBoxText(f->Text3[3], QStringLiteral("nie"));
    f->TavButton1_Click();
    // The message names the caption the user sees.
    EXPECT_EQ(messages_,
              QStringList(QStringLiteral("Date|Not Valid Date in Field [Geboren]. Type the date as "
                                         "mm/dd/yyyy, for example 12/31/1960.")));
    EXPECT_EQ(Value(QStringLiteral("MediaFiles"), id, QStringLiteral("Title")).toString(),
              QStringLiteral("Neues Lied"));
}

TEST_F(Form3Test, AnotherCatalogueLoadsTheWindowAnew) {
    const qint32 first = AddTrack({{"Title", "In music"}, {"Artist", "Here"}});
    QTimer::singleShot(0, [] { QTest::keyClick(Form3::Instance(), Qt::Key_Escape); });
    Form3::OpenEditTab(first, QStringLiteral("tag"), 0);
    // Escape only hid the window, so it is still loaded with the first catalogue's lists. That is
    // what gives the second opening something to get wrong.
    ASSERT_TRUE(Form3::IsLoaded());

    const QString other = home_.filePath(QStringLiteral("Databases/other.mmf"));
    catalogue::CreateCatalogue(other);
    auto mine = db_;
    // AddTrack writes through db_, so db_ points to the other catalogue for this one row and then
    // goes back to the fixture's own.
    db_ = dao::DBEngine::OpenDatabase(other);
    const qint32 id = AddTrack({{"Title", "In other"}, {"Artist", "There"}});
    db_ = mine;
    host_.path = other;
    QStringList artists;
    QTimer::singleShot(0, [&] {
        Form3* f = Form3::Instance();
        artists = f->Combo4.items;
        EXPECT_EQ(text(f->Text1[0]), QStringLiteral("In other"));
        QTest::keyClick(f, Qt::Key_Escape);
    });
    Form3::OpenEditTab(id, QStringLiteral("tag"), 0);
    // Only the second catalogue's artist may be listed. "Here" in the list would mean that the
    // window kept the lists it had loaded from the first.
    EXPECT_EQ(artists, QStringList(QStringLiteral("There")));
    // The window goes, together with its pending deletion, before the connections to the second
    // catalogue are closed.
    Form3::Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    dao::CloseAllConnections(other);
}

namespace {

// Copies a shipped resource file into the test's program folder.
bool shipResource(const QString& programFolder, const QString& relative) {
    const QString target = programFolder + QLatin1Char('/') + relative;
    // QFile::copy neither creates folders nor overwrites a file, so the folder is made and an old
    // copy removed first. If either step goes wrong, the copy fails and the function returns
    // false.
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile::remove(target);
    return QFile::copy(QStringLiteral(CANTORRA_SOURCE_DIR "/resources/") + relative, target);
}

} // namespace

TEST_F(Form3Test, AFailedSaveAndCloseKeepsTheWindowAndEveryEdit) {
    const qint32 id = AddTrack({{"Title", "Before"}, {"Artist", "A"}, {"TagComment", "old note"}});
    Form3* f = open(id);
    Form3::SetBoxText(f->Text1[0], QStringLiteral("After"));
    Form3::SetBoxText(f->Text1[7], QStringLiteral("new note"));
    // A text longer than its column, as one that reached the box before its limit.
    auto* webPage = static_cast<QLineEdit*>(f->Text3[5]);
    webPage->setMaxLength(32767);
    webPage->setText(QString(300, QLatin1Char('w')));
    f->TavButton8_Click();

    ASSERT_EQ(messages_.size(), 1);
    EXPECT_TRUE(messages_[0].contains(QStringLiteral("3163\t"))) << messages_[0].toStdString();
    // The field is named by the caption on show, taken from Label3[5] and not from the column, so
    // the message matches what the user reads beside the box.
    EXPECT_TRUE(messages_[0].contains(
        QStringLiteral("The field [%1] holds at most 255 characters.").arg(f->Label3[5]->text())))
        << messages_[0].toStdString();
    ASSERT_TRUE(Form3::IsLoaded());
    // The same pointer as before: the window was neither closed nor loaded again, which would have
    // replaced the edits with the stored values.
    EXPECT_EQ(Form3::Instance(), f);
    EXPECT_EQ(text(f->Text1[0]), QStringLiteral("After"));
    EXPECT_EQ(text(f->Text1[7]), QStringLiteral("new note"));
    // The text that caused the failure stays in full. It is not cut to the 255 that would fit, so
    // the user can shorten it.
    EXPECT_EQ(text(f->Text3[5]).size(), 300);
    EXPECT_EQ(Value(QStringLiteral("MediaFiles"), id, QStringLiteral("Title")).toString(),
              QStringLiteral("Before"));

    // Mended, the same button saves every edit and closes.
    webPage->setText(QStringLiteral("https://example.org/"));
    messages_.clear();
    f->TavButton8_Click();
    EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(Form3::IsLoaded());
    EXPECT_EQ(Value(QStringLiteral("MediaFiles"), id, QStringLiteral("Title")).toString(),
              QStringLiteral("After"));
    EXPECT_EQ(Value(QStringLiteral("MediaFiles"), id, QStringLiteral("TagComment")).toString(),
              QStringLiteral("new note"));
}

TEST_F(Form3Test, BoxesTakeNoMoreThanTheirColumnsHold) {
    const qint32 id = AddTrack({{"Title", "t"}, {"Artist", "A"}});
    Form3* f = shown(id);
    const struct {
        QWidget* box;
        int size;
    } lines[] = {{f->Text1[0], 255}, {f->Text1[3], 255}, {f->Text1[8], 250},
                 {f->Text3[3], 50},  {f->Text3[5], 255}, {f->Text3[6], 255}};
    for (const auto& c : lines) {
        auto* line = qobject_cast<QLineEdit*>(c.box);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->maxLength(), c.size) << describe(c.box).toStdString();
        line->setFocus();
        // One character short of the limit, then three keys: "b" fits, "c" and "d" are dropped.
        // For Text1[8] that makes 249 times "a" and one "b", 250 in all.
        line->setText(QString(c.size - 1, QLatin1Char('a')));
        // The argument false moves the caret without selecting, so the keys are added at the end
        // and replace nothing.
        line->end(false);
        QTest::keyClicks(line, QStringLiteral("bcd"));
        EXPECT_EQ(line->text(), QString(c.size - 1, QLatin1Char('a')) + QLatin1Char('b'))
            << describe(c.box).toStdString();
    }
    for (eCombobox* picker : {f->eCombobox4, f->eCombobox5, f->eCombobox6})
        EXPECT_EQ(picker->MaxLength(), 250);

    // The user comments box has several lines; what goes past the column is not taken.
    auto* comments = qobject_cast<QPlainTextEdit*>(f->Text1[15]);
    ASSERT_NE(comments, nullptr);
    comments->setFocus();
    comments->setPlainText(QString(250, QLatin1Char('c')));
    comments->moveCursor(QTextCursor::End);
    // The box starts with 250 characters and the column holds 255, so the first five of the ten
    // digits go in.
    QTest::keyClicks(comments, QStringLiteral("0123456789"));
    EXPECT_EQ(comments->toPlainText(), QString(250, QLatin1Char('c')) + QStringLiteral("01234"));

    // The lyrics (no limit) and the boxes the pickers fill are not cut.
    EXPECT_EQ(qobject_cast<QLineEdit*>(f->Text1[1])->maxLength(), 32767);
    auto* lyrics = qobject_cast<QPlainTextEdit*>(f->Text1[13]);
    // Set in one go, far past the limits of the other boxes; the full 1000 characters have to
    // stay.
    lyrics->setPlainText(QString(1000, QLatin1Char('l')));
    EXPECT_EQ(lyrics->toPlainText().size(), 1000);
}

TEST_F(Form3Test, NextAndPreviousAskBeforeDroppingTypedChanges) {
    const qint32 t1 = AddTrack({{"Title", "first"}});
    const qint32 t2 = AddTrack({{"Title", "second"}});
    host_.rows = {t1, t2};
    host_.selected = 1;
    int answer = vb::vbCancel;
    QStringList asked;
    // Replaces the fixture's handler so that the save question gets the answer of the current
    // case, while other messages still get OK.
    host_.onMessage = [&](const QString& text, int flags, const QString& title, QWidget*) {
        messages_ << title + QLatin1Char('|') + text;
        // The low three bits of the flags hold the set of buttons. Masking with 7 leaves out the
        // other bits, such as the icon, which would spoil a direct comparison.
        if ((flags & 7) != vb::vbYesNoCancel) return vb::vbOK;
        asked << title;
        return answer;
    };
    Form3* f = shown(t1);

    // Nothing typed, only moved through the fields: no question.
    for (int i = 0; i < 8; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    f->TavButton2_Click(0);
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(f->CurrentTrackId(), t2);
    f->TavButton2_Click(1);
    ASSERT_EQ(f->CurrentTrackId(), t1);

    // The Yes row stands last because it is the one that changes the stored title, which the rows
    // before it expect to be "first".
    const struct {
        int answer;
        qint32 shownAfter;
        const char* boxAfter;
        const char* savedTitle;
    } cases[] = {
        {vb::vbCancel, t1, "first, edited", "first"}, // stays, the edit kept
        {vb::vbNo, t2, "second", "first"},            // moves on, the edit dropped
        {vb::vbYes, t2, "second", "first, edited"},   // saved as Save does, then moves
    };
    for (const auto& c : cases) {
        // Reads the track again and drops what the case before left in the boxes. The selected row
        // belongs to the host, so it is put back separately.
        f->ShowTrack(t1);
        host_.selected = 1;
        asked.clear();
        Form3::SetBoxText(f->Text1[0], QStringLiteral("first, edited"));
        answer = c.answer;
        f->TavButton2_Click(0);
        EXPECT_EQ(asked, QStringList(QStringLiteral("Edit Track"))) << c.answer;
        EXPECT_EQ(f->CurrentTrackId(), c.shownAfter) << c.answer;
        EXPECT_EQ(text(f->Text1[0]), QLatin1String(c.boxAfter)) << c.answer;
        // The host's selection has to agree with the window: still row 1 after Cancel, row 2 after
        // No and Yes. Otherwise the next step would start from the wrong row.
        EXPECT_EQ(host_.selected, c.shownAfter == t1 ? 1 : 2) << c.answer;
        EXPECT_EQ(Value(QStringLiteral("MediaFiles"), t1, QStringLiteral("Title")).toString(),
                  QLatin1String(c.savedTitle))
            << c.answer;
    }

    // A picker choice and the cover tick are changes too; a save that fails keeps the window on the track.
    f->ShowTrack(t1);
    host_.selected = 1;
    f->eCombobox3->setListIndex(2);
    // The answer is Yes, but a title of 300 characters can't be saved, so the move has to be given
    // up as well and the text kept.
    answer = vb::vbYes;
    asked.clear();
    messages_.clear();
    auto* title = static_cast<QLineEdit*>(f->Text1[0]);
    title->setMaxLength(32767);
    title->setText(QString(300, QLatin1Char('t')));
    f->TavButton2_Click(0);
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(f->CurrentTrackId(), t1);
    EXPECT_EQ(text(f->Text1[0]).size(), 300);
    // A title longer than its column: refused before anything is written, by the column's name.
    EXPECT_TRUE(messages_.last().startsWith(QStringLiteral("Title|Not Valid Title [")))
        << messages_.join('\n').toStdString();
}

TEST_F(Form3Test, TheGenreIsChosenFromAList) {
    const qint32 id = AddTrack({{"Title", "t"}, {"Genre", "Jazz"}});
    Form3* f = shown(id);
    eCombobox* genre = f->eCombobox3;
    EXPECT_TRUE(genre->ListLook());
    // "cboUC" is the Qt combo box inside the picker; mouse and key events have to be aimed at it
    // or at its list.
    auto* box = genre->findChild<QComboBox*>(QStringLiteral("cboUC"));
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->lineEdit()->isVisible()); // no edit field on show
    EXPECT_EQ(genre->text(), QStringLiteral("Jazz"));

    // Typing is refused as before.
    genre->setFocus();
    QTest::keyClicks(box, QStringLiteral("Pop"));
    EXPECT_EQ(genre->text(), QStringLiteral("Jazz"));

    // A click anywhere on it opens the list; a choice goes into the field.
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(10, box->height() / 2));
    // The list may open and close with a delay, so the test waits for each change and does not
    // assume it at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return box->view()->isVisible(); }));
    const int rock = int(f->Combo3.items.indexOf(QStringLiteral("Rock")));
    // Makes the entry current and accepts it with Return, as a keyboard user would. The position
    // comes from Combo3, which holds the same entries in the same order as the box.
    box->view()->setCurrentIndex(box->model()->index(rock, 0));
    QTest::keyClick(box->view(), Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !box->view()->isVisible(); }));
    EXPECT_EQ(genre->text(), QStringLiteral("Rock"));
    EXPECT_EQ(text(f->Text1[4]), QStringLiteral("Rock"));
    // A genre outside the list, as a tag may carry, still shows and is kept.
    const qint32 odd = AddTrack({{"Title", "odd"}, {"Genre", "Synthwave"}});
    f->ShowTrack(odd);
    EXPECT_EQ(genre->text(), QStringLiteral("Synthwave"));
}

TEST_F(Form3Test, IconButtonsShowAPictureAndTheirTips) {
    const qint32 id = AddTrack({{"Title", "t"}});
    Form3* f = open(id);
    const struct {
        TavButton* button;
        const char* tip;
    } buttons[] = {{f->TavButton10, "Select Cover Picture"},
                   {f->TavButton6, "Remove Cover"},
                   {f->TavButton5, "Select Artist Picture"},
                   {f->TavButton7, "Remove Artist Picture"}};
    for (const auto& b : buttons) {
        EXPECT_TRUE(b.button->Caption().isEmpty()) << b.tip;
        EXPECT_FALSE(b.button->Icon().isNull()) << b.tip;
        // An icon made from a file that can't be loaded need not be null, so a pixmap is asked for
        // as well, to be sure there is something to draw.
        EXPECT_FALSE(b.button->Icon().pixmap(16, 16).isNull()) << b.tip;
        EXPECT_EQ(b.button->ToolTipText(), QLatin1String(b.tip));
    }
}

TEST_F(Form3Test, ShippedCaptionsReadAsWordsAndKeepTheirColumns) {
    ASSERT_TRUE(shipResource(home_.path(), QStringLiteral("Language/English.ini")));
    const QString previous = Current_Language;
    Current_Language = QStringLiteral("English.ini");
    const qint32 id = AddTrack({{"Title", "t"}, {"TagComment", "a note"}});
    Form3* f = open(id);
    Current_Language = previous;
    // A small letter directly followed by a capital gives away a column name used as a caption:
    // "TagComment" matches at "gC", while "Has MP3 TAG v1" does not match.
    const QRegularExpression joined(QStringLiteral("[a-z][A-Z]"));
    for (const QVector<QLabel*>* labels : {&f->Label1, &f->Label2, &f->Label3})
        for (const QLabel* label : *labels)
            EXPECT_FALSE(label->text().contains(joined)) << describe(const_cast<QLabel*>(label)).toStdString()
                                                         << " reads " << label->text().toStdString();
    // Here caption and column differ: the label reads "Comment", its Tag stays "TagComment", and
    // the box below it still shows that column's text.
    EXPECT_EQ(f->Label1[7]->text(), QStringLiteral("Comment"));
    EXPECT_EQ(f->Label1[7]->property("Tag").toString(), QStringLiteral("TagComment"));
    EXPECT_EQ(text(f->Text1[7]), QStringLiteral("a note"));
    // The design's own texts stay as they are.
    EXPECT_EQ(f->Check2[0]->text(), QStringLiteral("Has MP3 TAG v1"));
    EXPECT_EQ(f->Label1[0]->text(), QStringLiteral("Title"));
}

TEST_F(Form3Test, EveryCaptionFitsItsButton) {
    const qint32 id = AddTrack({{"Title", "t"}});
    Form3* f = shown(id);
    for (TavButton* button : f->findChildren<TavButton*>()) {
        // The buttons that carry only a picture have no text to measure.
        if (button->Caption().trimmed().isEmpty()) continue;
        // The text's width in the button's own font has to leave at least 8 pixels of the button
        // free.
        EXPECT_LE(button->fontMetrics().horizontalAdvance(button->Caption()), button->width() - 8)
            << describe(button).toStdString() << " \"" << button->Caption().toStdString() << '"';
    }
    // The widened look-up column still leaves the photo beside it.
    EXPECT_LT(f->Image2->geometry().right(), f->TavButton12->x());
    EXPECT_GE(f->Image2->width(), 100);
}

TEST_F(Form3Test, EveryPageReadsWellInTheDefaultSkin) {
    ASSERT_TRUE(shipResource(home_.path(), QStringLiteral("Skins/Default.ini")));
    const QString previous = CurrentSkin;
    // The skin, like the language, is read while the window loads, so the variable is put back as
    // soon as the window is shown.
    CurrentSkin = QStringLiteral("Default.ini");
    const qint32 id = AddTrack({{"Title", "t"}, {"Artist", "A"}});
    Form3* f = shown(id);
    CurrentSkin = previous;
    const char* const pages[] = {"tag", "info", "comments", "cover", "album", "artist_info"};
    for (int i = 0; i < 6; ++i) {
        f->b8WinTabs1_Click(QLatin1String(pages[i]), i);
        const std::vector<contrast::Pair> pairs = contrast::TextPairs(f);
        // Guards the check after it: if no text were found on a page, there would be nothing to
        // fail and the page would pass unmeasured.
        EXPECT_GE(pairs.size(), 2u) << pages[i];
        const QString failing = contrast::Failing(pairs, 4.5);
        EXPECT_TRUE(failing.isEmpty()) << pages[i] << ":\n" << failing.toStdString();
    }
}

// Typing a rating opens the picker's list; the user's next click on Save and Close both closes
// that list and saves and closes the window. Mouse events go through the window, as the display
// sends them, so the open list sees them first.
TEST_F(Form3Test, SaveAndCloseTakesTheFirstClickAfterARatingWasTyped) {
    const qint32 id = AddTrack({{"Title", "Rated"}, {"Artist", "A"}});
    // A QPointer becomes null when the window is deleted. Save and Close leads to that, and a
    // plain pointer would dangle in the wait at the end.
    QPointer<Form3> f = shown(id);
    f->eCombobox2->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier); // over the "0" shown
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("3"));
    ASSERT_EQ(f->eCombobox2->text(), QStringLiteral("3"));
    auto* inner = f->eCombobox2->findChild<QComboBox*>(QStringLiteral("cboUC"));
    ASSERT_NE(inner, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return inner->view()->isVisible(); }, 5000)) << "typing opens the list";

    QWindow* window = f->windowHandle();
    // The events go to the native window and not to the button, so the button's centre is
    // translated into the window's coordinates.
    const QPoint at = f->TavButton8->mapTo(f, f->TavButton8->rect().center());
    QTest::mousePress(window, Qt::LeftButton, {}, at);
    // Lets the press take effect before the release arrives, so the open list can close in
    // between, as it would for a real click.
    QCoreApplication::processEvents();
    QTest::mouseRelease(window, Qt::LeftButton, {}, at);
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.isNull() || !f->isVisible(); }, 30000))
        << "the window stays open";
    EXPECT_EQ(Value(QStringLiteral("MediaFiles"), id, QStringLiteral("Rating")).toInt(), 3);
}

// The rating's list opened by its button, then a key typed, then Save and Close: a rating the
// list holds replaces the one shown; any other text is refused with a message, and the window
// stays with the track as it was.
TEST_F(Form3Test, ATypedRatingReplacesTheShownOneAndAnotherTextIsRefused) {
    // With the list open a key replaces the whole text, so "7" stands alone and is refused because
    // the list ends at 5. With the caret after the shown "0", a "4" is appended and gives "04".
    // That is refused too although it reads as the number 4: only a text the list holds counts.
    const struct {
        const char* name;
        bool openList;     // the list opened by its button first (else the caret put after the text)
        const char* keys;  // typed after that
        const char* shown; // what the box then shows
        int stored;        // the track's rating after Save and Close
        bool refused;
    } cases[] = {
        {"4 typed into the open list", true, "4", "4", 4, false},
        {"5 typed into the open list", true, "5", "5", 5, false},
        {"7 typed into the open list", true, "7", "7", 0, true},
        {"4 typed after the 0", false, "4", "04", 0, true},
        {"the 0 erased", false, "\b", "", 0, true},
    };
    for (const auto& c : cases) {
        messages_.clear();
        const qint32 id = AddTrack({{"Title", "Rated"}, {"Artist", "A"}});
        QPointer<Form3> f = shown(id);
        ASSERT_EQ(f->eCombobox2->text(), QStringLiteral("0")) << c.name;
        auto* inner = f->eCombobox2->findChild<QComboBox*>(QStringLiteral("cboUC"));
        ASSERT_NE(inner, nullptr);
        QWidget* keysTo = inner->lineEdit();
        if (c.openList) {
            // The click lands 6 pixels from the right edge, where the inner box has its arrow.
            QTest::mouseClick(inner, Qt::LeftButton, {}, QPoint(inner->width() - 6, inner->height() / 2));
            ASSERT_TRUE(QTest::qWaitFor([&] { return inner->view()->isVisible(); }, 5000)) << c.name;
            keysTo = inner->view(); // the open list takes the keyboard
        } else {
            f->eCombobox2->setFocus();
            QTest::keyClick(inner->lineEdit(), Qt::Key_End);
        }
        for (const char* k = c.keys; *k; ++k) {
            // "\b" in the table stands for the Backspace key, which has to be sent as a key and
            // not as a character.
            if (*k == '\b')
                QTest::keyClick(keysTo, Qt::Key_Backspace);
            else
                QTest::keyClicks(keysTo, QString(QLatin1Char(*k)));
        }
        EXPECT_EQ(f->eCombobox2->text(), QLatin1String(c.shown)) << c.name;
        // The handler is called directly, so there is no real click outside the list to close it
        // first.
        inner->hidePopup();
        f->TavButton8_Click();
        // A new track's rating is Null, and toInt() turns Null into 0. That is the value the
        // refused rows expect.
        EXPECT_EQ(Value(QStringLiteral("MediaFiles"), id, QStringLiteral("Rating")).toInt(), c.stored)
            << c.name;
        if (c.refused) {
            EXPECT_EQ(messages_,
                      QStringList(QStringLiteral("Rating|Not Valid Rating [%1]. Choose a rating from "
                                                 "0 to 5.")
                                      .arg(QLatin1String(c.shown))))
                << c.name;
            EXPECT_TRUE(f && f->isVisible()) << c.name << ": the window closed";
        } else {
            EXPECT_TRUE(messages_.isEmpty())
                << c.name << ": " << messages_.join(QLatin1Char('\n')).toStdString();
            EXPECT_TRUE(f.isNull() || !f->isVisible()) << c.name << ": the window stays open";
        }
        if (f) f->TavButton4_Click(); // Cancel, for the next case
        // Closing leaves the deletion to the event queue. Running it here keeps the next case from
        // meeting the old window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A name typed or pasted over the same name in other letter case is the user's spelling: the
// completion finds the listed name but leaves the letters typed, and the save spells the name
// so for every track of it.
TEST_F(Form3Test, ALetterCaseChangeTypedOrPastedIntoTheArtistIsSaved) {
    // The accented names are UTF-8 bytes. "ber" is a literal of its own because b and e are
    // hexadecimal digits and would be read as part of the escape before them. The "rger" of the
    // last row starts with no such digit and needs no split.
    const struct {
        const char* name;
        const char* listed;
        const char* typed;
        bool paste;
    } cases[] = {
        {"typed capitals", "the beatles", "The Beatles", false},
        {"pasted capitals", "the kinks", "The Kinks", true},
        {"typed small accented letter",
         "\xc3\x9c"
         "ber",
         "\xc3\xbc"
         "ber",
         false},
        {"pasted small accented letter", "\xc3\x84rger", "\xc3\xa4rger", true},
    };
    for (const auto& c : cases) {
        messages_.clear();
        const QString listed = QString::fromUtf8(c.listed);
        const QString typed = QString::fromUtf8(c.typed);
        const qint32 id = AddTrack({{"Title", "Edited"}, {"Artist", c.listed}});
        // A second track of the same artist, never opened. It shows whether the new spelling
        // reaches beyond the track being edited.
        const qint32 other = AddTrack({{"Title", "Other"}, {"Artist", c.listed}});
        QPointer<Form3> f = shown(id);
        ASSERT_EQ(f->eCombobox4->text(), listed) << c.name;
        auto* inner = f->eCombobox4->findChild<QComboBox*>(QStringLiteral("cboUC"));
        ASSERT_NE(inner, nullptr);
        f->eCombobox4->setFocus();
        QTest::keyClick(inner->lineEdit(), Qt::Key_A, Qt::ControlModifier);
        // A paste changes the text in one step, while typing passes through the completion at
        // every letter. Both ways have to leave the user's own letters in the box.
        if (c.paste) {
            QApplication::clipboard()->setText(typed);
            QTest::keyClick(inner->lineEdit(), Qt::Key_V, Qt::ControlModifier);
        } else {
            // Key by key, as a keyboard sends them, letters beyond ASCII included.
            for (const QChar ch : typed) {
                // Qt numbers the keys of these letters by their capital, so a small ü is sent with
                // the key code of Ü (0xDC). The text passed along with it is what enters the box.
                const auto key = Qt::Key(ch.toUpper().unicode());
                QTest::sendKeyEvent(QTest::Press, inner->lineEdit(), key, QString(ch), Qt::NoModifier);
                QTest::sendKeyEvent(QTest::Release, inner->lineEdit(), key, QString(ch), Qt::NoModifier);
            }
        }
        EXPECT_EQ(f->eCombobox4->text(), typed) << c.name;
        inner->hidePopup();
        f->TavButton8_Click(); // Save and Close
        EXPECT_TRUE(messages_.isEmpty()) << c.name << ": " << messages_.join(QLatin1Char('\n')).toStdString();
        // The name is stored twice: in the artist's own row and in the Artist column of each
        // track. The save has to respell all of these places, or lists drawn from one would
        // disagree with the other.
        const qint32 artistId = Value(QStringLiteral("MediaFiles"), id, QStringLiteral("ArtistID")).toInt();
        EXPECT_EQ(Value(QStringLiteral("Artist"), artistId, QStringLiteral("Artist")).toString(), typed)
            << c.name;
        EXPECT_EQ(Value(QStringLiteral("MediaFiles"), id, QStringLiteral("Artist")).toString(), typed)
            << c.name;
        EXPECT_EQ(Value(QStringLiteral("MediaFiles"), other, QStringLiteral("Artist")).toString(), typed)
            << c.name << ": the other track keeps the old spelling";
        if (f) f->TavButton4_Click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Typing the start of a listed name still completes it, the letters typed kept as typed.
TEST_F(Form3Test, TheArtistCompletionAddsOnlyWhatIsStillToCome) {
    const qint32 id = AddTrack({{"Title", "T"}, {"Artist", "Someone"}});
    AddTrack({{"Title", "U"}, {"Artist", "The Beatles"}});
    QPointer<Form3> f = shown(id);
    auto* inner = f->eCombobox4->findChild<QComboBox*>(QStringLiteral("cboUC"));
    ASSERT_NE(inner, nullptr);
    f->eCombobox4->setFocus();
    QTest::keyClick(inner->lineEdit(), Qt::Key_A, Qt::ControlModifier);
    // The five letters match "The Beatles" whatever their case. The box then shows them as typed
    // plus the missing "eatles". That remainder is selected, so the next key typed would replace
    // it.
    QTest::keyClicks(inner->lineEdit(), QStringLiteral("the b"));
    EXPECT_EQ(f->eCombobox4->text(), QStringLiteral("the beatles"));
    EXPECT_EQ(inner->lineEdit()->selectedText(), QStringLiteral("eatles"));
    inner->hidePopup();
}

namespace {

// Where the keyboard's keys go: the open list of a picker takes them while it shows.
QWidget* keyTarget(const eCombobox* picker) {
    auto* inner = picker->findChild<QComboBox*>(QStringLiteral("cboUC"));
    // The list is asked for at every call, since a picker can open it after the first letter and
    // close it again on accepting.
    if (inner && inner->view()->isVisible()) return inner->view();
    return QApplication::focusWidget();
}

// A click on the button as the display sends it, through the window.
void clickThroughWindow(QWidget* button) {
    // The native window exists only after the form has been shown, so callers need shown() and not
    // open().
    QWindow* window = button->window()->windowHandle();
    const QPoint at = button->mapTo(button->window(), button->rect().center());
    QTest::mousePress(window, Qt::LeftButton, {}, at);
    // Runs the events between press and release, so that a list still open can close on the press
    // before the button gets the release.
    QCoreApplication::processEvents();
    QTest::mouseRelease(window, Qt::LeftButton, {}, at);
}

} // namespace

// Letters typed into the artist, album or composer picker and accepted with Enter or Tab pick
// the listed name in its own spelling: the track takes it, and no other track of that name is
// respelled. Only the track's own name typed whole in other letter case respells it everywhere.
TEST_F(Form3Test, APickedCompletionKeepsTheListedSpellingOnEveryTrack) {
    // The values are used as positions in columns[] below, so both have to keep the same order.
    enum Picker { Artist, Album, Composer };
    const struct {
        Picker picker;
        const char* listed; // the name as the catalogue spells it
        const char* typed;  // over the whole box
        Qt::Key accept;
        bool ownName;      // the edited track has the listed name already
        const char* saved; // every track of that name afterwards
    } cases[] = {
        {Artist, "Cure", "cu", Qt::Key_Return, false, "Cure"},
        {Artist, "Cure", "cu", Qt::Key_Tab, false, "Cure"},
        {Artist, "Amber Sparrows", "amber", Qt::Key_Return, false, "Amber Sparrows"},
        {Artist, "ABBA", "abba", Qt::Key_Return, false, "ABBA"},
        {Album, "Disintegration", "dis", Qt::Key_Return, false, "Disintegration"},
        {Album, "Falling Leaves", "falling", Qt::Key_Tab, false, "Falling Leaves"},
        {Composer, "Robert Smith", "rob", Qt::Key_Return, false, "Robert Smith"},
        {Composer, "Philip Glass", "phil", Qt::Key_Tab, false, "Philip Glass"},
        // A deliberate respelling of the track's own name, typed whole.
        {Artist, "Amber Sparrows", "AMBER SPARROWS", Qt::Key_Return, true, "AMBER SPARROWS"},
        {Album, "Pornography", "PORNOGRAPHY", Qt::Key_Tab, true, "PORNOGRAPHY"},
        {Composer, "Robert Smith", "ROBERT SMITH", Qt::Key_Return, true, "ROBERT SMITH"},
    };
    const char* const columns[] = {"Artist", "Album", "Composer"};
    for (const auto& c : cases) {
        messages_.clear();
        const QString column = QLatin1String(columns[c.picker]);
        const QString name = QStringLiteral("%1 %2 by %3").arg(column, QLatin1String(c.typed)).arg(c.accept);
        // Three tracks of the listed name, each by its own fixed artist and album otherwise.
        QVector<qint32> others;
        for (int i = 0; i < 3; ++i) {
            Fields fields = {
                {"Title", QStringLiteral("Other %1").arg(i)}, {"Artist", "Band"}, {"Album", "Record"}};
            // Replaces the fixed artist or album set just before, or adds the composer, which
            // those fields do not contain.
            fields[column] = QLatin1String(c.listed);
            others << AddTrack(fields);
        }
        Fields edited = {
            {"Title", "Edited"}, {"Artist", "Someone"}, {"Album", "Elsewhere"}, {"Composer", "Nobody"}};
        // Decides what the edit means. Without the name, the track moves over to a listed name and
        // must take its spelling; with it, the typed capitals respell the name the track already
        // has.
        if (c.ownName) edited[column] = QLatin1String(c.listed);
        const qint32 id = AddTrack(edited);

        QPointer<Form3> f = shown(id);
        eCombobox* picker = c.picker == Artist  ? f->eCombobox4
                            : c.picker == Album ? f->eCombobox5
                                                : f->eCombobox6;
        picker->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return hasFocus(picker); })) << name.toStdString();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        // The target is looked up again for every letter, because the first one can open the list
        // and later keys then belong to the list.
        for (const QChar ch : QString::fromLatin1(c.typed))
            QTest::keyClicks(keyTarget(picker), QString(ch));
        QTest::keyClick(keyTarget(picker), c.accept);
        EXPECT_FALSE(hasFocus(picker)) << name.toStdString() << ": the key moves on";
        // While "cu" is typed, the completion keeps the small letters; accepting it puts the
        // listed "Cure" in the box. A name typed whole is handled by whose it is: "abba" becomes
        // "ABBA" for a track that had another artist, while "AMBER SPARROWS" stays for the track
        // that already had that name.
        EXPECT_EQ(picker->text().toStdString(), c.saved) << name.toStdString();
        clickThroughWindow(f->TavButton8); // Save and Close
        EXPECT_TRUE(QTest::qWaitFor([&] { return f.isNull() || !f->isVisible(); }, 30000))
            << name.toStdString() << ": the window stays open";
        EXPECT_TRUE(messages_.isEmpty()) << name.toStdString() << ": " << messages_.join('\n').toStdString();

        EXPECT_EQ(Value("MediaFiles", id, column).toString().toStdString(), c.saved) << name.toStdString();
        for (qint32 other : others)
            EXPECT_EQ(Value("MediaFiles", other, column).toString().toStdString(), c.saved)
                << name.toStdString() << ": another track of the name";
        // The table, its name column and the link share one word: the column "Artist" belongs to
        // the table Artist, and the track points to it with ArtistID.
        const qint32 linked = Value("MediaFiles", others[0], column + QStringLiteral("ID")).toInt();
        EXPECT_EQ(Value(column, linked, column).toString().toStdString(), c.saved)
            << name.toStdString() << ": the name's own row";
        // The edited track has to share the row of the others. A different ID would mean that the
        // save had made a second row for the same name.
        EXPECT_EQ(Value("MediaFiles", id, column + QStringLiteral("ID")).toInt(), linked)
            << name.toStdString();
        if (f) f->TavButton4_Click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The next case starts from the listed spelling.
        for (qint32 track : others) {
            db_->Execute(QStringLiteral("DELETE FROM [MediaFiles] WHERE [ID] = %1").arg(track));
        }
        db_->Execute(QStringLiteral("DELETE FROM [MediaFiles] WHERE [ID] = %1").arg(id));
        // The name's row is deleted last, when none of this case's tracks refers to it. "Robert
        // Smith" and "Amber Sparrows" come up twice in the table, and a row left behind could
        // carry over to their second case.
        db_->Execute(QStringLiteral("DELETE FROM [%1] WHERE [ID] = %2").arg(column).arg(linked));
    }
}

// A save writes only the fields the user changed since the track was shown: a rating or genre
// the row holds as Null stays Null (the box shows "0" and nothing), and names the track spells
// otherwise than the catalogue's list stay as the track spells them, with the list's rows and
// their other tracks untouched.
TEST_F(Form3Test, ASaveLeavesTheFieldsTheUserDidNotTouchAsTheRowHoldsThem) {
    const qint32 listed = AddTrack({{"Title", "Listed"},
                                    {"Artist", "The Velvet Lanterns"},
                                    {"Album", "Night Songs"},
                                    {"Genre", "Rock"},
                                    {"Composer", "Ann Lee"}});
    // Added after the first track, so it shares that track's rows in the name tables, which keep
    // the first spelling, while its own columns hold the capitals. The end of the test checks
    // both.
    const qint32 spelled = AddTrack({{"Title", "Spelled"},
                                     {"Artist", "THE VELVET LANTERNS"},
                                     {"Album", "NIGHT SONGS"},
                                     {"Genre", "rock"},
                                     {"Composer", "ANN LEE"}});
    // As a scan leaves a file with an ID3v1 tag only: no rating, genre, composer and the like.
    const qint32 scanned = AddTrack({{"Title", "Scanned"}, {"Artist", "Solo"}});
    db_->Execute(
        QStringLiteral("UPDATE [MediaFiles] SET [Genre] = Null, [Composer] = Null, [OriginalArtist] = "
                       "Null, [Copyright] = Null, [LinkTo] = Null, [Encoder] = Null WHERE [ID] = %1")
            .arg(scanned));
    const char* const names[] = {"Artist", "Album", "Genre", "Composer"};
    for (const qint32 id : {spelled, scanned}) {
        messages_.clear();
        // A precondition: if the new row already had a rating, the Null check after the save would
        // prove nothing.
        ASSERT_TRUE(Value("MediaFiles", id, "Rating").isNull());
        // Taken before the window opens and kept as QVariant, so that a Null and an empty text
        // remain two different values.
        std::map<QString, QVariant> before;
        for (const char* column :
             {"Artist", "Album", "Genre", "Composer", "OriginalArtist", "Copyright", "LinkTo", "Encoder",
              "Year", "TrackNo", "TagComment", "Lyrics", "UserComments", "CoverPicture"})
            before[QLatin1String(column)] = Value("MediaFiles", id, QLatin1String(column));
        QPointer<Form3> f = shown(id);
        EXPECT_EQ(f->eCombobox2->text(), QStringLiteral("0"));
        // The names show as the track spells them.
        EXPECT_EQ(f->eCombobox4->text(), before["Artist"].toString());
        EXPECT_EQ(f->eCombobox5->text(), before["Album"].toString());
        EXPECT_EQ(f->eCombobox3->text(), before["Genre"].toString());
        EXPECT_EQ(f->eCombobox6->text(), before["Composer"].toString());
        // Only the title, typed as the user types it; then Save.
        f->Text1[0]->setFocus();
        QTest::keyClick(f->Text1[0], Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(f->Text1[0], QStringLiteral("New title"));
        clickThroughWindow(f->TavButton1);
        // The save is over for this test when the new title can be read from the row; only then
        // are the other columns compared.
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return Value("MediaFiles", id, "Title").toString() == "New title";
        })) << id;
        EXPECT_TRUE(messages_.isEmpty()) << messages_.join('\n').toStdString();
        EXPECT_TRUE(Value("MediaFiles", id, "Rating").isNull())
            << id << ": " << Value("MediaFiles", id, "Rating").toString().toStdString();
        for (const auto& [column, value] : before) {
            const QVariant now = Value("MediaFiles", id, column);
            // toString() gives an empty text for Null too, so Null is compared on its own before
            // the text.
            EXPECT_EQ(now.isNull(), value.isNull()) << id << " " << column.toStdString();
            EXPECT_EQ(now.toString().toStdString(), value.toString().toStdString())
                << id << " " << column.toStdString();
        }
        if (f) f->TavButton4_Click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The catalogue's spelling of the names, and its other track, are as they were.
    const QString kept[] = {"The Velvet Lanterns", "Night Songs", "Rock", "Ann Lee"};
    // names[] and kept[] run side by side: position 0 is the artist and "The Velvet Lanterns",
    // position 3 the composer and "Ann Lee".
    for (int i = 0; i < 4; ++i) {
        const QString column = QLatin1String(names[i]);
        EXPECT_EQ(Value("MediaFiles", listed, column).toString(), kept[i]) << names[i];
        // Both tracks have to point to the same row still. The save of the differently spelled
        // track neither moved it to a row of its own nor renamed the shared one.
        const qint32 row = Value("MediaFiles", spelled, column + QStringLiteral("ID")).toInt();
        EXPECT_EQ(Value("MediaFiles", listed, column + QStringLiteral("ID")).toInt(), row) << names[i];
        EXPECT_EQ(Value(column, row, column).toString(), kept[i]) << names[i];
    }
}

namespace {

// Opens a picker's list with its button and clicks the item with that text.
void pickByClick(eCombobox* picker, const QString& item) {
    auto* inner = picker->findChild<QComboBox*>(QStringLiteral("cboUC"));
    // A fatal failure here ends only this helper and not the test that called it. A caller that
    // can't go on without the choice asks HasFatalFailure() afterwards.
    ASSERT_NE(inner, nullptr);
    QTest::mouseClick(inner, Qt::LeftButton, {}, QPoint(inner->width() - 6, inner->height() / 2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return inner->view()->isVisible(); }, 5000)) << item.toStdString();
    const int row = inner->findText(item);
    ASSERT_GE(row, 0) << item.toStdString();
    QAbstractItemView* view = inner->view();
    const QModelIndex at = inner->model()->index(row, inner->modelColumn());
    // An entry further down the list has to be scrolled into view before a click can reach it. Its
    // rectangle is taken after the scrolling and is in the viewport's coordinates, which is why
    // the mouse events go to the viewport and not to the view.
    view->scrollTo(at);
    const QPoint centre = view->visualRect(at).center();
    QTest::mouseMove(view->viewport(), centre);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre);
    // The list closes once the click is accepted. Returning earlier could send the next event into
    // a list that is still open.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !inner->view()->isVisible(); }, 5000)) << item.toStdString();
}

} // namespace

// The edges of "changed": a field edited and brought back to what was shown is left as the row
// holds it; a choice by a click in a list is a change; the next track starts with nothing edited.
TEST_F(Form3Test, OnlyAFieldLeftOtherThanShownIsWritten) {
    // The first two rows end where they began. A Null rating shows as "0", so going to "3" and
    // back to "0" leaves the box as it was shown and the row stays Null; a "0" must not be written
    // in its place. The last two rows end on another value and have to be stored.
    const struct {
        const char* name;
        std::function<void(Form3*)> edit;
        const char* column;
        const char* stored; // nullptr: still Null
    } cases[] = {
        {"rating clicked to 3 and back to 0",
         [](Form3* f) {
             pickByClick(f->eCombobox2, "3");
             pickByClick(f->eCombobox2, "0");
         },
         "Rating", nullptr},
        {"composer typed and erased",
         [](Form3* f) {
             f->eCombobox6->setFocus();
             QTest::keyClicks(keyTarget(f->eCombobox6), QStringLiteral("x"));
             QTest::keyClick(keyTarget(f->eCombobox6), Qt::Key_Backspace);
             QTest::keyClick(keyTarget(f->eCombobox6), Qt::Key_Return);
         },
         "Composer", nullptr},
        {"rating clicked to 3", [](Form3* f) { pickByClick(f->eCombobox2, "3"); }, "Rating", "3"},
        {"genre clicked to Rock", [](Form3* f) { pickByClick(f->eCombobox3, "Rock"); }, "Genre", "Rock"},
    };
    for (const auto& c : cases) {
        messages_.clear();
        const qint32 id = AddTrack({{"Title", "Scanned"}, {"Artist", "Solo"}});
        db_->Execute(
            QStringLiteral("UPDATE [MediaFiles] SET [Genre] = Null, [Composer] = Null WHERE [ID] = %1")
                .arg(id));
        QPointer<Form3> f = shown(id);
        c.edit(f);
        if (HasFatalFailure()) return;
        clickThroughWindow(f->TavButton1);
        // Two of the cases change no field that could be waited for. DateModified is set by the
        // save even then, so it tells that the save has run.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !Value("MediaFiles", id, "DateModified").isNull(); }))
            << c.name;
        EXPECT_TRUE(messages_.isEmpty()) << c.name << ": " << messages_.join('\n').toStdString();
        const QVariant stored = Value("MediaFiles", id, QLatin1String(c.column));
        if (c.stored)
            EXPECT_EQ(stored.toString().toStdString(), c.stored) << c.name;
        else
            EXPECT_TRUE(stored.isNull()) << c.name << ": " << stored.toString().toStdString();
        // The fields not edited stay Null.
        for (const char* column : {"Rating", "Genre", "Composer"}) {
            if (qstrcmp(column, c.column) == 0) continue;
            EXPECT_TRUE(Value("MediaFiles", id, QLatin1String(column)).isNull()) << c.name << ": " << column;
        }
        if (f) f->TavButton4_Click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(Form3Test, TheNextTrackStartsWithNothingEdited) {
    const qint32 first = AddTrack({{"Title", "First"}, {"Artist", "Solo"}});
    const qint32 second = AddTrack({{"Title", "Second"}, {"Artist", "Solo"}});
    host_.rows = {first, second};
    host_.selected = 1;
    QStringList asked;
    // Every message is answered with No, so the question about the first track drops its rating
    // and lets the window move on.
    host_.onMessage = [&asked](const QString& text, int, const QString&, QWidget*) {
        asked << text;
        return vb::vbNo; // the rating chosen on the first track is not saved
    };
    QPointer<Form3> f = shown(first);
    pickByClick(f->eCombobox2, "3");
    clickThroughWindow(f->TavButton2[0]); // next
    ASSERT_TRUE(QTest::qWaitFor([&] { return f->CurrentTrackId() == second; }))
        << asked.join('\n').toStdString();
    EXPECT_EQ(asked.size(), 1);
    // The second track has no rating, so its box has to show "0" and not the "3" chosen a moment
    // ago.
    EXPECT_EQ(f->eCombobox2->text(), QStringLiteral("0"));
    f->Text1[0]->setFocus();
    QTest::keyClick(f->Text1[0], Qt::Key_End);
    QTest::keyClicks(f->Text1[0], QStringLiteral(" edited"));
    clickThroughWindow(f->TavButton1);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return Value("MediaFiles", second, "Title").toString() == "Second edited"; }));
    // Still the one question from the move: saving the second track raised no message.
    EXPECT_EQ(asked.size(), 1) << asked.join('\n').toStdString();
    for (const qint32 id : {first, second}) {
        // The 3 was dropped for the first track by the answer No, and it must not have travelled
        // to the second one with the save of its title.
        EXPECT_TRUE(Value("MediaFiles", id, "Rating").isNull()) << id;
        EXPECT_EQ(Value("MediaFiles", id, "Genre").toString(), QString()) << id;
    }
    EXPECT_EQ(Value("MediaFiles", first, "Title").toString(), QStringLiteral("First"));
}

// A name typed into a picker and saved, then the picker's list opened and closed and another box
// clicked: nothing the user sees differs from the save, so Next moves on without a question (the
// box under the picker took the list's old choice as the picker lost the focus). An edit the
// user can see still asks.
TEST_F(Form3Test, APickerListOpenedAndClosedAfterASaveLeavesNothingUnsaved) {
    const struct {
        const char* column;
        // A pointer to member, because the table is built before any window exists. It is applied
        // to the window each case opens.
        eCombobox* Form3::*picker;
        bool titleEdited; // the title edited after the list closed: a change of the user's
    } cases[] = {
        {"Artist", &Form3::eCombobox4, false},
        {"Composer", &Form3::eCombobox6, false},
        {"Artist", &Form3::eCombobox4, true},
        {"Composer", &Form3::eCombobox6, true},
    };
    QStringList asked;
    host_.onMessage = [&](const QString& text, int flags, const QString& title, QWidget*) {
        messages_ << title + QLatin1Char('|') + text;
        if ((flags & 7) != vb::vbYesNoCancel) return vb::vbOK;
        asked << text;
        // Cancel keeps the window on the first track, so a question asked without need would also
        // show as a move that never happened.
        return vb::vbCancel;
    };
    for (const auto& c : cases) {
        const std::string name = std::string(c.column) + (c.titleEdited ? ", title edited" : "");
        SCOPED_TRACE(name);
        messages_.clear();
        asked.clear();
        const qint32 first = AddTrack({{"Title", "First"}, {"Artist", "Listed"}, {"Composer", "Listed"}});
        const qint32 second = AddTrack({{"Title", "Second"}, {"Artist", "Listed"}, {"Composer", "Listed"}});
        host_.rows = {first, second};
        host_.selected = 1;
        QPointer<Form3> f = shown(first);
        eCombobox* picker = (*f).*c.picker;
        ASSERT_EQ(picker->text(), QStringLiteral("Listed"));

        // Ctrl+A, a name that is not listed, Save.
        picker->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return hasFocus(picker); }));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        for (const QChar ch : QStringLiteral("Newcomer"))
            QTest::keyClicks(keyTarget(picker), QString(ch));
        ASSERT_EQ(picker->text(), QStringLiteral("Newcomer"));
        picker->findChild<QComboBox*>(QStringLiteral("cboUC"))->hidePopup(); // the click outside closes it
        clickThroughWindow(f->TavButton1);
        // The later steps are about the time after a save, so the new name has to be in the row
        // before they begin.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return Value("MediaFiles", first, QLatin1String(c.column)).toString() == "Newcomer";
        })) << messages_.join('\n').toStdString();

        // The picker's arrow, Escape, a click on the Title box.
        auto* inner = picker->findChild<QComboBox*>(QStringLiteral("cboUC"));
        ASSERT_NE(inner, nullptr);
        QTest::mouseClick(inner, Qt::LeftButton, {}, QPoint(inner->width() - 6, inner->height() / 2));
        ASSERT_TRUE(QTest::qWaitFor([&] { return inner->view()->isVisible(); }));
        // Escape closes the list without choosing anything; the list still has its old entry as
        // the current one.
        QTest::keyClick(inner->view(), Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !inner->view()->isVisible(); }));
        // The window is active again once its list is gone, as a window manager makes it.
        f->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == f; }));
        clickThroughWindow(f->Text1[0]);
        ASSERT_TRUE(QTest::qWaitFor([&] { return hasFocus(f->Text1[0]); }))
            << describe(QApplication::focusWidget()).toStdString();
        // The picker has now lost the focus. It must still show the name that was saved and not
        // "Listed", the list's old choice.
        EXPECT_EQ(picker->text(), QStringLiteral("Newcomer"));
        if (c.titleEdited) {
            QTest::keyClick(f->Text1[0], Qt::Key_End);
            QTest::keyClicks(f->Text1[0], QStringLiteral(" edited"));
        }

        clickThroughWindow(f->TavButton2[0]); // Next
        if (c.titleEdited) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return !asked.isEmpty(); }));
            EXPECT_EQ(asked,
                      QStringList(QStringLiteral("This track has changes that are not saved. Save them?")));
            EXPECT_EQ(f->CurrentTrackId(), first); // Cancel: the edit stays on show
            EXPECT_EQ(text(f->Text1[0]), QStringLiteral("First edited"));
        } else {
            EXPECT_TRUE(QTest::qWaitFor([&] { return f->CurrentTrackId() == second; }))
                << asked.join('\n').toStdString();
            EXPECT_TRUE(asked.isEmpty()) << asked.join('\n').toStdString();
        }
        // The saved name stays in both variants. The title is "First" in both too: it was either
        // never touched, or edited and held back by the answer Cancel.
        EXPECT_EQ(Value("MediaFiles", first, QLatin1String(c.column)).toString(), QStringLiteral("Newcomer"));
        EXPECT_EQ(Value("MediaFiles", first, "Title").toString(), QStringLiteral("First"));
        if (f) f->TavButton4_Click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
