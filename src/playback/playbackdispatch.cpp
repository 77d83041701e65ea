// The playback dispatcher, the position timer and the slider's seek.
#include "playbackcommands.h"

#include "appmessage.h"
#include "dao/database.h"
#include "dao/recordset.h"
#include "mcibackend.h"
#include "mcierrors.h"
#include "mcifiledevice.h"
#include "mmcontrol.h"
#include "pathhelpers.h"
#include "playbackhost.h"
#include "rowreads.h"
#include "slider/dmslider.h"
#include "texthelpers.h"
#include "videowindow.h"

#include <QAction>
#include <QLabel>
#include <QRandomGenerator>
#include <QTextEdit>
#include <QTimer>

#include <cmath>

namespace {

bool checked(PlaybackHost& host, const char* name) {
    const QAction* a = host.MenuAction(QString::fromLatin1(name), -1);
    return a && a->isChecked();
}

QString text(const QVariant& v, const QString& ifNull) {
    return v.isNull() ? ifNull : v.toString();
}

} // namespace

void PlaybackCommands::TavButton2_Click(int Index) {
    Busy busy(dispatching_);
    StoppedByUser_ = false;
    const int count = entryCount();
    switch (Index) {
    case 0:
    case 1: {
        // An empty list has no entry to play.
        if (count < 1) return;
        if (checked(host_, "toggle_shuffle_repeat")) {
            CurrentPlaylistIndex_ = int(QRandomGenerator::global()->bounded(count)) + 1;
        } else {
            CurrentPlaylistIndex_ += Index == 0 ? 1 : -1;
        }
        if (CurrentPlaylistIndex_ > count) CurrentPlaylistIndex_ = 1;
        if (Index == 1 && CurrentPlaylistIndex_ < 1) CurrentPlaylistIndex_ = count;
        // Next from a track outside the list reaches no entry.
        if (CurrentPlaylistIndex_ < 1) return;
        selectEntry(CurrentPlaylistIndex_);
        CurrentTrackID_ = entryId(CurrentPlaylistIndex_);
        TavButton2_Click(2);
        return;
    }
    case 2:
        break;
    case 3:
        StoppedByUser_ = true;
        PlayingFormat_.clear();
        MciClose();
        controls_.MMControl1->setCommand(QStringLiteral("stop"));
        if (Form19_) Form19_->hide();
        host_.StopAudioCD();
        controls_.Timer1->stop();
        host_.SetStatusText(3, QStringLiteral("Ready"));
        showNoTrack();
        return;
    default:
        return;
    }

    // Command 2: play CurrentTrackID.
    controls_.Text2->clear();
    CurrentPlaylistIndex_ = -1;
    for (int i = 1; i <= count; ++i) {
        if (entryId(i) == CurrentTrackID_) {
            CurrentPlaylistIndex_ = i;
            selectEntry(i);
            break;
        }
    }
    // The connection outlives the row read from it.
    std::shared_ptr<dao::Database> db;
    std::shared_ptr<dao::Recordset> rs;
    try {
        db = host_.CatalogueConnection();
        rs = catalogue::OpenTrackRow(*db, CurrentTrackID_);
    } catch (const std::exception&) {
        return;
    }
    // A track that is gone plays nothing.
    if (!rs || rs->Eof()) return;
    const auto value = [&](const char* column) { return rs->Value(QString::fromLatin1(column)); };
    const QString path = value("FilePath").toString() + QLatin1Char('/') + value("FileName").toString();
    const QString serial = value("AudioCDSerial").toString();
    // A CD track's path (the drive and "TrackNN.cda") is no file: the disc check below stands
    // for the file check.
    if (serial.isEmpty() && !FileExists(path)) {
        if (ReportMissingFiles_)
            message(QStringLiteral("File \r") + path + QStringLiteral("\rdoesn't exist."), vb::vbCritical,
                    QStringLiteral("File not found"));
        return;
    }
    MciClose();
    controls_.MMControl1->setCommand(QStringLiteral("stop"));
    if (serial.isEmpty()) {
        if (!playFile(path)) return;
    } else if (!playCdTrack(value("FilePath").toString(), serial, value("Album").toString(),
                            value("TrackNo").toString().toInt(), value("Length").toString())) {
        return;
    }

    PlayingFormat_ = value("Format").toString();
    const QString title = text(value("Title"), QStringLiteral(" "));
    const QString artist = text(value("Artist"), QStringLiteral(" "));
    VideoWindow()->setWindowTitle(title);
    showTrackText(controls_.Label9, title + QStringLiteral(" - [") + artist + QLatin1Char(']'));
    showTrackText(controls_.Label4, artist);
    showTrackText(controls_.Label15, text(value("Album"), QStringLiteral("Album: - ")));
    controls_.Text2->setPlainText(text(value("Lyrics"), QStringLiteral(" ")));
    try {
        host_.ShowArtistInfoPanel(CurrentTrackID_);
    } catch (const std::exception&) {
    }
    if (CurrentPlaylistIndex_ >= 1) selectEntry(CurrentPlaylistIndex_);
    showTrackStart();
    controls_.Timer1->start();
}

