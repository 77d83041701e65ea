// A catalogue made by a scan, in the standard sqlcipher shell with the key and the extension
// jetnocase.so: it passes integrity_check, orders and finds Greek and Cyrillic text without
// case, searches with Jet's LIKE, and exports with sqlcipher_export.
#include "scanrun.h"
#include "writerfixture.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

using writertest::CatalogueTest;
using writertest::Mp3;
using writertest::WriteMp3;

namespace {

const QString kKey = QString::fromUtf8("Tëst key");

class CatalogueShellTest : public CatalogueTest {
protected:
    void SetUp() override {
        CatalogueTest::SetUp();
        if (QStandardPaths::findExecutable(QStringLiteral("sqlcipher")).isEmpty())
            GTEST_SKIP() << "the sqlcipher shell is not installed";
        // The catalogue carries a key, as the program's catalogues do.
        db_->Close();
        dao::DBEngine::OpenDatabase(CataloguePath(), true)->NewPassword(QString(), kKey);
        dao::CloseAllConnections(CataloguePath());
        db_ = dao::DBEngine::OpenDatabase(CataloguePath(), false, false, QStringLiteral(";pwd=") + kKey);

        const std::pair<const char*, const char*> tracks[] = {
            {"Ωμέγα", "Πρώτο"},       {"ωμέγα", "Δεύτερο"}, {"Άλφα", "Τρίτο"},     {"Жук", "Первая"},
            {"ёлка", "Вторая"},       {"Ёлка", "Третья"},   {"Елка", "Четвёртая"}, {"Ça Va Bien", "Un"},
            {"L'été Indien", "Deux"}, {"abba", "Waterloo"}, {"ABBA", "SOS"},
        };
        int n = 0;
        for (const auto& [artist, title] : tracks) {
            Mp3 m;
            m.v2 = {{"TPE1", artist}, {"TIT2", title}, {"TALB", "Σύνολο"}};
            m.audioBytes = 400;
            ASSERT_TRUE(WriteMp3(Path(QStringLiteral("music/%1.mp3").arg(++n)), m));
        }
        scan::MediaRecordWriter writer;
        writer.SetDatabase(db_);
        scan::ScanRun run(writer);
        run.SetPatterns({QStringLiteral("*.mp3")});
        ASSERT_EQ(run.Start(Path(QStringLiteral("music")), true), scan::ScanRun::Result::Finished);
        ASSERT_EQ(run.ScanFilesAdded(), n);
        db_->Close();
        db_.reset();
        dao::CloseAllConnections(CataloguePath());
    }

    // Runs the shell on a file with the lines on its input; the standard error goes after
    // "ERR:".
    QString Shell(const QString& file, const QStringList& lines) {
        QProcess p;
        p.start(QStringLiteral("sqlcipher"), {QStringLiteral("-batch"), file});
        p.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
        p.closeWriteChannel();
        EXPECT_TRUE(p.waitForFinished(60000));
        QString out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
        const QString err = QString::fromUtf8(p.readAllStandardError()).trimmed();
        if (!err.isEmpty()) out += QStringLiteral("\nERR:") + err;
        return out;
    }
    static QString KeyLine(const QString& key) {
        // The key and the page size, as the README gives them.
        return QStringLiteral("PRAGMA key = '%1'; PRAGMA cipher_page_size = 4096;")
            .arg(QString(key).replace(QLatin1Char('\''), QStringLiteral("''")));
    }
    static QString LoadLine() {
        return QStringLiteral(".load ") + QStringLiteral(JETNOCASE_EXTENSION).chopped(3); // without ".so"
    }
};

} // namespace

TEST_F(CatalogueShellTest, WithoutTheExtensionTheShellCannotCheckTheCatalogue) {
    EXPECT_TRUE(Shell(CataloguePath(), {KeyLine(kKey), QStringLiteral("PRAGMA integrity_check;")})
                    .contains(QLatin1String("no such collation sequence: JETNOCASE")));
}

