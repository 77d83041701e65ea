// A catalogued audio CD plays through the dispatcher: a CUE/BIN image made at
// test time stands in for the drive (named in CANTORRA_CD_IMAGES as the program
// takes it), its tracks are added by the Add New AudioCD window, and the
// multimedia control drives the volume layer's cdaudio device, whose sound
// output is a counter the test moves.
#include "audiocdhost.h"
#include "audiocdwindow.h"
#include "cdaudiodevice.h"
#include "cdclass.h"
#include "cueimage.h"
#include "dao/dao.h"
#include "dao/datacontrol.h"
#include "grid/rozadgridcontrol.h"
#include "mainwindow.h"
#include "mainwindowhost.h"
#include "mcicdaudio.h"
#include "mcisend.h"
#include "mmcontrol.h"
#include "playback/mcifiledevice.h"
#include "playbackfixture.h"
#include "recordingbackend.h"
#include "slider/dmslider.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QTimer>

namespace {

class AddHost : public AudioCdHost {
public:
    QString catalogue;
    QStringList drives;
    CDClass cd;
    QStringList messages;
    QString CatalogueFile() const override { return catalogue; }
    QString DateFormat() const override { return QStringLiteral("yyyy-mm-dd"); }
    QString CddbServer() const override { return QStringLiteral("http://127.0.0.1:1/"); }
    CDClass& AudioCD() override { return cd; }
    QStringList CdDrives() const override { return drives; }
    int ShowMessage(const QString& text, int, const QString&, QWidget*) override {
        messages << text;
        return vb::vbOK;
    }
};

// The sound output: frames heard are what the test says.
class CountedOutput : public volume::CdAudioOutput {
public:
    CountedOutput(int* heard, bool works, QList<QPair<int, int>>* spans)
        : heard_(heard), works_(works), spans_(spans) {}
    bool Start(const QString&, int from, int to) override {
        spans_->append({from, to});
        *heard_ = 0;
        length_ = to - from;
        return works_;
    }
    void Pause() override {}
    void Resume() override {}
    void Stop() override {}
    int PlayedFrames() const override { return *heard_; }
    bool Finished() const override { return *heard_ >= length_; }

private:
    int* heard_;
    bool works_;
    QList<QPair<int, int>>* spans_;
    int length_ = 0;
};

class CdPlayback : public ::testing::Test {
protected:
    void SetUp() override {
        mci::SetBackend(std::make_unique<mci::RecordingBackend>());
        MciResetDeviceName();
        mci::SetCdAudioHandler(volume::CdAudioSendString);
        volume::SetCdAudioOutput(
            [this] { return std::make_unique<CountedOutput>(&heard_, soundWorks_, &spans_); });
        fx_ = std::make_unique<playbackfixture::Fixture>();
        cue_ = cdtest::WriteCueImage(fx_->dir.path(), QStringLiteral("disc"), cdtest::Seconds({20, 15, 30}));
        ASSERT_FALSE(cue_.isEmpty());
        qputenv("CANTORRA_CD_IMAGES", QFile::encodeName(cue_));
        addDisc();
    }
    void TearDown() override {
        fx_.reset();
        QString ignored;
        volume::CdAudioSendString(QStringLiteral("close all"), ignored);
        volume::SetCdAudioOutput(nullptr);
        mci::SetCdAudioHandler(nullptr);
        mci::SetBackend(nullptr);
        MciResetDeviceName();
        qunsetenv("CANTORRA_CD_IMAGES");
    }
    // Adds the image's tracks through the Add New AudioCD window, as a user does.
    // Adds the image's tracks through the Add New AudioCD window, as a user does; their IDs.
    void addDisc(const QString& image, int tracks, std::vector<qint32>* added) {
        auto host = std::make_shared<AddHost>();
        host->catalogue = fx_->catalogue;
        host->drives = {image};
        {
            auto* w = new Form4(host);
            w->Form_Load();
            w->Combo1->setCurrentIndex(0);
            w->Combo1_Click();
            w->Command1_Click();
            ASSERT_EQ(
                host->messages,
                QStringList(
                    {QStringLiteral("%1 tracks of the AudioCD were added to the catalogue.").arg(tracks)}));
            delete w;
        }
        host->cd.closeAll();
        auto rs = fx_->Db().OpenRecordset(
            QStringLiteral("SELECT ID FROM [MediaFiles] WHERE [FilePath] = '%1' ORDER BY [ID]").arg(image));
        for (; !rs->Eof(); rs->MoveNext())
            added->push_back(rs->Value(QStringLiteral("ID")).toInt());
        ASSERT_EQ(int(added->size()), tracks);
    }
    void addDisc() {
        addDisc(cue_, 3, &ids_);
        QStringList lines;
        for (qint32 id : ids_)
            lines << QString::number(id);
        fx_->LoadDat(lines);
    }
    PlaybackCommands& cmd() { return *fx_->commands; }
    PlaybackControls& ui() { return fx_->panel->controls; }
    playbackfixture::Host& host() { return *fx_->host; }
    void play(int entry) {
        cmd().setCurrentTrackID(ids_[size_t(entry)]);
        cmd().TavButton2_Click(2);
    }

