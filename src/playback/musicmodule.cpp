/*
 * Turns playback requests on a device name into MCI commands and computes times from the replies.
 * Device commands pass through send, which builds one command, hands it to the MCI layer and
 * overwrites the stored result, so LastResult tells only of the latest one. Play has to come
 * first, since it opens the device that the pause, seek and status members then address by the
 * same name. Times are read in milliseconds and become seconds and then text in small steps built
 * on each other. The playlist, window, waiting and registry helpers are static and touch no
 * device.
 */
#include "musicmodule.h"

#include "mcicommand.h"
#include "mcisend.h"
#include "registry.h"
#include "textlines.h"

#include <cmath>
#include <QEventLoop>
#include <QListWidget>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

// A query's reply buffer, as every MCI query of the program has it.
constexpr int kReplyLength = 128;
// The registry store the program keeps its values in.
const QString kRegistryApp = QStringLiteral("Rozad");
const QString kClassesRoot = QStringLiteral("HKEY_CLASSES_ROOT\\");
const QString kDefaultValueName = QStringLiteral("(Default)");

// Minutes never roll over into hours: 3725 gives "62:05", and -75 gives "-1:15". The value is
// widened before its sign is changed because the lowest qint32 has no positive counterpart.
QString minutesAndSeconds(qint32 seconds) {
    const bool negative = seconds < 0;
    const qint64 s = negative ? -qint64(seconds) : seconds;
    return (negative ? QStringLiteral("-") : QString()) + QString::number(s / 60) + QLatin1Char(':') +
           QStringLiteral("%1").arg(s % 60, 2, 10, QLatin1Char('0'));
}

// Halves to the even neighbour, as the MCI layer rounds its replies.
qint32 wholeSeconds(qint32 ms) {
    // With the default rounding mode 2500 gives 2 and 3500 gives 4.
    return qint32(std::nearbyint(ms / 1000.0));
}

// The default value of a key under HKEY_CLASSES_ROOT, as the store keeps it.
void setClassesRootDefault(const QString& key, const QString& value) {
    SaveSetting(kRegistryApp, kClassesRoot + key, kDefaultValueName, value);
}

} // namespace

unsigned long MusicModule::send(const QString& verb, const QString& name, const QString& rest,
                                QString* reply) {
    // The name as the caller keeps it, in quotes once Play has put them there,
    // but always one word.
    mci::Command command;
    command.verb = verb;
    // The size check keeps a name that is a single quote character whole, as it would otherwise
    // count as both the opening and the closing quote.
    const bool inQuotes =
        name.size() >= 2 && name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"'));
    command.device = inQuotes ? name.mid(1, name.size() - 2) : name;
    // Unquoted, the word "all" would be the layer's own word for every device: the name goes in
    // quotes, a device's name.
    command.quoted = inQuotes || command.device.compare(QLatin1String("all"), Qt::CaseInsensitive) == 0;
    // Splitting an empty text would yield one empty argument, so a bare verb skips it. Only the
    // fixed words and numbers in rest are split at blanks, never the name.
    if (!rest.isEmpty()) command.args = rest.split(QLatin1Char(' '));
    result_ = mci::SendCommand(command, reply, reply ? kReplyLength : 0);
    return result_;
}

void MusicModule::Play(QString& name) {
    // The result of this close is replaced by those of open and play, so a close that fails does
    // not stop the start.
    send(QStringLiteral("close"), name, QString(), nullptr);
    name = QLatin1Char('"') + name + QLatin1Char('"');
    send(QStringLiteral("open"), name, QString(), nullptr);
    send(QStringLiteral("play"), name, QString(), nullptr);
}

void MusicModule::Pause(const QString& name) {
    // The device stays open, so ResumePlay can go on from the place reached; after StopPlay it
    // would have to be opened again.
    send(QStringLiteral("stop"), name, QString(), nullptr);
}

void MusicModule::StopPlay(const QString& name) {
    send(QStringLiteral("close"), name, QString(), nullptr);
}

void MusicModule::ResumePlay(const QString& name) {
    send(QStringLiteral("play"), name, QString(), nullptr);
}

qint32 MusicModule::PositioninMS(const QString& name) {
    send(QStringLiteral("set"), name, QStringLiteral("time format milliseconds"), nullptr);
    QString reply;
    send(QStringLiteral("status"), name, QStringLiteral("position"), &reply);
    return mci::ReplyNumber(reply);
}

