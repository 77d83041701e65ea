/*
 * Sends each MCI command either to the audio-CD handler or to the file backend, and cuts the
 * answer to the length the caller gave. A command string is parsed first, then takes the same path
 * as a command already in words. The backend, the CD handler and the set of CD aliases are
 * function-local statics, shared by all callers. A cdaudio open adds its alias to that set, which
 * is how later commands under that name reach the CD.
 */
#include "mcisend.h"

#include "mcibackend.h"
#include "mcicdaudio.h"
#include "mcierrors.h"
#include "mediaplayerbackend.h"

#include <QCoreApplication>
#include <QSet>

namespace mci {

namespace {

std::unique_ptr<Backend>& backendSlot() {
    static std::unique_ptr<Backend> backend;
    return backend;
}

Backend& backend() {
    auto& slot = backendSlot();
    if (!slot) {
        slot = std::make_unique<MediaPlayerBackend>();
        // Players still open go while the application object still exists.
        static bool once = false;
        // The slot can be emptied and filled again through SetBackend; the flag keeps the clean-up
        // from being registered twice.
        if (!once) {
            once = true;
            qAddPostRoutine([] { backendSlot().reset(); });
        }
    }
    return *slot;
}

unsigned long notReady(const QString&, QString& reply) {
    reply.clear();
    return kErrDeviceNotReady;
}

CdAudioHandler& cdHandler() {
    static CdAudioHandler handler = notReady;
    return handler;
}

// Aliases named by cdaudio opens, in lower case (device names ignore letter case).
QSet<QString>& cdAliases() {
    static QSet<QString> aliases;
    return aliases;
}

bool isCdAudioOpen(const Command& c) {
    const auto type = c.ValueOf(QStringLiteral("type"));
    return c.Verb() == QLatin1String("open") &&
           (c.device.compare(QLatin1String("cdaudio"), Qt::CaseInsensitive) == 0 ||
            (type && type->compare(QLatin1String("cdaudio"), Qt::CaseInsensitive) == 0));
}

bool isCdAudio(const Command& c) {
    if (isCdAudioOpen(c)) return true;
    return c.device.compare(QLatin1String("cdaudio"), Qt::CaseInsensitive) == 0 ||
           cdAliases().contains(c.device.toLower());
}

// One place stays free, as for the closing null of a C buffer: a length of 128 keeps 127
// characters, a length of 1 none.
void keepReply(const QString& answer, QString* reply, int replyLength) {
    if (!reply) return;
    *reply = replyLength > 0 ? answer.left(replyLength - 1) : QString();
}

} // namespace

// The old backend is moved out first, since filling the slot would destroy it; the caller then
// owns it. After a null next, the following file command makes the default backend again.
std::unique_ptr<Backend> SetBackend(std::unique_ptr<Backend> next) {
    auto previous = std::move(backendSlot());
    backendSlot() = std::move(next);
    return previous;
}

// An empty slot is judged as the default backend, which the first file command would make; asking
// does not create it.
QString FileBackendProblem() {
    if (backendSlot() && !dynamic_cast<MediaPlayerBackend*>(backendSlot().get())) return QString();
    return MediaPlayerBackend::Unavailable();
}

void SetCdAudioHandler(CdAudioHandler handler) {
    cdHandler() = handler ? std::move(handler) : CdAudioHandler(notReady);
}

unsigned long SendCommand(const Command& c, QString* reply, int replyLength) {
    QString answer;
    unsigned long rc = kNoError;
    if (isCdAudio(c)) {
        if (isCdAudioOpen(c)) {
            if (const auto alias = c.ValueOf(QStringLiteral("alias"))) cdAliases().insert(alias->toLower());
        }
        rc = cdHandler()(c.Text(), answer);
        if (c.Verb() == QLatin1String("close")) cdAliases().remove(c.device.toLower());
    } else {
        rc = backend().Execute(c, answer);
        // A quoted "all" is a device of that name, so it leaves the CD alone. The result stays the
        // file backend's.
        if (c.Verb() == QLatin1String("close") && !c.quoted &&
            c.device.compare(QLatin1String("all"), Qt::CaseInsensitive) == 0) {
            // Every device of the program closes, the CD's too.
            QString ignored;
            cdHandler()(c.Text(), ignored);
            cdAliases().clear();
        }
    }
    keepReply(answer, reply, replyLength);
    return rc;
}

unsigned long mciSendString(const QString& command, QString* reply, int replyLength) {
    unsigned long error = kNoError;
    const auto c = ParseCommand(command, &error);
    if (!c) {
        keepReply(QString(), reply, replyLength);
        return error;
    }
    return SendCommand(*c, reply, replyLength);
}

bool mciGetErrorString(unsigned long code, QString* text, int bufferLength) {
    const QString t = ErrorText(code);
    if (text) *text = bufferLength > 0 ? t.left(bufferLength - 1) : QString();
    return !t.startsWith(QLatin1String("Unknown MCI error"));
}

} // namespace mci
