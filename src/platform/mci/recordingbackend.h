// A stand-in for the media player in tests: it records every command string
// it is given and answers from a small script. Opens and closes are tracked,
// so a command to a device that is not open fails as it would on the real
// one (the invalid device name error) unless the script answers it.
#pragma once

#include "mcibackend.h"

#include <QSet>
#include <QStringList>
#include <vector>

namespace mci {

class RecordingBackend : public Backend {
public:
    unsigned long Execute(const Command& command, QString& reply) override;

    // Every command carried out, as its text, in order.
    const QStringList& Log() const { return log_; }
    // The commands as they arrived, in words.
    const std::vector<Command>& Commands() const { return commands_; }
    void ClearLog() {
        log_.clear();
        commands_.clear();
    }
    // Commands whose text starts with `prefix` (letter case ignored) are answered with
    // `code` and `reply`; the latest matching answer wins.
    void Answer(const QString& prefix, unsigned long code, const QString& reply = QString());
    bool IsOpen(const QString& device) const { return open_.contains(device); }

private:
    struct Scripted {
        QString prefix;
        unsigned long code;
        QString reply;
    };
    QStringList log_;
    std::vector<Command> commands_;
    std::vector<Scripted> script_;
    QSet<QString> open_;
};

} // namespace mci