TEST_F(CatalogueShellTest, ChecksOrdersFindsAndExports) {
    const QString exported = Path(QStringLiteral("export.mmf"));
    const QString out = Shell(
        CataloguePath(),
        {KeyLine(kKey), LoadLine(), QStringLiteral("PRAGMA integrity_check;"),
         QStringLiteral("SELECT group_concat(Artist, ',') FROM (SELECT Artist FROM Artist ORDER BY Artist);"),
         QStringLiteral("SELECT count(*) FROM MediaFiles WHERE Artist = 'ΩΜΈΓΑ';"),
         QStringLiteral("SELECT count(*) FROM MediaFiles WHERE Artist = 'ЁЛКА';"),
         QStringLiteral("SELECT count(*) FROM Artist WHERE Artist = 'елка';"),
         QStringLiteral(
             "SELECT group_concat(Title, ',') FROM (SELECT Title FROM MediaFiles WHERE Artist LIKE "
             "'*лк*' ORDER BY Title);"),
         QStringLiteral("SELECT count(*) FROM Album WHERE Album = 'ΣΎΝΟΛΟ';"),
         QStringLiteral("ATTACH DATABASE '%1' AS copy KEY '';").arg(exported),
         QStringLiteral("SELECT sqlcipher_export('copy');"), QStringLiteral("DETACH DATABASE copy;")});
    EXPECT_EQ(out, QStringLiteral("ok\n"
                                  "abba,Ça Va Bien,L'été Indien,Άλφα,Ωμέγα,Елка,ёлка,Жук\n"
                                  "2\n"
                                  "2\n"
                                  "1\n"
                                  "Вторая,Третья,Четвёртая\n"
                                  "1"));

    // The copy has no key; its indexes were built by the export under the same order.
    ASSERT_TRUE(QFile::exists(exported));
    EXPECT_EQ(Shell(exported, {LoadLine(), QStringLiteral("PRAGMA integrity_check;"),
                               QStringLiteral("SELECT count(*) FROM MediaFiles;"),
                               QStringLiteral("SELECT count(*) FROM MediaFiles WHERE Title = 'ΠΡΏΤΟ';")}),
              QStringLiteral("ok\n11\n1"));
    // And the program opens it.
    auto copy = dao::DBEngine::OpenDatabase(exported);
    EXPECT_EQ(copy->OpenRecordset(QStringLiteral("SELECT Count(*) AS N FROM Artist WHERE Artist = 'ЖУК'"))
                  ->Value(QStringLiteral("N"))
                  .toInt(),
              1);
    copy->Close();
    dao::CloseAllConnections(exported);
}

// The file's own size checks hold in the shell too: a text longer than its column is refused,
// a NUL character in it included, one that fits is written.
TEST_F(CatalogueShellTest, TheShellWritesOnlyTextsThatFit) {
    for (const char* longer : {"'1234567890123'", "'1' || char(0) || '1234567890123'"}) {
        const QString out = Shell(
            CataloguePath(),
            {KeyLine(kKey), LoadLine(),
             QStringLiteral("INSERT INTO MediaFiles (IDAudioCD) VALUES (%1);").arg(QLatin1String(longer)),
             QStringLiteral("INSERT INTO MediaFiles (Title) VALUES ('a' || char(0) || printf('%.*c', 100000, "
                            "'x'));"),
             QStringLiteral("INSERT INTO MediaFiles (IDAudioCD) VALUES ('123456789012');"),
             QStringLiteral("SELECT count(*) FROM MediaFiles WHERE IDAudioCD IS NOT NULL;"),
             QStringLiteral("DELETE FROM MediaFiles WHERE IDAudioCD IS NOT NULL;")});
        EXPECT_TRUE(out.startsWith(QStringLiteral("1\nERR:"))) << out.toStdString();
        EXPECT_EQ(out.count(QStringLiteral("__dao_3163")), 2) << out.toStdString();
    }
}

// Without the extension the shell reads rows, but writes none: the size checks call a function
// only the extension (or the program) gives, and a track's file name is indexed in the order of
// the collation only they give.
TEST_F(CatalogueShellTest, WithoutTheExtensionTheShellReadsButWritesNothing) {
    const QString out =
        Shell(CataloguePath(), {KeyLine(kKey), QStringLiteral("SELECT count(*) FROM MediaFiles;"),
                                QStringLiteral("INSERT INTO MediaFiles (IDAudioCD) VALUES ('1');"),
                                QStringLiteral("SELECT count(*) FROM MediaFiles;"),
                                QStringLiteral("INSERT INTO Country (Country) VALUES ('x');"),
                                QStringLiteral("SELECT count(*) FROM Country;")});
    EXPECT_TRUE(out.startsWith(QStringLiteral("11\n11\n"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("no such collation sequence: JETNOCASE"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("no such function: __dao_unchecked"))) << out.toStdString();
}
