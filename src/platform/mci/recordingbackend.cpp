/*
 * Each command is logged before anything is decided; the newest scripted answer with a matching
 * prefix then settles it, and the set of open names is consulted only when none matches.
 */
#include "recordingbackend.h"

#include "mcierrors.h"

namespace mci {

void RecordingBackend::Answer(const QString& prefix, unsigned long code, const QString& reply) {
    script_.push_back({prefix, code, reply});
}

unsigned long RecordingBackend::Execute(const Command& c, QString& reply) {
    const QString text = c.Text();
    log_.append(text);
    commands_.push_back(c);
    reply.clear();
    const QString verb = c.Verb();
    for (auto it = script_.rbegin(); it != script_.rend(); ++it) {
        if (text.startsWith(it->prefix, Qt::CaseInsensitive)) {
            reply = it->reply;
            // A scripted error leaves the open names as they were, so a refused open is not
            // tracked.
            if (it->code == kNoError) {
                if (verb == QLatin1String("open"))
                    open_.insert(c.ValueOf(QStringLiteral("alias")).value_or(c.device));
                if (verb == QLatin1String("close")) open_.remove(c.device);
            }
            return it->code;
        }
    }
    if (verb == QLatin1String("open")) {
        // With device x.mp3 and alias a, the name kept is a, and later commands must use it.
        const QString name = c.ValueOf(QStringLiteral("alias")).value_or(c.device);
        if (open_.contains(name)) return kErrDeviceOpen;
        open_.insert(name);
        return kNoError;
    }
    // Must precede the lookup below, which would refuse "all" as a name not open; quoted, it is an
    // ordinary device name.
    if (verb == QLatin1String("close") && !c.quoted &&
        c.device.compare(QLatin1String("all"), Qt::CaseInsensitive) == 0) {
        open_.clear();
        return kNoError;
    }
    if (!open_.contains(c.device)) return kErrInvalidDeviceName;
    if (verb == QLatin1String("close")) open_.remove(c.device);
    return kNoError;
}

} // namespace mci
