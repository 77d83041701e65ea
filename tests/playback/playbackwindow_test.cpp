// The playback commands in the started main window: the play list survives a
// restart through the catalogue's <name>.dat, the panel's pictures take mouse
// clicks, and the toolbar's stop and the menu's toggles reach the commands.
#include "appglobals.h"
#include "appmessage.h"
#include "dao/dao.h"
#include "mainwindow.h"
#include "mcibackend.h"
#include "playback/playlistfiles.h"
#include "playback/playlistpositionlist.h"
#include "playback/playlistview.h"
#include "recordingbackend.h"
#include "tracklistwindow.h"
#include "virtualdisplay.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

using trackfixture::Track;

class PlaybackWindow : public TrackListWindow {
protected:
    void SetUp() override {
        TrackListWindow::SetUp();
        previous_ = AppMessage::SetHandler([this](const MessageRequest& r) {
            messages << r.title + QLatin1Char('|') + r.text;
            return vb::vbOK;
        });
    }
    void TearDown() override {
        AppMessage::SetHandler(previous_);
        TrackListWindow::TearDown();
    }
    PlaylistView* playlist() const { return control<PlaylistView>("ListView1"); }

    QStringList messages;
    AppMessage::Handler previous_;
};

TEST_F(PlaybackWindow, ThePlayListIsAddedToSavedAtTheEndAndLoadedAtTheStart) {
    const auto ids = add({Track{"Waterloo", "Abba"}, Track{"Help", "Beatles"}});
    fill(QString());
    grid()->setSelectedRow(2);
    form->addtoplaylist_menu_Click();
    grid()->setSelectedRow(1);
    form->addtoplaylist_menu_Click();
    ASSERT_EQ(playlist()->count(), 2);
    const QString datFile = playlistfiles::PlaylistFileFor(CurrentDatabasePath);
    restart();
    EXPECT_TRUE(QFile::exists(datFile));
    ASSERT_EQ(playlist()->count(), 2);
    // In the order added: the second grid row first.
    EXPECT_EQ(playlist()->Model().Id(0), ids[1]);
    EXPECT_EQ(playlist()->Model().Text(0, 0), "Help");
    EXPECT_EQ(playlist()->Model().Id(1), ids[0]);
    EXPECT_EQ(playlist()->Model().Text(1, 1), "Abba");
    EXPECT_EQ(control<PlaylistPositionList>("List1")->currentRow(), 0);
}

TEST_F(PlaybackWindow, APlayedFileThatIsMissingIsReportedAndTheStopPictureResetsTheDisplays) {
    add({Track{"Waterloo", "Abba"}});
    fill(QString());
    grid()->setSelectedRow(1);
    form->play_menu_Click();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("File not found|File \r/music/"));
    EXPECT_TRUE(messages[0].endsWith("\rdoesn't exist."));

    control<QLabel>("Label8")->setText("01:00");
    QLabel* stop = control<QLabel>("cbutton", 3);
    ASSERT_NE(stop, nullptr);
    EXPECT_EQ(stop->toolTip(), "Stop(S)");
    QTest::mouseClick(stop, Qt::LeftButton);
    EXPECT_EQ(statusBar()->panelText(3), "Ready");
    EXPECT_EQ(control<QLabel>("Label8")->text(), "00:00");

    control<QLabel>("Label8")->setText("01:00");
    form->McToolBar1_Click(22);
    EXPECT_EQ(control<QLabel>("Label8")->text(), "00:00");
}

// A long title, artist and album are cut with an ellipsis to their labels, which lie apart; the
// whole text is the label's tip. Stop empties them.
TEST_F(PlaybackWindow, LongTrackTextsAreCutWithAnEllipsisAndTheirLabelsLieApart) {
    mci::SetBackend(std::make_unique<mci::RecordingBackend>());
    QTemporaryDir music;
    QFile(music.filePath(QStringLiteral("long.mp3"))).open(QIODevice::WriteOnly);
    const QString title = QStringLiteral("Variations on a Theme that Goes On ").repeated(6).left(200);
    const QString artist = QStringLiteral("The Orchestra of the Long Name and Its Friends ").repeated(3);
    const QString album = QStringLiteral("Collected Recordings of Every Year ").repeated(3);
    const auto ids = add({Track{title, artist, album}});
    db->Execute(
        QStringLiteral("UPDATE [MediaFiles] SET [FilePath] = '%1', [FileName] = 'long.mp3' WHERE [ID] = %2")
            .arg(music.path())
            .arg(ids[0]));
    fill(QString());
    grid()->setSelectedRow(1);
    form->play_menu_Click();
    // Played: at most the word that this computer has no sound output.
    for (const QString& m : messages)
        ASSERT_TRUE(m.startsWith("No sound output|")) << m.toStdString();
    const struct {
        const char* name;
        QString whole;
    } labels[] = {{"Label9", title + " - [" + artist + "]"}, {"Label4", artist}, {"Label15", album}};
    for (const auto& l : labels) {
        QLabel* label = control<QLabel>(l.name);
        ASSERT_NE(label, nullptr) << l.name;
        EXPECT_TRUE(label->text().endsWith(QChar(0x2026))) << l.name << ": " << label->text().toStdString();
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width())
            << l.name;
        EXPECT_EQ(label->toolTip(), l.whole) << l.name;
    }
    EXPECT_LE(control<QLabel>("Label4")->geometry().right(), control<QLabel>("Label15")->geometry().left());
    EXPECT_LE(control<QLabel>("Label9")->geometry().bottom(), control<QLabel>("Label4")->geometry().top());
    form->stop_menu_Click();
    for (const auto& l : labels) {
        EXPECT_EQ(control<QLabel>(l.name)->text(), "") << l.name;
        EXPECT_EQ(control<QLabel>(l.name)->toolTip(), "") << l.name;
    }
    mci::SetBackend(nullptr);
}