    std::unique_ptr<playbackfixture::Fixture> fx_;
    QString cue_;
    std::vector<qint32> ids_;
    int heard_ = 0;
    bool soundWorks_ = true;
    QList<QPair<int, int>> spans_; // the frames [from, to) of each play
};

TEST_F(CdPlayback, ATrackPlaysItsPositionMovesASeekLandsAndItsEndPlaysTheNextEntry) {
    play(0);
    ASSERT_TRUE(host().messages.isEmpty()) << host().messages.join('|').toStdString();
    EXPECT_EQ(cmd().PlayingFormat(), "AudioCD");
    EXPECT_EQ(cmd().SliderTag(), "audiocd");
    EXPECT_EQ(ui().RozadSlider1->MaxValue(), 20);
    EXPECT_TRUE(ui().Timer1->isActive());
    EXPECT_TRUE(ui().MMControl1->IsOpen());
    // The track's own frames, its first sector to its last: 20 s after the two-second lead-in.
    EXPECT_EQ(spans_, (QList<QPair<int, int>>{{150, 150 + 20 * 75}}));

    heard_ = 75 * 5;
    cmd().Timer1_Timer();
    EXPECT_EQ(ui().Label8->text(), "00:05");
    EXPECT_EQ(ui().RozadSlider1->Value(), 5);
    EXPECT_EQ(host().status[3], "playing ... 00:05 / 00:20");

    // A seek to 12 s: the device plays from there.
    ui().RozadSlider1->setValue(12);
    cmd().RozadSlider1_Click();
    heard_ = 75 * 2;
    cmd().Timer1_Timer();
    EXPECT_EQ(ui().Label8->text(), "00:14");
    EXPECT_EQ(ui().RozadSlider1->Value(), 14);

    // The track's last second still plays, to its last sector; then, with Repeat, the next
    // entry plays, from its own start.
    host().actions["toggle_repeat_menu"]->setChecked(true);
    heard_ = 75 * 8 - 20;
    cmd().Timer1_Timer();
    EXPECT_EQ(cmd().CurrentTrackID(), ids_[0]);
    EXPECT_EQ(host().status[3], "playing ... 00:19 / 00:20");
    heard_ = 75 * 8 - 1;
    cmd().Timer1_Timer();
    EXPECT_EQ(cmd().CurrentTrackID(), ids_[0]);
    heard_ = 75 * 8;
    cmd().Timer1_Timer();
    EXPECT_EQ(cmd().CurrentTrackID(), ids_[1]);
    EXPECT_EQ(cmd().CurrentPlaylistIndex(), 2);
    EXPECT_EQ(ui().RozadSlider1->MaxValue(), 15);
    heard_ = 75 * 3;
    cmd().Timer1_Timer();
    EXPECT_EQ(ui().Label8->text(), "00:03");
    // A seek plays on to the end of the track, no further; the second track starts where the
    // first ends.
    EXPECT_EQ(spans_.size(), 3);
    EXPECT_EQ(spans_[1], qMakePair(150 + 12 * 75, 150 + 20 * 75));
    EXPECT_EQ(spans_[2], qMakePair(150 + 20 * 75, 150 + 35 * 75));

    // Without Repeat the end stops.
    host().actions["toggle_repeat_menu"]->setChecked(false);
    heard_ = 75 * 15 - 20;
    cmd().Timer1_Timer();
    EXPECT_EQ(host().status[3], "playing ... 00:14 / 00:15");
    heard_ = 75 * 15;
    cmd().Timer1_Timer();
    EXPECT_EQ(host().status[3], "Ready");
    EXPECT_TRUE(cmd().StoppedByUser());
    EXPECT_TRUE(host().messages.isEmpty());
}

// Reading a disc in Add New AudioCD (the only image, read as the window opens, and chosen again)
// leaves the disc that plays alone: it plays on, and the panel follows it.
TEST_F(CdPlayback, AddNewAudioCdLeavesThePlayingDiscAlone) {
    host().actions["toggle_repeat_menu"]->setChecked(true);
    play(0);
    heard_ = 75 * 5;
    cmd().Timer1_Timer();
    ASSERT_EQ(host().status[3], "playing ... 00:05 / 00:20");

    auto addHost = std::make_shared<AddHost>();
    addHost->catalogue = fx_->catalogue;
    addHost->drives = {cue_};
    auto* w = new Form4(addHost);
    w->Form_Load();
    EXPECT_EQ(w->RozadGrid1->Rows(), 3);
    w->Combo1->setCurrentIndex(0);
    w->Combo1_Click();
    EXPECT_EQ(w->RozadGrid1->Rows(), 3);
    delete w;

    heard_ = 75 * 6;
    cmd().Timer1_Timer();
    EXPECT_EQ(host().status[3], "playing ... 00:06 / 00:20");
    EXPECT_EQ(ui().Label8->text(), "00:06");
    EXPECT_TRUE(ui().Timer1->isActive());
    EXPECT_EQ(cmd().CurrentTrackID(), ids_[0]);
    EXPECT_TRUE(host().messages.isEmpty()) << host().messages.join('|').toStdString();
}

// A CD device that another part of the program closes (every device closes at once) stops the
// track, and the panel says so; with Repeat the list does not move on.
TEST_F(CdPlayback, ACdDeviceClosedUnderneathStopsAndSaysSo) {
    host().actions["toggle_repeat_menu"]->setChecked(true);
    play(0);
    heard_ = 75 * 5;
    cmd().Timer1_Timer();
    ASSERT_EQ(host().status[3], "playing ... 00:05 / 00:20");
    CDClass other;
    other.closeAll();
    for (int tick = 0; tick < 3; ++tick)
        cmd().Timer1_Timer();
    EXPECT_EQ(host().status[3], "Ready");
    EXPECT_EQ(ui().Label8->text(), "00:00");
    EXPECT_FALSE(ui().Timer1->isActive());
    EXPECT_EQ(cmd().CurrentTrackID(), ids_[0]);
    EXPECT_TRUE(host().messages.isEmpty()) << host().messages.join('|').toStdString();
}

// Two discs added without CDDB titles have tracks alike in title and artist ("Track 1",
// "Unknown"): Play Track on the second disc's first track plays that disc, not the first's.
TEST_F(CdPlayback, PlayTrackPlaysTheChosenDiscNotOneAlikeInTitleAndArtist) {
    const QString other =
        cdtest::WriteCueImage(fx_->dir.path(), QStringLiteral("other"), cdtest::Seconds({12, 9}));
    // Both images stand in a drive of their own.
    qputenv("CANTORRA_CD_IMAGES", QFile::encodeName(cue_ + QLatin1Char(':') + other));
    std::vector<qint32> second;
    addDisc(other, 2, &second);
    fx_->SetGrid({ids_[0], second[0]});
    host().selectedRow = 1;
    cmd().play_menu_Click();
    ASSERT_EQ(ui().MMControl1->FileName(), cue_);
    host().selectedRow = 2;
    cmd().play_menu_Click();
    EXPECT_TRUE(host().messages.isEmpty()) << host().messages.join('|').toStdString();
    EXPECT_EQ(cmd().CurrentTrackID(), second[0]);
    EXPECT_EQ(ui().MMControl1->FileName(), other);
    EXPECT_EQ(ui().RozadSlider1->MaxValue(), 12);
    EXPECT_EQ(spans_.last(), qMakePair(150, 150 + 12 * 75));
}

// Another disc in the drive, or none, gives the message that names the serial wanted.
TEST_F(CdPlayback, AWrongDiscOrNoDiscAsksForTheCatalogued) {
    const QString serial =
        fx_->Db()
            .OpenRecordset(QStringLiteral("SELECT [AudioCDSerial] FROM [MediaFiles] WHERE [ID] = ") +
                           QString::number(ids_[1]))
            ->Value(QStringLiteral("AudioCDSerial"))
            .toString();
    ASSERT_FALSE(serial.isEmpty());
    fx_->Db().Execute(
        QStringLiteral(
            "UPDATE [MediaFiles] SET [AudioCDSerial] = '12345678', [Album] = 'Blue Hour' WHERE [ID] = ") +
        QString::number(ids_[0]));
    // The main window's host reads the disc in the drive as this test's host does.
    Form1 window;
    dao::DataControl data;
    MainWindowHost mainHost(window, data);
    EXPECT_EQ(mainHost.DriveSerialNumber(cue_), serial);
    play(0);
    play(1);
    ASSERT_TRUE(QFile::rename(cue_, cue_ + QStringLiteral(".away")));
    EXPECT_EQ(mainHost.DriveSerialNumber(cue_), QString());
    play(1);
    // The message names the image (or drive) and the disc, by its title where the catalogue has one.
    EXPECT_EQ(host().messages,
              QStringList({"AudioCD|The AudioCD \"Blue Hour\" (serial 12345678) is needed in\r" + cue_ +
                               "\r\rIt holds another AudioCD (serial " + serial + ").",
                           "AudioCD|The AudioCD (serial " + serial + ") is needed in\r" + cue_ +
                               "\r\rIt holds no AudioCD."}));
    EXPECT_EQ(host().status[3], "Ready");
}

// With Repeat, the list reaching tracks of a disc that is not there asks once and stops; it does
// not go round the list asking for each track.
TEST_F(CdPlayback, RepeatAsksOnceForAnAbsentDiscAndStops) {
    host().actions["toggle_repeat_menu"]->setChecked(true);
    play(0);
    ASSERT_TRUE(host().messages.isEmpty()) << host().messages.join('|').toStdString();
    ASSERT_TRUE(QFile::rename(cue_, cue_ + QStringLiteral(".away")));
    heard_ = 75 * 20;
    for (int tick = 0; tick < 6; ++tick)
        cmd().Timer1_Timer();
    ASSERT_EQ(host().messages.size(), 1) << host().messages.join('|').toStdString();
    EXPECT_TRUE(host().messages[0].endsWith("It holds no AudioCD.")) << host().messages[0].toStdString();
    EXPECT_EQ(cmd().CurrentTrackID(), ids_[1]);
    EXPECT_FALSE(ui().Timer1->isActive());
    EXPECT_EQ(host().status[3], "Ready");
}

// Without a sound output a CD track and a file give the same answer: they play in silence, and
// that is said once, before the track starts (the box would hide a track playing behind it).
TEST_F(CdPlayback, WithoutASoundOutputCdTracksAndFilesPlayAndItIsSaidOnce) {
    host().noSoundOutput = true;
    const QString file = fx_->dir.filePath(QStringLiteral("Quiet.mp3"));
    QFile(file).open(QIODevice::WriteOnly);
    playbackfixture::TrackRow row{"Quiet", "Nobody"};
    row.folder = fx_->dir.path();
    const qint32 fileId = playbackfixture::AddTracks(fx_->Db(), {row})[0];
    qsizetype startedWhenTold = -1;
    host().duringMessage = [&] { startedWhenTold = spans_.size(); };
    play(0);
    host().duringMessage = nullptr;
    EXPECT_EQ(startedWhenTold, 0);
    EXPECT_EQ(spans_.size(), 1);
    EXPECT_EQ(cmd().PlayingFormat(), "AudioCD");
    EXPECT_TRUE(ui().Timer1->isActive());
    const QStringList said = {
        "No sound output|There is no sound output on this computer: tracks play without sound."};
    EXPECT_EQ(host().messages, said);
    cmd().setCurrentTrackID(fileId);
    cmd().TavButton2_Click(2);
    EXPECT_EQ(cmd().SliderTag(), "mp3");
    EXPECT_TRUE(ui().Timer1->isActive());
    play(1);
    EXPECT_EQ(host().messages, said);
}

// No sound output: said once, and nothing moves on by itself.
TEST_F(CdPlayback, WithoutSoundOutputTheFailureIsSaidOnceAndNothingAdvances) {
    soundWorks_ = false;
    host().actions["toggle_repeat_menu"]->setChecked(true);
    play(0);
    ASSERT_EQ(host().messages.size(), 1);
    EXPECT_TRUE(
        host().messages[0].startsWith("|Track 1 of the AudioCD in\r" + cue_ + "\rcould not be played: "))
        << host().messages[0].toStdString();
    EXPECT_FALSE(ui().Timer1->isActive());
    for (int tick = 0; tick < 3; ++tick)
        cmd().Timer1_Timer();
    EXPECT_EQ(cmd().CurrentTrackID(), ids_[0]);
    EXPECT_EQ(host().messages.size(), 1);
}

} // namespace
