// The whole of a file as bytes, for a test to compare: "<missing>" when it cannot be read, so
// that a file that is not there never equals a content, an empty one included.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

inline QByteArray FileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
