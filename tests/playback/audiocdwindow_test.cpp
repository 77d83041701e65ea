// The Add New AudioCD window end to end: a CUE image as the drive, a local
// CDDB server, a real catalogue; and the record writer's all-or-nothing add.
#include "audiocdhost.h"
#include "audiocdrecordwriter.h"
#include "audiocdwindow.h"
#include "button/tavbutton.h"
#include "cdclass.h"
#include "cddbclient.h"
#include "cddbserver.h"
#include "cueimage.h"
#include "dao/dao.h"
#include "grid/rozadgridcontrol.h"
#include "refusingport.h"
#include "schema.h"
#include "selectmatchdialog.h"
#include "tracktitledialog.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// One message the window asked its host to show. The fields are in another order than
// ShowMessage's arguments, so an entry has to be filled as text, title, flags.
struct Shown {
    QString text, title;
    int flags; // buttons and icon (vb::...)
};

// Plays the part of the program around the window. A message is recorded and answered with OK at
// once, so no message box stops a test; the list grows until the test clears it. The fields are
// public so that a test can change the catalogue, the server or the drives between steps.
class TestHost : public AudioCdHost {
public:
    QString catalogue, server;
    QStringList drives;
    // Owned by the host, so it outlives a window; the fixture has to call closeAll itself.
    CDClass cd;
    std::vector<Shown> messages;

    QString CatalogueFile() const override { return catalogue; }
    QString DateFormat() const override { return QStringLiteral("yyyy-mm-dd"); }
    QString CddbServer() const override { return server; }
    CDClass& AudioCD() override { return cd; }
    QStringList CdDrives() const override { return drives; }
    int ShowMessage(const QString& text, int flags, const QString& title, QWidget*) override {
        messages.push_back({text, title, flags});
        return vb::vbOK;
    }
};

// Runs `act` on the first modal dialog of type T that shows up (polled, as a user would see it).
template <typename T> void WhenModal(std::function<void(T*)> act, int delayMs = 0) {
    // Call this before the step that opens the dialog: that step returns only once the dialog has
    // closed, and the timer fires inside the event loop that runs meanwhile. One call serves one
    // dialog.
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, act, delayMs] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) return;
        // Stopped at the first sight of the dialog, or the polls during delayMs would start act
        // again and again.
        timer->stop();
        timer->deleteLater();
        // The dialog is the context object, so act is dropped if the dialog is destroyed before
        // the delay is over.
        QTimer::singleShot(delayMs, dialog, [dialog, act] { act(dialog); });
    });
    timer->start();
}

// Three inexact matches for the disc whose own ID is 18027103. A line holds the category, the ID
// and then artist / album, and a single dot ends the list.
const QByteArray kMatches = "211 Found inexact matches, list follows (until terminating `.')\r\n"
                            "rock 18027103 Band One / First Album\r\n"
                            "misc 18027104 Band Two / Second Album\r\n"
                            "jazz 18027105 Trio / Live\r\n.\r\n";
// The entry of the second match. TTITLE counts from 0, so TTITLE0 is track 1.
const QByteArray kEntry = "210 misc 18027104 CD database entry follows (until terminating `.')\r\n"
                          "# xmcd\r\nDISCID=18027104\r\nDTITLE=Band Two / Second Album\r\n"
                          "TTITLE0=Rain's Song\r\nTTITLE1=Middle\r\nTTITLE2=End\r\n.\r\n";

// Gives each test a catalogue and a three-track image in a temporary folder, and a host that
// offers both to the window. A look-up also needs startServer, whose script answers each command.
// The tests mostly call the window's handlers directly; a handler returns when its work is done,
// dialogs and replies included, so the results can be checked on the next line, and rows() reads
// back what Add wrote.
class AudioCdWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        host_ = std::make_shared<TestHost>();
        host_->catalogue = dir_.filePath(QStringLiteral("music.mmf"));
        catalogue::CreateCatalogue(host_->catalogue);
        cue_ = cdtest::WriteCueImage(dir_.path(), QStringLiteral("disc"), cdtest::Seconds({200, 185, 240}));
        ASSERT_FALSE(cue_.isEmpty());
        host_->drives = {dir_.path(), cue_}; // a folder is not offered
    }
    // The disc, this fixture's database and then the connections that are left are closed here, so
    // that nothing holds a file in the folder when dir_ removes it.
    void TearDown() override {
        host_->cd.closeAll();
        db_.reset();
        dao::CloseAllConnections(host_->catalogue);
    }
    // The host's catalogue becomes a new one, so that the disc's serial is not catalogued yet.
    void newCatalogue(const QString& name) {
        // rows() keeps its database once opened. If an earlier catalogue was read, closeWindow has
        // to come first, or rows() would go on reading the old one.
        host_->catalogue = dir_.filePath(name);
        catalogue::CreateCatalogue(host_->catalogue);
    }
    // The window goes, and the disc and the catalogue are let go of.
    void closeWindow(std::unique_ptr<Form4>& w) {
        // Call this while host_->catalogue still names the catalogue in use, since that is the one
        // whose connections are closed.
        w.reset();
        host_->cd.closeAll();
        db_.reset();
        dao::CloseAllConnections(host_->catalogue);
    }
    void startServer(CddbServer::Script script) {
        // A second call replaces the server, and the new one has another address to give to the
        // host; the tests call this before they open the window.
        server_ = std::make_unique<CddbServer>(std::move(script));
        host_->server = server_->Address();
    }
    // Loads the window and chooses the image.
    Form4* openWindow() {
        // The caller owns the window. The folder is left out of the drive list, so index 0 is cue_
        // even when a test adds more discs after it.
        auto* w = new Form4(host_);
        w->Form_Load();
        w->Combo1->setCurrentIndex(0);
        w->Combo1_Click();
        return w;
    }
    std::vector<std::map<QString, QVariant>> rows(const QString& sql) {
        // Opened at the first question and kept, so later questions go through the same
        // connection.
        if (!db_) db_ = dao::DBEngine::OpenDatabase(host_->catalogue);
        std::vector<std::map<QString, QVariant>> out;
        auto rs = db_->OpenRecordset(sql);
        while (!rs->Eof()) {
            std::map<QString, QVariant> row;
            // Keyed by column name: two columns of one name would overwrite each other, so a join
            // has to give its columns aliases.
            for (int i = 0; i < rs->Fields().Count(); ++i)
                row[rs->Fields(i).Name()] = rs->Fields(i).Value();
            out.push_back(row);
            rs->MoveNext();
        }
        return out;
    }

    // Declared first and so destroyed last, after the database and the host that use files in it.
    QTemporaryDir dir_;
    QString cue_;
    std::shared_ptr<TestHost> host_;
    std::unique_ptr<CddbServer> server_;
    std::shared_ptr<dao::Database> db_;
};