void PlaybackCommands::showTrackStart() {
    // The new title stands over the new track's clock from the start: the timer's first tick
    // comes up to a second later, and the last track's place means nothing here.
    const QString start = QStringLiteral("00:00");
    const QString& length = PlayingFormat_ == QLatin1String("AudioCD") ? CDTrackLengthText_ : FileLengthText_;
    host_.SetStatusText(3, QStringLiteral("playing ... ") + start + QStringLiteral(" / ") + length);
    controls_.Label5->setText(start);
    controls_.Label8->setText(start);
    controls_.RozadSlider1->setValue(0);
    placeKnob();
}

void PlaybackCommands::sayNoSoundOutput() {
    // Said with the device open and not yet playing: a box over a track already playing
    // would hide it, and a short one would end before the box was read.
    if (noSoundSaid_ || !host_.SoundOutputMissing()) return;
    noSoundSaid_ = true;
    message(QStringLiteral("There is no sound output on this computer: tracks play without sound."),
            vb::vbInformation, QStringLiteral("No sound output"));
}

void PlaybackCommands::cannotPlay(const QString& what, const QString& reason) {
    stopAfterFailure();
    message(what + QStringLiteral("could not be played: ") + reason, vb::vbExclamation, QString());
}

void PlaybackCommands::stopAfterFailure() {
    // Nothing plays now, and nothing moves on by itself: the timer would take the failed
    // track for an ended one and try the next, and the next, each with its message.
    StoppedByUser_ = true;
    PlayingFormat_.clear();
    controls_.Timer1->stop();
    if (Form19_) Form19_->hide();
    host_.SetStatusText(3, QStringLiteral("Ready"));
    showNoTrack();
}

void PlaybackCommands::showNoTrack() {
    // The panel shows one track or none: no title, artist, album or lyrics of the last one
    // beside clocks at 00:00, and the artist panel follows the grid again.
    for (QLabel* label : {controls_.Label9, controls_.Label4, controls_.Label15})
        showTrackText(label, QString());
    controls_.Text2->clear();
    controls_.Label5->setText(QStringLiteral("00:00"));
    controls_.Label8->setText(QStringLiteral("00:00"));
    controls_.RozadSlider1->setValue(0);
    placeKnob();
    releaseArtistPanel();
}

void PlaybackCommands::releaseArtistPanel() {
    try {
        host_.ShowArtistInfoPanel(0);
    } catch (const std::exception&) {
    }
}

bool PlaybackCommands::playFile(const QString& path) {
    const QString what = QStringLiteral("The file\r") + path + QStringLiteral("\r");
    const QString noBackend = mci::FileBackendProblem();
    if (!noBackend.isEmpty()) {
        cannotPlay(what, noBackend);
        return false;
    }
    SliderTag_ = QStringLiteral("mp3");
    Form19* video = VideoWindow();
    const QString opened = MciOpenFile(qint64(video->Picture1()->winId()), path, QStringLiteral("MPEGVideo"));
    if (opened != QLatin1String("Success")) {
        cannotPlay(what, opened);
        return false;
    }
    const qint32 cx = MciGetWindowSize(QStringLiteral("cx"));
    const qint32 cy = MciGetWindowSize(QStringLiteral("cy"));
    if (cx >= 1 && cy >= 1) {
        video->FitVideo(cx, cy);
        video->show();
    } else {
        video->hide();
    }
    sayNoSoundOutput();
    const QString played = MciPlay(QString(), QString());
    if (played != QLatin1String("Success")) {
        MciClose();
        cannotPlay(what, played);
        return false;
    }
    FileLengthText_ = FormatMilliseconds(MciGetLengthMs());
    controls_.RozadSlider1->setMaxValue(MciGetLengthMs());
    controls_.RozadSlider1->UpdateSlider();
    return true;
}

