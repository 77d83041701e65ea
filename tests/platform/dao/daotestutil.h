#pragma once

#include "dao/dao.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QTemporaryDir>

// The error number a statement throws, 0 when it runs.
template <typename F> int daoErrorOf(F&& f) {
    try {
        f();
    } catch (const dao::DaoError& e) {
        return e.number();
    }
    return 0;
}

// A scratch catalogue made through the layer, in Jet SQL, as the program's template is.
class CatalogueTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("music.mmf"));
        db = dao::DBEngine::CreateDatabase(path);
        db->Execute(
            QStringLiteral("CREATE TABLE Artist (ID COUNTER PRIMARY KEY, Artist TEXT(50), Country TEXT(50), "
                           "[E-mail] TEXT(100), Biography MEMO)"));
        db->Execute(
            QStringLiteral("CREATE TABLE MediaFiles (ID COUNTER PRIMARY KEY, Title TEXT(255), Artist "
                           "TEXT(250), ArtistID LONG, Rating LONG, FriendlyFilePathID TEXT(255) COLLATE "
                           "BINARY, IDAudioCD TEXT(12))"));
    }
    void TearDown() override {
        if (db) db->Close();
        db.reset();
    }
    QString path;
    QTemporaryDir dir;
    std::shared_ptr<dao::Database> db;
};