TEST_F(AudioCdWindowTest, ChoosingTheImageListsTracksSerialAndQueryLine) {
    // No look-up is made in this test: the track list, the serial and the query line come from the
    // disc alone.
    startServer([](const QString&) { return CddbServer::Answer{}; });
    std::unique_ptr<Form4> w(openWindow());
    ASSERT_EQ(w->Combo1->count(), 1);
    EXPECT_EQ(w->Combo1->itemText(0), cue_);
    ASSERT_EQ(w->RozadGrid1->Rows(), 3);
    const QStringList lengths{"03:20", "03:05", "04:00"};
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(w->RozadGrid1->CellText(i, QStringLiteral("Track")), QStringLiteral("Track %1").arg(i));
        EXPECT_EQ(w->RozadGrid1->CellText(i, QStringLiteral("TrackNo")), QString::number(i));
        EXPECT_EQ(w->RozadGrid1->CellText(i, QStringLiteral("Length")), lengths[i - 1]);
        EXPECT_EQ(w->RozadGrid1->CellText(i, QStringLiteral("FileName")),
                  QStringLiteral("Track0%1.cda").arg(i));
    }
    EXPECT_EQ(w->Label2->text(), QStringLiteral("93303300"));
    // The disc ID, the number of tracks, the start of each in frames with the lead-in's 150
    // counted, and the disc's length in seconds, 47025 / 75 = 627.
    EXPECT_EQ(w->Text2->text(), QStringLiteral("cddb query 18027103 3 150 15150 29025 627"));
    EXPECT_EQ(w->Combo2->count(), 126);
    EXPECT_EQ(w->Combo2->itemText(117), QStringLiteral("Poweer Ballad"));
}

