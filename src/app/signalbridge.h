// Turns SIGTERM and SIGINT into a Qt signal on the user-interface thread, so
// that they end the program through the same exit sequence as closing the
// main window. The handler only writes one byte to a pipe; the notifier
// reads it in the event loop.
#pragma once

#include <QObject>

class QSocketNotifier;

class SignalBridge : public QObject {
    Q_OBJECT
public:
    explicit SignalBridge(QObject* parent = nullptr);
    ~SignalBridge() override;

    // Installs the handlers for SIGTERM and SIGINT; false when the pipe or a
    // handler cannot be set up. One bridge per process.
    bool Install();

signals:
    // Raised once per signal received (the number in `signalNumber`).
    void terminateRequested(int signalNumber);

private:
    void readPipe();
    QSocketNotifier* notifier_ = nullptr;
};
