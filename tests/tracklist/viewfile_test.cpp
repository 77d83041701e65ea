// Saved view files: the 312-byte records as written, read back, and the
// malformed files that are rejected whole.
#include "viewfile.h"

#include <gtest/gtest.h>

namespace {

std::vector<FieldInfo> sampleTable() {
    return {{"Title", 220, 0, true}, {"Artist", 160, 0, true}, {"Album", 150, 0, true},
            {"Year", 100, 1, false}, {"Rating", 90, 2, false}, {"Lyrics", 100, 3, false}};
}

// Builds the expected bytes by hand, so the writer is checked against the layout and not against
// itself. "Title@1" with width 220 gives 07 00, seven name bytes at 2 to 8, DC 00 00 00 at 9, the
// sort type at 13 and the shown flag at 15; zeros fill the rest.
QByteArray record(const QByteArray& name, qint32 width, qint16 sort, quint16 shown) {
    QByteArray r(ViewFile::kRecordSize, '\0');
    r[0] = char(name.size() & 0xFF);
    r[1] = char(name.size() >> 8);
    r.replace(2, name.size(), name);
    // The members follow the name directly, without padding. They take 8 bytes, so a name can have
    // at most 312 - 2 - 8 = 302.
    const int at = 2 + int(name.size());
    // Lowest byte first; the cast to unsigned keeps the shifts well defined for a negative width.
    for (int i = 0; i < 4; ++i)
        r[at + i] = char((quint32(width) >> (8 * i)) & 0xFF);
    r[at + 4] = char(quint16(sort) & 0xFF);
    r[at + 5] = char(quint16(sort) >> 8);
    r[at + 6] = char(shown & 0xFF);
    r[at + 7] = char(shown >> 8);
    return r;
}

TEST(ViewFile, RecordsCarryTheShownPositionsAndThePackedMembers) {
    // Shown in the order Album, Title, Artist.
    const QByteArray bytes = ViewFile::Write(sampleTable(), {"Album", "Title", "Artist"});
    // Records stay in table order, and only the number after @ carries the shown order: Album is
    // third in the file but has position 0. Hidden fields get no suffix.
    const QByteArray expected = record("Title@1", 220, 0, 0xFFFF) + record("Artist@2", 160, 0, 0xFFFF) +
                                record("Album@0", 150, 0, 0xFFFF) + record("Year", 100, 1, 0) +
                                record("Rating", 90, 2, 0) + record("Lyrics", 100, 3, 0);
    EXPECT_EQ(bytes, expected);
}

TEST(ViewFile, ReadsBackWhatItWrote) {
    const auto table = sampleTable();
    const QStringList visible = {"Album", "Title", "Artist"};
    const auto view = ViewFile::Read(ViewFile::Write(table, visible), table);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->visible, visible);
    ASSERT_EQ(view->table.size(), table.size());
    for (size_t i = 0; i < table.size(); ++i)
        EXPECT_TRUE(view->table[i] == table[i]) << i;
    // Writing the view just read must give the same bytes, so nothing the file holds is lost on
    // the way.
    EXPECT_EQ(ViewFile::Write(view->table, view->visible), ViewFile::Write(table, visible));
}

TEST(ViewFile, RecordsWithoutPositionsGoInRecordOrder) {
    // Title is hidden and takes no place, so Album comes second although it is the third record.
    // Its flag of 1 shows that shown need not be 0xFFFF.
    const QByteArray bytes = record("Artist", 80, 0, 0xFFFF) + record("Title", 90, 0, 0) +
                             record("Album", 70, 0, 1) + record("Year", 60, 1, 0);
    const auto view = ViewFile::Read(bytes, sampleTable());
    ASSERT_TRUE(view);
    EXPECT_EQ(view->visible, (QStringList{"Artist", "Album"}));
    EXPECT_EQ(view->table[0].Name, QStringLiteral("Artist")); // mapped by record number
    EXPECT_EQ(view->table[0].Width, 80);
    EXPECT_TRUE(view->table[2].Visible);
    // Entries the file has no record for keep their column, hidden.
    EXPECT_EQ(view->table[4].Name, QStringLiteral("Rating"));
    EXPECT_FALSE(view->table[4].Visible);
    EXPECT_EQ(view->table[5].Name, QStringLiteral("Lyrics"));
}