TEST_F(AudioCdWindowTest, LookUpChooseAddAndRefuseTheSecondAdd) {
    // Only a read of the second match gets the entry. A read of another match gets a 500, and the
    // titles checked below would not appear.
    startServer([](const QString& command) {
        if (command.startsWith(QLatin1String("cddb query"))) return CddbServer::Answer{200, kMatches};
        if (command == QLatin1String("cddb read misc 18027104")) return CddbServer::Answer{200, kEntry};
        return CddbServer::Answer{200, "500 Unrecognized command.\r\n"};
    });
    std::unique_ptr<Form4> w(openWindow());
    int listed = 0;
    // listed stays 0 if the dialog never opens, which the count after the look-up would show.
    WhenModal<frmSelectMatch>([&listed](frmSelectMatch* d) {
        listed = d->lstMatches->count();
        EXPECT_EQ(d->lstMatches->item(1)->text(), QStringLiteral("misc: Band Two Second Album"));
        d->lstMatches->setCurrentRow(1);
        d->cmdOK->click();
    });
    w->TavButton2_Click();
    EXPECT_EQ(listed, 3);
    EXPECT_TRUE(host_->messages.empty());
    // One query and one read, in that order; the read carries the ID of the row chosen, 18027104,
    // and not the disc's own.
    EXPECT_EQ(server_->Commands(),
              (QStringList{"cddb query 18027103 3 150 15150 29025 627", "cddb read misc 18027104"}));
    EXPECT_EQ(w->Text1[0]->text(), QStringLiteral("Band Two"));
    EXPECT_EQ(w->Text1[1]->text(), QStringLiteral("Second Album"));
    // The entry has no genre line: misc is the category of the chosen match.
    EXPECT_EQ(w->Combo2->currentText(), QStringLiteral("misc"));
    EXPECT_EQ(w->RozadGrid1->CellText(1, QStringLiteral("Track")), QStringLiteral("Rain's Song"));
    EXPECT_EQ(w->RozadGrid1->CellText(3, QStringLiteral("Track")), QStringLiteral("End"));
    EXPECT_TRUE(w->TavButton2->isEnabled());

    // The boxes of Text1 are artist, album and year, in that order.
    w->Text1[2]->setText(QStringLiteral("1999"));
    w->Command1_Click();
    // Add says what it added.
    ASSERT_EQ(host_->messages.size(), 1u);
    EXPECT_EQ(host_->messages[0].text,
              "3 tracks of the AudioCD \"Second Album\" were added to the catalogue.");
    EXPECT_EQ(host_->messages[0].flags, vb::vbOKOnly | vb::vbInformation);
    // Cleared so that the count further down is of the second Add's messages alone.
    host_->messages.clear();
    EXPECT_EQ(w->RozadGrid1->Rows(), 0);
    EXPECT_TRUE(w->Text1[0]->text().isEmpty());
    // Each linked table is joined by the ID the track holds, so a track with a link missing would
    // drop out of the result: three rows show that all eight links were written for each track.
    const auto tracks = rows(QStringLiteral(
        "SELECT m.Title, m.TrackNo, m.Length, m.AudioCDSerial, m.IDAudioCD, m.Composer, m.Format, "
        "m.FilePath, "
        "m.FriendlyFilePathID, m.FileSize, m.HasMP3TagV1, a.Artist AS LinkedArtist, b.Album AS LinkedAlbum, "
        "g.Genre AS LinkedGenre, y.Year AS LinkedYear, f.Format AS LinkedFormat, t.Title AS Letter, "
        "l.ArtistFirstLetter AS ArtistLetter, c.Composer AS LinkedComposer "
        "FROM MediaFiles m, Artist a, Album b, Genre g, [Year] y, Format f, Title t, ArtistFirstLetter l, "
        "Composer c WHERE a.ID = m.ArtistID AND b.ID = m.AlbumID AND g.ID = m.GenreID AND y.ID = m.YearID "
        "AND f.ID = m.FormatID AND t.ID = m.TitleID AND l.ID = m.ArtistFirstLetterID AND c.ID = m.ComposerID "
        "ORDER BY m.ID"));
    ASSERT_EQ(tracks.size(), 3u);
    const auto& first = tracks[0];
    EXPECT_EQ(first.at("Title").toString(), QStringLiteral("Rain's Song"));
    EXPECT_EQ(first.at("Length").toString(), QStringLiteral("03:20"));
    EXPECT_EQ(first.at("AudioCDSerial").toString(), QStringLiteral("93303300"));
    // No ID was given for the disc, so a dash is stored. A composer nobody gave becomes Unknown,
    // both in the track and in the linked table.
    EXPECT_EQ(first.at("IDAudioCD").toString(), QStringLiteral("-"));
    EXPECT_EQ(first.at("Composer").toString(), QStringLiteral("Unknown"));
    EXPECT_EQ(first.at("Format").toString(), QStringLiteral("AudioCD"));
    // The drive is the image itself, so a track's full path is the image's path with the .cda name
    // after it.
    EXPECT_EQ(first.at("FilePath").toString(), cue_);
    EXPECT_EQ(first.at("FriendlyFilePathID").toString(), cue_ + QStringLiteral("/Track01.cda"));
    EXPECT_EQ(first.at("FileSize").toLongLong(), 0);
    EXPECT_EQ(first.at("HasMP3TagV1").toString(), QStringLiteral("-"));
    EXPECT_EQ(first.at("LinkedArtist").toString(), QStringLiteral("Band Two"));
    EXPECT_EQ(first.at("LinkedAlbum").toString(), QStringLiteral("Second Album"));
    EXPECT_EQ(first.at("LinkedGenre").toString(), QStringLiteral("misc"));
    EXPECT_EQ(first.at("LinkedYear").toString(), QStringLiteral("1999"));
    // The track holds the format as AudioCD, the linked Format table in capitals.
    EXPECT_EQ(first.at("LinkedFormat").toString(), QStringLiteral("AUDIOCD"));
    // The Title table is linked by first letter: R for Rain's Song and, for the third track, E for
    // End.
    EXPECT_EQ(first.at("Letter").toString(), QStringLiteral("R"));
    EXPECT_EQ(first.at("ArtistLetter").toString(), QStringLiteral("B"));
    EXPECT_EQ(first.at("LinkedComposer").toString(), QStringLiteral("Unknown"));
    EXPECT_EQ(tracks[2].at("Letter").toString(), QStringLiteral("E"));

    // The CD is still open: a second Add finds its serial catalogued.
    w->Command1_Click();
    ASSERT_EQ(host_->messages.size(), 1u);
    // The first Add emptied the grid, yet the answer is that the disc exists and not that there
    // are no tracks: the serial is checked before the rows.
    EXPECT_EQ(host_->messages[0].title, QStringLiteral("AudioCD exists"));
    EXPECT_EQ(host_->messages[0].text,
              QStringLiteral("This AudioCD (serial 93303300) is already in the catalogue."));
    EXPECT_EQ(rows(QStringLiteral("SELECT ID FROM MediaFiles")).size(), 3u);
}

TEST_F(AudioCdWindowTest, RepliesWithoutMatches) {
    // The server's script holds this by reference, so each case changes the reply without a new
    // server or window.
    QByteArray answer;
    startServer([&answer](const QString&) { return CddbServer::Answer{200, answer}; });
    std::unique_ptr<Form4> w(openWindow());
    const struct {
        QByteArray reply;
        const char* message;
        int icon;
    } cases[] = {
        {"211 Found inexact matches, list follows\r\n.\r\n", "No matches found for that CD.",
         vb::vbInformation},
        // No match is an answer, not a failure.
        {"202 No match for disc ID 18027103.\r\n", "No matches found for that CD.", vb::vbInformation},
        {"<html><title>Hello</title></html>", "the reply was not understood", vb::vbExclamation},
    };
    for (const auto& c : cases) {
        host_->messages.clear();
        answer = c.reply;
        w->TavButton2_Click();
        ASSERT_EQ(host_->messages.size(), 1u) << c.message;
        // An answer without matches is shown as it is, while a failure has the server's address in
        // front.
        const QString expected = c.icon == vb::vbInformation
                                     ? QString::fromLatin1(c.message)
                                     : "Failed to retrieve information from " + server_->Address() + ": " +
                                           QString::fromLatin1(c.message);
        EXPECT_EQ(host_->messages[0].text, expected);
        EXPECT_EQ(host_->messages[0].flags, vb::vbOKOnly | c.icon);
    }
    // One query for each of the three cases, and no read after them.
    EXPECT_EQ(server_->Commands().size(), 3);
}

