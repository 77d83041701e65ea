/*
 * Puts 64-bit integers through the database layer by every route the catalogue offers: table
 * definitions, recordset writes, SQL text and column changes. Values are compared as text as well
 * as numbers, because a detour through a real could lose digits or print an exponent. Each test
 * starts from a new Files table with a 64-bit column beside a 32-bit one. Refused values are told
 * by their DAO error number, and the tests then check that nothing was written or changed.
 */
#include "daotestutil.h"

#include <climits>

namespace {

class BigIntTest : public CatalogueTest {
protected:
    // The base class comes first, since the table is created through the db it provides.
    void SetUp() override {
        CatalogueTest::SetUp();
        db->Execute(
            QStringLiteral("CREATE TABLE Files (ID COUNTER PRIMARY KEY, Name TEXT(50), FileSize BIGINT, "
                           "Small LONG)"));
    }
    // Takes a QVariant so that each test case reaches the column with its own type and the layer
    // does the conversion. The row exists only after Update, so a value refused on the way leaves
    // none behind. The returned LastModified serves as the ID that sizeOf looks up.
    qlonglong addSize(const QVariant& size) {
        auto rs = db->OpenRecordset(QStringLiteral("Files"));
        rs->AddNew();
        rs->SetValue(QStringLiteral("FileSize"), size);
        rs->Update();
        return rs->LastModified();
    }
    // Reads through a new recordset, so the value comes from the table and not from the edit that
    // wrote it.
    QVariant sizeOf(qlonglong id) {
        auto rs = db->OpenRecordset(QStringLiteral("SELECT FileSize FROM Files WHERE ID = %1").arg(id));
        return rs->Value(QStringLiteral("FileSize"));
    }
};

TEST_F(BigIntTest, FieldReportsTheBigIntType) {
    auto& fields = db->TableDefs()[QStringLiteral("Files")]->Fields();
    // The constant has to keep the number DAO gives this type.
    EXPECT_EQ(dao::dbBigInt, 16);
    EXPECT_EQ(fields[QStringLiteral("FileSize")].Type(), dao::dbBigInt);
    EXPECT_EQ(fields[QStringLiteral("FileSize")].Size(), 8);
    // Attributes is a set of bits, so the flag is masked out rather than compared with the whole
    // value.
    EXPECT_TRUE(fields[QStringLiteral("FileSize")].Attributes() & dao::dbFixedField);
    auto rs = db->OpenRecordset(QStringLiteral("Files"));
    // The field is named in lower case here: names are found whatever their case.
    EXPECT_EQ(rs->Fields("filesize").Type(), dao::dbBigInt);

    // Made through a table definition as well.
    auto td = db->CreateTableDef(QStringLiteral("Sizes"));
    td->Fields().Append(td->CreateField(QStringLiteral("Bytes"), dao::dbBigInt));
    db->TableDefs().Append(td);
    EXPECT_EQ(db->TableDefs()[QStringLiteral("Sizes")]->Fields()[QStringLiteral("Bytes")].Type(),
              dao::dbBigInt);
    EXPECT_EQ(db->TableDefs()[QStringLiteral("Sizes")]->Fields()[QStringLiteral("Bytes")].Size(), 8);
}

TEST_F(BigIntTest, ValuesRoundTripExactly) {
    // Each case holds what is written, the number read back and its text. The one above 2^53 has
    // no exact double, the nearest being 9007199254740992, so it fails if the value ever passes
    // through a real. The text case has blanks around the digits, which are ignored.
    const struct {
        QVariant written;
        qlonglong read;
        const char* text;
    } cases[] = {
        {qlonglong(5000000000123LL), 5000000000123LL, "5000000000123"},
        {qlonglong(3000000000LL), 3000000000LL, "3000000000"},
        {3e9, 3000000000LL, "3000000000"}, // a whole double, as an older Double column gives it
        {QStringLiteral(" 9223372036854775807 "), LLONG_MAX, "9223372036854775807"},
        {qlonglong(LLONG_MIN), LLONG_MIN, "-9223372036854775808"},
        {quint64(9007199254740993ULL), 9007199254740993LL, "9007199254740993"}, // 2^53 + 1
        {int(7), 7, "7"},
        {2.5e0, 2, "2"}, // rounded to even, as the Long columns do
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.text);
        const QVariant v = sizeOf(addSize(k.written));
        // The type read back is the same whatever type was written, an int or a double included.
        EXPECT_EQ(v.typeId(), QMetaType::LongLong);
        EXPECT_EQ(v.toLongLong(), k.read);
        EXPECT_EQ(v.toString(), QLatin1String(k.text));
    }
    // Beyond the 64-bit range, or not a number: refused, nothing written.
    const QVariant refused[] = {QVariant(quint64(9223372036854775808ULL)), QVariant(1e19), QVariant(-1e19),
                                QVariant(QStringLiteral("3 GB"))};
    // One number for each refused value, in the same order: 3349 for the three out of range, the
    // first of them just one above LLONG_MAX, and 3421 for text that is no number.
    const int expected[] = {3349, 3349, 3349, 3421};
    for (size_t i = 0; i < std::size(refused); ++i)
        EXPECT_EQ(daoErrorOf([&] { addSize(refused[i]); }), expected[i]) << i;
    // One row for each accepted case and none for the refused ones.
    EXPECT_EQ(db->OpenRecordset(QStringLiteral("Files"))->RecordCount(), static_cast<int>(std::size(cases)));
}