TEST(ViewFile, MalformedFilesAreRejectedWhole) {
    const auto table = sampleTable();
    // Only the length is patched: 303 is 0x012F, stored as 2F 01, and 2 + 303 + 8 = 313 is one
    // byte more than a record holds.
    QByteArray longName = record("x", 1, 0, 0);
    longName[0] = char(303 & 0xFF); // 303 bytes cannot follow the length in 312
    longName[1] = char(303 >> 8);
    // The longest name that fits: 2 + 302 + 8 = 312, with the shown flag in the last two bytes.
    QByteArray maxName = record(QByteArray(302, 'a'), 1, 0, 0);
    struct Case {
        const char* what;
        QByteArray bytes;
        bool ok;
    } cases[] = {
        {"name longer than its record", record("Title@0", 1, 0, 0xFFFF) + longName, false},
        {"name of 302 bytes fits", record("Title@0", 1, 0, 0xFFFF) + maxName, true},
        {"length 0xFFFF", QByteArray("\xFF\xFF") + QByteArray(310, 'x'), false},
        {"position not a number", record("Title@x", 1, 0, 0xFFFF), false},
        {"empty position", record("Title@", 1, 0, 0xFFFF), false},
        {"negative position", record("Title@-1", 1, 0, 0xFFFF), false},
        {"position past the shown columns", record("Title@1", 1, 0, 0xFFFF), false},
        {"huge position", record("Title@99999999999999999999", 1, 0, 0xFFFF), false},
        {"two columns at one position", record("Title@0", 1, 0, 0xFFFF) + record("Artist@0", 1, 0, 0xFFFF),
         false},
        {"a plain record where a positioned one sits",
         record("Title@1", 1, 0, 0xFFFF) + record("Artist", 1, 0, 0xFFFF), false},
        {"shown without a name", record("@0", 1, 0, 0xFFFF), false},
        {"shown with an empty name", record("", 1, 0, 0xFFFF), false},
        {"a trailing part record is no record", record("Title@0", 1, 0, 0xFFFF) + QByteArray(100, '\x7F'),
         true},
        {"empty file: every column hidden", QByteArray(), true},
    };
    // Positions run from 0 to one less than the number of shown columns, so a lone Title@1 fails
    // while Title@0 passes. One bad record refuses the whole file, and a refusal must also leave
    // an error text.
    for (const Case& c : cases) {
        QString error;
        const auto view = ViewFile::Read(c.bytes, table, &error);
        EXPECT_EQ(bool(view), c.ok) << c.what;
        if (!c.ok) {
            EXPECT_FALSE(error.isEmpty()) << c.what;
        }
    }
}

TEST(ViewFile, EightBitNamesAndDecoding) {
    // Seven characters become seven bytes: é is stored as E9 and the euro sign as 80, so the
    // length counts single-byte characters and not UTF-8.
    const QByteArray bytes = ViewFile::EncodeRecord({QStringLiteral("Caf\u00e9\u20ac@0"), -5, 11, true});
    ASSERT_EQ(bytes.size(), ViewFile::kRecordSize);
    // The size is passed because the second byte is zero and would otherwise end the literal.
    EXPECT_EQ(bytes.mid(0, 2), QByteArray("\x07\x00", 2));
    EXPECT_EQ(bytes.mid(2, 7), QByteArray("Caf\xE9\x80@0"));
    const auto r = ViewFile::DecodeRecord(bytes.constData(), int(bytes.size()));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->name, QStringLiteral("Caf\u00e9\u20ac@0"));
    EXPECT_EQ(r->width, -5);
    EXPECT_EQ(r->sortType, 11);
    EXPECT_TRUE(r->visible);
    // One byte short of a record is refused, and so is a null pointer with the full length.
    EXPECT_FALSE(ViewFile::DecodeRecord(bytes.constData(), 311));
    EXPECT_FALSE(ViewFile::DecodeRecord(nullptr, 312));
}

TEST(ViewFile, ViewNamesStayInTheViewsFolder) {
    const QString views = QStringLiteral("/p/Views");
    EXPECT_EQ(ViewFile::PathIn(views, "Rock.vin"), QStringLiteral("/p/Views/Rock.vin"));
    // Leading dots alone do not make a name climb out of the folder; this is an ordinary file
    // name, unlike ".." below.
    EXPECT_EQ(ViewFile::PathIn(views, "...vin"), QStringLiteral("/p/Views/...vin"));
    EXPECT_EQ(ViewFile::PathIn(views, "a\\b.vin"), QStringLiteral("/p/Views/a\\b.vin")); // one file name here
    // A refused name gives an empty path, so a caller has to test for that before opening
    // anything.
    for (const char* bad : {"../Rock.vin", "/etc/passwd", "a/b.vin", "..", ".", ""})
        EXPECT_TRUE(ViewFile::PathIn(views, QString::fromLatin1(bad)).isEmpty()) << bad;
    // A zero character inside the name is refused, since a C-string path would end there and name
    // another file.
    EXPECT_TRUE(ViewFile::PathIn(views, QStringLiteral("a") + QChar(0) + QStringLiteral(".vin")).isEmpty());
}

} // namespace
