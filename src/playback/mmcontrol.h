// MMControl: the multimedia control that plays audio-CD tracks. Until the
// audio-CD part drives a drive through it, it keeps what it is given (the
// commands in order, the device, file name, track, time format and start) and
// reports no CD: the track's start, length and position read 0.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class MMControl : public QObject {
    Q_OBJECT
public:
    explicit MMControl(QObject* parent = nullptr) : QObject(parent) {}

    // "open", "play", "pause", "stop", "Close", ... A command to a device
    // that is not open has no effect.
    void setCommand(const QString& command);
    QString Command() const { return command_; }
    // Every command given, in order.
    QStringList History() const { return history_; }

    // Member 26 (set before the device type; nothing reads it).
    void setShareable(bool on) { shareable_ = on; }
    void setDeviceType(const QString& type) { deviceType_ = type; }
    QString DeviceType() const { return deviceType_; }
    void setFileName(const QString& name) { fileName_ = name; }
    QString FileName() const { return fileName_; }
    void setTrack(int track) { track_ = track; }
    int Track() const { return track_; }
    // 0 milliseconds, 10 tracks/minutes/seconds/frames.
    void setTimeFormat(int format) { timeFormat_ = format; }
    int TimeFormat() const { return timeFormat_; }
    void setFrom(qint64 from) { from_ = from; }
    qint64 From() const { return from_; }
    // Of the selected track, in milliseconds; 0 without a CD.
    qint64 TrackLength() const { return 0; }
    qint64 TrackPosition() const { return 0; }
    // The current position in the current time format; 0 without a CD.
    qint64 Position() const { return 0; }

private:
    QString command_;
    QStringList history_;
    bool shareable_ = false;
    QString deviceType_;
    QString fileName_;
    int track_ = 0;
    int timeFormat_ = 0;
    qint64 from_ = 0;
};
