/*
 * Checks the keyed store that controls save their properties in: what is stored or left out, how
 * keys are matched, and how values survive the way to text or a file and back. Writing turns a
 * value into text and leaves it out when it equals the given default. Reading converts the text to
 * the type of the default passed in, which is also the answer when the key is missing or its text
 * does not fit. The later tests feed it malformed lines, unusable keys, an oversized file and
 * broken pictures.
 */
#include "common/propertyrecord.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QSize>
#include <QTemporaryDir>

namespace {

// Colours must reach the record as unsigned variants, because the default's type decides the
// conversion on reading; a plain int literal would ask for a signed number.
QVariant U(uint v) {
    return QVariant::fromValue<uint>(v);
}

} // namespace

TEST(PropertyRecord, DefaultsLeftOutKeysWithoutCaseOrderKept) {
    PropertyRecord r;
    EXPECT_TRUE(r.WriteProperty("Caption", QString("Options"), QString("Gradient Container")));
    EXPECT_TRUE(r.WriteProperty("HeaderHeight", 25, 25)); // equal to its default: not stored
    EXPECT_TRUE(r.WriteProperty("BackColor1", U(0xE0E0E0), U(0xFAE8DC)));
    EXPECT_TRUE(r.WriteProperty("IconSize", 0, 1)); // differs from the default: stored
    EXPECT_EQ(r.Keys(), QStringList({"Caption", "BackColor1", "IconSize"}));

    EXPECT_EQ(r.ReadProperty("CAPTION", QString("x")).toString(), "Options");
    EXPECT_EQ(r.ReadProperty("backcolor1", U(0)).toUInt(), 0xE0E0E0u);
    EXPECT_EQ(r.ReadProperty("HeaderHeight", 25).toInt(), 25);
    EXPECT_EQ(r.ReadProperty("IconSize", 1).toInt(), 0);

    // Another spelling of a key replaces its value in place.
    r.WriteProperty("caption", QString("Rules"), QString("Gradient Container"));
    // The first spelling and the first position both stay; just the value has changed.
    EXPECT_EQ(r.Keys(), QStringList({"Caption", "BackColor1", "IconSize"}));
    EXPECT_EQ(r.ReadProperty("Caption", QString()).toString(), "Rules");
    // Set back to its default, the entry goes.
    r.WriteProperty("Caption", QString("Gradient Container"), QString("Gradient Container"));
    EXPECT_EQ(r.Keys(), QStringList({"BackColor1", "IconSize"}));
}

TEST(PropertyRecord, TextAndFileRoundTrip) {
    PropertyRecord r;
    // The text holds what a line-based key=value format could lose: outer spaces, the equals sign,
    // a backslash, line breaks, a tab and letters outside ASCII.
    r.WriteProperty("Caption", QString(" a=b \\ line1\nline2\ttab\r\u00e9\u0394 "));
    // Written without a default, so even an empty text is stored. Reading it must give "" and not
    // the default "d", which keeps an empty value apart from a missing key.
    r.WriteProperty("Empty", QString(""));
    r.WriteProperty("Flag", false, true);
    r.WriteProperty("Count", -12);
    r.WriteProperty("Colour", U(0x8000000F));
    r.WriteProperty("Value", 0.1);
    QFont f("DejaVu Sans", 11);
    f.setBold(true);
    r.WriteProperty("Font", f);

    const PropertyRecord back = PropertyRecord::FromText(r.ToText());
    EXPECT_EQ(back, r);
    EXPECT_EQ(back.ReadProperty("Caption", QString()).toString(), r.Text("Caption"));
    EXPECT_EQ(back.ReadProperty("Empty", QString("d")).toString(), "");
    EXPECT_FALSE(back.ReadProperty("Flag", true).toBool());
    EXPECT_EQ(back.ReadProperty("Count", 0).toInt(), -12);
    EXPECT_EQ(back.ReadProperty("Colour", U(0)).toUInt(), 0x8000000Fu);
    EXPECT_DOUBLE_EQ(back.ReadProperty("Value", 5.0).toDouble(), 0.1);
    const QFont bf = back.ReadProperty("Font", QFont()).value<QFont>();
    // QFont reports the family it was asked for, so this holds even where that font is not
    // installed.
    EXPECT_EQ(bf.family(), "DejaVu Sans");
    EXPECT_TRUE(bf.bold());

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("McToolBar1.rec");
    ASSERT_TRUE(r.SaveToFile(path));
    const std::optional<PropertyRecord> loaded = PropertyRecord::LoadFromFile(path);
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(*loaded, r);
    EXPECT_FALSE(PropertyRecord::LoadFromFile(dir.filePath("missing.rec")).has_value());
}

