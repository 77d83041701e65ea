// The playback dispatcher, the position timer and the slider's seek.
#include "playbackcommands.h"

#include "actionwaits.h"
#include "appmessage.h"
#include "dao/daoerror.h"
#include "dao/database.h"
#include "dao/recordset.h"
#include "fileanswer.h"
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
    // Whatever the command waits on (the sound server, the player) shares one bound.
    mci::ActionWaits waits;
    StoppedByUser_ = false;
    switch (Index) {
    case 0:
    case 1:
        stepAndPlay(Index);
        return;
    case 2:
        playCurrentTrack();
        return;
    case 3:
        StoppedByUser_ = true;
        waitingForCatalogue_ = false;
        letGoOfTrack();
        host_.StopAudioCD();
        controls_.Timer1->stop();
        host_.SetStatusText(3, QStringLiteral("Ready"));
        showNoTrack();
        return;
    default:
        return;
    }
}

PlaybackCommands::Start PlaybackCommands::stepAndPlay(int Index) {
    const int count = entryCount();
    // An empty list has no entry to play.
    if (count < 1) return Start::NotPlayed;
    if (checked(host_, "toggle_shuffle_repeat")) {
        CurrentPlaylistIndex_ = nextShuffled(count);
    } else if (Index == 0 && playingEntryRemoved_) {
        // The entry that took the removed one's place is the next.
    } else {
        CurrentPlaylistIndex_ += Index == 0 ? 1 : -1;
    }
    playingEntryRemoved_ = false;
    if (CurrentPlaylistIndex_ > count) CurrentPlaylistIndex_ = 1;
    if (Index == 1 && CurrentPlaylistIndex_ < 1) CurrentPlaylistIndex_ = count;
    // Next from a track outside the list reaches no entry.
    if (CurrentPlaylistIndex_ < 1) return Start::NotPlayed;
    selectEntry(CurrentPlaylistIndex_);
    CurrentTrackID_ = entryId(CurrentPlaylistIndex_);
    return playCurrentTrack();
}

int PlaybackCommands::nextShuffled(int count) {
    while (!shuffleAhead_.empty()) {
        const qint32 id = shuffleAhead_.front();
        shuffleAhead_.pop_front();
        for (int i = 1; i <= count; ++i)
            if (entryId(i) == id) return i;
    }
    return int(QRandomGenerator::global()->bounded(count)) + 1;
}

std::optional<PlaybackCommands::TrackToPlay> PlaybackCommands::readTrackToPlay(dao::Database& db, qint32 id) {
    auto rs = catalogue::OpenTrackRow(
        db, id,
        QStringLiteral("FilePath,FileName,AudioCDSerial,Album,TrackNo,Length,Format,Title,Artist,Lyrics"));
    if (!rs || rs->Eof()) return std::nullopt;
    const auto value = [&](const char* column) { return rs->Value(QString::fromLatin1(column)); };
    TrackToPlay t;
    t.filePath = value("FilePath").toString();
    t.fileName = value("FileName").toString();
    t.serial = value("AudioCDSerial").toString();
    t.length = value("Length").toString();
    t.format = value("Format").toString();
    t.title = value("Title");
    t.artist = value("Artist");
    t.album = value("Album");
    t.lyrics = value("Lyrics");
    t.trackNo = value("TrackNo").toString().toInt();
    return t;
}

