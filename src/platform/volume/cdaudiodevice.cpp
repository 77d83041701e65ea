#include "cdaudiodevice.h"

#include "disctoc.h"

#include <cdio/cdio.h>
#include <climits>
#include <map>
#include <QFile>
#include <QStringList>

namespace volume {

QString CdAudioErrorText(unsigned long code) {
    switch (code) {
    case kCdOk:
        return QStringLiteral("The specified command was carried out.");
    case kCdErrInvalidDeviceId:
        return QStringLiteral(
            "Invalid device ID. Use the ID given to the device when the device was opened.");
    case kCdErrUnrecognizedKeyword:
        return QStringLiteral("The driver cannot recognize the specified command parameter.");
    case kCdErrUnrecognizedCommand:
        return QStringLiteral("The driver cannot recognize the specified command.");
    case kCdErrHardware:
        return QStringLiteral("There is a problem with your media device. Make sure it is working correctly "
                              "or contact the device manufacturer.");
    case kCdErrInvalidDeviceName:
        return QStringLiteral("The specified device is not open or is not recognized.");
    case kCdErrMissingCommandString:
        return QStringLiteral("No command was specified.");
    case kCdErrBadInteger:
        return QStringLiteral("The specified integer is invalid for this command.");
    case kCdErrMissingParameter:
        return QStringLiteral("The specified command requires a parameter. Please supply one.");
    case kCdErrUnsupportedFunction:
        return QStringLiteral("The device you are using does not support the specified command.");
    case kCdErrDeviceNotReady:
        return QStringLiteral("The device is not ready.");
    case kCdErrOutOfRange:
        return QStringLiteral("The specified parameter is out of range for the specified command.");
    case kCdErrDuplicateAlias:
        return QStringLiteral("The specified alias is already being used in this application. Use a unique "
                              "alias.");
    case kCdErrBadTimeFormat:
        return QStringLiteral("The specified value for the time format is invalid.");
    case kCdErrSoundOutputLost:
        return QStringLiteral("The sound output was lost: the sound server stopped, or the output device was "
                              "removed.");
    default:
        return QStringLiteral("Unknown error.");
    }
}

namespace {

enum class TimeFormat { Ms, Msf, Tmsf };
enum class Mode { Stopped, Playing, Paused };

struct Device {
    QString source;
    DiscToc toc;
    bool media = false;
    TimeFormat format = TimeFormat::Msf;
    Mode mode = Mode::Stopped;
    int position = 0; // absolute frame while stopped
    int playFrom = 0, playTo = 0;
    bool audioOn = true;
    bool lost = false; // the sound output went away while it played; said until the next play
    // Shared: a command holds the output while it calls it, so an output that lets the event
    // loop run (and an event close the device) is not destroyed under its own call.
    std::shared_ptr<CdAudioOutput> out;
};

// The devices by alias. A command holds its device for as long as it runs: an event that runs
// inside it (a sink's deletion lets the event loop run) may close the device, or all of them,
// and open others, and the command still finishes on memory of its own.
std::map<QString, std::shared_ptr<Device>>& devices() {
    static std::map<QString, std::shared_ptr<Device>> all;
    return all;
}

std::function<std::unique_ptr<CdAudioOutput>()>& outputFactory() {
    static std::function<std::unique_ptr<CdAudioOutput>()> factory;
    return factory;
}

// Words separated by blanks; a double-quoted part is one word without its quotes.
QStringList tokens(const QString& text) {
    QStringList words;
    QString word;
    bool quoted = false, any = false;
    for (QChar c : text) {
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            any = true;
        } else if (!quoted && c.isSpace()) {
            if (any) words.append(word);
            word.clear();
            any = false;
        } else {
            word.append(c);
            any = true;
        }
    }
    if (any) words.append(word);
    return words;
}

// Called once the device's own state says what the stop leaves: anything asked of the device
// while the output stops already has its answer.
void stopOutput(Device& d) {
    if (const std::shared_ptr<CdAudioOutput> out = d.out) out->Stop();
}

// The current absolute frame; a play that reached its end becomes a stop there.
int currentFrame(Device& d) {
    const std::shared_ptr<CdAudioOutput> out = d.out;
    if (d.mode == Mode::Stopped || !out) return d.position;
    if (out->Finished()) {
        const int end = d.playTo;
        d.mode = Mode::Stopped;
        d.position = end;
        out->Stop();
        return end;
    }
    const int at = std::min(d.playFrom + out->PlayedFrames(), d.playTo);
    if (out->Lost()) {
        d.mode = Mode::Stopped;
        d.position = at;
        d.lost = true;
        out->Stop();
    }
    return at;
}

int trackOf(const Device& d, int frame) {
    const int n = d.toc.TrackCount();
    for (int t = n; t >= 1; --t)
        if (frame >= d.toc.TrackStart(t)) return t;
    return 1;
}

QString two(int v) {
    return QString::number(v).rightJustified(2, QLatin1Char('0'));
}

QString formatPosition(const Device& d, int frame) {
    switch (d.format) {
    case TimeFormat::Ms:
        return QString::number(qint64(frame) * 1000 / kFramesPerSecond);
    case TimeFormat::Msf:
        return FramesToMsf(frame);
    case TimeFormat::Tmsf: {
        const int t = trackOf(d, frame);
        return two(t) + QLatin1Char(':') + FramesToMsf(frame - d.toc.TrackStart(t));
    }
    }
    return QString();
}

// A length (a span of frames): milliseconds, else "mm:ss:ff".
QString formatLength(const Device& d, int frames) {
    if (d.format == TimeFormat::Ms) return QString::number(qint64(frames) * 1000 / kFramesPerSecond);
    return FramesToMsf(frames);
}

bool toInt(const QString& text, int& value) {
    bool ok = false;
    const qlonglong v = text.toLongLong(&ok);
    if (!ok || v < INT_MIN / 1000 || v > INT_MAX / 1000) return false;
    value = static_cast<int>(v);
    return true;
}

// A time in the device's format as an absolute frame.
unsigned long parseTime(const Device& d, const QString& text, int& frame) {
    const QStringList parts = text.split(QLatin1Char(':'));
    std::vector<int> v;
    for (const QString& p : parts) {
        int n = 0;
        if (!toInt(p, n)) return kCdErrBadInteger;
        v.push_back(n);
    }
    switch (d.format) {
    case TimeFormat::Ms:
        if (v.size() != 1) return kCdErrBadInteger;
        // To the nearest frame: a time read back in milliseconds names the frame it came from
        // (a track's last sector too), not the one before.
        frame = static_cast<int>((qint64(v[0]) * kFramesPerSecond + 500) / 1000);
        if (v[0] < 0) return kCdErrOutOfRange;
        break;
    case TimeFormat::Msf:
        if (v.size() > 3) return kCdErrBadInteger;
        v.resize(3, 0);
        if (v[0] < 0 || v[1] < 0 || v[2] < 0) return kCdErrOutOfRange;
        frame = (v[0] * 60 + v[1]) * kFramesPerSecond + v[2];
        break;
    case TimeFormat::Tmsf: {
        if (v.size() > 4) return kCdErrBadInteger;
        v.resize(4, 0);
        if (v[0] < 1 || v[0] > d.toc.TrackCount() || v[1] < 0 || v[2] < 0 || v[3] < 0)
            return kCdErrOutOfRange;
        frame = d.toc.TrackStart(v[0]) + (v[1] * 60 + v[2]) * kFramesPerSecond + v[3];
        break;
    }
    }
    if (frame < d.toc.TrackStart(1) || frame > d.toc.LeadOut()) return kCdErrOutOfRange;
    return kCdOk;
}

void readDisc(Device& d) {
    d.media = ReadDiscToc(d.source, d.toc);
    d.mode = Mode::Stopped;
    d.position = d.media ? d.toc.TrackStart(1) : 0;
}

unsigned long doOpen(const QStringList& w, QString& reply) {
    if (w.size() < 2) return kCdErrMissingParameter;
    QString name = w.at(1), alias = w.at(1), type;
    for (int i = 2; i < w.size(); ++i) {
        const QString k = w.at(i).toLower();
        if (k == QLatin1String("type") || k == QLatin1String("alias")) {
            if (i + 1 >= w.size()) return kCdErrMissingParameter;
            (k == QLatin1String("type") ? type : alias) = w.at(++i);
        } else if (k != QLatin1String("wait") && k != QLatin1String("shareable") &&
                   k != QLatin1String("notify")) {
            return kCdErrUnrecognizedKeyword;
        }
    }
    if (!type.isEmpty() && type.compare(QLatin1String("cdaudio"), Qt::CaseInsensitive) != 0)
        return kCdErrInvalidDeviceName;
    if (name.compare(QLatin1String("cdaudio"), Qt::CaseInsensitive) == 0) {
        const QStringList drives = CdDrives();
        if (drives.isEmpty()) return kCdErrInvalidDeviceName;
        name = drives.first();
    }
    const QString key = alias.toLower();
    if (devices().count(key)) return kCdErrDuplicateAlias;
    if (!IsCdSource(name)) return kCdErrInvalidDeviceName;
    auto d = std::make_shared<Device>();
    d->source = name;
    readDisc(*d);
    devices().emplace(key, std::move(d));
    reply = QStringLiteral("1");
    return kCdOk;
}

unsigned long doStatus(Device& d, const QStringList& w, QString& reply) {
    // w: status <alias> item...
    const QString item = w.mid(2).join(QLatin1Char(' ')).toLower();
    auto trackArg = [&](const QString& prefix, int& track) -> unsigned long {
        const QString rest = item.mid(prefix.size()).trimmed();
        if (!toInt(rest, track)) return kCdErrBadInteger;
        if (track < 1 || track > d.toc.TrackCount()) return kCdErrOutOfRange;
        return kCdOk;
    };
    if (item == QLatin1String("media present")) {
        reply = d.media ? QStringLiteral("true") : QStringLiteral("false");
        return kCdOk;
    }
    if (item == QLatin1String("ready")) {
        reply = d.media ? QStringLiteral("true") : QStringLiteral("false");
        return kCdOk;
    }
    if (item == QLatin1String("time format")) {
        reply = d.format == TimeFormat::Ms    ? QStringLiteral("milliseconds")
                : d.format == TimeFormat::Msf ? QStringLiteral("msf")
                                              : QStringLiteral("tmsf");
        return kCdOk;
    }
    if (item == QLatin1String("mode")) {
        if (!d.media) {
            reply = QStringLiteral("not ready");
            return kCdOk;
        }
        currentFrame(d);
        if (d.lost) return kCdErrSoundOutputLost;
        reply = d.mode == Mode::Playing  ? QStringLiteral("playing")
                : d.mode == Mode::Paused ? QStringLiteral("paused")
                                         : QStringLiteral("stopped");
        return kCdOk;
    }
    if (!d.media) return kCdErrDeviceNotReady;
    if (item == QLatin1String("number of tracks")) {
        reply = QString::number(d.toc.TrackCount());
        return kCdOk;
    }
    if (item == QLatin1String("current track")) {
        reply = QString::number(trackOf(d, currentFrame(d)));
        return kCdOk;
    }
    if (item == QLatin1String("position")) {
        reply = formatPosition(d, currentFrame(d));
        return kCdOk;
    }
    if (item == QLatin1String("length")) {
        reply = formatLength(d, d.toc.LeadOut());
        return kCdOk;
    }
    int track = 0;
    if (item.startsWith(QLatin1String("position track "))) {
        if (const unsigned long e = trackArg(QStringLiteral("position track "), track)) return e;
        reply = d.format == TimeFormat::Tmsf ? two(track) + QStringLiteral(":00:00:00")
                                             : formatPosition(d, d.toc.TrackStart(track));
        return kCdOk;
    }
    if (item.startsWith(QLatin1String("length track "))) {
        if (const unsigned long e = trackArg(QStringLiteral("length track "), track)) return e;
        reply = formatLength(d, d.toc.TrackFrames(track));
        return kCdOk;
    }
    if (item.startsWith(QLatin1String("type track "))) {
        if (const unsigned long e = trackArg(QStringLiteral("type track "), track)) return e;
        reply = d.toc.audio.at(track - 1) ? QStringLiteral("audio") : QStringLiteral("other");
        return kCdOk;
    }
    return kCdErrUnrecognizedKeyword;
}

unsigned long doSet(Device& d, const QStringList& w) {
    const QString item = w.mid(2).join(QLatin1Char(' ')).toLower();
    if (item.startsWith(QLatin1String("time format "))) {
        const QString f = item.mid(12).trimmed();
        if (f == QLatin1String("ms") || f == QLatin1String("milliseconds"))
            d.format = TimeFormat::Ms;
        else if (f == QLatin1String("msf"))
            d.format = TimeFormat::Msf;
        else if (f == QLatin1String("tmsf"))
            d.format = TimeFormat::Tmsf;
        else
            return kCdErrBadTimeFormat;
        return kCdOk;
    }
    if (item == QLatin1String("audio all off") || item == QLatin1String("audio all on")) {
        d.audioOn = item.endsWith(QLatin1String("on"));
        return kCdOk;
    }
    if (item == QLatin1String("door open") || item == QLatin1String("door closed")) {
        // An image has no door.
        if (!cdio_is_device(QFile::encodeName(d.source).constData(), DRIVER_DEVICE))
            return kCdErrUnsupportedFunction;
        d.mode = Mode::Stopped;
        stopOutput(d);
        const QByteArray name = QFile::encodeName(d.source);
        const driver_return_code_t rc = item.endsWith(QLatin1String("open"))
                                            ? cdio_eject_media_drive(name.constData())
                                            : cdio_close_tray(name.constData(), nullptr);
        readDisc(d);
        return rc == DRIVER_OP_SUCCESS ? kCdOk : kCdErrHardware;
    }
    return kCdErrUnrecognizedKeyword;
}

unsigned long doPlay(Device& d, const QStringList& w) {
    if (!d.media) return kCdErrDeviceNotReady;
    int from = currentFrame(d), to = d.toc.LeadOut();
    const bool resumeOnly = w.size() == 2 && d.mode == Mode::Paused;
    for (int i = 2; i < w.size(); ++i) {
        const QString k = w.at(i).toLower();
        if (k == QLatin1String("wait") || k == QLatin1String("notify")) continue;
        if (k != QLatin1String("from") && k != QLatin1String("to")) return kCdErrUnrecognizedKeyword;
        if (i + 1 >= w.size()) return kCdErrMissingParameter;
        int frame = 0;
        if (const unsigned long e = parseTime(d, w.at(++i), frame)) return e;
        (k == QLatin1String("from") ? from : to) = frame;
    }
    if (from > to) return kCdErrOutOfRange;
    if (resumeOnly && d.out) {
        d.mode = Mode::Playing;
        if (const std::shared_ptr<CdAudioOutput> out = d.out) out->Resume();
        return kCdOk;
    }
    d.mode = Mode::Stopped;
    d.position = from;
    d.lost = false;
    stopOutput(d);
    if (!d.out && outputFactory()) d.out = outputFactory()();
    const std::shared_ptr<CdAudioOutput> out = d.out;
    if (!out || !out->Start(d.source, from, to)) {
        d.mode = Mode::Stopped;
        d.position = from;
        return out && out->Lost() ? kCdErrSoundOutputLost : kCdErrHardware;
    }
    d.playFrom = from;
    d.playTo = to;
    d.mode = Mode::Playing;
    return kCdOk;
}

unsigned long doSeek(Device& d, const QStringList& w) {
    if (!d.media) return kCdErrDeviceNotReady;
    if (w.size() < 4 || w.at(2).toLower() != QLatin1String("to")) return kCdErrMissingParameter;
    const QString where = w.at(3).toLower();
    int frame = 0;
    if (where == QLatin1String("start"))
        frame = d.toc.TrackStart(1);
    else if (where == QLatin1String("end"))
        frame = d.toc.LeadOut();
    else if (const unsigned long e = parseTime(d, w.at(3), frame))
        return e;
    d.lost = false;
    d.mode = Mode::Stopped;
    d.position = frame;
    stopOutput(d);
    return kCdOk;
}

} // namespace

