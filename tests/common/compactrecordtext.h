// The texts of a compaction's record for a test to plant beside a catalogue: as this build
// writes it (its copy's device, inode, size and change time) and as an older build did (device,
// inode and the copy's name).
#pragma once

#include <gtest/gtest.h>
#include <QByteArray>
#include <QFile>
#include <QString>
#include <sys/stat.h>

inline QByteArray CompactRecordFigures(const QString& file) {
    struct stat st {};
    EXPECT_EQ(::lstat(QFile::encodeName(file).constData(), &st), 0);
    return QByteArray("v2 ") + QByteArray::number(quint64(st.st_dev)) + ' ' +
           QByteArray::number(quint64(st.st_ino)) + ' ' + QByteArray::number(quint64(st.st_size)) + ' ' +
           QByteArray::number(quint64(st.st_ctim.tv_sec)) + ' ' +
           QByteArray::number(quint64(st.st_ctim.tv_nsec)) + '\n';
}

inline QByteArray OlderCompactRecord(const QString& file, const QByteArray& name) {
    struct stat st {};
    EXPECT_EQ(::lstat(QFile::encodeName(file).constData(), &st), 0);
    return QByteArray::number(quint64(st.st_dev)) + ' ' + QByteArray::number(quint64(st.st_ino)) + ' ' + name;
}