// Sets no time format itself: the number is in the format the device has at that moment, which
// PositioninMS leaves at milliseconds.
qint32 MusicModule::DurationInMS(const QString& name) {
    QString reply;
    send(QStringLiteral("status"), name, QStringLiteral("length"), &reply);
    return mci::ReplyNumber(reply);
}

bool MusicModule::IsPlaying(const QString& name) {
    QString reply;
    send(QStringLiteral("status"), name, QStringLiteral("mode"), &reply);
    return reply.left(7) == QLatin1String("playing");
}

void MusicModule::ChangePosition(const QString& name, qint32 seconds) {
    // Widened before multiplying: 3000000 seconds make 3000000000 ms, more than a qint32 holds.
    const qint64 ms = qint64(seconds) * 1000;
    if (IsPlaying(name))
        send(QStringLiteral("play"), name, QStringLiteral("from ") + QString::number(ms), nullptr);
    else
        send(QStringLiteral("seek"), name, QStringLiteral("to ") + QString::number(ms), nullptr);
}

qint32 MusicModule::PositioninSec(const QString& name) {
    return wholeSeconds(PositioninMS(name));
}

qint32 MusicModule::DurationInSec(const QString& name) {
    return wholeSeconds(DurationInMS(name));
}

qint32 MusicModule::TimeRemaininginMS(const QString& name) {
    const qint32 length = DurationInMS(name);
    return length - PositioninMS(name);
}

qint32 MusicModule::TimeRemaininginSec(const QString& name) {
    // Rounded once, after subtracting: length 10400 and position 2600 leave 7800, shown as 8,
    // where separately rounded values would give 10 - 3 = 7.
    return wholeSeconds(TimeRemaininginMS(name));
}

QString MusicModule::FormatPosition(const QString& name) {
    return minutesAndSeconds(PositioninSec(name));
}

QString MusicModule::FormatDuration(const QString& name) {
    return minutesAndSeconds(DurationInSec(name));
}

QString MusicModule::FormatTimeRemaining(const QString& name) {
    return minutesAndSeconds(TimeRemaininginSec(name));
}

bool MusicModule::EndOfSong(const QString& name) {
    const qint32 length = DurationInMS(name);
    // Equality counts as the end, so a device that reports 0 for both is at its end too.
    return PositioninMS(name) >= length;
}

bool MusicModule::OpenPlaylist(QListWidget* list, const QString& path) {
    QStringList lines;
    if (!list || !ReadTextLines(path, &lines)) return false;
    list->clear();
    list->addItems(lines);
    return true;
}

bool MusicModule::SavePlaylist(const QListWidget* list, const QString& path, QString* reason) {
    QStringList lines;
    if (list)
        for (int i = 0; i < list->count(); ++i)
            lines << list->item(i)->text();
    return WriteTextLines(path, lines, reason);
}

QString MusicModule::NameWithoutFolderAndExtension(const QString& path) {
    // Without a slash lastIndexOf gives -1, so the name starts at 0. The folder goes first so that
    // a dot in it is not taken for the extension's: "/a.b/song" gives "song".
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

void MusicModule::ListNoChar(const QListWidget* from, QListWidget* to) {
    if (!from || !to) return;
    for (int i = 0; i < from->count(); ++i)
        to->addItem(NameWithoutFolderAndExtension(from->item(i)->text()));
}

void MusicModule::ListSingleNoChar(const QListWidget* from, QListWidget* to) {
    if (!from || !to || from->count() == 0) return;
    to->addItem(NameWithoutFolderAndExtension(from->item(from->count() - 1)->text()));
}

void MusicModule::FormMove(QWidget* window) {
    if (!window) return;
    // A widget has no window handle until its native window exists; until then nothing happens.
    if (QWindow* handle = window->window()->windowHandle()) handle->startSystemMove();
}

void MusicModule::TimeOut(double seconds) {
    QEventLoop loop;
    // A negative time counts as 0. Events are handled while the loop runs, so other handlers may
    // run, and change state, before the caller goes on.
    QTimer::singleShot(qMax(0, int(seconds * 1000)), &loop, &QEventLoop::quit);
    loop.exec();
}

void MusicModule::MyAppDefault(const QString& extension, const QString& fileType,
                               const QString& commandLine) {
    setClassesRootDefault(extension, fileType);
    setClassesRootDefault(fileType + QStringLiteral("\\Shell\\Open\\Command"), commandLine);
}