TEST(PropertyRecord, ReadingConvertsToTheDefaultsType) {
    const PropertyRecord r = PropertyRecord::FromText("Colour=-2147483633\n"
                                                      "Bad=12abc\n"
                                                      "Yes=TRUE\n"
                                                      "No=0\n"
                                                      "Text=  kept as is  \n");
    // -2147483633 and 0x8000000F are the same 32 bits: 4294967296 - 2147483633 = 2147483663.
    EXPECT_EQ(r.ReadProperty("Colour", U(0)).toUInt(), 0x8000000Fu); // a system colour written signed
    // Digits followed by letters do not count as a number, so the default 7 comes back and not 12.
    EXPECT_EQ(r.ReadProperty("Bad", 7).toInt(), 7);
    EXPECT_TRUE(r.ReadProperty("Yes", false).toBool());
    EXPECT_FALSE(r.ReadProperty("No", true).toBool());
    EXPECT_EQ(r.ReadProperty("Text", QString()).toString(), "  kept as is  ");
    EXPECT_EQ(r.ReadProperty("Missing", 3).toInt(), 3);
}

// Lines without an equals sign or without a key are skipped and the rest is still read. Spaces
// around a key are dropped, so "  Width = 30" is found as "width". The last line holds bytes that
// are not valid UTF-8; parsing has to get past it, and its result is left unchecked.
TEST(PropertyRecord, HostileTextAndKeys) {
    const PropertyRecord r = PropertyRecord::FromText("no equals sign\r\n"
                                                      "=no key\r\n"
                                                      "  Width = 30\r\n"
                                                      "A=1\r\n"
                                                      "a=2\r\n"
                                                      "trailing backslash=x\\\n"
                                                      "\xff\xfe=binary\n");
    EXPECT_EQ(r.ReadProperty("width", 0).toInt(), 30);
    EXPECT_EQ(r.ReadProperty("A", 0).toInt(), 2); // repeated key: first place, last value
    // Index 1 means that just one key, Width, stands before it: the first two lines left no entry
    // behind.
    EXPECT_EQ(r.Keys().indexOf("A"), 1);
    EXPECT_EQ(r.ReadProperty("trailing backslash", QString()).toString(), "x\\");

    PropertyRecord w;
    // An empty key, an equals sign or a line break in a key could not be read back from key=value
    // lines. Such a write returns false and leaves the record unchanged, as IsEmpty confirms
    // below.
    EXPECT_FALSE(w.WriteProperty("", 1));
    EXPECT_FALSE(w.WriteProperty("a=b", 1));
    EXPECT_FALSE(w.WriteProperty("line\nbreak", 1));
    EXPECT_FALSE(w.WriteProperty("Picture", QVariant::fromValue(QSize(1, 1)))); // no text form
    EXPECT_TRUE(w.IsEmpty());

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile big(dir.filePath("big.rec"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.write(QByteArray(PropertyRecord::MaxFileSize + 1, 'x'));
    // Closing flushes the buffered bytes; before that the file on disk could still be within the
    // limit. One byte above MaxFileSize is the smallest size that must be refused.
    big.close();
    EXPECT_FALSE(PropertyRecord::LoadFromFile(big.fileName()).has_value());
}

TEST(PropertyRecord, PicturesAsPngText) {
    QImage picture(3, 2, QImage::Format_RGB32);
    picture.fill(QColor(10, 200, 30));
    // One odd pixel in the last corner makes a flipped or cut-off picture compare unequal.
    picture.setPixelColor(2, 1, QColor(255, 0, 0));
    PropertyRecord w;
    EXPECT_TRUE(w.WriteProperty("Picture", picture));
    EXPECT_TRUE(w.Text("Picture").startsWith("png:"));
    EXPECT_FALSE(w.WriteProperty("None", QImage())); // a missing picture has no text form
    const PropertyRecord r = PropertyRecord::FromText(w.ToText());
    // QImage compares formats as well as pixels, and decoding may choose another format, so the
    // result is converted first.
    EXPECT_EQ(r.ReadProperty("Picture", QImage()).value<QImage>().convertToFormat(QImage::Format_RGB32),
              picture);

    // Text that is not a picture reads as the default.
    const QImage fallback(1, 1, QImage::Format_RGB32);
    // Nothing after the prefix, characters outside base64, bytes that are no PNG, no prefix at
    // all, and a different prefix.
    for (const char* text : {"png:", "png:!!!", "png:aGVsbG8=", "12", "jpg:aGVsbG8="}) {
        const PropertyRecord bad = PropertyRecord::FromText(QByteArray("Picture=") + text);
        // The fallback's pixels are never filled in, so its size alone identifies it.
        EXPECT_EQ(bad.ReadProperty("Picture", fallback).value<QImage>().size(), QSize(1, 1)) << text;
    }
}
