/*
 * Runs an audio CD by text commands that go through send or query to sender_, and turns the
 * replies into numbers, texts or yes/no answers. Both record the command in sent_ and overwrite
 * result_, so checkError speaks of the last command alone. The device keeps its time format
 * between calls, so the methods that read a position or length in ms, msf or tmsf set the format
 * first and leave it set. startCD opens the alias cd that most later commands name, so it has to
 * come before them.
 */
#include "cdclass.h"

#include "cdaudiodevice.h"
#include "driveinfo.h"

#include <cmath>
#include <QRegularExpression>

CDClass::CDClass(Sender sender) {
    SetSender(std::move(sender));
}

void CDClass::SetSender(Sender sender) {
    // An empty sender is replaced by the platform's own here, so send and query can call sender_
    // without checking it.
    sender_ = sender ? std::move(sender) : Sender(volume::CdAudioSendString);
}

void CDClass::send(const QString& command) {
    sent_.append(command);
    QString reply;
    result_ = sender_(command, reply);
}

// The result code is kept in result_ but not looked at here: after a failed command the caller
// gets whatever text the sender left, and an empty text becomes 0 in the numeric getters.
QString CDClass::query(const QString& command) {
    sent_.append(command);
    QString reply;
    result_ = sender_(command, reply);
    // The reply buffer holds 127 characters and ends at the first NUL.
    const qsizetype nul = reply.indexOf(QChar(0));
    if (nul >= 0) reply.truncate(nul);
    return reply.left(127);
}

// Takes the number at the start and ignores what follows: "12 tracks" gives 12 and "03:25:40"
// gives 3. A number too large for a double, such as "1e999", gives 0, so callers get a finite
// value.
double CDClass::LeadingNumber(const QString& reply) {
    static const QRegularExpression number(QStringLiteral(R"(^\s*[-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?)"));
    const QRegularExpressionMatch m = number.match(reply);
    if (!m.hasMatch()) return 0;
    const double v = m.captured(0).trimmed().toDouble();
    return std::isfinite(v) ? v : 0;
}

qint32 CDClass::RoundEven(double value) {
    // 2.5 becomes 2 and 3.5 becomes 4. The limits below are applied before the cast, because
    // casting a double outside the 32-bit range is undefined.
    const double r = std::nearbyint(value); // the default rounding mode: half to even
    if (r > 2147483647.0) return 2147483647;
    if (r < -2147483648.0) return -2147483647 - 1;
    return static_cast<qint32>(r);
}

QString CDClass::checkError() const {
    return volume::CdAudioErrorText(result_).left(255);
}

bool CDClass::checkForCD() {
    return query(QStringLiteral("status cd media present")) == QLatin1String("true");
}

bool CDClass::checkCDDrive(const QString& drive) const {
    return volume::GetDriveTypeName(drive) == QLatin1String("[CD Rom Drive]");
}

// For a drive of another type nothing is sent, so result_ still holds the code of the command
// before. The message is shown only when a message box has been set.
void CDClass::startCD(const QString& drive) {
    if (!checkCDDrive(drive)) {
        if (messageBox_)
            messageBox_(QStringLiteral("The selected drive is not a CdRom Drive"), QStringLiteral(" Error"));
        return;
    }
    send(QStringLiteral("open \"") + drive + QStringLiteral("\" type cdaudio alias cd wait shareable"));
}

void CDClass::playCD() {
    send(QStringLiteral("play cd"));
}

void CDClass::seekToBeginning() {
    send(QStringLiteral("seek cd to start"));
}

void CDClass::seekToEnd() {
    send(QStringLiteral("seek cd to end"));
}

void CDClass::stopCD() {
    send(QStringLiteral("stop cd"));
}

void CDClass::closeCD() {
    send(QStringLiteral("close cd"));
}

void CDClass::closeAll() {
    send(QStringLiteral("close all"));
}

qint32 CDClass::getCurrentTrack() {
    return RoundEven(LeadingNumber(query(QStringLiteral("status cd current track"))));
}

qint32 CDClass::getPositionSeconds() {
    // Rounds rather than cuts: 1600 ms is told as 2 seconds, and 2500 ms also as 2, the even
    // neighbour.
    return RoundEven(getPositionMS() / 1000.0);
}

qint32 CDClass::getPositionFrames() {
    // The frames are the last pair of "mm:ss:ff": "03:25:40" gives 40. A reply too short to have
    // them gives 0.
    return RoundEven(LeadingNumber(getPositionMSF().mid(6, 2)));
}

QString CDClass::getPositionMSF() {
    send(QStringLiteral("set cd time format msf"));
    return query(QStringLiteral("status cd position"));
}