TEST_F(BigIntTest, BareNumbersInSqlCompareAndComputeExactly) {
    db->Execute(QStringLiteral("INSERT INTO Files (Name, FileSize) VALUES ('big', 5000000000123)"),
                dao::dbFailOnError);
    db->Execute(QStringLiteral("INSERT INTO Files (Name, FileSize) VALUES ('dvd', 3000000000)"),
                dao::dbFailOnError);
    db->Execute(QStringLiteral("INSERT INTO Files (Name, FileSize) VALUES ('song', 4000000)"),
                dao::dbFailOnError);
    // The counts follow from the three rows above. For example, 2147483647 is the largest 32-bit
    // value, and the two sizes beyond it are found, while 4000000 is not.
    const struct {
        const char* where;
        int count;
    } cases[] = {
        {"FileSize = 5000000000123", 1},
        {"FileSize = 5000000000124", 0},
        {"FileSize > 2147483647", 2},
        {"FileSize >= 3000000000", 2},
        {"FileSize < 3000000000", 1},
        {"FileSize <> 3000000000", 2},
        {"FileSize BETWEEN 2999999999 AND 3000000001", 1},
        {"FileSize IN (4000000, 3000000000)", 2},
        {"FileSize = 3e9", 1},
    };
    for (const auto& k : cases)
        EXPECT_EQ(db->OpenRecordset(QStringLiteral("SELECT * FROM Files WHERE ") + QLatin1String(k.where))
                      ->RecordCount(),
                  k.count)
            << k.where;

    auto ordered = db->OpenRecordset(QStringLiteral("SELECT Name FROM Files ORDER BY FileSize DESC"));
    EXPECT_EQ(ordered->Value(QStringLiteral("Name")).toString(), QStringLiteral("big"));

    // The arithmetic is done in the engine: 5000000000123 becomes 5000000000124, a value that no
    // row had in the cases above.
    db->Execute(QStringLiteral("UPDATE Files SET FileSize = FileSize + 1 WHERE Name = 'big'"),
                dao::dbFailOnError);
    auto big = db->OpenRecordset(QStringLiteral("SELECT * FROM Files WHERE FileSize = 5000000000124"));
    ASSERT_EQ(big->RecordCount(), 1);
    EXPECT_EQ(big->Value(QStringLiteral("FileSize")).toString(), QStringLiteral("5000000000124"));

    // A sum beyond 32 bits is neither cut nor turned into a real.
    auto sum = db->OpenRecordset(QStringLiteral("SELECT Sum(FileSize) AS Total FROM Files"));
    // 5000000000124 + 3000000000 + 4000000, with the 1 added by the UPDATE included.
    EXPECT_EQ(sum->Value(QStringLiteral("Total")).toString(), QStringLiteral("5003004000124"));
    EXPECT_EQ(sum->Fields("Total").Type(), dao::dbBigInt);
    // FindFirst on a dynaset with a 64-bit criterion.
    auto rs = db->OpenRecordset(QStringLiteral("Files"));
    rs->FindFirst(QStringLiteral("FileSize = 3000000000"));
    ASSERT_FALSE(rs->NoMatch());
    EXPECT_EQ(rs->Value(QStringLiteral("Name")).toString(), QStringLiteral("dvd"));
}

TEST_F(BigIntTest, AlterColumnBetweenLongAndBigInt) {
    db->Execute(QStringLiteral("INSERT INTO Files (Small) VALUES (5)"), dao::dbFailOnError);
    {
        auto rs = db->OpenRecordset(QStringLiteral("Files"));
        rs->Edit();
        // SetValue itself refuses the value, before any Update, because the column is still 32
        // bits wide. The edit stays open after the error and is dropped by CancelUpdate.
        EXPECT_EQ(daoErrorOf([&] { rs->SetValue(QStringLiteral("Small"), qlonglong(3000000000LL)); }), 3349);
        rs->CancelUpdate();
    }
    db->Execute(QStringLiteral("ALTER TABLE Files ALTER COLUMN Small BIGINT"), dao::dbFailOnError);
    EXPECT_EQ(db->TableDefs()[QStringLiteral("Files")]->Fields()[QStringLiteral("Small")].Type(),
              dao::dbBigInt);
    {
        auto rs = db->OpenRecordset(QStringLiteral("Files"));
        // The value stored while the column was a Long is kept by the change of type.
        EXPECT_EQ(rs->Value(QStringLiteral("Small")).toLongLong(), 5);
        rs->Edit();
        rs->SetValue(QStringLiteral("Small"), qlonglong(3000000000LL));
        rs->Update();
    }
    // Back to Long only while every value fits.
    EXPECT_EQ(daoErrorOf([&] { db->Execute(QStringLiteral("ALTER TABLE Files ALTER COLUMN Small LONG")); }),
              3349);
    // The refused change leaves the column as it was, still 64-bit.
    EXPECT_EQ(db->TableDefs()[QStringLiteral("Files")]->Fields()[QStringLiteral("Small")].Type(),
              dao::dbBigInt);
    // Replaces 3000000000 in the only row, so the same ALTER that has just failed can now succeed.
    db->Execute(QStringLiteral("UPDATE Files SET Small = 12"), dao::dbFailOnError);
    db->Execute(QStringLiteral("ALTER TABLE Files ALTER COLUMN Small LONG"), dao::dbFailOnError);
    EXPECT_EQ(db->TableDefs()[QStringLiteral("Files")]->Fields()[QStringLiteral("Small")].Type(),
              dao::dbLong);
}

} // namespace