PlaybackCommands::Start PlaybackCommands::playCurrentTrack() {
    waitingForCatalogue_ = false;
    playingEntryRemoved_ = false;
    controls_.Text2->clear();
    const int count = entryCount();
    CurrentPlaylistIndex_ = -1;
    for (int i = 1; i <= count; ++i) {
        if (entryId(i) == CurrentTrackID_) {
            CurrentPlaylistIndex_ = i;
            selectEntry(i);
            break;
        }
    }
    // The connection outlives the reads from it.
    std::shared_ptr<dao::Database> db;
    std::optional<TrackToPlay> track;
    bool held = false;
    try {
        db = host_.CatalogueConnection();
        track = readTrackToPlay(*db, CurrentTrackID_);
    } catch (const dao::DaoError& e) {
        // Save As and Compact hold the catalogue alone while they copy it: the row read ahead
        // plays, or the entry waits for the catalogue; it is never passed over.
        held = e.number() == dao::DaoError::fileInUse(QString()).number();
        if (!held) return Start::NotPlayed;
        db.reset();
        const auto read = ahead_.find(CurrentTrackID_);
        if (read == ahead_.end()) {
            waitForCatalogue();
            return Start::Waiting;
        }
        track = read->second;
    } catch (const std::exception&) {
        return Start::NotPlayed;
    }
    // A track that is gone plays nothing.
    if (!track) {
        missingWhat_ = QStringLiteral("the track with ID ") + QString::number(CurrentTrackID_) +
                       QStringLiteral(" (no longer in the catalogue)");
        return Start::Missing;
    }
    const QString path = track->filePath + QLatin1Char('/') + track->fileName;
    // A CD track's path (the drive and "TrackNN.cda") is no file: the disc check below stands
    // for the file check. The file is asked of its mount: a silent share never holds the window.
    const FileAnswer answer = track->serial.isEmpty() ? AskFile(path) : FileAnswer::There;
    if (answer == FileAnswer::NoAnswer) {
        missingWhat_ = path;
        if (ReportMissingFiles_) sayFileDoesNotAnswer(path);
        return Start::NoAnswer;
    }
    if (answer == FileAnswer::Missing) {
        missingWhat_ = path;
        if (ReportMissingFiles_)
            message(QStringLiteral("File \r") + path + QStringLiteral("\rdoesn't exist."), vb::vbCritical,
                    QStringLiteral("File not found"));
        return Start::Missing;
    }
    MciClose();
    controls_.MMControl1->setCommand(QStringLiteral("stop"));
    if (track->serial.isEmpty()) {
        if (!playFile(path)) return Start::NotPlayed;
    } else if (!playCdTrack(track->filePath, track->serial, track->album.toString(), track->trackNo,
                            track->length)) {
        return Start::NotPlayed;
    }

    PlayingFormat_ = track->format;
    const QString title = text(track->title, QStringLiteral(" "));
    const QString artist = text(track->artist, QStringLiteral(" "));
    VideoWindow()->setWindowTitle(title);
    showTrackText(controls_.Label9, title + QStringLiteral(" - [") + artist + QLatin1Char(']'));
    showTrackText(controls_.Label4, artist);
    showTrackText(controls_.Label15, text(track->album, QStringLiteral("Album: - ")));
    controls_.Text2->setPlainText(text(track->lyrics, QStringLiteral(" ")));
    try {
        host_.ShowArtistInfoPanel(CurrentTrackID_);
    } catch (const std::exception&) {
    }
    artistPanelDue_ = !db;
    if (CurrentPlaylistIndex_ >= 1) selectEntry(CurrentPlaylistIndex_);
    showTrackStart();
    controls_.Timer1->start();
    // While the catalogue is held the rows read before go on serving.
    if (db) readAhead(*db);
    return Start::Played;
}

void PlaybackCommands::readAhead(dao::Database& db) {
    // Enough entries for a long copy of a large catalogue; one row read each per track.
    constexpr int kAhead = 16;
    const int count = entryCount();
    std::vector<qint32> due;
    if (count > 0 && checked(host_, "toggle_shuffle_repeat")) {
        while (shuffleAhead_.size() < size_t(kAhead))
            shuffleAhead_.push_back(entryId(int(QRandomGenerator::global()->bounded(count)) + 1));
        due.assign(shuffleAhead_.begin(), shuffleAhead_.end());
    } else if (count > 0 && CurrentPlaylistIndex_ >= 0) {
        for (int k = 1; k <= qMin(kAhead, count); ++k)
            due.push_back(entryId((CurrentPlaylistIndex_ + k - 1) % count + 1));
    }
    std::unordered_map<qint32, TrackToPlay> rows;
    try {
        for (const qint32 id : due) {
            if (rows.count(id)) continue;
            if (auto t = readTrackToPlay(db, id)) rows.emplace(id, std::move(*t));
        }
    } catch (const std::exception&) {
        return;
    }
    ahead_ = std::move(rows);
}

void PlaybackCommands::waitForCatalogue() {
    // The ended track is let go of; the due entry stays selected and the timer asks again.
    waitingForCatalogue_ = true;
    letGoOfTrack();
    showNoTrack();
    host_.SetStatusText(3, QStringLiteral("waiting ... catalogue in use"));
    controls_.Timer1->start();
}