// The real program under a window manager with its own fonts: a 200-character title and a long
// artist and album are cut with an ellipsis inside their labels, which lie apart.
TEST(PlayPanelDrawn, LongTextsAreCutWithAnEllipsisUnderAWindowManager) {
    if (VirtualDisplay::Missing()) GTEST_SKIP() << "needs Xvfb and openbox (scripts/deps.sh --test installs them)";
    VirtualDisplay session;
    QString why;
    ASSERT_TRUE(session.Start(&why)) << why.toStdString();
    QTemporaryDir scratch;
    const QString music = scratch.filePath(QStringLiteral("music"));
    QDir().mkpath(music);
    const QString longTitle =
        QStringLiteral("A title of two hundred characters that goes on and on ").repeated(5).left(200);
    const struct {
        const char* file;
        QString title, artist, album;
        int seconds;
    } files[] = {{"01.mp3", "Short tone", "Some Artist", "An Album", 2},
                 {"02.mp3", "Other song", "Another Artist", "Another Album", 2},
                 {"03.mp3", longTitle, "The Orchestra of the Very Long Name and All Its Friends Together",
                  "Collected Recordings of Every Single Year of the Orchestra", 20}};
    for (const auto& f : files) {
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"),
                     {"-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                      QStringLiteral("sine=frequency=440:duration=%1").arg(f.seconds), "-metadata",
                      "title=" + f.title, "-metadata", "artist=" + f.artist, "-metadata", "album=" + f.album,
                      music + QLatin1Char('/') + QLatin1String(f.file)});
        if (!ffmpeg.waitForFinished(30000) || ffmpeg.exitCode() != 0)
            GTEST_SKIP() << "ffmpeg could not write the files";
    }
    QProcessEnvironment env = session.Environment();
    for (const char* dir : {"home", "config", "data", "shots"})
        QDir().mkpath(scratch.filePath(QLatin1String(dir)));
    env.insert(QStringLiteral("HOME"), scratch.filePath(QStringLiteral("home")));
    env.insert(QStringLiteral("CANTORRA_HOME"), scratch.filePath(QStringLiteral("home/cantorra")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), scratch.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), scratch.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("CANTORRA_AUTO_ANSWER"), QStringLiteral("yes"));
    env.insert(QStringLiteral("CANTORRA_SHOTS_DIR"), scratch.filePath(QStringLiteral("shots")));
    env.insert(QStringLiteral("CANTORRA_SHOTS_MUSIC"), music);
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(CANTORRA_PLAYBACK_SCREENS_EXE), {});
    ASSERT_TRUE(program.waitForFinished(240000));
    const QString said = QString::fromUtf8(program.readAllStandardOutput());
    EXPECT_EQ(said.count(QStringLiteral("fits: ")), 3)
        << said.toStdString() << program.readAllStandardError().toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("does not fit"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("apart\n"))) << said.toStdString();
}

// The play list's four buttons lie apart, each with its tip.
TEST_F(PlaybackWindow, ThePlayListButtonsLieApartAndSayWhatTheyDo) {
    const struct {
        const char* name;
        const char* tip;
    } buttons[] = {{"deletetrack", "Delete files from playlist"},
                   {"Newpl", "New playlist"},
                   {"savepl", "Save playlist as .m3u"},
                   {"loadpl", "Load playlist (.m3u)"}};
    QList<QRect> places;
    for (const auto& b : buttons) {
        QLabel* button = control<QLabel>(b.name);
        ASSERT_NE(button, nullptr) << b.name;
        EXPECT_EQ(button->toolTip(), QString::fromLatin1(b.tip));
        EXPECT_GE(button->width(), 20) << b.name;
        EXPECT_GE(button->height(), 20) << b.name;
        for (const QRect& other : places)
            EXPECT_FALSE(button->geometry().intersects(other)) << b.name;
        EXPECT_TRUE(button->parentWidget()->rect().contains(button->geometry())) << b.name;
        places << button->geometry();
    }
}

TEST_F(PlaybackWindow, TheNewPictureEmptiesTheListAndTheClosePictureHidesThePanel) {
    add({Track{"Waterloo", "Abba"}});
    fill(QString());
    grid()->setSelectedRow(1);
    form->addtoplaylist_menu_Click();
    ASSERT_EQ(playlist()->count(), 1);
    QTest::mouseClick(control<QLabel>("Newpl"), Qt::LeftButton);
    EXPECT_EQ(playlist()->count(), 0);

    QWidget* panel = control<QWidget>("Picture10");
    QAction* mark = form->MenuAction(QStringLiteral("playlist_menu"));
    ASSERT_TRUE(mark->isChecked());
    QTest::mouseClick(control<QLabel>("Image9"), Qt::LeftButton);
    EXPECT_TRUE(panel->isHidden());
    EXPECT_FALSE(mark->isChecked());
    mark->trigger();
    EXPECT_FALSE(panel->isHidden());
    EXPECT_TRUE(mark->isChecked());
}

} // namespace