bool PlaybackCommands::playCdTrack(const QString& drive, const QString& serial, const QString& album,
                                   int track, const QString& length) {
    if (Form19_) Form19_->hide();
    const QString inDrive = host_.DriveSerialNumber(drive);
    if (inDrive != serial) {
        // Asked once: the list does not move on to ask again for the next track of the disc.
        stopAfterFailure();
        // "Unknown" is the catalogue's word for a disc without a title, not the disc's name.
        const QString disc = album.trimmed().isEmpty() || album.trimmed().compare(QLatin1String("Unknown"),
                                                                                  Qt::CaseInsensitive) == 0
                                 ? QStringLiteral("The AudioCD")
                                 : QStringLiteral("The AudioCD \"") + album + QLatin1Char('"');
        message(disc + QStringLiteral(" (serial ") + serial + QStringLiteral(") is needed in\r") + drive +
                    QStringLiteral("\r\r") +
                    (inDrive.isEmpty() ? QStringLiteral("It holds no AudioCD.")
                                       : QStringLiteral("It holds another AudioCD (serial ") + inDrive +
                                             QStringLiteral(").")),
                vb::vbInformation, QStringLiteral("AudioCD"));
        return false;
    }
    controls_.Timer1->stop();
    SliderTag_ = QStringLiteral("audiocd");
    MMControl* mm = controls_.MMControl1;
    mm->setCommand(QStringLiteral("stop"));
    mm->setCommand(QStringLiteral("close"));
    mm->setShareable(true);
    mm->setDeviceType(QStringLiteral("CDAudio"));
    mm->setFileName(drive);
    mm->setTrack(track);
    mm->setCommand(QStringLiteral("Open"));
    mm->setTimeFormat(0);
    // The track to its last sector, and no further.
    mm->setFrom(mm->TrackPosition());
    if (mm->Error() == 0) mm->setTo(mm->From() + mm->TrackLength());
    if (mm->Error() == 0) {
        sayNoSoundOutput();
        mm->setCommand(QStringLiteral("Play"));
    }
    if (mm->Error() != 0) {
        const QString why = mm->ErrorMessage();
        mm->setCommand(QStringLiteral("close"));
        cannotPlay(QStringLiteral("Track ") + QString::number(track) +
                       QStringLiteral(" of the AudioCD in\r") + drive + QStringLiteral("\r"),
                   why);
        return false;
    }
    CDTrackStartSeconds_ = mm->TrackPosition() / 1000.0;
    controls_.RozadSlider1->setValue(0);
    controls_.RozadSlider1->setMaxValue(mm->TrackLength() / 1000.0);
    CDTrackLengthText_ = length.left(5);
    controls_.Timer1->start();
    return true;
}

void PlaybackCommands::placeKnob() {
    QLabel* bar = controls_.Image8;
    QLabel* knob = controls_.Imgbar;
    const double max = controls_.RozadSlider1->MaxValue();
    // No length yet: the knob has no scale and stays where it is.
    if (!bar || !knob || max <= 0) {
        if (bar && knob && controls_.RozadSlider1->Value() == 0) knob->move(bar->x(), knob->y());
        return;
    }
    const double value = controls_.RozadSlider1->Value();
    knob->move(bar->x() + int(value * (bar->width() - knob->width()) / max), knob->y());
}

void PlaybackCommands::Timer1_Timer() {
    // A tick while the dispatcher runs (or waits in one of its message boxes) would run it
    // again inside itself.
    if (dispatching_ > 0) return;
    DMSlider* slider = controls_.RozadSlider1;
    if (PlayingFormat_ != QLatin1String("AudioCD")) {
        unsigned long error = 0;
        const QString mode = MciGetMode(&error).toLower();
        if (error == mci::kErrSoundOutputLost) {
            soundOutputLost();
            return;
        }
        if (mode != QLatin1String("stopped") && mode != QLatin1String("error") &&
            mode != QLatin1String("paused")) {
            const qint32 position = MciGetPosition();
            const QString positionText = FormatMilliseconds(position);
            host_.SetStatusText(3, mode + QStringLiteral(" ... ") + positionText + QStringLiteral(" / ") +
                                       FileLengthText_);
            controls_.Label5->setText(positionText);
            controls_.Label8->setText(positionText);
            slider->setValue(position);
            placeKnob();
        } else if (!StoppedByUser_ && slider->MaxValue() > 0) {
            // An error is a device that is gone (another window closed it), not an end: playing
            // stopped, and the displays say so.
            if (mode == QLatin1String("error"))
                TavButton2_Click(3);
            else
                trackEnded();
        }
        return;
    }
    MMControl* mm = controls_.MMControl1;
    unsigned long error = 0;
    const QString mode = mm->Mode(&error);
    if (error == mci::kErrSoundOutputLost) {
        soundOutputLost();
        return;
    }
    if (!StoppedByUser_ && mode != QLatin1String("playing") && mode != QLatin1String("paused")) {
        // Stopped where the track ends: its end. A device that no longer answers, or has no
        // disc, was taken away (another window closed it): playing stopped, and the displays
        // say so.
        if (mode == QLatin1String("stopped"))
            trackEnded();
        else
            TavButton2_Click(3);
        return;
    }
    mm->setTimeFormat(10);
    const qint64 tmsf = mm->Position();
    const int track = int(tmsf & 0xFF);
    const int minutes = int((tmsf >> 8) & 0xFF);
    const int seconds = int((tmsf >> 16) & 0xFF);
    const QString positionText =
        QStringLiteral("%1:%2").arg(minutes, 2, 10, QLatin1Char('0')).arg(seconds, 2, 10, QLatin1Char('0'));
    mm->setTimeFormat(0);
    mm->setTrack(track);
    slider->setValue(mm->Position() / 1000.0 - CDTrackStartSeconds_);
    placeKnob();
    host_.SetStatusText(3, QStringLiteral("playing ... ") + positionText + QStringLiteral(" / ") +
                               CDTrackLengthText_);
    controls_.Label5->setText(positionText);
    controls_.Label8->setText(positionText);
}

