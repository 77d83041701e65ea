/*
 * Runs a private PulseAudio server as a child process and points this process's sound clients at
 * it. The constructor writes a start-up script, launches the server on it and waits for its
 * socket; each step that fails records its reason and returns at once. PULSE_SERVER and
 * PULSE_COOKIE are set only after the socket exists, so a failed start leaves this process's
 * environment as it was. The destructor stops whatever is still running.
 */
#include "nullsoundserver.h"

#include <csignal>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>
#include <sys/prctl.h>

NullSoundServer::NullSoundServer(const QString& folder) {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
    if (program.isEmpty()) {
        problem_ = QStringLiteral("pulseaudio is not installed");
        return;
    }
    const QString socket = folder + QStringLiteral("/native");
    const QString config = folder + QStringLiteral("/server.pa");
    QFile script(config);
    if (!script.open(QIODevice::WriteOnly)) {
        problem_ = QStringLiteral("cannot write ") + config;
        return;
    }
    // Clients connect through this socket without authenticating, and the null sink is the
    // default, so a client that names no output plays there.
    script.write("load-module module-null-sink sink_name=nullout\n"
                 "load-module module-native-protocol-unix auth-anonymous=1 socket=" +
                 QFile::encodeName(socket) + "\nset-default-sink nullout\n");
    script.close();
    // Everything the server and its clients keep stays in the folder, never in the runner's home.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name :
         {"HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "PULSE_RUNTIME_PATH", "PULSE_STATE_PATH"})
        env.insert(QString::fromLatin1(name), folder);
    env.remove(QStringLiteral("PULSE_SERVER"));
    server_.setProcessEnvironment(env);
    // Both output streams go to server.log, the file that the message about a missing socket
    // names.
    server_.setProcessChannelMode(QProcess::MergedChannels);
    server_.setStandardOutputFile(folder + QStringLiteral("/server.log"));
    // The server goes with the test process, however that ends.
    server_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    // With -n the default script is skipped, so only the modules above load. Staying in the
    // foreground keeps the server a direct child, which the state checks, the death signal and the
    // destructor rely on; without the idle setting it could exit while no client is connected.
    server_.start(program, {"-n", "-F", config, "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                            "--disable-shm=yes", "--system=no"});
    if (!server_.waitForStarted(10000)) {
        problem_ = QStringLiteral("pulseaudio did not start: ") + server_.errorString();
        return;
    }
    QElapsedTimer clock;
    clock.start();
    // A started process is not yet listening, so the socket's appearance is the sign of readiness.
    // A server that exits early ends the wait without using up the 15 seconds.
    while (!QFileInfo::exists(socket)) {
        if (server_.state() != QProcess::Running || clock.elapsed() > 15000) {
            problem_ =
                QStringLiteral("pulseaudio made no socket; see ") + folder + QStringLiteral("/server.log");
            return;
        }
        QThread::msleep(20);
    }
    // The clients of this process: the server's socket, and a cookie of the folder's own.
    qputenv("PULSE_SERVER", "unix:" + QFile::encodeName(socket));
    qputenv("PULSE_COOKIE", QFile::encodeName(folder + QStringLiteral("/cookie")));
}

NullSoundServer::~NullSoundServer() {
    if (server_.state() == QProcess::NotRunning) return;
    server_.terminate();
    // A server that ignores the polite request for five seconds is killed, then waited for again
    // so that it is reaped.
    if (!server_.waitForFinished(5000)) {
        server_.kill();
        server_.waitForFinished(5000);
    }
}