// The only image is read as the window opens. The artist, album and genre boxes hold what belongs
// to the disc read: an earlier answer's values go when a look-up fails or finds no match (what the
// user typed stays), and everything goes when a drive is chosen again.
TEST_F(AudioCdWindowTest, TheBoxesFollowTheDiscAndTheLastAnswer) {
    QByteArray query;
    startServer([&query](const QString& command) {
        if (command.startsWith(QLatin1String("cddb query"))) return CddbServer::Answer{200, query};
        return CddbServer::Answer{200, kEntry};
    });
    // Form_Load is called alone, without choosing a drive, to show that it selects and reads the
    // disc by itself.
    std::unique_ptr<Form4> w(new Form4(host_));
    w->Form_Load();
    EXPECT_EQ(w->Combo1->currentIndex(), 0);
    EXPECT_EQ(w->RozadGrid1->Rows(), 3);
    EXPECT_EQ(w->Label2->text(), QStringLiteral("93303300"));

    // A 200 reply names a single match, so no dialog opens and the entry is read at once.
    query = "200 misc 18027104 Band Two / Second Album\r\n";
    w->TavButton2_Click();
    ASSERT_EQ(w->Text1[0]->text(), QStringLiteral("Band Two"));
    ASSERT_EQ(w->Combo2->currentText(), QStringLiteral("misc"));
    const struct {
        const char* what;
        QByteArray reply;
    } answers[] = {{"no match", "202 No match for disc ID 18027103.\r\n"},
                   {"a failure", "403 Database entry is corrupt.\r\n"}};
    for (const auto& a : answers) {
        // Each round starts from a good answer, so that the second look-up has values to take
        // away. The album is then changed by hand, and it alone must stay.
        query = "200 misc 18027104 Band Two / Second Album\r\n";
        w->TavButton2_Click();
        w->Text1[1]->setText(QStringLiteral("Typed Album"));
        query = a.reply;
        w->TavButton2_Click();
        EXPECT_EQ(w->Text1[0]->text(), QString()) << a.what;
        EXPECT_EQ(w->Combo2->currentText(), QString()) << a.what;
        EXPECT_EQ(w->Text1[1]->text(), QStringLiteral("Typed Album")) << a.what;
    }
    // Choosing a drive empties typed values as well, even when it is the drive already chosen.
    w->Text1[0]->setText(QStringLiteral("Typed Artist"));
    w->Text1[2]->setText(QStringLiteral("1999"));
    w->Combo1_Click();
    for (QLineEdit* box : w->Text1)
        EXPECT_EQ(box->text(), QString());
    EXPECT_EQ(w->Combo2->currentText(), QString());
}

