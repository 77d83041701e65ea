/*
 * Drives a CD audio device by command words, which setCommand turns into MCI strings, and answers
 * queries about lengths, position and mode. The open device is addressed by one fixed alias, so
 * two controls cannot have it open at once. Until an open succeeds, other commands are only
 * recorded and queries give 0 or "". send() replaces the stored error with each call, whereas the
 * const queries bypass it and leave that error alone.
 */
#include "mmcontrol.h"

#include "mcisend.h"

namespace {

// The control's device in the MCI layer; one control, one alias.
const QString kAlias = QStringLiteral("mmcontrol1");

QString quotedName(const QString& name) {
    return QLatin1Char('"') + name + QLatin1Char('"');
}

} // namespace

MMControl::~MMControl() {
    // Frees the alias, which would otherwise stay taken for the next control.
    if (open_) mci::mciSendString(QStringLiteral("close ") + kAlias, nullptr, 0);
}

// Returns true on success; the caller's reply is left untouched on failure.
bool MMControl::send(const QString& command, QString* reply) {
    QString answer;
    error_ = mci::mciSendString(command, &answer, 256);
    errorMessage_.clear();
    if (error_ != 0) {
        mci::mciGetErrorString(error_, &errorMessage_, 256);
        return false;
    }
    if (reply) *reply = answer;
    return true;
}

void MMControl::setCommand(const QString& command) {
    command_ = command;
    // Recorded before any check, so the history also holds unknown words and commands ignored
    // while closed.
    history_.append(command);
    const QString verb = command.toLower();
    if (verb == QLatin1String("open")) {
        // The alias must be free before it can be given again. Clearing open_ next means that a
        // failed open leaves the control closed.
        if (open_) send(QStringLiteral("close ") + kAlias);
        open_ = false;
        if (!send(QStringLiteral("open ") + quotedName(fileName_) + QStringLiteral(" type cdaudio alias ") +
                  kAlias + (shareable_ ? QStringLiteral(" shareable") : QString())))
            return;
        // Must come before setTimeFormat, which sends the stored format only when the control is
        // open.
        open_ = true;
        setTimeFormat(timeFormat_);
        return;
    }
    if (!open_) return;
    if (verb == QLatin1String("close")) {
        send(QStringLiteral("close ") + kAlias);
        open_ = false;
    } else if (verb == QLatin1String("play")) {
        // from_ and to_ go out as milliseconds. The format is set by a direct command, so
        // timeFormat_ keeps the caller's choice for restoring afterwards.
        send(QStringLiteral("set ") + kAlias + QStringLiteral(" time format ms"));
        // A to_ of 0 or less sets no end: with from_ 2000 the command is "play mmcontrol1 from
        // 2000".
        send(QStringLiteral("play ") + kAlias + QStringLiteral(" from ") + QString::number(from_) +
             (to_ > 0 ? QStringLiteral(" to ") + QString::number(to_) : QString()));
        // Restoring the format goes through send(), which would overwrite the outcome of the play
        // command, so that outcome is saved and put back.
        const unsigned long played = error_;
        const QString why = errorMessage_;
        setTimeFormat(timeFormat_);
        error_ = played;
        errorMessage_ = why;
    } else if (verb == QLatin1String("pause") || verb == QLatin1String("stop")) {
        send(verb + QLatin1Char(' ') + kAlias);
    }
}

void MMControl::setTimeFormat(int format) {
    // Remembered even while closed; the next open applies it.
    timeFormat_ = format;
    if (open_)
        send(QStringLiteral("set ") + kAlias +
             (format == 10 ? QStringLiteral(" time format tmsf") : QStringLiteral(" time format ms")));
}

qint64 MMControl::milliseconds(const QString& query) {
    if (!open_) return 0;
    // A copy is needed because setTimeFormat(0) overwrites timeFormat_. A failed query gives 0,
    // the same as a closed device.
    const int format = timeFormat_;
    if (format != 0) setTimeFormat(0);
    QString reply;
    const bool ok = send(QStringLiteral("status ") + kAlias + QLatin1Char(' ') + query, &reply);
    if (format != 0) setTimeFormat(format);
    return ok ? reply.toLongLong() : 0;
}

qint64 MMControl::TrackLength() {
    return milliseconds(QStringLiteral("length track ") + QString::number(track_));
}

qint64 MMControl::TrackPosition() {
    return milliseconds(QStringLiteral("position track ") + QString::number(track_));
}

qint64 MMControl::Position() const {
    if (!open_) return 0;
    QString reply;
    if (mci::mciSendString(QStringLiteral("status ") + kAlias + QStringLiteral(" position"), &reply, 256) !=
        0)
        return 0;
    if (timeFormat_ != 10) return reply.toLongLong();
    // "tt:mm:ss:ff": the track in the lowest byte, then minutes, seconds and frames.
    const QStringList parts = reply.split(QLatin1Char(':'));
    qint64 packed = 0;
    // Each part fills one byte: "02:03:15:10" gives 2 + (3 << 8) + (15 << 16) + (10 << 24) =
    // 168755970, or 0x0A0F0302.
    for (int i = 0; i < parts.size() && i < 4; ++i)
        packed |= (parts.at(i).toLongLong() & 0xFF) << (8 * i);
    return packed;
}

QString MMControl::Mode(unsigned long* error) const {
    // Closed and failed both return ""; the error number tells them apart, being 0 when closed.
    if (error) *error = 0;
    if (!open_) return QString();
    QString reply;
    const unsigned long rc = mci::mciSendString(QStringLiteral("status ") + kAlias + QStringLiteral(" mode"), &reply, 256);
    if (error) *error = rc;
    return rc == 0 ? reply : QString();
}
