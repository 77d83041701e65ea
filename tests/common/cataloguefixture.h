// A fresh program folder and catalogue per test, tracks written through the
// catalogue engine and the row re-normalisation, and the row reads the tests
// of the windows and commands over a catalogue share.
#pragma once

#include "dao/dao.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

namespace cataloguetest {

using Fields = std::map<QString, QVariant>;

// How AddTrackRow keys and links a new row.
struct TrackRowOptions {
    // FriendlyFilePathID from the FilePath and FileName the row ends with ("'" written "~"),
    // else "/music/track<ID>.mp3" unless given.
    bool keyFromPath = false;
    // FormatID linked to "MP3", as after a scan.
    bool linkFormat = true;
};

class CatalogueTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A MediaFiles row with the given columns (every tag text "" unless given; the file
    // /music/track<ID>.mp3 unless FilePath and FileName are given), its link IDs computed
    // as after a scan.
    qint32 AddTrackRow(const Fields& fields, TrackRowOptions options);
    QVariant Value(const QString& table, qint32 id, const QString& column);
    QVariant ArtistValue(const QString& name, const QString& column);
    // Sets columns of the Artist row of that name.
    void SetArtist(const QString& name, const Fields& fields);
    int Count(const QString& table, const QString& where = QString());
    // Rows of a lookup table whose text column equals `value` (letter case ignored).
    int LookupCount(const QString& table, const QString& value);
    QString Covers() const;
    QString Artists() const;
    // A text as a quoted SQL literal.
    static QString SqlText(const QString& s);

    QTemporaryDir home_;
    QString catalogue_;
    std::shared_ptr<dao::Database> db_;
};

} // namespace cataloguetest