// An answer's track titles are the answer's: a later look-up that finds no match or fails puts
// back the titles the disc was read with (a title the user typed stays), and a later entry with
// fewer titles leaves none of the earlier one's. Add catalogues what the grid then shows.
TEST_F(AudioCdWindowTest, ANewAnswerReplacesTheTrackTitlesOfTheOldOne) {
    const QByteArray oneMatch = "200 misc 18027104 Band Two / Second Album\r\n";
    QByteArray query = oneMatch, entry = kEntry;
    startServer([&](const QString& command) {
        return CddbServer::Answer{200, command.startsWith(QLatin1String("cddb query")) ? query : entry};
    });
    std::unique_ptr<Form4> w(openWindow());
    const auto titles = [&w] {
        QStringList shown;
        for (int i = 1; i <= w->RozadGrid1->Rows(); ++i)
            shown << w->RozadGrid1->CellText(i, QStringLiteral("Track"));
        return shown.join(QLatin1Char('|')).toStdString();
    };
    // Titles for tracks 1 and 2 only. The third row must go back to Track 3 and not keep End from
    // the entry before.
    const QByteArray twoTitles = "210 misc 18027104 CD database entry follows\r\n"
                                 "DTITLE=Band Two / Second Album\r\nTTITLE0=Only\r\nTTITLE1=Two\r\n.\r\n";
    // Where no read follows the query, the entry is left empty. The last case has to stay last,
    // because the Add at the end catalogues the titles it leaves in the grid.
    const struct {
        const char* what;
        QByteArray query, entry;
        bool typeSecond; // the user types the second title after the first answer
        const char* shown;
    } cases[] = {
        {"no match", "202 No match for disc ID 18027103.\r\n", {}, false, "Track 1|Track 2|Track 3"},
        {"an empty list of matches",
         "211 Found inexact matches, list follows\r\n.\r\n",
         {},
         true,
         "Track 1|Typed|Track 3"},
        {"a failed query", "403 Database entry is corrupt.\r\n", {}, false, "Track 1|Track 2|Track 3"},
        {"a failed read", oneMatch, "401 misc 18027104 No such CD entry in database.\r\n", true,
         "Track 1|Typed|Track 3"},
        {"an entry with fewer titles", oneMatch, twoTitles, false, "Only|Two|Track 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        query = oneMatch;
        entry = kEntry;
        w->TavButton2_Click();
        // A whole answer replaces typed titles too: Typed, left in the second row by an earlier
        // case, must have become Middle again.
        ASSERT_EQ(titles(), "Rain's Song|Middle|End");
        if (c.typeSecond) {
            // Prepared before the double-click, which returns only when this dialog has closed.
            WhenModal<Form7>([](Form7* d) {
                d->Text1->setText(QStringLiteral("Typed"));
                d->cmdOK->click();
            });
            w->RozadGrid1_DblClick(2, 1);
        }
        // The script reads both variables at each command, so from here the same window gets this
        // case's replies.
        query = c.query;
        entry = c.entry;
        w->TavButton2_Click();
        EXPECT_EQ(titles(), c.shown);
    }
    // The grid is what Add catalogues.
    host_->messages.clear();
    w->Command1_Click();
    ASSERT_EQ(host_->messages.size(), 1u);
    QStringList added;
    for (const auto& row : rows(QStringLiteral("SELECT Title FROM MediaFiles ORDER BY ID")))
        added << row.at("Title").toString();
    EXPECT_EQ(added.join(QLatin1Char('|')).toStdString(), "Only|Two|Track 3");
}

// Add names the disc it added by its title; a disc without one (the catalogue keeps it as
// "Unknown") is "the AudioCD", as the program says elsewhere.
TEST_F(AudioCdWindowTest, AddNamesAnUntitledDiscTheAudioCd) {
    // Spaces alone and the word unknown count as no title, just as an empty box does.
    const struct {
        const char* album;
        const char* said;
    } cases[] = {
        {"", "3 tracks of the AudioCD were added to the catalogue."},
        {"  ", "3 tracks of the AudioCD were added to the catalogue."},
        {"unknown", "3 tracks of the AudioCD were added to the catalogue."},
        {"Live", "3 tracks of the AudioCD \"Live\" were added to the catalogue."},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.album);
        // A catalogue of its own for each: the disc's serial is then not catalogued yet.
        host_->catalogue = dir_.filePath(QStringLiteral("cd%1.mmf").arg(++n));
        catalogue::CreateCatalogue(host_->catalogue);
        std::unique_ptr<Form4> w(openWindow());
        w->Text1[1]->setText(QLatin1String(c.album));
        host_->messages.clear();
        w->Command1_Click();
        ASSERT_EQ(host_->messages.size(), 1u);
        EXPECT_EQ(host_->messages[0].text, QLatin1String(c.said));
        // The window goes first, then the disc and the connections, while host_->catalogue still
        // names this case's file.
        w.reset();
        host_->cd.closeAll();
        db_.reset();
        dao::CloseAllConnections(host_->catalogue);
    }
}

// After Add the boxes are empty for the next disc and the genre stays, whether it was typed or
// chosen from its list: the next disc, chosen in the drive list, is catalogued with it untouched.
TEST_F(AudioCdWindowTest, AddKeepsTheGenreForTheNextDisc) {
    const QString second =
        cdtest::WriteCueImage(dir_.path(), QStringLiteral("second"), cdtest::Seconds({100, 90}));
    ASSERT_FALSE(second.isEmpty());
    // Added after cue_, so the second disc is at index 1 of the drive list.
    host_->drives << second;
    const struct {
        const char* what;
        bool typed;
        const char* genre;
    } cases[] = {{"typed", true, "Krautrock"}, {"chosen from the list", false, "Blues"}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        newCatalogue(QStringLiteral("genre%1.mmf").arg(++n));
        std::unique_ptr<Form4> w(openWindow());
        w->show();
        // This test sends real clicks and keys, so the window has to be on the screen first; the
        // focus then moves between the boxes as it does for a user.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        // Adds the disc now chosen and leaves the genre alone. An ASSERT that fails in here ends
        // only the lambda, and the test goes on after the call.
        const auto addDisc = [&](const QString& artist, const QString& album) {
            QTest::mouseClick(w->Text1[0], Qt::LeftButton);
            QTest::keyClicks(w->Text1[0], artist);
            QTest::mouseClick(w->Text1[1], Qt::LeftButton);
            QTest::keyClicks(w->Text1[1], album);
            host_->messages.clear();
            QTest::mouseClick(w->Command1, Qt::LeftButton);
            ASSERT_EQ(host_->messages.size(), 1u);
            // The title tells an add that worked from the "AudioCD exists" refusal, which is a
            // single message too.
            EXPECT_EQ(host_->messages[0].title, QStringLiteral("Add New AudioCD"));
            for (QLineEdit* box : w->Text1)
                EXPECT_EQ(box->text(), QString()) << box->objectName().toStdString();
            EXPECT_EQ(w->Combo2->currentText(), QLatin1String(c.genre));
        };
        w->Combo2->setFocus();
        if (c.typed) {
            QTest::keyClicks(w->Combo2, QLatin1String(c.genre));
        } else {
            // The first entry of the list, taken with the arrow key.
            QTest::keyClick(w->Combo2, Qt::Key_Down);
        }
        ASSERT_EQ(w->Combo2->currentText(), QLatin1String(c.genre));
        addDisc(QStringLiteral("The Band"), QStringLiteral("The Album"));

        // The next disc: the genre is not touched again.
        w->Combo1->setCurrentIndex(1);
        w->Combo1_Click();
        ASSERT_EQ(w->RozadGrid1->Rows(), 2);
        EXPECT_EQ(w->Combo2->currentText(), QLatin1String(c.genre));
        addDisc(QStringLiteral("The Band"), QStringLiteral("The Second Album"));

        const auto tracks = rows(QStringLiteral("SELECT m.Album, g.Genre FROM MediaFiles m, Genre g "
                                                "WHERE g.ID = m.GenreID ORDER BY m.ID"));
        // Three tracks of the first disc and two of the second, so the last row belongs to the
        // second album.
        ASSERT_EQ(tracks.size(), 5u);
        for (const auto& track : tracks) {
            EXPECT_EQ(track.at("Genre").toString(), QLatin1String(c.genre));
        }
        EXPECT_EQ(tracks.back().at("Album").toString(), QStringLiteral("The Second Album"));
        closeWindow(w);
    }
}

