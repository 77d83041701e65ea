#include "soundoutput.h"

#include <QFile>
#include <QStandardPaths>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {
constexpr int kStart = 30000; // ms, a bound no load comes near; each wait ends as soon as it may
}

NullSinkSound::~NullSinkSound() {
    Stop();
    if (folder_ >= 0) ::close(folder_);
}

void NullSinkSound::Stop() {
    if (server_.state() == QProcess::NotRunning) return;
    Continue(); // a stopped server would not see the end asked of it
    server_.terminate();
    if (!server_.waitForFinished(5000)) server_.kill();
    server_.waitForFinished(5000);
}

void NullSinkSound::Freeze() {
    if (server_.state() != QProcess::NotRunning) ::kill(pid_t(server_.processId()), SIGSTOP);
}

void NullSinkSound::Continue() {
    if (server_.state() != QProcess::NotRunning) ::kill(pid_t(server_.processId()), SIGCONT);
}

bool NullSinkSound::Missing() {
    return QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty() ||
           QStandardPaths::findExecutable(QStringLiteral("pactl")).isEmpty();
}

bool NullSinkSound::Start(QString* why) {
    auto fail = [why](const QString& reason) {
        if (why) *why = reason;
        return false;
    };
    if (Missing())
        return fail(QStringLiteral("needs pulseaudio and pactl (scripts/deps.sh --test installs them)"));
    if (!scratch_.isValid()) return fail(QStringLiteral("no scratch folder"));

    // The server's runtime, configuration and cookie all in the scratch folder; no display, so it
    // publishes nothing on one. Only the modules named here: the clients' socket and the null sink.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "PULSE_SERVER", "PULSE_COOKIE", "DBUS_SESSION_BUS_ADDRESS"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("HOME"), scratch_.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), scratch_.filePath(QStringLiteral("run")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), scratch_.filePath(QStringLiteral("config")));
    QFile::setPermissions(scratch_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The socket and the cookie lie in the scratch folder (private, and removed with it), named
    // through the folder held open.
    if (folder_ < 0)
        folder_ = ::open(QFile::encodeName(scratch_.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_ < 0) return fail(QStringLiteral("the scratch folder could not be opened"));
    const QString held = QStringLiteral("/proc/%1/fd/%2").arg(::getpid()).arg(folder_);
    const QString socket = held + QStringLiteral("/native");
    const QString cookie = held + QStringLiteral("/cookie");
    server_.setProcessEnvironment(env);
    // The server ends with the process that started it, also when that one crashes.
    server_.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server_.setStandardOutputFile(QProcess::nullDevice());
    server_.start(
        QStandardPaths::findExecutable(QStringLiteral("pulseaudio")),
        {QStringLiteral("--daemonize=no"), QStringLiteral("-n"), QStringLiteral("--exit-idle-time=-1"),
         QStringLiteral("--use-pid-file=no"), QStringLiteral("--log-level=error"),
         QStringLiteral("--load=module-native-protocol-unix socket=%1 auth-cookie=%2").arg(socket, cookie),
         QStringLiteral("--load=module-null-sink sink_name=cantorra_null")});
    if (!server_.waitForStarted(kStart)) return fail(QStringLiteral("pulseaudio did not start"));

    client_.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + socket);
    client_.insert(QStringLiteral("PULSE_COOKIE"), cookie);
    if (!QTest::qWaitFor([&] { return Streams() >= 0 || server_.state() == QProcess::NotRunning; }, kStart) ||
        Streams() < 0)
        return fail(QStringLiteral("pulseaudio did not answer"));
    return true;
}

void NullSinkSound::UseInThisProcess() const {
    for (const QString& name : client_.keys())
        qputenv(name.toLocal8Bit().constData(), client_.value(name).toLocal8Bit());
}

bool NullSinkSound::listStreams(QByteArray* lines) const {
    QProcess pactl;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& name : client_.keys())
        env.insert(name, client_.value(name));
    pactl.setProcessEnvironment(env);
    pactl.start(QStandardPaths::findExecutable(QStringLiteral("pactl")),
                {QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sink-inputs")});
    if (!pactl.waitForFinished(kStart) || pactl.exitStatus() != QProcess::NormalExit || pactl.exitCode() != 0)
        return false;
    *lines = pactl.readAllStandardOutput().trimmed();
    return true;
}

int NullSinkSound::Streams() const {
    QByteArray out;
    if (!listStreams(&out)) return -1;
    return out.isEmpty() ? 0 : int(out.count('\n')) + 1;
}

QList<int> NullSinkSound::StreamNumbers() const {
    QByteArray out;
    QList<int> numbers;
    if (!listStreams(&out) || out.isEmpty()) return numbers;
    // "<number>\t<sink>\t<client>\t<driver>\t<format>" a line.
    for (const QByteArray& line : out.split('\n'))
        numbers.append(line.left(line.indexOf('\t')).toInt());
    return numbers;
}
