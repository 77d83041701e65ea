// A fresh catalogue per test in a scratch program folder, with tracks written
// through the catalogue engine and linked as after a scan.
#pragma once

#include "cataloguefixture.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

namespace toolstest {

using Fields = cataloguetest::Fields;

class ToolsTest : public cataloguetest::CatalogueTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A MediaFiles row (tag texts "" unless given; the file /music/track<ID>.mp3 unless
    // FilePath and FileName are given), its link IDs computed as after a scan.
    qint32 AddTrack(const Fields& fields);
    // The text of a lookup row.
    QString LookupText(const QString& table, qint32 id);
    // Writes a file of `size` bytes (or the text) under the scratch folder; its path.
    QString WriteFile(const QString& name, const QByteArray& bytes);

    QString files_;        // a folder for music files
    QStringList messages_; // "title|text" of every message box
    int answer_ = 6;       // what the message boxes answer (Yes)
};

} // namespace toolstest