// A genre an answer put in the box belongs to that answer's disc: choosing another disc empties it,
// as it empties the artist and album; once the disc is added, the genre is the user's for the next.
TEST_F(AudioCdWindowTest, AnAnswersGenreGoesWithItsDiscUntilItIsAdded) {
    startServer([](const QString& command) {
        if (command.startsWith(QLatin1String("cddb query")))
            return CddbServer::Answer{200, "200 misc 18027104 Band Two / Second Album\r\n"};
        return CddbServer::Answer{200, kEntry};
    });
    const QString second =
        cdtest::WriteCueImage(dir_.path(), QStringLiteral("second"), cdtest::Seconds({100, 90}));
    ASSERT_FALSE(second.isEmpty());
    host_->drives << second;
    std::unique_ptr<Form4> w(openWindow());
    // In this first half the disc is looked up but not added, so its genre leaves with it when the
    // other disc is chosen.
    w->TavButton2_Click();
    ASSERT_EQ(w->Combo2->currentText(), QStringLiteral("misc"));
    w->Combo1->setCurrentIndex(1);
    w->Combo1_Click();
    EXPECT_EQ(w->Combo2->currentText(), QString());

    // The second half takes the same steps with an Add before the change of disc, and that alone
    // makes the genre stay.
    w->Combo1->setCurrentIndex(0);
    w->Combo1_Click();
    w->TavButton2_Click();
    ASSERT_EQ(w->Combo2->currentText(), QStringLiteral("misc"));
    host_->messages.clear();
    w->Command1_Click();
    ASSERT_EQ(host_->messages.size(), 1u);
    EXPECT_EQ(w->Combo2->currentText(), QStringLiteral("misc"));
    w->Combo1->setCurrentIndex(1);
    w->Combo1_Click();
    EXPECT_EQ(w->Combo2->currentText(), QStringLiteral("misc"));
    closeWindow(w);
}

// A failed look-up names the server and why, and nothing of a broken reply reaches the grid:
// a server that is down, an HTTP error, a reply cut off on the way or at the size cap, a
// "cddb read" answered with anything but a whole 210 entry.
TEST_F(AudioCdWindowTest, AFailedLookUpNamesTheServerAndWhyAndFillsNothing) {
    const QByteArray oneMatch = "200 misc 18027104 Band Two / Second Album\r\n";
    // A well-formed entry made too large: lines of 207 bytes are added until the size passes the
    // cap. The final dot is there, so nothing but the size speaks against it.
    QByteArray huge = "210 misc 18027104 CD database entry follows\r\nTTITLE0=Huge\r\n";
    while (huge.size() <= cFreeDB::kMaxReplyBytes)
        huge += "EXTD=" + QByteArray(200, 'x') + "\r\n";
    huge += ".\r\n";
    // Ends before the third title and has no final dot. The two titles it does hold must not reach
    // the grid.
    const QByteArray cutEntry = kEntry.left(kEntry.indexOf("TTITLE2"));
    // query answers the first command and read the one after it; where the query already fails,
    // read stays empty. The two cases cut on the way give the size of the full reply beside a
    // shorter body, while the ones without their end arrive complete but lack the final dot.
    const struct {
        const char* name;
        CddbServer::Answer query;
        CddbServer::Answer read;
        QString why;
    } cases[] = {
        {"HTTP status", {503, "busy"}, {}, "HTTP status 503 Error"},
        {"query cut on the way",
         {200, kMatches.left(80), false, kMatches.size()},
         {},
         "the reply was cut off"},
        {"query list without its end",
         {200, kMatches.left(kMatches.indexOf("jazz"))},
         {},
         "the reply was cut off"},
        {"read not found",
         {200, oneMatch},
         {200, "401 misc 18027104 No such CD entry in database.\r\n"},
         "No CDDB Entry"},
        {"read not CDDB", {200, oneMatch}, {200, "<html>Hello</html>"}, "the reply was not understood"},
        {"read without its end", {200, oneMatch}, {200, cutEntry}, "the reply was cut off"},
        {"read cut on the way",
         {200, oneMatch},
         {200, cutEntry, false, kEntry.size()},
         "the reply was cut off"},
        {"read over the cap", {200, oneMatch}, {200, huge}, "larger than a CDDB entry can be (1 MiB)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startServer([&c](const QString& command) {
            return command.startsWith(QLatin1String("cddb query")) ? c.query : c.read;
        });
        std::unique_ptr<Form4> w(openWindow());
        host_->messages.clear();
        // A broken list offers no matches to choose from: a dialog that opens is cancelled
        // (so the case ends) and counted against it.
        bool offered = false;
        // WhenModal would go on polling after the case, since no dialog should open here. This
        // timer is local and stops with its case.
        QTimer guard;
        guard.setInterval(20);
        QObject::connect(&guard, &QTimer::timeout, [&offered] {
            auto* dialog = qobject_cast<frmSelectMatch*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible()) return;
            offered = true;
            dialog->cmdCancel->click();
        });
        guard.start();
        w->TavButton2_Click();
        // Each case is checked: a wait that fails is this case's failure, and the next runs
        // (QTRY_VERIFY would leave the test unseen, passing).
        EXPECT_TRUE(QTest::qWaitFor([this] { return !host_->messages.empty(); }));
        EXPECT_FALSE(offered);
        EXPECT_EQ(host_->messages.size(), 1u);
        // The failure is already recorded, and without a message there is no first one to read
        // below.
        if (host_->messages.empty()) continue;
        const QString text = host_->messages[0].text;
        EXPECT_TRUE(text.startsWith("Failed to retrieve information from " + server_->Address() + ": "))
            << text.toStdString();
        EXPECT_TRUE(text.contains(c.why)) << text.toStdString();
        // The titles a disc is read with begin with Track, so Huge or Rain's Song from a broken
        // reply would show here.
        for (int row = 1; row <= w->RozadGrid1->Rows(); ++row)
            EXPECT_EQ(w->RozadGrid1->CellText(row, QStringLiteral("Track")).left(5), QStringLiteral("Track"))
                << row;
    }

    // Nobody listens at the address.
    const QString closed = RefusingBase() + QLatin1Char('/');
    // Set on the host in place of the last case's server, so that the connection itself fails and
    // not the reply.
    host_->server = closed;
    std::unique_ptr<Form4> w(openWindow());
    host_->messages.clear();
    w->TavButton2_Click();
    ASSERT_EQ(host_->messages.size(), 1u);
    EXPECT_TRUE(host_->messages[0].text.startsWith("Failed to retrieve information from " + closed +
                                                   ": cannot connect"))
        << host_->messages[0].text.toStdString();
}