qint32 CDClass::getPositionMS() {
    send(QStringLiteral("set cd time format ms"));
    return RoundEven(LeadingNumber(query(QStringLiteral("status cd position"))));
}

QString CDClass::getPositionTMSF() {
    send(QStringLiteral("set cd time format tmsf"));
    return query(QStringLiteral("status cd position"));
}

QString CDClass::getTimeFormat() {
    return query(QStringLiteral("status cd time format"));
}

void CDClass::setDoorOpen() {
    send(QStringLiteral("set cd door open"));
}

void CDClass::setDoorClosed() {
    send(QStringLiteral("set cd door closed"));
}

qint32 CDClass::getNumberTracks() {
    // Stricter than LeadingNumber: the whole trimmed reply must be a number, else the count is 0,
    // which makes nextTrack and prevTrack send nothing.
    const QString reply = query(QStringLiteral("status cd number of tracks")).trimmed();
    bool ok = false;
    const double n = reply.toDouble(&ok);
    return ok && std::isfinite(n) ? RoundEven(n) : 0;
}

void CDClass::setTrack(qint32 n) {
    send(QStringLiteral("play cd from ") + QString::number(n));
}

void CDClass::pauseCD() {
    send(QStringLiteral("pause cd"));
}

void CDClass::resumeCD() {
    // The same command as playCD: play without a "from" goes on from the current position.
    send(QStringLiteral("play cd"));
}

void CDClass::fastForward(qint32 seconds) {
    send(QStringLiteral("set cd time format ms"));
    const qint64 position = RoundEven(LeadingNumber(query(QStringLiteral("status cd position"))));
    // Widened to 64 bits before multiplying, so a large number of seconds does not overflow. At
    // 65000 ms, 10 seconds forward gives 75000.
    const qint64 target = position + qint64(seconds) * 1000;
    // A playing disc plays on from the target, any other is only moved there. IsPlaying leaves the
    // time format alone, so the target is still sent in ms.
    send((IsPlaying() ? QStringLiteral("play cd from ") : QStringLiteral("seek cd to ")) +
         QString::number(target));
}

void CDClass::fastRewind(qint32 seconds) {
    send(QStringLiteral("set cd time format ms"));
    const qint64 position = RoundEven(LeadingNumber(query(QStringLiteral("status cd position"))));
    // The mirror of fastForward: at 65000 ms, 10 seconds back gives 55000.
    const qint64 target = position - qint64(seconds) * 1000;
    send((IsPlaying() ? QStringLiteral("play cd from ") : QStringLiteral("seek cd to ")) +
         QString::number(target));
}

bool CDClass::IsPlaying() {
    return query(QStringLiteral("status cd mode")).left(7) == QLatin1String("playing");
}

qint32 CDClass::trackLengthMS(qint32 t) {
    send(QStringLiteral("set cd time format ms"));
    return RoundEven(LeadingNumber(query(QStringLiteral("status cd length track ") + QString::number(t))));
}

qint32 CDClass::cdLengthMS() {
    send(QStringLiteral("set cd time format ms"));
    return RoundEven(LeadingNumber(query(QStringLiteral("status cd length"))));
}

QString CDClass::cdLengthMSF() {
    send(QStringLiteral("set cd time format msf"));
    return query(QStringLiteral("status cd length"));
}

qint32 CDClass::cdLengthSeconds() {
    return RoundEven(cdLengthMS() / 1000.0);
}

QString CDClass::trackLengthMSF(qint32 t) {
    send(QStringLiteral("set cd time format msf"));
    return query(QStringLiteral("status cd length track ") + QString::number(t));
}

qint32 CDClass::trackLengthSeconds(qint32 t) {
    return RoundEven(trackLengthMS(t) / 1000.0);
}

void CDClass::setAudioOff() {
    send(QStringLiteral("set cd audio all off"));
}

void CDClass::setAudioOn() {
    send(QStringLiteral("set cd audio all on"));
}

void CDClass::nextTrack() {
    const qint32 t = getCurrentTrack() + 1;
    // On the last track, t is one past the count and nothing is sent.
    if (t <= getNumberTracks()) send(QStringLiteral("play cd from ") + QString::number(t));
}

void CDClass::prevTrack() {
    const qint32 current = getCurrentTrack();
    // Stops on the first track, and also when the current track could not be read, which comes
    // back as 0.
    if (current <= 1) return;
    const qint32 t = current - 1;
    if (t <= getNumberTracks()) send(QStringLiteral("play cd from ") + QString::number(t));
}

QString CDClass::trackPositionMSF(qint32 t) {
    send(QStringLiteral("set cd time format msf"));
    return query(QStringLiteral("status cd position track ") + QString::number(t));
}
