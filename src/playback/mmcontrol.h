// MMControl: the multimedia control that plays audio-CD tracks. Its members
// are turned into cdaudio command strings of the MCI layer (mcisend.h), which
// the volume layer's CD device carries out on a drive or a CUE image: "Open"
// opens the drive named by FileName under the control's own alias, "Play"
// plays from From to To (to the end of the disc while To is 0), and the
// position, mode and track members are status queries. Every command given is kept in History; a command that
// fails leaves its number and text in Error and ErrorMessage.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class MMControl : public QObject {
    Q_OBJECT
public:
    explicit MMControl(QObject* parent = nullptr) : QObject(parent) {}
    ~MMControl() override;

    // "open", "play", "pause", "stop", "close" (any letter case). A command to
    // a device that is not open has no effect.
    void setCommand(const QString& command);
    QString Command() const { return command_; }
    // Every command given, in order.
    QStringList History() const { return history_; }
    // The last command's error number (0 for none) and its text.
    unsigned long Error() const { return error_; }
    QString ErrorMessage() const { return errorMessage_; }
    bool IsOpen() const { return open_; }

    // Member 26: the device is opened shareable.
    void setShareable(bool on) { shareable_ = on; }
    void setDeviceType(const QString& type) { deviceType_ = type; }
    QString DeviceType() const { return deviceType_; }
    // The drive: a CD device or a CUE image.
    void setFileName(const QString& name) { fileName_ = name; }
    QString FileName() const { return fileName_; }
    void setTrack(int track) { track_ = track; }
    int Track() const { return track_; }
    // 0 milliseconds, 10 tracks/minutes/seconds/frames.
    void setTimeFormat(int format);
    int TimeFormat() const { return timeFormat_; }
    // Where the next "Play" starts, in milliseconds of the disc's addresses.
    void setFrom(qint64 from) { from_ = from; }
    qint64 From() const { return from_; }
    // Where "Play" stops, in milliseconds of the disc's addresses; 0 plays to the end of the disc.
    void setTo(qint64 to) { to_ = to; }
    qint64 To() const { return to_; }
    // The selected track's length and start, in milliseconds; 0 without a disc. (The device
    // is asked in milliseconds, then set back to the control's time format.)
    qint64 TrackLength();
    qint64 TrackPosition();
    // The current position in the current time format: milliseconds, or the track in the
    // lowest byte, then the minutes, seconds and frames; 0 without a disc.
    qint64 Position() const;
    // The device's mode: "playing", "paused", "stopped" or "not ready"; empty when the device
    // does not answer (never opened, or closed by another part of the program), its error number
    // then in `error` when given.
    QString Mode(unsigned long* error = nullptr) const;

private:
    // Sends "<verb> <alias> <rest>"; the reply, or nothing on an error (kept in Error).
    bool send(const QString& command, QString* reply = nullptr);
    // A status query answered in milliseconds; 0 on an error.
    qint64 milliseconds(const QString& query);

    QString command_;
    QStringList history_;
    unsigned long error_ = 0;
    QString errorMessage_;
    bool open_ = false;
    bool shareable_ = false;
    QString deviceType_;
    QString fileName_;
    int track_ = 0;
    int timeFormat_ = 0;
    qint64 from_ = 0;
    qint64 to_ = 0;
};
