/*
 * Passes files and addresses to the desktop as URLs. The plain calls report only whether the
 * request was accepted, while the watched one starts xdg-open itself and judges by how it ends,
 * falling back to the plain call where there is no xdg-open.
 */
#include "documents.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

namespace shell {

bool OpenDocument(const QString& path) {
    if (path.isEmpty()) return false;
    const QFileInfo info(path);
    if (!info.exists()) return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}

bool OpenAddress(const QUrl& url) {
    if (!url.isValid() || url.isEmpty()) return false;
    return QDesktopServices::openUrl(url);
}

// The watch runs a nested event loop, so the caller's own handlers may run again before this
// returns.
bool OpenDocumentWatched(const QString& path, QString* why) {
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists()) {
        if (why) *why = QStringLiteral("The file does not exist.");
        return false;
    }
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        if (OpenDocument(path)) return true;
        if (why) *why = QStringLiteral("No program is set up to open it.");
        return false;
    }
    // The opener may run as long as the program it starts: it is left running after a while,
    // and ends on its own.
    constexpr int kWatchMs = 5000;
    // Owned by the application and not by this call, since the opener may outlive it.
    auto* process = new QProcess(QCoreApplication::instance());
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    QEventLoop wait;
    QObject::connect(process, &QProcess::finished, &wait, &QEventLoop::quit);
    QObject::connect(process, &QProcess::errorOccurred, &wait, &QEventLoop::quit);
    // With the loop as its context, a timer still pending at return is dropped together with it.
    QTimer::singleShot(kWatchMs, &wait, &QEventLoop::quit);
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start(opener, {QUrl::fromLocalFile(info.absoluteFilePath()).toString()});
    if (!process->waitForStarted(kWatchMs)) {
        if (why) *why = QStringLiteral("%1 could not be started: %2").arg(opener, process->errorString());
        // A process that never started emits no finished(), so the deletion connected above would
        // not happen.
        process->deleteLater();
        return false;
    }
    // A quit() that comes before exec() has no effect: for an opener that has already ended, the
    // loop would wait out the timer.
    if (process->state() != QProcess::NotRunning) wait.exec();
    if (process->state() != QProcess::NotRunning) return true; // the program is showing it
    // The exit code means something only after a normal exit, so a crash is told apart first.
    if (process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0) return true;
    if (why)
        *why = process->exitStatus() == QProcess::NormalExit
                   ? QStringLiteral("No program opened it (%1 ended with code %2).")
                         .arg(QFileInfo(opener).fileName())
                         .arg(process->exitCode())
                   : QStringLiteral("%1 ended without opening it.").arg(QFileInfo(opener).fileName());
    return false;
}

} // namespace shell
