/*
 * Pins down how ini files are read and written through GetPrivateProfileString,
 * WritePrivateProfileString, ReadIniSection and IniFile. Most tests put exact bytes into a file in
 * a temporary folder, call the functions by path, and compare the returned value or the whole file
 * byte for byte. That way line breaks, encodings and untouched lines are checked along with the
 * values. In the writer tests the calls build on each other, so their order matters.
 */
#include "inifile.h"
#include "privateprofile.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Gives an empty array both for an empty file and for one that cannot be opened. The callers
// compare with non-empty bytes, so a missing file still fails the test. Without the Text flag,
// \r\n comes back unchanged.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Truncates, so the file holds exactly these bytes, with no line break translated on the way. A
// failed open marks the test as failed but returns only from this helper.
void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// gtest builds a new fixture for each test, so every test starts with an empty folder of its own,
// which is deleted with the fixture.
class PrivateProfile : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Builds a path inside the folder without creating anything, so it also serves for files meant
    // to be missing.
    QString file(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
};

} // namespace

TEST_F(PrivateProfile, ReadingRules) {
    const QString path = file("English.ini");
    // Longer than the 255 characters a read returns, for the cut checked below.
    const QByteArray longValue(300, 'x');
    // Each line sets up one rule and is looked up by a row of the table below. The orphan line
    // stands before the first header, so it belongs to no section, and the second [language]
    // header repeats an earlier name in another case.
    writeAll(path, "; translation\r\n"
                   "orphan=before any section\r\n"
                   "[Info]\r\n"
                   "Language=English\r\n"
                   "  [ Language ]  \r\n"
                   "Form1.Caption =  Cantorra Database  \r\n"
                   "FORM1.Label1=\"  quoted  \"\r\n"
                   "Form1.Label2='single'\r\n"
                   "Form1.Label3=\"unbalanced\r\n"
                   "Form1.Label4=\"\r\n"
                   "Form1.Label5=a \"b\" c\r\n"
                   "Form1.Empty=\r\n"
                   "Form1.Spaces=   \r\n"
                   "Form1.Twice=first\r\n"
                   "form1.twice=second\r\n"
                   "Form1.Eq=a=b\r\n"
                   "Form1.Nbsp=\xC2\xA0x\xC2\xA0\r\n"
                   "no equals sign here\r\n"
                   "Form1.Long=" +
                       longValue +
                       "\r\n"
                       "[language]\r\n"
                       "Form1.Later=never read\r\n"
                       "[Colors]\n"
                       "BackColor=16777215"); // LF only, no final line break

    // The default "##" occurs nowhere in the file, so getting it back proves that the lookup
    // failed, while an empty result proves that the key was found with an empty value. Blanks are
    // trimmed before the quotes come off, which is why those inside "  quoted  " survive. A lone
    // or unbalanced quote is not a pair and stays. The no-break space row shows that trimming is
    // narrower than QString::trimmed(), which would remove U+00A0.
    const struct {
        const char* section;
        const char* key;
        const char* def;
        QString expected;
    } cases[] = {
        {"Info", "Language", "##", QStringLiteral("English")},
        {"INFO", "language", "##", QStringLiteral("English")}, // names without case
        {"Language", "Form1.Caption", "##",
         QStringLiteral("Cantorra Database")},                            // trimmed; header with blanks
        {"Language", "form1.label1", "##", QStringLiteral("  quoted  ")}, // one pair of quotes removed
        {"Language", "Form1.Label2", "##", QStringLiteral("single")},
        {"Language", "Form1.Label3", "##", QStringLiteral("\"unbalanced")},
        {"Language", "Form1.Label4", "##", QStringLiteral("\"")},
        {"Language", "Form1.Label5", "##", QStringLiteral("a \"b\" c")},
        {"Language", "Form1.Empty", "##", QString()}, // present and empty: not the default
        {"Language", "Form1.Spaces", "##", QString()},
        {"Language", "Form1.Twice", "##", QStringLiteral("first")},
        {"Language", "Form1.Eq", "##", QStringLiteral("a=b")},
        {"Language", "Form1.Nbsp", "##", QString::fromUtf8("\xC2\xA0x\xC2\xA0")},
        {"Language", "Form1.Later", "##", QStringLiteral("##")}, // only the first section of a name counts
        {"Language", "no equals sign here", "##", QStringLiteral("##")},
        {"Language", "Form1.Missing", "Last200Tracks", QStringLiteral("Last200Tracks")},
        {"Language", "Form1.Missing", "dflt   ", QStringLiteral("dflt")}, // trailing blanks of the default go
        {"Missing", "Language", "##", QStringLiteral("##")},
        {"Info", "orphan", "##", QStringLiteral("##")},
        {"Colors", "BackColor", "0", QStringLiteral("16777215")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetPrivateProfileString(QString::fromLatin1(c.section), QString::fromLatin1(c.key),
                                          QString::fromLatin1(c.def), path),
                  c.expected)
            << c.section << "/" << c.key;

    // 300 characters are stored and 255 come back: a long value is cut, not refused or replaced by
    // the default.
    EXPECT_EQ(
        GetPrivateProfileString(QStringLiteral("Language"), QStringLiteral("Form1.Long"), QString(), path),
        QString(255, QLatin1Char('x')));
    EXPECT_EQ(GetPrivateProfileString(QStringLiteral("Info"), QStringLiteral("Language"), QStringLiteral("d"),
                                      file("missing.ini")),
              QStringLiteral("d"));
    EXPECT_EQ(GetPrivateProfileString(QStringLiteral("Info"), QStringLiteral("Language"), QStringLiteral("d"),
                                      dir.path()),
              QStringLiteral("d")); // a folder is not a file
    // The same limit applies to the default, here 300 characters cut to 255.
    EXPECT_EQ(GetPrivateProfileString(QStringLiteral("a"), QStringLiteral("b"),
                                      QString(300, QLatin1Char('d')), file("missing.ini"))
                  .size(),
              255);
}

TEST_F(PrivateProfile, CutNeverSplitsASurrogatePair) {
    const QString path = file("long.ini");
    // With 254 letters in front, a plain cut at 255 units would keep the first half of the pair
    // and return a broken character. The result therefore falls back to the 254 letters.
    QString value(254, QLatin1Char('a'));
    value += QString::fromUtf8("\xF0\x9F\x8E\xB5"); // U+1F3B5, two UTF-16 units at 255 and 256
    writeAll(path, "[s]\nk=" + value.toUtf8() + "\n");
    EXPECT_EQ(GetPrivateProfileString(QStringLiteral("s"), QStringLiteral("k"), QString(), path),
              QString(254, QLatin1Char('a')));
}

TEST_F(PrivateProfile, EightBitAndUnicodeFiles) {
    // The encoding has to be worked out from the bytes. Text that is valid UTF-8 is read as such
    // with or without a byte order mark, bytes that are not valid UTF-8 are read as Windows-1252,
    // and FF FE announces little-endian UTF-16. There the length 38 is given because the text
    // contains zero bytes, at which the constructor would otherwise stop; the pair A3 03 is
    // U+03A3, the sigma.
    const struct {
        const char* name;
        QByteArray bytes;
        QString expected;
    } cases[] = {
        {"utf8.ini", QByteArray("[Info]\nLanguage=Ελληνικά\n"), QString::fromUtf8("Ελληνικά")},
        {"bom.ini", QByteArray("\xEF\xBB\xBF[Info]\r\nLanguage=Français\r\n"), QString::fromUtf8("Français")},
        // Windows-1252: e-acute, euro sign, right single quote.
        {"ansi.ini",
         QByteArray("[Info]\r\nLanguage=Fran\xE7"
                    "ais \x80 \x92\r\n"),
         QString::fromUtf8("Français € ’")},
        {"utf16.ini", QByteArray("\xFF\xFE[\0I\0n\0f\0o\0]\0\n\0L\0a\0n\0g\0u\0a\0g\0e\0=\0\xA3\x03\n\0", 38),
         QString::fromUtf8("Σ")},
    };
    for (const auto& c : cases) {
        const QString path = file(c.name);
        writeAll(path, c.bytes);
        EXPECT_EQ(
            GetPrivateProfileString(QStringLiteral("info"), QStringLiteral("LANGUAGE"), QString(), path),
            c.expected)
            << c.name;
    }
}

TEST_F(PrivateProfile, WriterKeepsEverythingElse) {
    const QString path = file("system.ini");
    // Holds a comment, an indented key with blanks round its equals sign, and blank lines between
    // sections: details that a writer rebuilding the file from parsed values would lose.
    const QByteArray before = "; for 16-bit app support\r\n"
                              "[drivers]\r\n"
                              "wave=mmdrv.dll\r\n"
                              "\r\n"
                              "[mci]\r\n"
                              "  CDAudio = mcicda.drv ; keep\r\n"
                              "\r\n"
                              "[386Enh]\r\n"
                              "woafont=dosapp.fon\r\n";
    writeAll(path, before);

    // "MCI" has to find the existing [mci] and leave its header as spelled. The new key goes below
    // the section's last line with text, before the blank line, so the gap to [386Enh] remains.
    ASSERT_TRUE(WritePrivateProfileString(QStringLiteral("MCI"), QStringLiteral("MPEGVideo"),
                                          QStringLiteral("mciqtz.drv"), path));
    EXPECT_EQ(readAll(path), QByteArray("; for 16-bit app support\r\n"
                                        "[drivers]\r\n"
                                        "wave=mmdrv.dll\r\n"
                                        "\r\n"
                                        "[mci]\r\n"
                                        "  CDAudio = mcicda.drv ; keep\r\n"
                                        "MPEGVideo=mciqtz.drv\r\n"
                                        "\r\n"
                                        "[386Enh]\r\n"
                                        "woafont=dosapp.fon\r\n"));

    // Writing again replaces the line, in the key's own spelling, not a second one.
    ASSERT_TRUE(WritePrivateProfileString(QStringLiteral("mci"), QStringLiteral("mpegvideo"),
                                          QStringLiteral("mciqtz.drv"), path));
    // Only the matched line is rewritten. Its indent and the spelling CDAudio stay, while the
    // blanks round the equals sign and the "; keep" after the old value go: "  CDAudio =
    // mcicda.drv ; keep" becomes "  CDAudio=x.drv".
    ASSERT_TRUE(WritePrivateProfileString(QStringLiteral("MCI"), QStringLiteral("cdaudio"),
                                          QStringLiteral("x.drv"), path));
    const QByteArray after = readAll(path);
    EXPECT_EQ(after.count("MPEGVideo="), 1);
    EXPECT_TRUE(after.contains("\r\n  CDAudio=x.drv\r\n")) << after.constData();
    // Together with the next check this fixes everything before and after the [mci] section byte
    // for byte, following three writes.
    EXPECT_TRUE(after.startsWith("; for 16-bit app support\r\n[drivers]\r\nwave=mmdrv.dll\r\n\r\n[mci]\r\n"));
    EXPECT_TRUE(after.endsWith("\r\n\r\n[386Enh]\r\nwoafont=dosapp.fon\r\n"));

    // The reader sees the new value at once (no stale cached copy).
    EXPECT_EQ(GetPrivateProfileString(QStringLiteral("MCI"), QStringLiteral("CDAudio"), QString(), path),
              QStringLiteral("x.drv"));
}

TEST_F(PrivateProfile, WriterCreatesFileAndSection) {
    const QString path = file("new.ini");
    ASSERT_TRUE(WritePrivateProfileString(QStringLiteral("MCI"), QStringLiteral("MPEGVideo"),
                                          QStringLiteral("mciqtz.drv"), path));
    // A new file gets CRLF line breaks, and the header and key are spelled as the caller gave
    // them.
    EXPECT_EQ(readAll(path), QByteArray("[MCI]\r\nMPEGVideo=mciqtz.drv\r\n"));

    // LF file without a final line break: a new section keeps LF and a blank line before it.
    const QString lf = file("lf.ini");
    // The last line has no break, so it must be closed before anything is added; otherwise the new
    // header would run on from "k=v". The result is that break, a blank line, then [b] and its
    // key.
    writeAll(lf, "[a]\nk=v");
    ASSERT_TRUE(WritePrivateProfileString(QStringLiteral("b"), QStringLiteral("x"), QStringLiteral("1"), lf));
    EXPECT_EQ(readAll(lf), QByteArray("[a]\nk=v\n\n[b]\nx=1\n"));

    // No folder is created, and a value with a line break would split the line.
    EXPECT_FALSE(WritePrivateProfileString(QStringLiteral("a"), QStringLiteral("k"), QStringLiteral("v"),
                                           file("no/such/folder.ini")));
    // Written as it is, this value would end its own line and start a section [x].
    EXPECT_FALSE(
        WritePrivateProfileString(QStringLiteral("a"), QStringLiteral("k"), QStringLiteral("v\r\n[x]"), lf));
    // An empty key is refused too, since the line would have no name to find it by.
    EXPECT_FALSE(WritePrivateProfileString(QStringLiteral("a"), QStringLiteral(""), QStringLiteral("v"), lf));
    // The refused writes must leave the file exactly as the last successful one did.
    EXPECT_EQ(readAll(lf), QByteArray("[a]\nk=v\n\n[b]\nx=1\n"));
}

TEST_F(PrivateProfile, WriterKeepsTheFilesEncoding) {
    const QString ansi = file("ansi.ini");
    // \xE9 followed by a line break is not valid UTF-8, so the file counts as Windows-1252, and
    // the euro sign written next has to become the single byte \x80.
    writeAll(ansi, "[Info]\r\nName=Caf\xE9\r\n");
    ASSERT_TRUE(WritePrivateProfileString(QStringLiteral("Info"), QStringLiteral("Sign"),
                                          QString::fromUtf8("€"), ansi));
    EXPECT_EQ(readAll(ansi), QByteArray("[Info]\r\nName=Caf\xE9\r\nSign=\x80\r\n"));

    // A character Windows-1252 lacks turns the file into UTF-8 without losing the old text.
    ASSERT_TRUE(WritePrivateProfileString(QStringLiteral("Info"), QStringLiteral("Greek"),
                                          QString::fromUtf8("Ελληνικά"), ansi));
    // The whole file is converted, not just the new line: the é stored as \xE9 and the euro sign
    // stored as \x80 are now UTF-8 sequences. Mixing both encodings would make the older lines
    // unreadable.
    EXPECT_EQ(readAll(ansi),
              QString::fromUtf8("[Info]\r\nName=Café\r\nSign=€\r\nGreek=Ελληνικά\r\n").toUtf8());

    const QString bom = file("bom.ini");
    // Has both a byte order mark and LF line breaks, and replacing a value has to keep the two.
    writeAll(bom, "\xEF\xBB\xBF[Info]\nName=x\n");
    ASSERT_TRUE(
        WritePrivateProfileString(QStringLiteral("Info"), QStringLiteral("Name"), QStringLiteral("y"), bom));
    EXPECT_EQ(readAll(bom), QByteArray("\xEF\xBB\xBF[Info]\nName=y\n"));
}

TEST_F(PrivateProfile, SectionListing) {
    const QString path = file("skin.ini");
    // Unlike a lookup, the listing keeps repeated keys: BackColor and backcolor both appear, in
    // file order and in their own spelling. The comment and the line without an equals sign are
    // left out, and values are trimmed and unquoted as in a single read.
    writeAll(path, "[Colors]\r\n; comment\r\nBackColor = 255 \r\nForeColor=\"0\"\r\nnot a key\r\n"
                   "backcolor=1\r\n\r\n[Other]\r\nx=1\r\n");
    const auto entries = ReadIniSection(QStringLiteral("colors"), path);
    // An ASSERT, because the lines below index three entries and must not run on a shorter list.
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0], qMakePair(QStringLiteral("BackColor"), QStringLiteral("255")));
    EXPECT_EQ(entries[1], qMakePair(QStringLiteral("ForeColor"), QStringLiteral("0")));
    EXPECT_EQ(entries[2], qMakePair(QStringLiteral("backcolor"), QStringLiteral("1")));
    // A missing section and a missing file both give an empty list, so a caller cannot tell them
    // apart from the result.
    EXPECT_TRUE(ReadIniSection(QStringLiteral("Missing"), path).isEmpty());
    EXPECT_TRUE(ReadIniSection(QStringLiteral("Colors"), file("missing.ini")).isEmpty());
}

TEST(IniFile, HostileBytesParse) {
    // Covers no bytes at all, zero bytes (with the length given, as they would end a plain
    // string), stray brackets and empty names, a UTF-16 mark with no text after it, a UTF-8
    // sequence cut after its first byte, and one line of 100000 brackets.
    const QByteArray inputs[] = {QByteArray(),
                                 QByteArray("\0\0\0", 3),
                                 QByteArray("[[[]]]]\n==\n[\n]"),
                                 QByteArray("\xFF\xFE\x00"),
                                 QByteArray("\xC3"),
                                 QByteArray(100000, '[')};
    for (const QByteArray& in : inputs) {
        // Parsing has to yield a usable object for each input, not just avoid a crash. A value is
        // set, the file is turned into bytes and parsed again, and the value must still be found
        // under names in the other case. This fails if leftover input swallows the new section or
        // the output is read back in a different encoding.
        IniFile ini = IniFile::fromBytes(in);
        ini.setValue(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v"));
        EXPECT_EQ(IniFile::fromBytes(ini.toBytes()).value(QStringLiteral("s"), QStringLiteral("K")),
                  QStringLiteral("v"));
    }
}
