// Records the message boxes the controls would show, for as long as it lives.
#pragma once

#include "common/controlmessage.h"

#include <QString>
#include <QVector>

struct CapturedMessage {
    QString text;
    QString title;
    ControlMessage::Icon icon;
};

class MessageCapture {
public:
    MessageCapture() {
        old_ = ControlMessage::SetHandler(
            [this](QWidget*, const QString& text, const QString& title, ControlMessage::Icon icon) {
                messages.push_back({text, title, icon});
            });
    }
    ~MessageCapture() { ControlMessage::SetHandler(old_); }
    QVector<CapturedMessage> messages;

private:
    ControlMessage::Handler old_;
};
