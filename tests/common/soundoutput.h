// A sound output of the test's own: a PulseAudio server with one null sink (it takes the sound
// and plays it nowhere), run in a scratch runtime folder, so the runner's own sound session is
// never touched. The server ends with the object.
#pragma once

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

class NullSinkSound {
public:
    NullSinkSound() = default;
    ~NullSinkSound();
    NullSinkSound(const NullSinkSound&) = delete;
    NullSinkSound& operator=(const NullSinkSound&) = delete;

    // False with the reason in `why` when PulseAudio is missing or does not start. After Stop it
    // starts the server again, at the same address.
    bool Start(QString* why);
    // Ends the server, as a sound server goes away under its clients.
    void Stop();
    // Stops the server without ending it (SIGSTOP), as a server that no longer answers its
    // clients while their connections stay open; Continue lets it go on (SIGCONT).
    void Freeze();
    void Continue();
    // True when the programs are missing (a reason to skip, not to fail).
    static bool Missing();
    // The variables that lead a PulseAudio client (Qt Multimedia, GStreamer) to this server:
    // PULSE_SERVER and PULSE_COOKIE.
    QProcessEnvironment ClientEnvironment() const { return client_; }
    // Sets those variables in this process (before Qt Multimedia is first used).
    void UseInThisProcess() const;
    // How many streams play into the sink now; -1 when the server cannot be asked.
    int Streams() const;
    // The server's numbers of the streams playing into the sink now (a new stream, a new number);
    // empty also when the server cannot be asked.
    QList<int> StreamNumbers() const;

private:
    // pactl's short list of the sink's streams, a line each; false when the server cannot be asked.
    bool listStreams(QByteArray* lines) const;

    QTemporaryDir scratch_{QDir::tempPath() + QStringLiteral("/sound-XXXXXX")};
    // The scratch folder held open: the server's socket and cookie are named through it,
    // /proc/<this process>/fd/<folder_>/..., short and without blanks whatever the temporary
    // folder's path (a socket's name has 108 bytes at most, and the server's address and module
    // arguments are cut at blanks). -1 until Start.
    int folder_ = -1;
    QProcess server_;
    QProcessEnvironment client_;
};
