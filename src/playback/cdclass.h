// CDClass: the audio-CD object. In this first form it only answers the
// calls the shell makes at exit; the CD part builds it out.
#pragma once

#include <QString>
#include <QStringList>

class CDClass {
public:
    // Sends "stop cd"; the result text of the device.
    QString stopCD();
    // Sends "close all": every device the program opened is closed.
    QString closeAll();

    // The commands sent so far.
    const QStringList& Sent() const { return sent_; }

private:
    QStringList sent_;
};