void PlaybackCommands::letGoOfTrack() {
    artistPanelDue_ = false;
    startDue_ = false;
    PlayingFormat_.clear();
    MciClose();
    controls_.MMControl1->setCommand(QStringLiteral("stop"));
    if (Form19_) Form19_->hide();
}

void PlaybackCommands::advance(bool retryDue) {
    Busy busy(dispatching_);
    // The list moving on, over every entry passed over, waits within one bound.
    mci::ActionWaits waits;
    StoppedByUser_ = false;
    // Missing files are passed over without a word, each once: a round of the list that finds
    // none to play stops, and says so once.
    ReportMissingFiles_ = false;
    const int count = entryCount();
    // A file whose share does not answer is passed over too, and named apart: it is not missing.
    QStringList missing, silent;
    const auto passed = [&](Start started) {
        if (started == Start::Missing) missing << missingWhat_;
        if (started == Start::NoAnswer) silent << missingWhat_;
        return started == Start::Missing || started == Start::NoAnswer;
    };
    Start started = retryDue ? playCurrentTrack() : stepAndPlay(0);
    int at = CurrentPlaylistIndex_;
    for (int tried = 1; tried < count && at >= 1 && passed(started); ++tried) {
        // On in list order, Shuffle too, so that the round reaches every entry.
        at = at % count + 1;
        selectEntry(at);
        CurrentTrackID_ = entryId(at);
        started = playCurrentTrack();
    }
    ReportMissingFiles_ = true;
    if (started != Start::Missing && started != Start::NoAnswer) return;
    passed(started);
    stopForMissingFiles(missing, silent);
}

void PlaybackCommands::stopForMissingFiles(QStringList missing, QStringList silent) {
    TavButton2_Click(3);
    missing.removeDuplicates();
    silent.removeDuplicates();
    host_.SetStatusText(3, missing.isEmpty() ? QStringLiteral("stopped ... files do not answer")
                                             : QStringLiteral("stopped ... files not found"));
    constexpr int kNamed = 10;
    QString text;
    if (!missing.isEmpty()) {
        text = missing.size() == 1 && silent.isEmpty()
                   ? QStringLiteral("The play list's file cannot be found:\r")
               : silent.isEmpty()    ? QStringLiteral("None of the play list's files can be found:\r")
               : missing.size() == 1 ? QStringLiteral("This file of the play list cannot be found:\r")
                                     : QStringLiteral("These files of the play list cannot be found:\r");
        text += QStringList(missing.mid(0, kNamed)).join(QLatin1Char('\r'));
        if (missing.size() > kNamed)
            text += QStringLiteral("\r... and ") + QString::number(missing.size() - kNamed) +
                    QStringLiteral(" more.");
        if (!silent.isEmpty()) text += QStringLiteral("\r\r");
    }
    if (!silent.isEmpty()) text += FilesNotAnswering(silent, QStringLiteral("\r"), kNamed);
    text += QStringLiteral("\r\rPlayback stopped.");
    message(text, vb::vbExclamation,
            missing.isEmpty() ? QStringLiteral("File does not answer") : QStringLiteral("File not found"));
}

void PlaybackCommands::showTrackStart() {
    // The new title stands over the new track's clock from the start: the timer's first tick
    // comes up to a second later, and the last track's place means nothing here.
    const QString start = QStringLiteral("00:00");
    const QString& length = PlayingFormat_ == QLatin1String("AudioCD") ? CDTrackLengthText_ : FileLengthText_;
    host_.SetStatusText(3, startDue_
                               ? QStringLiteral("loading ...")
                               : QStringLiteral("playing ... ") + start + QStringLiteral(" / ") + length);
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
    startDue_ = false;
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
    PlayingPath_ = path;
    startDue_ = false;
    Form19* video = VideoWindow();
    const QString opened = MciOpenFile(qint64(video->Picture1()->winId()), path, QStringLiteral("MPEGVideo"));
    if (opened != QLatin1String("Success")) {
        cannotPlay(what, opened);
        return false;
    }
    if (MciGetMode().toLower() == QLatin1String("not ready")) {
        // Still loading (the player's first start on a busy machine): the window answers while it
        // loads, and the start goes on once it has loaded (startWhenLoaded).
        startDue_ = true;
        FileLengthText_ = FormatMilliseconds(0);
        controls_.RozadSlider1->setMaxValue(0);
        loadWatch_->start();
        return true;
    }
    return startOpenedFile();
}

