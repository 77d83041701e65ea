// The threads of this process waiting on a FUSE server's answer, as the kernel names where each
// sleeps; -1 when it names no place for any thread. For the tests run beside sharemount.
#pragma once

#include <QDir>
#include <QFile>
#include <QString>

inline int ThreadsWaitingOnFuse() {
    int waiting = 0;
    bool named = false;
    for (const QString& task :
         QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile wchan(QStringLiteral("/proc/self/task/%1/wchan").arg(task));
        if (!wchan.open(QIODevice::ReadOnly)) continue;
        const QByteArray place = wchan.readAll().trimmed();
        named = named || (!place.isEmpty() && place != "0");
        waiting += place == "request_wait_answer";
    }
    return named ? waiting : -1;
}