TEST_F(AudioCdWindowTest, SilentServerTimesOutAndIsAborted) {
    // With the third value true the server takes the command and does not reply.
    startServer([](const QString&) { return CddbServer::Answer{200, {}, true}; });
    std::unique_ptr<Form4> w(openWindow());
    // A short limit keeps the test quick. The 30 seconds in the message are fixed text and do not
    // follow the limit set here.
    w->SetLookupLimitMs(400);
    w->TavButton2_Click();
    ASSERT_EQ(host_->messages.size(), 1u);
    EXPECT_EQ(host_->messages[0].title, QStringLiteral("No response"));
    EXPECT_EQ(host_->messages[0].text, "Error. No response from the CDDB server " + server_->Address() +
                                           " for 30 seconds. Query aborting");
    // The request must have ended with the message and not go on behind it, and the button must
    // work again for another try.
    EXPECT_FALSE(w->Client()->RunningToFreeDB());
    EXPECT_TRUE(w->TavButton2->isEnabled());
}

TEST_F(AudioCdWindowTest, TimeWithTheMatchDialogDoesNotCount) {
    startServer([](const QString& command) {
        return command.startsWith(QLatin1String("cddb query")) ? CddbServer::Answer{200, kMatches}
                                                               : CddbServer::Answer{200, kEntry};
    });
    std::unique_ptr<Form4> w(openWindow());
    w->SetLookupLimitMs(500);
    // The dialog stays open for 900 ms, longer than the limit of 500. If that time counted, the
    // look-up would end with the "No response" message.
    WhenModal<frmSelectMatch>([](frmSelectMatch* d) { d->cmdOK->click(); }, 900);
    w->TavButton2_Click();
    EXPECT_TRUE(host_->messages.empty());
    EXPECT_EQ(w->RozadGrid1->CellText(2, QStringLiteral("Track")), QStringLiteral("Middle"));
    // OK without a choice takes the first match. The artist comes from that line, Band One,
    // although the entry then read has Band Two in its DTITLE; the track titles come from the
    // entry.
    EXPECT_EQ(w->Text1[0]->text(), QStringLiteral("Band One"));
}

TEST_F(AudioCdWindowTest, CancelledMatchSendsNoRead) {
    startServer([](const QString&) { return CddbServer::Answer{200, kMatches}; });
    std::unique_ptr<Form4> w(openWindow());
    WhenModal<frmSelectMatch>([](frmSelectMatch* d) { d->cmdCancel->click(); });
    w->TavButton2_Click();
    // The query alone was sent: with no match chosen there is no entry to ask for.
    EXPECT_EQ(server_->Commands().size(), 1);
    EXPECT_TRUE(w->Text1[0]->text().isEmpty());
    EXPECT_EQ(w->RozadGrid1->CellText(1, QStringLiteral("Track")), QStringLiteral("Track 1"));
}

TEST_F(AudioCdWindowTest, ClosingDuringTheLookUpAbortsIt) {
    startServer([](const QString&) { return CddbServer::Answer{200, {}, true}; });
    // The window deletes itself after it is closed. A QPointer only watches it, while a unique_ptr
    // would delete it a second time.
    QPointer<Form4> w(openWindow());
    w->show();
    // Fires in the event loop that runs inside TavButton2_Click while it waits for the silent
    // server, so the window closes under its own handler.
    QTimer::singleShot(300, w, [w] { w->close(); });
    w->TavButton2_Click();
    ASSERT_FALSE(w.isNull()); // still there while its handler unwinds
    EXPECT_FALSE(w->Client()->RunningToFreeDB());
    EXPECT_TRUE(host_->messages.empty());
    // The deletion waits for an event loop, and none runs at this point of the test; sending the
    // posted events carries it out.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
}

