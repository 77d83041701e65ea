// A PulseAudio server of a test's own: started in the test's folder with one null sink as its
// only output (played in real time, heard by no one), and named in the process's PULSE_SERVER so
// that Qt Multimedia plays there. Set up before Qt Multimedia is first used in the process: Qt
// connects to the sound server once. The server ends with the object, or with the test process.
#pragma once

#include <QProcess>
#include <QString>

class NullSoundServer {
public:
    // Starts the server in `folder` (a short path: it holds the server's socket).
    explicit NullSoundServer(const QString& folder);
    ~NullSoundServer();
    NullSoundServer(const NullSoundServer&) = delete;
    NullSoundServer& operator=(const NullSoundServer&) = delete;

    // Empty once the server takes clients; otherwise why it does not.
    QString Problem() const { return problem_; }

private:
    QProcess server_;
    QString problem_;
};
