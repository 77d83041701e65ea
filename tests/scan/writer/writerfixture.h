// A fresh catalogue per test and small byte-built MP3 files, for the record
// writer, lookup row and scan run tests.
#pragma once

#include "dao/dao.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <ostream>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <string>
#include <utility>
#include <vector>

// Readable QString values in failure messages.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace writertest {

using Row = std::map<QString, QVariant>;

// An MP3 file: an ID3v2.4 tag of UTF-8 text frames (none when empty), one
// MPEG-1 layer III header (128 kbit/s, 44100 Hz, joint stereo, original)
// followed by `audioBytes` of zeros (16000 bytes make one second), and an
// ID3v1 block when `v1Title` is set.
struct Mp3 {
    std::vector<std::pair<std::string, std::string>> v2; // frame id, text ("COMM" gets a language)
    long long audioBytes = 16000;
    bool v1 = false;
    std::string v1Title, v1Artist, v1Album, v1Year, v1Comment;
    int v1Track = 0; // > 0: ID3v1.1
    int v1Genre = 255;
};
// Writes the file, making its folder; returns false when it cannot.
bool WriteMp3(const QString& path, const Mp3& mp3);

// Writes `bytes` into a new file (folders made as needed).
bool WriteFile(const QString& path, const QByteArray& bytes);

// A new, empty catalogue file (made once per test program); copy it, never change it.
QString TemplateCatalogue();

class CatalogueTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A path inside the test's scratch folder.
    QString Path(const QString& relative) const { return root_ + QLatin1Char('/') + relative; }
    QString CataloguePath() const { return Path(QStringLiteral("music.mmf")); }

    // Every row of a query, by field name.
    std::vector<Row> Rows(const QString& sql);
    // The one MediaFiles row of a file (by FriendlyFilePathID); fails the test when not one.
    Row FileRow(const QString& path);
    int Count(const QString& table);
    // The text column of a lookup table, in ID order.
    QStringList Column(const QString& table);

    QTemporaryDir dir_;
    QString root_; // the scratch folder's canonical path, as the writer stores paths
    std::shared_ptr<dao::Database> db_;
};

} // namespace writertest
