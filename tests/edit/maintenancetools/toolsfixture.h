// A fresh catalogue per test in a scratch program folder, with tracks written
// through the catalogue engine and linked as after a scan.
#pragma once

#include "dao/dao.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

namespace toolstest {

using Fields = std::map<QString, QVariant>;

class ToolsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A MediaFiles row (tag texts "" unless given; the file /music/track<ID>.mp3 unless
    // FilePath and FileName are given), its link IDs computed as after a scan.
    qint32 AddTrack(const Fields& fields);
    QVariant Value(const QString& table, qint32 id, const QString& column);
    int Count(const QString& table, const QString& where = QString());
    // Rows of a lookup table whose text column equals `value` (letter case ignored).
    int LookupCount(const QString& table, const QString& value);
    // The text of a lookup row.
    QString LookupText(const QString& table, qint32 id);
    // Writes a file of `size` bytes (or the text) under the scratch folder; its path.
    QString WriteFile(const QString& name, const QByteArray& bytes);

    QTemporaryDir home_;
    QString catalogue_;
    QString files_; // a folder for music files
    std::shared_ptr<dao::Database> db_;
    QStringList messages_; // "title|text" of every message box
    int answer_ = 6;       // what the message boxes answer (Yes)
};

} // namespace toolstest
