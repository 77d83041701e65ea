// An index built under another text order is damaged: opening the catalogue rebuilds it once
// and records the order's mark.
#include "dao/collationmark.h"
#include "dao/nocasefunctions.h"
#include "dao/textorder.h"
#include "daotestutil.h"

#include <cstring>
#include <QFile>
#include <sqlcipher/sqlite3.h>
#include <string>

namespace {

// The order of an older build: the bytes as they are, case and all.
int byteOrder(void*, int n1, const void* p1, int n2, const void* p2) {
    const int c = std::memcmp(p1, p2, std::size_t(std::min(n1, n2)));
    return c != 0 ? c : n1 - n2;
}

// A connection of its own, outside the layer.
class RawConnection {
public:
    explicit RawConnection(const QString& path) {
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, SQLITE_OPEN_READWRITE, nullptr);
    }
    ~RawConnection() { sqlite3_close_v2(db_); }
    sqlite3* handle() const { return db_; }
    std::string text(const char* sql) const {
        sqlite3_stmt* stmt = nullptr;
        std::string out;
        if (sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) != SQLITE_OK)
            return "error: " + std::string(sqlite3_errmsg(db_));
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            if (!out.empty()) out += '|';
            if (const auto* p = sqlite3_column_text(stmt, 0)) out += reinterpret_cast<const char*>(p);
        }
        sqlite3_finalize(stmt);
        return out;
    }
    bool exec(const char* sql) const {
        return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    }

private:
    sqlite3* db_ = nullptr;
};

class CollationMarkTest : public CatalogueTest {
protected:
    void SetUp() override {
        CatalogueTest::SetUp();
        db->Execute(QStringLiteral("CREATE INDEX Artist ON Artist (Artist)"));
        for (const char* name : {"Ça Va Bien", "L'été Indien", "abba", "Ωμέγα", "Ёлка", "Zorro", "émile"})
            db->Execute(QStringLiteral("INSERT INTO Artist (Artist) VALUES ('%1')")
                            .arg(QString::fromUtf8(name).replace(QLatin1Char('\''), QStringLiteral("''"))));
        db->Close();
        db.reset();
        dao::CloseAllConnections(path);
    }
    // Rebuilds the index under the byte order, as an older build left it, with the mark it wrote.
    void DamageAsAnOlderBuild(const char* mark) {
        RawConnection raw(path);
        ASSERT_EQ(sqlite3_create_collation(raw.handle(), "JETNOCASE", SQLITE_UTF8, nullptr, byteOrder),
                  SQLITE_OK);
        ASSERT_TRUE(raw.exec("REINDEX JETNOCASE"));
        if (mark) {
            ASSERT_TRUE(raw.exec("CREATE TABLE IF NOT EXISTS __dao_collation (mark TEXT NOT NULL)"));
            ASSERT_TRUE(raw.exec("DELETE FROM __dao_collation"));
            const std::string insert = std::string("INSERT INTO __dao_collation VALUES ('") + mark + "')";
            ASSERT_TRUE(raw.exec(insert.c_str()));
        } else {
            ASSERT_TRUE(raw.exec("DROP TABLE IF EXISTS __dao_collation"));
        }
    }
    // integrity_check and a look-up through the index, under today's order.
    std::string Check() {
        RawConnection raw(path);
        EXPECT_EQ(dao::registerNoCaseFunctions(raw.handle()), SQLITE_OK);
        return raw.text("PRAGMA integrity_check") + " / " +
               raw.text("SELECT Artist FROM Artist INDEXED BY Artist__Artist WHERE Artist = 'ça va bien'");
    }
    std::string Mark() { return RawConnection(path).text("SELECT mark FROM __dao_collation"); }
};

} // namespace

TEST_F(CollationMarkTest, ANewCatalogueCarriesTheMark) {
    EXPECT_EQ(Mark(), dao::TextOrder::instance().mark());
    EXPECT_EQ(Check(), "ok / Ça Va Bien");
    // The mark's table is the layer's own: it is no table of the catalogue.
    db = dao::DBEngine::OpenDatabase(path);
    EXPECT_FALSE(db->TableDefs().Contains(QStringLiteral("__dao_collation")));
}

TEST_F(CollationMarkTest, AnIndexOfAnotherOrderIsRebuiltOnceWhenTheCatalogueOpens) {
    for (const char* oldMark : {static_cast<const char*>(nullptr), "JETNOCASE 0; Qt"}) {
        SCOPED_TRACE(oldMark ? oldMark : "no mark");
        DamageAsAnOlderBuild(oldMark);
        // What an older catalogue is: the index does not agree with today's order.
        EXPECT_NE(Check(), "ok / Ça Va Bien");
        db = dao::DBEngine::OpenDatabase(path);
        EXPECT_EQ(db->OpenRecordset(QStringLiteral("SELECT Artist FROM Artist WHERE Artist = 'ABBA'"))
                      ->Value(QStringLiteral("Artist"))
                      .toString(),
                  QStringLiteral("abba"));
        db->Close();
        db.reset();
        dao::CloseAllConnections(path);
        EXPECT_EQ(Check(), "ok / Ça Va Bien");
        EXPECT_EQ(Mark(), dao::TextOrder::instance().mark());
    }
    // A current mark: nothing to do.
    RawConnection raw(path);
    ASSERT_EQ(dao::registerNoCaseFunctions(raw.handle()), SQLITE_OK);
    EXPECT_FALSE(dao::RefreshTextOrder(raw.handle()));
}

TEST_F(CollationMarkTest, AReadOnlyFileIsLeftAsItIs) {
    DamageAsAnOlderBuild("JETNOCASE 0; Qt");
    QFile::setPermissions(path, QFileDevice::ReadOwner);
    {
        sqlite3* ro = nullptr;
        ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &ro, SQLITE_OPEN_READONLY, nullptr),
                  SQLITE_OK);
        dao::registerNoCaseFunctions(ro);
        EXPECT_FALSE(dao::RefreshTextOrder(ro));
        sqlite3_close_v2(ro);
    }
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(Mark(), "JETNOCASE 0; Qt");
}

TEST_F(CollationMarkTest, TheCatalogueOrdersAndComparesByTheTextOrder) {
    db = dao::DBEngine::OpenDatabase(path);
    db->Execute(QStringLiteral("INSERT INTO Artist (Artist) VALUES ('ABBA')"));
    QStringList order;
    for (auto rs = db->OpenRecordset(QStringLiteral("SELECT Artist FROM Artist ORDER BY Artist")); !rs->Eof();
         rs->MoveNext())
        order << rs->Value(QStringLiteral("Artist")).toString();
    // Case ignored (the two spellings of ABBA keep their insertion order), accents after their
    // letters, then Greek and Cyrillic.
    EXPECT_EQ(order,
              (QStringList{"abba", "ABBA", "Ça Va Bien", "émile", "L'été Indien", "Zorro", "Ωμέγα", "Ёлка"}));
    auto count = [&](const char* where) {
        return db
            ->OpenRecordset(QStringLiteral("SELECT Count(*) AS N FROM Artist WHERE ") +
                            QString::fromUtf8(where))
            ->Value(QStringLiteral("N"))
            .toInt();
    };
    EXPECT_EQ(count("Artist = 'ΩΜΈΓΑ'"), 1);
    EXPECT_EQ(count("Artist = 'Emile'"), 0); // accent-exact
    EXPECT_EQ(count("Artist = 'ÉMILE'"), 1);
    EXPECT_EQ(count("Artist LIKE '*ЁЛ*'"), 1);
    EXPECT_EQ(count("Artist < 'd'"), 3);
}
