// CDClass: the audio-CD object. Drives one CD drive through MCI command
// strings under the device alias "cd" and turns the replies into numbers,
// texts and yes/no answers. Every string goes through one sender (by default
// the CD-audio device of platform/volume), so the program can route it
// through its MCI layer and tests can record it.
#pragma once

#include <functional>
#include <QString>
#include <QStringList>

class CDClass {
public:
    // Sends one command string; the result code (0 = success) and the reply.
    using Sender = std::function<unsigned long(const QString& command, QString& reply)>;
    // Shows a message box: text, title, and the critical icon.
    using MessageBox = std::function<void(const QString& text, const QString& title)>;

    explicit CDClass(Sender sender = {});

    void SetSender(Sender sender);
    void SetMessageBox(MessageBox box) { messageBox_ = std::move(box); }

    QString checkError() const;
    bool checkForCD();
    bool checkCDDrive(const QString& drive) const;
    void startCD(const QString& drive);
    void playCD();
    void seekToBeginning();
    void seekToEnd();
    void stopCD();
    // Closes this object's own device (alias "cd"); what else plays stays open.
    void closeCD();
    void closeAll();
    qint32 getCurrentTrack();
    qint32 getPositionSeconds();
    qint32 getPositionFrames();
    QString getPositionMSF();
    qint32 getPositionMS();
    QString getPositionTMSF();
    QString getTimeFormat();
    void setDoorOpen();
    void setDoorClosed();
    qint32 getNumberTracks();
    void setTrack(qint32 n);
    void pauseCD();
    void resumeCD();
    void fastForward(qint32 seconds);
    void fastRewind(qint32 seconds);
    bool IsPlaying();
    qint32 trackLengthMS(qint32 t);
    qint32 cdLengthMS();
    QString cdLengthMSF();
    qint32 cdLengthSeconds();
    QString trackLengthMSF(qint32 t);
    qint32 trackLengthSeconds(qint32 t);
    void setAudioOff();
    void setAudioOn();
    void nextTrack();
    void prevTrack();
    // The absolute start of track t, "mm:ss:ff": the frame-exact offset the
    // CDDB query needs.
    QString trackPositionMSF(qint32 t);

    unsigned long LastResult() const { return result_; }
    // The commands sent so far.
    const QStringList& Sent() const { return sent_; }

    // The leading number of a reply ("" and "x" give 0).
    static double LeadingNumber(const QString& reply);
    // Rounds to the nearest whole number, a half to the even neighbour.
    static qint32 RoundEven(double value);

private:
    void send(const QString& command);
    QString query(const QString& command);

    Sender sender_;
    MessageBox messageBox_;
    unsigned long result_ = 0;
    QStringList sent_;
};