void SetCdAudioOutput(std::function<std::unique_ptr<CdAudioOutput>()> factory) {
    outputFactory() = std::move(factory);
}

unsigned long CdAudioSendString(const QString& command, QString& reply) {
    reply.clear();
    const QStringList w = tokens(command);
    if (w.isEmpty()) return kCdErrMissingCommandString;
    const QString verb = w.at(0).toLower();
    if (verb == QLatin1String("open")) return doOpen(w, reply);
    if (w.size() < 2) return kCdErrMissingParameter;
    const QString alias = w.at(1).toLower();
    if (verb == QLatin1String("close") && alias == QLatin1String("all")) {
        // Every device leaves the table before any output stops.
        std::map<QString, std::shared_ptr<Device>> closing;
        closing.swap(devices());
        for (auto& entry : closing)
            stopOutput(*entry.second);
        return kCdOk;
    }
    const auto it = devices().find(alias);
    if (it == devices().end()) return kCdErrInvalidDeviceName;
    const std::shared_ptr<Device> held = it->second;
    Device& d = *held;
    if (verb == QLatin1String("close")) {
        devices().erase(it);
        stopOutput(d);
        return kCdOk;
    }
    if (verb == QLatin1String("status")) return doStatus(d, w, reply);
    if (verb == QLatin1String("set")) return doSet(d, w);
    if (verb == QLatin1String("play")) return doPlay(d, w);
    if (verb == QLatin1String("seek")) return doSeek(d, w);
    if (verb == QLatin1String("stop")) {
        if (!d.media) return kCdErrDeviceNotReady;
        d.position = currentFrame(d);
        d.mode = Mode::Stopped;
        stopOutput(d);
        return kCdOk;
    }
    if (verb == QLatin1String("pause")) {
        if (!d.media) return kCdErrDeviceNotReady;
        if (d.mode == Mode::Playing && d.out) {
            d.mode = Mode::Paused;
            if (const std::shared_ptr<CdAudioOutput> out = d.out) out->Pause();
        }
        return kCdOk;
    }
    if (verb == QLatin1String("resume")) {
        if (!d.media) return kCdErrDeviceNotReady;
        if (d.mode == Mode::Paused && d.out) {
            d.mode = Mode::Playing;
            if (const std::shared_ptr<CdAudioOutput> out = d.out) out->Resume();
        }
        return kCdOk;
    }
    return kCdErrUnrecognizedCommand;
}

bool IsCdAudioAlias(const QString& alias) {
    return devices().count(alias.toLower()) > 0;
}

} // namespace volume