void PlaybackCommands::soundOutputLost() {
    // The track stays shown, stopped where the sound went; nothing moves on, as the next entry
    // would meet the same missing output. The devices close: the next play starts afresh.
    const bool cd = PlayingFormat_ == QLatin1String("AudioCD");
    const QString length = cd ? CDTrackLengthText_ : FileLengthText_;
    const QString position = controls_.Label5->text();
    StoppedByUser_ = true;
    PlayingFormat_.clear();
    controls_.Timer1->stop();
    MciClose();
    controls_.MMControl1->setCommand(QStringLiteral("close"));
    if (Form19_) Form19_->hide();
    host_.SetStatusText(3, QStringLiteral("stopped ... ") + position + QStringLiteral(" / ") + length);
    message(QStringLiteral("Playback stopped: the sound output was lost (the sound server stopped, or the "
                           "output device was removed).\r\rPlay the track again once the sound output is back."),
            vb::vbExclamation, QStringLiteral("Sound output lost"));
}

bool PlaybackCommands::hasNextEntry() const {
    // Next from a track outside the list reaches no entry; an emptied list has none at all.
    if (entryCount() < 1) return false;
    return checked(host_, "toggle_shuffle_repeat") || CurrentPlaylistIndex_ >= 0;
}

void PlaybackCommands::trackEnded() {
    const bool repeat = checked(host_, "toggle_repeat_menu");
    const bool cd = PlayingFormat_ == QLatin1String("AudioCD");
    // A file stays at its end without Repeat, and the displays say so; a CD would play on
    // into the next track. The end is final: the timer stops, so Repeat turned on later starts
    // nothing until Play.
    if (!repeat && !cd) {
        showFileEnd();
        controls_.Timer1->stop();
        return;
    }
    // Repeat with no entry to move to (the list was emptied while the track played): playback
    // ends here, and the position timer with it, so that a list loaded later plays only when
    // the user asks for it.
    if (repeat && !hasNextEntry()) {
        if (cd) {
            TavButton2_Click(3);
            return;
        }
        showFileEnd();
        controls_.Timer1->stop();
        return;
    }
    ReportMissingFiles_ = false;
    TavButton2_Click(repeat ? 0 : 3);
    ReportMissingFiles_ = true;
}

void PlaybackCommands::showFileEnd() {
    host_.SetStatusText(3, QStringLiteral("stopped ... ") + FileLengthText_ + QStringLiteral(" / ") +
                               FileLengthText_);
    controls_.Label5->setText(FileLengthText_);
    controls_.Label8->setText(FileLengthText_);
    controls_.RozadSlider1->setValue(controls_.RozadSlider1->MaxValue());
    placeKnob();
}

void PlaybackCommands::RozadSlider1_Click() {
    controls_.Timer1->stop();
    DMSlider* slider = controls_.RozadSlider1;
    // A seek to the end is the end of the track.
    const bool toEnd = slider->MaxValue() > 0 && slider->Value() >= slider->MaxValue();
    if (SliderTag_ == QLatin1String("mp3")) {
        MciPlay(QString::number(qint64(std::nearbyint(slider->Value()))), QString());
        // The device stands at the end: the displays say so, and the next tick takes the
        // end's action.
        if (toEnd) showFileEnd();
    } else if (toEnd && !StoppedByUser_) {
        trackEnded();
        return;
    } else {
        MMControl* mm = controls_.MMControl1;
        mm->setTimeFormat(0);
        mm->setCommand(QStringLiteral("pause"));
        mm->setFrom(qint64(std::nearbyint((slider->Value() + CDTrackStartSeconds_) * 1000)));
        mm->setCommand(QStringLiteral("Play"));
    }
    controls_.Timer1->start();
}