TEST_F(AudioCdWindowTest, TrackTitleDialog) {
    startServer([](const QString&) { return CddbServer::Answer{}; });
    std::unique_ptr<Form4> w(openWindow());
    // A title of spaces alone is not taken, spaces around a title are kept as typed, and Cancel
    // leaves the cell as it was.
    const struct {
        int row;
        QString typed;
        bool ok;
        QString cell;
    } cases[] = {{2, QStringLiteral("   "), true, QStringLiteral("Track 2")},
                 {1, QStringLiteral("  Spaced  "), true, QStringLiteral("  Spaced  ")},
                 {3, QStringLiteral("Changed"), false, QStringLiteral("Track 3")}};
    for (const auto& c : cases) {
        WhenModal<Form7>([c](Form7* d) {
            // The dialog's tag is the grid row it was opened for, counted from 1.
            EXPECT_EQ(d->Tag(), QString::number(c.row));
            d->Text1->setText(c.typed);
            (c.ok ? d->cmdOK : d->cmdCancel)->click();
        });
        w->RozadGrid1_DblClick(c.row, 1);
        EXPECT_EQ(w->RozadGrid1->CellText(c.row, QStringLiteral("Track")), c.cell);
    }
    // The grid has rows 1 to 3. WhenModal is not called for these two, so a dialog that opened
    // would have nobody to close it and the test would hang.
    w->RozadGrid1_DblClick(0, 1); // no row: nothing opens
    w->RozadGrid1_DblClick(9, 1);
}

TEST_F(AudioCdWindowTest, NotAnAudioCd) {
    startServer([](const QString&) { return CddbServer::Answer{}; });
    const QString empty = cdtest::WriteCueImage(dir_.path(), QStringLiteral("empty"), {});
    host_->drives = {empty};
    Form4 w(host_);
    w.Form_Load();
    w.Combo1->addItem(empty); // an image without tracks is offered by hand
    w.Combo1->setCurrentIndex(w.Combo1->count() - 1);
    w.Combo1_Click();
    ASSERT_FALSE(host_->messages.empty());
    EXPECT_EQ(host_->messages.back().text, QStringLiteral("It's not a AudioCD"));
    EXPECT_EQ(w.RozadGrid1->Rows(), 0);
    // The refused disc left no rows in the grid and its serial is not in the catalogue, so Add
    // gets as far as finding nothing to add.
    w.Command1_Click();
    EXPECT_EQ(host_->messages.back().text, QStringLiteral("No Tracks to add"));
}

// Takes the catalogue and rows() from the window tests, but hands its records straight to the
// writer, with no window or server in between.
class AudioCdWriterTest : public AudioCdWindowTest {
protected:
    // A record that can be added as it stands, for a test to change one field of. The apostrophe
    // in the artist would end an SQL string early if it were pasted in as it is. The ID is left
    // empty.
    AudioCdRecord record() {
        AudioCdRecord cd;
        cd.Artist = QStringLiteral("O'Brien");
        cd.Serial = QStringLiteral("93303300");
        for (int i = 1; i <= 3; ++i)
            cd.Tracks.push_back({QStringLiteral("Song %1").arg(i), QString::number(i),
                                 QStringLiteral("03:00"), QStringLiteral("Track0%1.cda").arg(i),
                                 QStringLiteral("/dev/sr0")});
        return cd;
    }
};

TEST_F(AudioCdWriterTest, AValueTooLongForItsColumnWritesNothing) {
    // Opened here and not by rows(), so that the writer and the checks share one connection.
    db_ = dao::DBEngine::OpenDatabase(host_->catalogue);
    // A new catalogue may already hold artists, so the count is compared with this one and not
    // with zero.
    const size_t artists = rows(QStringLiteral("SELECT ID FROM Artist")).size();
    AudioCdRecordWriter writer(db_);
    // Each record has one value too long: 13 characters for an ID that may have 12, or 251 for the
    // artist. In the first the artist is valid, so it also shows that no artist row stays behind
    // when another field is refused.
    for (const auto& [field, value] : std::vector<std::pair<QString, QString>>{
             {QStringLiteral("ID"), QStringLiteral("1234567890123")},
             {QStringLiteral("Artist"), QString(251, QLatin1Char('a'))}}) {
        AudioCdRecord cd = record();
        (field == QLatin1String("ID") ? cd.ID : cd.Artist) = value;
        QString error;
        EXPECT_EQ(writer.Add(cd, &error), AudioCdRecordWriter::Result::Refused) << field.toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
    // Neither refused record may leave a track, not even the first of its three.
    EXPECT_TRUE(rows(QStringLiteral("SELECT ID FROM MediaFiles")).empty());
    EXPECT_EQ(rows(QStringLiteral("SELECT ID FROM Artist")).size(), artists);
    // Twelve characters fit.
    AudioCdRecord cd = record();
    // The writer that refused two records is used again, so a refusal must leave it able to add.
    cd.ID = QStringLiteral("123456789012");
    EXPECT_EQ(writer.Add(cd), AudioCdRecordWriter::Result::Added);
    EXPECT_EQ(rows(QStringLiteral("SELECT ID FROM MediaFiles WHERE IDAudioCD = '123456789012'")).size(), 3u);
    EXPECT_TRUE(writer.IsCatalogued(QStringLiteral("93303300")));
    EXPECT_TRUE(writer.IsCatalogued(QStringLiteral("93303300").toLower()));
    // The quotes are part of the value. Pasted into the SQL text they would make a condition that
    // is true for each row, and the disc would seem to be catalogued.
    EXPECT_FALSE(writer.IsCatalogued(QStringLiteral("x' OR '1'='1")));
    EXPECT_EQ(rows(QStringLiteral("SELECT Artist FROM MediaFiles")).front().at("Artist").toString(),
              QStringLiteral("O'Brien"));
}

} // namespace
