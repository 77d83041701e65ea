// MMControl: the multimedia control that plays audio-CD tracks. In this
// first form it keeps the last command it was given; the playback part
// drives the CD through it.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class MMControl : public QObject {
    Q_OBJECT
public:
    explicit MMControl(QObject* parent = nullptr) : QObject(parent) {}

    // "open", "play", "pause", "stop", "Close", ... A command to a device
    // that is not open has no effect.
    void setCommand(const QString& command);
    QString Command() const { return command_; }
    // Every command given, in order.
    QStringList History() const { return history_; }

private:
    QString command_;
    QStringList history_;
};