bool PlaybackCommands::startOpenedFile() {
    const QString what = QStringLiteral("The file\r") + PlayingPath_ + QStringLiteral("\r");
    Form19* video = VideoWindow();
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
    // again inside itself. While the file opened still loads, the load's watch has the device.
    if (dispatching_ > 0 || startDue_) return;
    if (waitingForCatalogue_) {
        advance(true);
        return;
    }
    if (artistPanelDue_ && !StoppedByUser_) {
        // Due until the panel has read the catalogue: the command's hold may be gone while the
        // window's own reading of the catalogue is not bound again yet.
        try {
            host_.CatalogueConnection();
            artistPanelDue_ = !host_.ShowArtistInfoPanel(CurrentTrackID_);
        } catch (const std::exception&) {
        }
    }
    DMSlider* slider = controls_.RozadSlider1;
    if (PlayingFormat_ != QLatin1String("AudioCD")) {
        unsigned long error = 0;
        const QString mode = MciGetMode(&error).toLower();
        if (error == mci::kErrSoundOutputLost) {
            soundOutputLost();
            return;
        }
        if (error == mci::kErrFileNotAnswering) {
            fileStoppedAnswering();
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

void PlaybackCommands::startWhenLoaded() {
    if (!startDue_) {
        loadWatch_->stop();
        return;
    }
    // Asked again at the next tick once the dispatcher's box is taken.
    if (dispatching_ > 0) return;
    unsigned long error = mci::kNoError;
    const QString mode = MciGetMode(&error).toLower();
    if (error == mci::kNoError && mode == QLatin1String("not ready")) return;
    startDue_ = false;
    loadWatch_->stop();
    Busy busy(dispatching_);
    // The rest of the start waits as a Play's command does, within one bound.
    mci::ActionWaits waits;
    if (error == mci::kErrFileNotAnswering) {
        fileStoppedAnswering();
    } else if (error == mci::kErrSoundOutputLost) {
        soundOutputLost();
    } else if (error == mci::kErrInvalidDeviceName) {
        // Closed meanwhile by another window: nothing plays, as after a stop.
        TavButton2_Click(3);
    } else if (error != mci::kNoError) {
        // The player refused the file once it had read it.
        MciClose();
        cannotPlay(QStringLiteral("The file\r") + PlayingPath_ + QStringLiteral("\r"), mci::ErrorText(error));
    } else if (startOpenedFile()) {
        showTrackStart();
    }
}

void PlaybackCommands::sayFileDoesNotAnswer(const QString& path) {
    message(QStringLiteral("File \r") + path + QStringLiteral("\rdoes not answer."), vb::vbExclamation,
            QStringLiteral("File does not answer"));
}

void PlaybackCommands::fileStoppedAnswering() {
    // As for a lost output: the track stays shown, stopped where it stood, and nothing moves on
    // (the list's next entries may lie on the same share; a play asks each first).
    stopWhereItStood();
    sayFileDoesNotAnswer(PlayingPath_);
}

void PlaybackCommands::stopWhereItStood() {
    const bool cd = PlayingFormat_ == QLatin1String("AudioCD");
    const QString length = cd ? CDTrackLengthText_ : FileLengthText_;
    const QString position = controls_.Label5->text();
    startDue_ = false;
    StoppedByUser_ = true;
    PlayingFormat_.clear();
    controls_.Timer1->stop();
    MciClose();
    controls_.MMControl1->setCommand(QStringLiteral("close"));
    if (Form19_) Form19_->hide();
    host_.SetStatusText(3, QStringLiteral("stopped ... ") + position + QStringLiteral(" / ") + length);
}

void PlaybackCommands::soundOutputLost() {
    // The track stays shown, stopped where the sound went; nothing moves on, as the next entry
    // would meet the same missing output. The devices close: the next play starts afresh.
    stopWhereItStood();
    message(
        QStringLiteral("Playback stopped: the sound output was lost (the sound server stopped, or the "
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
    if (repeat)
        advance(false);
    else
        TavButton2_Click(3);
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
    // A file still loading has no place to seek to yet.
    if (startDue_) return;
    // The seek's commands to the player share one bound.
    mci::ActionWaits waits;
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
