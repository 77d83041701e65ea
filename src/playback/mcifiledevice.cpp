/*
 * Plays one media file at a time through MCI commands. The path and the opened flag are shared by
 * all procedures: opening sets them, the command builder copies them into each command, and only
 * MciResetDeviceName clears them. Actions return "Success" or the error's text, while numeric
 * queries return -1 when MCI reports an error. The shared state has no lock, so calls from
 * different threads must not overlap.
 */
#include "mcifiledevice.h"

#include "mcierrors.h"
#include "mcisend.h"

#include <optional>

namespace {

// The reply length allowed for queries and for error texts alike.
constexpr int kReplyLength = 128;

// The path of the file last opened; a close keeps it, so later commands
// address a closed device and fail.
QString& devicePath() {
    // A static inside the function is built on first use, so it does not depend on the order in
    // which files initialise their globals.
    static QString path;
    return path;
}
bool& opened() {
    static bool any = false;
    return any;
}

mci::Command command(const QString& verb, const QStringList& args = {}) {
    mci::Command c;
    c.verb = verb;
    c.device = devicePath();
    // Until the first open the device name is empty and goes unquoted.
    c.quoted = opened();
    c.args = args;
    return c;
}

// A command whose reply is not read: "Success" or the error's text.
QString sendNoReply(const mci::Command& c) {
    const unsigned long rc = mci::SendCommand(c, nullptr, 0);
    if (rc == mci::kNoError) return QStringLiteral("Success");
    QString text;
    mci::mciGetErrorString(rc, &text, kReplyLength);
    return text;
}

// A query: the reply, or nothing on an error.
std::optional<QString> query(const mci::Command& c) {
    QString reply;
    // An empty optional keeps a failed command apart from one that succeeded with an empty reply.
    if (mci::SendCommand(c, &reply, kReplyLength) != mci::kNoError) return std::nullopt;
    return reply;
}

qint32 length() {
    const auto reply = query(command(QStringLiteral("status"), {QStringLiteral("length")}));
    return reply ? mci::ReplyNumber(*reply) : -1;
}

} // namespace

QString MciDeviceName() {
    return opened() ? QLatin1Char('"') + devicePath() + QLatin1Char('"') : QString();
}

void MciResetDeviceName() {
    // Sends no command: a device that is still open stays open, so close it first.
    devicePath().clear();
    opened() = false;
}

QString MciOpenFile(qint64 parentHandle, const QString& path, const QString& deviceType) {
    devicePath() = path;
    // Both values must be set before the command is built, as command() reads them. They stay set
    // when the open fails, so later commands name the new file.
    opened() = true;
    return sendNoReply(
        command(QStringLiteral("open"),
                {QStringLiteral("type"), deviceType, QStringLiteral("parent"), QString::number(parentHandle),
                 QStringLiteral("Style"), QString::number(1073741824)}));
}

QString MciPlay(const QString& startText, const QString& endText) {
    const QString start = startText.isEmpty() ? QStringLiteral("0") : startText;
    // Asking for the length sends two commands of its own, both before the play command goes out.
    const QString end = endText.isEmpty() ? QString::number(MciGetLengthFrames()) : endText;
    return sendNoReply(
        command(QStringLiteral("play"), {QStringLiteral("from"), start, QStringLiteral("to"), end}));
}

QString MciPause() {
    return sendNoReply(command(QStringLiteral("Pause")));
}

QString MciClose() {
    return sendNoReply(command(QStringLiteral("Close")));
}

QString MciGetMode(unsigned long* error) {
    QString reply;
    // Sent directly rather than through query(), which would drop the error number the caller may
    // want.
    const unsigned long rc =
        mci::SendCommand(command(QStringLiteral("status"), {QStringLiteral("mode")}), &reply, kReplyLength);
    if (error) *error = rc;
    return rc == mci::kNoError ? reply : QStringLiteral("ERROR");
}

qint32 MciGetPosition() {
    const auto reply = query(command(QStringLiteral("status"), {QStringLiteral("position")}));
    return reply ? mci::ReplyNumber(*reply) : -1;
}

qint32 MciGetLengthMs() {
    mci::SendCommand(command(QStringLiteral("set"),
                             {QStringLiteral("time"), QStringLiteral("format"), QStringLiteral("ms")}),
                     nullptr, 0);
    // The length is held in a variable so that the frames format is set again before returning,
    // even when the status failed.
    const qint32 ms = length();
    mci::SendCommand(command(QStringLiteral("set"),
                             {QStringLiteral("time"), QStringLiteral("format"), QStringLiteral("frames")}),
                     nullptr, 0);
    return ms;
}

qint32 MciGetLengthFrames() {
    mci::SendCommand(command(QStringLiteral("set"),
                             {QStringLiteral("time"), QStringLiteral("format"), QStringLiteral("frames")}),
                     nullptr, 0);
    return length();
}

qint32 MciGetWindowSize(const QString& selector) {
    const QString which = selector.toLower();
    // An unknown selector is refused before anything is sent.
    if (which != QLatin1String("cx") && which != QLatin1String("cy")) return -1;
    const auto reply = query(command(QStringLiteral("Where"), {QStringLiteral("destination")}));
    if (!reply) return -1;
    // "left top width height"
    const QStringList parts = reply->split(QLatin1Char(' '));
    // A reply with too few parts gives 0, not the -1 of an MCI error. From "0 0 320 240", "cx"
    // gives 320 and "cy" gives 240.
    if (parts.size() < 4) return 0;
    return mci::ReplyNumber(which == QLatin1String("cx") ? parts[2] : parts[3]);
}
