#include "catalogue_fixture.h"
#include "dao/dao.h"
#include "dao/nocasefunctions.h"
#include "faultvfs.h"
#include "files/safefile.h"
#include "othershell.h"
#include "schema.h"
#include "upgrade.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <set>
#include <sqlcipher/sqlite3.h>
#include <unistd.h>

using namespace fixture;
using catalogue::UpgradeResult;

namespace {

// Whether the file at `path` is one of the upgrade's copies of music.mmf (a marked temporary beside
// it), or with `suffix`, such a copy's engine file of that ending.
bool isCopyOfMusic(const std::string& path, const std::string& suffix = std::string()) {
    return files::SafeFile::IsTemporaryName(path.substr(path.rfind('/') + 1), "music.mmf", suffix);
}

const QString kTitle = QStringLiteral("Upgrading Database");
const QString kMessage = QStringLiteral("Please wait while upgrading database....");

// A program folder with its template and an empty Databases folder; C is music.mmf there.
class Upgrade : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Databases")));
        catalogue::CreateCatalogue(dir.filePath(QStringLiteral("default.dat")));
        c = dir.filePath(QStringLiteral("Databases/music.mmf"));
    }

    UpgradeResult check(bool visible = false) {
        progress = std::make_unique<RecordingProgress>(visible);
        return catalogue::CheckDatabaseVersionForUpgrade(c, dir.path(), *progress);
    }

    // The copies the upgrade left in the Databases folder, with their engine files.
    QStringList copiesLeft() const {
        QStringList left;
        for (const QString& name :
             QDir(dir.filePath(QStringLiteral("Databases"))).entryList(QDir::Files | QDir::Hidden))
            for (const char* suffix : {"", "-wal", "-shm", "-journal"})
                if (isCopyOfMusic(name.toStdString(), suffix)) left << name;
        return left;
    }

    // No engine log files anywhere in the Databases folder.
    QStringList logFiles() const {
        return QDir(dir.filePath(QStringLiteral("Databases")))
            .entryList({QStringLiteral("*-wal"), QStringLiteral("*-shm"), QStringLiteral("*-journal")},
                       QDir::Files | QDir::Hidden);
    }

    // An old catalogue without IDAudioCD or Options whose Year is a Memo: the template's is
    // Text(255), so a long year does not fit the copy.
    void makeLongYearCatalogue() {
        MakeCatalogue(
            c,
            [](const QString& table, catalogue::ColumnSchema& column) {
                if (table != QLatin1String("MediaFiles")) return true;
                if (qstrcmp(column.name, "IDAudioCD") == 0) return false;
                if (qstrcmp(column.name, "Year") == 0) column = {"Year", dao::dbMemo, 0, 0};
                return true;
            },
            [](const QString& table) { return table != QLatin1String("Options"); });
    }

    // Runs each statement on C and closes it again.
    void execute(const QStringList& statements) {
        auto db = dao::DBEngine::OpenDatabase(c);
        for (const QString& sql : statements)
            db->Execute(sql, dao::dbFailOnError);
        db->Close();
    }

    static void writeFile(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    QTemporaryDir dir;
    QString c;
    std::unique_ptr<RecordingProgress> progress;
};

// Every row of `before` is in `after` with the same ID and values; `after` may have more
// columns (IDAudioCD), which must then be Null.
void expectSameRows(const Snapshot& before, const Snapshot& after) {
    for (const auto& [table, rows] : before) {
        auto it = after.find(table);
        ASSERT_NE(it, after.end()) << table.toStdString();
        ASSERT_EQ(it->second.size(), rows.size()) << table.toStdString();
        for (size_t r = 0; r < rows.size(); ++r) {
            for (const auto& [field, value] : rows[r]) {
                auto f = it->second[r].find(field);
                ASSERT_NE(f, it->second[r].end()) << table.toStdString() << "." << field.toStdString();
                EXPECT_EQ(f->second.isNull(), value.isNull())
                    << table.toStdString() << "." << field.toStdString();
                EXPECT_EQ(f->second.toString(), value.toString())
                    << table.toStdString() << "." << field.toStdString() << " row " << r;
            }
            for (const auto& [field, value] : it->second[r])
                if (!rows[r].count(field)) {
                    EXPECT_TRUE(value.isNull()) << field.toStdString();
                }
        }
    }
}

void expectMarker(const Snapshot& snapshot) {
    auto it = snapshot.find(QStringLiteral("Options"));
    ASSERT_NE(it, snapshot.end());
    ASSERT_EQ(it->second.size(), 1u);
    EXPECT_EQ(it->second[0].at(QStringLiteral("Version")).toString(), QStringLiteral("2.0"));
    EXPECT_EQ(it->second[0].at(QStringLiteral("Description")).toString(), QStringLiteral("Upgrade"));
}

} // namespace

TEST(UpgradeSplash, PercentHasAtLeastTwoDigits) {
    const struct {
        double fraction;
        const char* text;
    } cases[] = {{0.0, "Upgrading Database .... 00 %"},
                 {1.0 / 13, "Upgrading Database .... 08 %"},
                 {0.5, "Upgrading Database .... 50 %"},
                 {11.0 / 13, "Upgrading Database .... 85 %"},
                 {1.0, "Upgrading Database .... 100 %"}};
    for (const auto& k : cases)
        EXPECT_EQ(catalogue::UpgradeSplashText(k.fraction), QLatin1String(k.text));
}

TEST_F(Upgrade, NarrowCatalogueIsRebuiltWithEveryRowAndId) {
    MakeNarrowCatalogue(c);
    FillSampleRows(c);
    const Snapshot before = ReadAll(c);
    ASSERT_EQ(before.count(QStringLiteral("Options")), 0u);
    // A file of the user's under the name earlier versions gave their copy, and an earlier
    // rebuild's .old.
    writeFile(c + QStringLiteral(".new"), "the user's");
    writeFile(c + QStringLiteral(".old"), "stale old");
    const QFile::Permissions mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(c, mode));

    const UpgradeResult result = check(false);
    EXPECT_EQ(result.status, UpgradeResult::Rebuilt) << result.errorDescription.toStdString();
    EXPECT_FALSE(result.incomplete());

    const auto layout = Layout(c);
    const auto expected = SchemaLayout();
    ASSERT_EQ(layout.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(layout[i], expected[i]) << expected[i].first.toStdString();
    const Snapshot after = ReadAll(c);
    expectSameRows(before, after);
    expectMarker(after);
    ASSERT_EQ(after.at(QStringLiteral("MediaFiles")).size(), 3u);
    EXPECT_EQ(after.at(QStringLiteral("MediaFiles"))[1].at(QStringLiteral("ID")).toInt(), 3);

    EXPECT_EQ(IndexNames(c), SchemaIndexNames());
    EXPECT_EQ(QFile::permissions(c) & 0x7077, mode); // the catalogue's own, not the template's

    // The previous catalogue is kept beside it; the rebuild copy is gone, the user's file stays.
    EXPECT_EQ(copiesLeft(), QStringList());
    EXPECT_EQ(FileBytes(c + QStringLiteral(".new")), QByteArray("the user's"));
    ASSERT_TRUE(QFile::exists(c + QStringLiteral(".old")));
    expectSameRows(before, ReadAll(c + QStringLiteral(".old")));
    EXPECT_TRUE(logFiles().isEmpty()) << logFiles().join(' ').toStdString();

    // Hidden main window: percentages in the splash label, nothing in the progress window.
    EXPECT_TRUE(progress->shown.empty());
    ASSERT_EQ(progress->splash.size(), 1 + 12 + 1);
    EXPECT_EQ(progress->splash.front(), QStringLiteral("Upgrading Database .... 08 %"));
    EXPECT_EQ(progress->splash[1], QStringLiteral("Upgrading Database .... 00 %"));
    EXPECT_EQ(progress->splash[12], QStringLiteral("Upgrading Database .... 85 %"));
    EXPECT_TRUE(progress->splash.back().isEmpty());
    EXPECT_GE(progress->closes, 1);

    // Counters go on after the highest ID the old catalogue had used.
    auto db = dao::DBEngine::OpenDatabase(c);
    auto rs = db->OpenRecordset(QStringLiteral("MediaFiles"));
    rs->AddNew();
    EXPECT_GT(rs->Value(QStringLiteral("ID")).toInt(), 5);
    rs->CancelUpdate();
    db->Close();
}

TEST_F(Upgrade, VisibleMainWindowShowsTheProgressWindow) {
    MakeNarrowCatalogue(c);
    FillSampleRows(c);
    ASSERT_EQ(check(true).status, UpgradeResult::Rebuilt);
    EXPECT_TRUE(progress->splash.isEmpty());
    const auto& shown = progress->shown;
    ASSERT_EQ(shown.size(), 5u + 1u + 12u);
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(shown[k].max, 5);
        EXPECT_EQ(shown[k].value, k + 1);
    }
    // The rebuild's bar counts thousandths of a table, so that it moves within a large one.
    EXPECT_EQ(shown[5].max, 13000);
    EXPECT_EQ(shown[5].value, 1000);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(shown[6 + i].max, 13000);
        EXPECT_EQ(shown[6 + i].value, (i + 1) * 1000);
    }
    for (const auto& s : shown) {
        EXPECT_EQ(s.title, kTitle);
        EXPECT_EQ(s.message, kMessage);
    }
    EXPECT_GE(progress->closes, 1);
}

TEST_F(Upgrade, CurrentCatalogueIsNotRebuilt) {
    ASSERT_TRUE(QFile::copy(dir.filePath(QStringLiteral("default.dat")), c));
    FillSampleRows(c);
    const Snapshot before = ReadAll(c);

    // An empty Options table stays empty.
    EXPECT_EQ(check(true).status, UpgradeResult::Current);
    EXPECT_TRUE(progress->shown.empty());
    EXPECT_TRUE(progress->splash.isEmpty());
    EXPECT_EQ(ReadAll(c), before);

    // A marker row of another version is rewritten.
    {
        auto db = dao::DBEngine::OpenDatabase(c);
        db->Execute(QStringLiteral("INSERT INTO Options (Version, Description) VALUES ('1.0', 'Old')"),
                    dao::dbFailOnError);
        db->Close();
    }
    EXPECT_EQ(check(false).status, UpgradeResult::Current);
    EXPECT_TRUE(progress->splash.isEmpty());
    const Snapshot after = ReadAll(c);
    expectMarker(after);
    for (const auto& [table, rows] : before)
        if (table != QLatin1String("Options")) {
            EXPECT_EQ(after.at(table), rows) << table.toStdString();
        }
    EXPECT_FALSE(QFile::exists(c + QStringLiteral(".old")));
    EXPECT_EQ(copiesLeft(), QStringList());
}

TEST_F(Upgrade, NarrowColumnsWithIdAudioCdAreWidenedInPlace) {
    MakeCatalogue(c, [](const QString& table, catalogue::ColumnSchema& column) {
        if (table == QLatin1String("MediaFiles") &&
            (qstrcmp(column.name, "Artist") == 0 || qstrcmp(column.name, "Genre") == 0))
            column.size = 50;
        // The paths of an older layout: Text(255).
        if (table == QLatin1String("MediaFiles") &&
            (qstrcmp(column.name, "FilePath") == 0 || qstrcmp(column.name, "FriendlyFilePathID") == 0))
            column.size = 255;
        return true;
    });
    FillSampleRows(c);
    const Snapshot before = ReadAll(c);

    EXPECT_EQ(check(true).status, UpgradeResult::Widened);
    EXPECT_EQ(Layout(c), SchemaLayout());
    EXPECT_EQ(ReadAll(c), before);
    EXPECT_FALSE(QFile::exists(c + QStringLiteral(".old")));
    ASSERT_EQ(progress->shown.size(), 2u); // Artist (1 of 5) and Genre (5 of 5)
    EXPECT_EQ(progress->shown[0].value, 1);
    EXPECT_EQ(progress->shown[1].value, 5);
    // Any path fits its key now.
    auto db = dao::DBEngine::OpenDatabase(c);
    const QString longPath = QStringLiteral("/music/") + QString(3000, QLatin1Char('p'));
    db->Execute(
        QStringLiteral("INSERT INTO MediaFiles (FilePath, FriendlyFilePathID) VALUES ('%1', '%1/a.mp3')")
            .arg(longPath),
        dao::dbFailOnError);
    db->Close();
}

// Every column of the widened list, narrow in an older catalogue of the current layout otherwise,
// is widened in place, each counted on the progress window's bar: however long the list is.
TEST_F(Upgrade, EveryColumnOfTheWidenedListIsWidened) {
    const auto widened = [](const char* name) {
        for (const char* wide : catalogue::kWideColumns)
            if (qstrcmp(wide, name) == 0) return true;
        return false;
    };
    MakeCatalogue(c, [&](const QString& table, catalogue::ColumnSchema& column) {
        if (table == QLatin1String("MediaFiles") && widened(column.name)) column.size = 50;
        return true;
    });
    FillSampleRows(c);
    const Snapshot before = ReadAll(c);
    const int count = int(std::size(catalogue::kWideColumns));

    EXPECT_EQ(check(true).status, UpgradeResult::Widened);
    auto db = dao::DBEngine::OpenDatabase(c);
    auto media = db->TableDefs()[QStringLiteral("MediaFiles")];
    for (const char* name : catalogue::kWideColumns) {
        EXPECT_EQ(media->Fields()[QLatin1String(name)].Size(), catalogue::kWideTextSize) << name;
        // A value of the wide size goes in.
        db->Execute(QStringLiteral("UPDATE MediaFiles SET [%1] = '%2' WHERE ID = 1")
                        .arg(QLatin1String(name), QString(catalogue::kWideTextSize, QLatin1Char('w'))),
                    dao::dbFailOnError);
    }
    db->Close();
    ASSERT_EQ(int(progress->shown.size()), count);
    for (int k = 0; k < count; ++k) {
        EXPECT_EQ(progress->shown[size_t(k)].max, count);
        EXPECT_EQ(progress->shown[size_t(k)].value, k + 1);
    }
    EXPECT_FALSE(QFile::exists(c + QStringLiteral(".old")));
    for (const auto& [table, rows] : before)
        if (table != QLatin1String("MediaFiles") && table != QLatin1String("Options")) {
            EXPECT_EQ(ReadAll(c).at(table), rows) << table.toStdString();
        }
}

TEST_F(Upgrade, TextDatesBecomeDatesReadWithTheFormatInForceFirst) {
    // Date Added and Date Modified of an older layout: text in the display format of its day.
    fixture::MakeTextDatesCatalogue(c);
    const struct {
        const char* added;    // nullptr: Null
        const char* modified; // nullptr: Null
        QVariant addedValue;  // Null: empty afterwards
        QVariant modifiedValue;
    } rows[] = {
        {"03/04/2026", nullptr, QDate(2026, 4, 3), {}}, // the format in force: dd/mm/yyyy
        // The others, the order of day and month in force first: only 14 makes a month-first read.
        {"12-01-2026", "12/14/2026", QDate(2026, 1, 12), QDate(2026, 12, 14)},
        {"14-12-26", "2026-12-14", QDate(2026, 12, 14), QDate(2026, 12, 14)}, // two digits, ISO
        {"03/04/20", "12/25/20", QDate(2020, 4, 3), QDate(2020, 12, 25)},     // two digits, 3 April
        {"yesterday", "no date", QStringLiteral("yesterday"), QStringLiteral("no date")}, // kept, counted
        {"31/02/2026", nullptr, QStringLiteral("31/02/2026"), {}}, // no such day: kept, counted
        {"", "  ", {}, {}},                                        // blank: empty, not counted
        // Texts the column compares as one, each kept as written.
        {"not yet", "café", QStringLiteral("not yet"), QStringLiteral("café")},
        {"NOT YET", "CAFÉ", QStringLiteral("NOT YET"), QStringLiteral("CAFÉ")},
        {"Not Yet", "Café", QStringLiteral("Not Yet"), QStringLiteral("Café")},
        // A date with more after it is no date.
        {"later", "2026-04-03 from Tom", QStringLiteral("later"), QStringLiteral("2026-04-03 from Tom")},
    };
    {
        auto db = dao::DBEngine::OpenDatabase(c);
        for (const auto& r : rows) {
            auto rs = db->OpenRecordset(QStringLiteral("MediaFiles"));
            rs->AddNew();
            if (r.added) rs->SetValue(QStringLiteral("DateAdded"), QString::fromUtf8(r.added));
            if (r.modified) rs->SetValue(QStringLiteral("DateModified"), QString::fromUtf8(r.modified));
            rs->Update();
        }
        db->Close();
    }
    progress = std::make_unique<RecordingProgress>(false);
    const UpgradeResult result =
        catalogue::CheckDatabaseVersionForUpgrade(c, dir.path(), *progress, QStringLiteral("dd/mm/yyyy"));
    EXPECT_EQ(result.status, UpgradeResult::Widened) << result.errorDescription.toStdString();
    EXPECT_EQ(result.undatedValues, 11);
    EXPECT_EQ(Layout(c), SchemaLayout());
    auto db = dao::DBEngine::OpenDatabase(c);
    auto rs = db->OpenRecordset(QStringLiteral("SELECT DateAdded, DateModified FROM MediaFiles ORDER BY ID"));
    for (const auto& r : rows) {
        ASSERT_FALSE(rs->Eof());
        const QVariant added = rs->Value(QStringLiteral("DateAdded"));
        const QVariant modified = rs->Value(QStringLiteral("DateModified"));
        // A date reads as a date, a text as the text it was.
        auto same = [](const QVariant& value, const QVariant& expected) {
            if (expected.isNull()) return value.isNull();
            if (expected.typeId() == QMetaType::QDate) return value.toDate() == expected.toDate();
            return value.typeId() == QMetaType::QString && value.toString() == expected.toString();
        };
        EXPECT_TRUE(same(added, r.addedValue)) << r.added << " read as " << added.toString().toStdString();
        EXPECT_TRUE(same(modified, r.modifiedValue))
            << (r.modified ? r.modified : "Null") << " read as " << modified.toString().toStdString();
        rs->MoveNext();
    }
    // Dates compare as dates now.
    EXPECT_EQ(
        db->OpenRecordset(QStringLiteral("SELECT ID FROM MediaFiles WHERE DateAdded Between #2026-01-01# "
                                         "And #2026-12-31#"))
            ->RecordCount(),
        3);
    db->Close();
    // Opened again: nothing left to convert.
    const UpgradeResult again = check();
    EXPECT_EQ(again.status, UpgradeResult::Current);
    EXPECT_EQ(again.undatedValues, 0);
}

TEST_F(Upgrade, MissingCatalogueBecomesAnEmptyTemplateCopy) {
    writeFile(c + QStringLiteral(".old"), "previous catalogue");
    const UpgradeResult result = check(false);
    EXPECT_EQ(result.status, UpgradeResult::Created);
    EXPECT_TRUE(result.ok());
    EXPECT_EQ(Layout(c), SchemaLayout());
    for (const auto& [table, rows] : ReadAll(c))
        EXPECT_TRUE(rows.empty()) << table.toStdString();
    EXPECT_EQ(copiesLeft(), QStringList());
    // Nothing was renamed, so the backup of an earlier rebuild stays.
    EXPECT_EQ(FileBytes(c + QStringLiteral(".old")), QByteArray("previous catalogue"));
}

TEST_F(Upgrade, MissingTemplateCreatesNothing) {
    QFile::remove(dir.filePath(QStringLiteral("default.dat")));
    const UpgradeResult result = check(false);
    EXPECT_EQ(result.status, UpgradeResult::Failed);
    EXPECT_EQ(result.errorNumber, 3024);
    EXPECT_FALSE(QFile::exists(c));
    EXPECT_EQ(copiesLeft(), QStringList());

    // The same for an old catalogue: it stays as it was.
    MakeNarrowCatalogue(c);
    FillSampleRows(c);
    const Snapshot before = ReadAll(c);
    EXPECT_EQ(check(false).status, UpgradeResult::Failed);
    EXPECT_FALSE(QFile::exists(c + QStringLiteral(".old")));
    expectSameRows(before, ReadAll(c));
}

TEST_F(Upgrade, CatalogueThatCannotBeOpenedIsLeftUntouched) {
    const QByteArray garbage = QByteArray("not a catalogue at all ").repeated(400);
    const struct {
        const char* what;
        std::function<void(const QString&)> make;
    } cases[] = {
        {"another password",
         [](const QString& path) {
             MakeNarrowCatalogue(path);
             FillSampleRows(path);
             auto db = dao::DBEngine::OpenDatabase(path, true);
             db->NewPassword(QString(), QStringLiteral("someone else's"));
             db->Close();
         }},
        {"damaged", [&](const QString& path) { writeFile(path, garbage); }},
        {"damaged header",
         [&](const QString& path) {
             MakeNarrowCatalogue(path);
             FillSampleRows(path);
             QByteArray bytes = FileBytes(path);
             bytes.replace(0, 100, QByteArray(100, 'x'));
             writeFile(path, bytes);
         }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        QFile::remove(c);
        k.make(c);
        const QByteArray before = FileBytes(c);
        ASSERT_FALSE(before.isEmpty());
        const UpgradeResult result = check(false);
        EXPECT_EQ(result.status, UpgradeResult::NotOpened);
        EXPECT_FALSE(result.ok());
        EXPECT_NE(result.errorNumber, 0);
        EXPECT_FALSE(result.errorDescription.isEmpty());
        EXPECT_EQ(FileBytes(c), before);
        EXPECT_FALSE(QFile::exists(c + QStringLiteral(".old")));
        EXPECT_EQ(copiesLeft(), QStringList());
    }
}

TEST_F(Upgrade, CatalogueHeldExclusivelyIsLeftUntouched) {
    MakeNarrowCatalogue(c);
    FillSampleRows(c);
    const Snapshot before = ReadAll(c);
    auto holder = dao::DBEngine::OpenDatabase(c, true);
    const UpgradeResult result = check(true);
    EXPECT_EQ(result.status, UpgradeResult::NotOpened);
    EXPECT_EQ(result.errorNumber, 3045);
    holder->Close();
    EXPECT_EQ(ReadAll(c), before);
    EXPECT_EQ(Layout(c).size(), SchemaLayout().size() - 1); // still without Options
    EXPECT_FALSE(QFile::exists(c + QStringLiteral(".old")));
}

// The sqlcipher shell has the older catalogue open and has read nothing, so it holds no lock: the
// rebuilt copy does not take the catalogue's name under it (its engine would go on writing to the
// file replaced), and the catalogue stays as it was until the shell has gone.
TEST_F(Upgrade, AnOlderCatalogueAnotherProgramHasOpenIsNotReplacedUnderIt) {
    MakeNarrowCatalogue(c);
    FillSampleRows(c);
    const Snapshot before = ReadAll(c);
    {
        OtherProgram shell(c, dao::DBEngine::DefaultPassword(), QStringLiteral(JETNOCASE_EXTENSION),
                           OtherProgram::OpenedUnread);
        ASSERT_TRUE(shell.holding());
        const UpgradeResult result = check(true);
        EXPECT_EQ(result.status, UpgradeResult::Failed);
        EXPECT_EQ(result.errorNumber, 3045);
        EXPECT_EQ(shell.commitAndLeave(QStringLiteral("SELECT count(*) FROM MediaFiles;")).toStdString(), "");
    }
    EXPECT_EQ(ReadAll(c), before);
    EXPECT_EQ(copiesLeft(), QStringList());
    EXPECT_EQ(check(true).status, UpgradeResult::Rebuilt);
}

// The catalogue's name is a link, through a second link, to a file in a folder elsewhere (a shared
// or backed-up folder): the upgrade works on that file in its own folder, keeps the previous
// catalogue as <file>.old beside it, and leaves both links as they were, leading to the upgraded
// catalogue. A missing file behind the links is made where they lead; where that folder is gone
// (a drive not plugged in) nothing is made, and the link stays.
TEST_F(Upgrade, AnOlderCatalogueBehindALinkIsUpgradedWhereTheLinkLeads) {
    const struct {
        const char* what;
        bool older;  // an older catalogue stands behind the links; else none does
        bool folder; // the folder the links lead into is there
        UpgradeResult::Status status;
    } cases[] = {
        {"an older catalogue", true, true, UpgradeResult::Rebuilt},
        {"no file behind the links", false, true, UpgradeResult::Created},
        {"no folder behind the links", false, false, UpgradeResult::Failed},
    };
    int n = 0;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        const QString far = dir.filePath(QStringLiteral("far%1").arg(++n));
        const QString file = far + QStringLiteral("/Real.mmf");
        c = dir.filePath(QStringLiteral("Databases/linked%1.mmf").arg(n));
        const QByteArray toMiddle = "../far" + QByteArray::number(n) + "/Middle.mmf";
        ASSERT_EQ(::symlink(toMiddle.constData(), QFile::encodeName(c).constData()), 0);
        Snapshot before;
        if (k.folder) {
            ASSERT_TRUE(QDir().mkpath(far));
            ASSERT_EQ(
                ::symlink("Real.mmf", QFile::encodeName(far + QStringLiteral("/Middle.mmf")).constData()), 0);
        }
        if (k.older) {
            MakeNarrowCatalogue(file);
            FillSampleRows(file);
            before = ReadAll(file);
        }
        const auto entries = [](const QString& folder) {
            return QDir(folder)
                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)
                .join(QLatin1Char(' '))
                .toStdString();
        };
        const std::string databasesBefore = entries(dir.filePath(QStringLiteral("Databases")));

        const UpgradeResult result = check(false);
        EXPECT_EQ(result.status, k.status) << result.errorDescription.toStdString();
        EXPECT_EQ(QFileInfo(c).symLinkTarget().toStdString(),
                  QDir::cleanPath(far + QStringLiteral("/Middle.mmf")).toStdString());
        EXPECT_EQ(entries(dir.filePath(QStringLiteral("Databases"))), databasesBefore);
        if (!k.folder) {
            EXPECT_FALSE(QFileInfo::exists(far));
            continue;
        }
        EXPECT_TRUE(QFileInfo(far + QStringLiteral("/Middle.mmf")).isSymLink());
        EXPECT_EQ(Layout(c), SchemaLayout());
        expectSameRows(before, ReadAll(c));
        QStringList kept = {QStringLiteral("Middle.mmf"), QStringLiteral("Real.mmf")};
        if (k.older) {
            kept << QStringLiteral("Real.mmf.old");
            ASSERT_TRUE(QFileInfo(file + QStringLiteral(".old")).isFile());
            EXPECT_FALSE(QFileInfo(file + QStringLiteral(".old")).isSymLink());
            expectSameRows(before, ReadAll(file + QStringLiteral(".old")));
        }
        kept.sort();
        EXPECT_EQ(entries(far), kept.join(QLatin1Char(' ')).toStdString());
    }
}

TEST_F(Upgrade, ValuesThatDoNotFitAreCountedAndKeptInOld) {
    // An old catalogue whose Year held long texts: the template's Year is Text(255).
    makeLongYearCatalogue();
    FillSampleRows(c);
    const QString longYear(300, QLatin1Char('9'));
    execute({QStringLiteral("UPDATE MediaFiles SET [Year] = '%1' WHERE ID = 3").arg(longYear)});
    const UpgradeResult result = check(false);
    EXPECT_EQ(result.status, UpgradeResult::Rebuilt);
    EXPECT_EQ(result.skippedValues, 1);
    EXPECT_EQ(result.skippedRows, 0);
    EXPECT_TRUE(result.incomplete());

    const auto media = ReadAll(c).at(QStringLiteral("MediaFiles"));
    ASSERT_EQ(media.size(), 3u);
    EXPECT_TRUE(media[1].at(QStringLiteral("Year")).isNull());
    EXPECT_EQ(media[1].at(QStringLiteral("Title")).toString(), QStringLiteral("Track 3"));
    const auto old = ReadAll(c + QStringLiteral(".old")).at(QStringLiteral("MediaFiles"));
    EXPECT_EQ(old[1].at(QStringLiteral("Year")).toString(), longYear);
}

TEST_F(Upgrade, ConnectionsOfTheProcessAreClosedBeforeTheRename) {
    MakeNarrowCatalogue(c);
    FillSampleRows(c);
    const Snapshot before = ReadAll(c);
    // A data control still bound to the catalogue, with pending log pages.
    auto held = dao::DBEngine::OpenDatabase(c);
    held->Execute(QStringLiteral("UPDATE Genre SET Genre = 'Pop' WHERE ID = 1"), dao::dbFailOnError);
    auto rs = held->OpenRecordset(QStringLiteral("MediaFiles"));
    ASSERT_FALSE(rs->Eof());

    const UpgradeResult result = check(false);
    EXPECT_EQ(result.status, UpgradeResult::Rebuilt) << result.errorDescription.toStdString();
    EXPECT_FALSE(held->IsOpen());
    EXPECT_TRUE(logFiles().isEmpty()) << logFiles().join(' ').toStdString();
    expectSameRows(before, ReadAll(c));
    expectSameRows(before, ReadAll(c + QStringLiteral(".old")));
}

TEST_F(Upgrade, RebuildKeepsCountersAboveDeletedRows) {
    MakeNarrowCatalogue(c);
    FillSampleRows(c);
    std::map<QString, qint64> before;
    {
        // The highest IDs of a few tables were given and deleted again; Genre is left empty.
        auto db = dao::DBEngine::OpenDatabase(c);
        for (int i = 0; i < 4; ++i) {
            db->Execute(QStringLiteral("INSERT INTO [MediaFiles] ([Title]) VALUES ('gone %1')").arg(i),
                        dao::dbFailOnError);
            db->Execute(QStringLiteral("INSERT INTO [Artist] ([Artist]) VALUES ('gone %1')").arg(i),
                        dao::dbFailOnError);
        }
        db->Execute(QStringLiteral("DELETE * FROM [MediaFiles] WHERE [Title] LIKE 'gone*'"),
                    dao::dbFailOnError);
        db->Execute(QStringLiteral("DELETE * FROM [Artist] WHERE [Artist] LIKE 'gone*'"), dao::dbFailOnError);
        db->Execute(QStringLiteral("DELETE * FROM [Genre]"), dao::dbFailOnError);
        for (const char* table : {"MediaFiles", "Artist", "Genre", "Album"})
            before[QLatin1String(table)] = db->TableDefs()[QLatin1String(table)]->CounterPosition();
        db->Close();
    }
    EXPECT_EQ(before[QStringLiteral("MediaFiles")], 9);
    EXPECT_EQ(before[QStringLiteral("Artist")], 7);
    EXPECT_EQ(before[QStringLiteral("Genre")], 1);

    ASSERT_EQ(check(false).status, UpgradeResult::Rebuilt);
    auto db = dao::DBEngine::OpenDatabase(c);
    for (const auto& [table, position] : before) {
        EXPECT_EQ(db->TableDefs()[table]->CounterPosition(), position) << table.toStdString();
        auto rs = db->OpenRecordset(table);
        rs->AddNew();
        EXPECT_EQ(rs->Value(QStringLiteral("ID")).toLongLong(), position + 1) << table.toStdString();
        rs->CancelUpdate();
    }
    db->Close();
}

TEST_F(Upgrade, OlderFileSizeColumnsComeOverAsExactIntegers) {
    // FileSize as an older layout had it: a 32-bit Long, or a Double; with or without IDAudioCD.
    const struct {
        const char* what;
        int type;
        bool idAudioCd;
        std::vector<QVariant> sizes;
        std::vector<QString> texts;
    } cases[] = {
        {"Long", dao::dbLong, false, {2147483647, 4000001}, {"2147483647", "4000001"}},
        {"Double", dao::dbDouble, false, {3e9, 5000000000123.0}, {"3000000000", "5000000000123"}},
        {"Double with IDAudioCD", dao::dbDouble, true, {3e9, 4096.0}, {"3000000000", "4096"}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        for (const QString& file : {c, c + QStringLiteral(".old")})
            QFile::remove(file);
        MakeCatalogue(
            c,
            [&](const QString& table, catalogue::ColumnSchema& column) {
                if (table != QLatin1String("MediaFiles")) return true;
                if (qstrcmp(column.name, "IDAudioCD") == 0) return k.idAudioCd;
                if (qstrcmp(column.name, "FileSize") == 0) column.type = k.type;
                return true;
            },
            {}, false);
        {
            auto db = dao::DBEngine::OpenDatabase(c);
            ASSERT_EQ(
                db->TableDefs()[QStringLiteral("MediaFiles")]->Fields()[QStringLiteral("FileSize")].Type(),
                k.type);
            auto rs = db->OpenRecordset(QStringLiteral("MediaFiles"));
            for (const QVariant& size : k.sizes) {
                rs->AddNew();
                rs->SetValue(QStringLiteral("FileSize"), size);
                rs->Update();
            }
            db->Close();
        }
        const UpgradeResult result = check(false);
        EXPECT_EQ(result.status, UpgradeResult::Rebuilt) << result.errorDescription.toStdString();
        EXPECT_FALSE(result.incomplete());
        EXPECT_EQ(Layout(c), SchemaLayout());

        auto db = dao::DBEngine::OpenDatabase(c);
        auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM [MediaFiles] ORDER BY [ID]"));
        EXPECT_EQ(rs->Fields("FileSize").Type(), dao::dbBigInt);
        for (size_t i = 0; i < k.texts.size(); ++i) {
            ASSERT_FALSE(rs->Eof());
            const QVariant value = rs->Value(QStringLiteral("FileSize"));
            EXPECT_EQ(value.typeId(), QMetaType::LongLong);
            EXPECT_EQ(value.toString(), k.texts[i]);
            rs->MoveNext();
        }
        EXPECT_EQ(db->OpenRecordset(
                        QStringLiteral("SELECT * FROM [MediaFiles] WHERE [FileSize] = %1").arg(k.texts[0]))
                      ->RecordCount(),
                  1);
        db->Close();
    }
}

TEST_F(Upgrade, CatalogueWithoutIndexesGetsThemInPlace) {
    // Of the current layout, and one widened in place: neither is rebuilt, both get the indexes.
    const struct {
        const char* what;
        fixture::ColumnFilter filter;
        UpgradeResult::Status status;
    } cases[] = {
        {"current", {}, UpgradeResult::Current},
        {"narrow Artist",
         [](const QString& table, catalogue::ColumnSchema& column) {
             if (table == QLatin1String("MediaFiles") && qstrcmp(column.name, "Artist") == 0)
                 column.size = 50;
             return true;
         },
         UpgradeResult::Widened},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        QFile::remove(c);
        MakeCatalogue(c, k.filter, {}, false);
        FillSampleRows(c);
        ASSERT_TRUE(IndexNames(c).isEmpty());
        const Snapshot before = ReadAll(c);
        EXPECT_EQ(check(false).status, k.status);
        EXPECT_EQ(IndexNames(c), SchemaIndexNames());
        EXPECT_EQ(ReadAll(c), before);
        EXPECT_FALSE(QFile::exists(c + QStringLiteral(".old")));
        EXPECT_TRUE(progress->splash.isEmpty());
        EXPECT_TRUE(logFiles().isEmpty()) << logFiles().join(' ').toStdString();
        // A second check finds them all there.
        EXPECT_EQ(check(false).status, UpgradeResult::Current);
        EXPECT_EQ(IndexNames(c), SchemaIndexNames());
    }
}

// The indexes of the previous layout: four on MediaFiles (the link columns of few values had
// none). The opening gives the catalogue every index of the schema.
TEST_F(Upgrade, CatalogueWithThePreviousIndexesGetsTheCurrentOnes) {
    MakeCatalogue(c, {}, {}, false);
    FillSampleRows(c);
    {
        auto db = dao::DBEngine::OpenDatabase(c);
        for (const char* column : {"FriendlyFilePathID", "ArtistID", "AlbumID", "ComposerID"})
            db->Execute(QStringLiteral("CREATE INDEX [%1] ON [MediaFiles] ([%1])").arg(QLatin1String(column)),
                        dao::dbFailOnError);
        db->Close();
    }
    ASSERT_TRUE(IndexNames(c).contains(QStringLiteral("MediaFiles__ArtistID")));
    const Snapshot before = ReadAll(c);
    EXPECT_EQ(check(false).status, UpgradeResult::Current);
    EXPECT_EQ(IndexNames(c), SchemaIndexNames());
    EXPECT_EQ(ReadAll(c), before);
}

namespace {

// A rebuild whose copy the disk refuses (full, failing, writes cut short): it stops, the
// catalogue keeps every row and its name, and no copy or log file of the copy is left.
TEST_F(Upgrade, ARebuildOnARefusingDiskStopsAndKeepsTheCatalogue) {
    faultvfs::Install();
    const struct {
        faultvfs::Fault fault;
        const char* file; // the files whose writes fail: the copy, its log, or every file
        int after;        // writes that pass first
    } cases[] = {
        {faultvfs::Fault::Full, "-wal", 0},    {faultvfs::Fault::Full, "-wal", 3},
        {faultvfs::Fault::IoError, "-wal", 2}, {faultvfs::Fault::ShortWrite, "-wal", 1},
        {faultvfs::Fault::Full, "copy", 0},    {faultvfs::Fault::Full, "", 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(faultvfs::Name(k.fault)) + " on " + (*k.file ? k.file : "every file") +
                     " after " + std::to_string(k.after));
        for (const QString& f :
             QDir(dir.filePath(QStringLiteral("Databases"))).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(dir.filePath(QStringLiteral("Databases/") + f));
        MakeNarrowCatalogue(c);
        FillSampleRows(c);
        const Snapshot before = ReadAll(c);
        const QByteArray bytes = FileBytes(c);

        const std::string which = k.file;
        faultvfs::Arm(
            k.fault,
            [which](const std::string& path) {
                return which.empty() || isCopyOfMusic(path, which == "copy" ? std::string() : which);
            },
            k.after);
        const UpgradeResult result = check(false);
        faultvfs::Disarm();
        EXPECT_EQ(result.status, UpgradeResult::Failed);
        EXPECT_TRUE(result.errorNumber == 3035 || result.errorNumber == 3043) << result.errorNumber;
        expectSameRows(before, ReadAll(c));
        if (QByteArray(k.file).isEmpty()) {
            EXPECT_EQ(FileBytes(c), bytes); // not a byte was written
        }
        EXPECT_EQ(copiesLeft(), QStringList());
        EXPECT_FALSE(QFile::exists(c + QStringLiteral(".old")));
        EXPECT_TRUE(logFiles().isEmpty()) << logFiles().join(' ').toStdString();

        // With room again, the next opening upgrades it.
        EXPECT_EQ(check(false).status, UpgradeResult::Rebuilt);
        expectSameRows(before, ReadAll(c));
    }
}

// The upgrade killed between its renames: the catalogue still has its name and every row, and
// the next opening finishes the upgrade.
TEST_F(Upgrade, AKillBetweenTheRenamesLeavesTheCatalogueWhole) {
    MakeNarrowCatalogue(c);
    FillSampleRows(c);
    const Snapshot before = ReadAll(c);

    QProcess probe;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(KILL_AT_RENAME));
    env.insert(QStringLiteral("CANTORRA_KILL_AT_RENAME"), QStringLiteral("/Databases/music.mmf"));
    probe.setProcessEnvironment(env);
    probe.start(QStringLiteral(UPGRADE_PROBE), {c, dir.path()});
    ASSERT_TRUE(probe.waitForFinished(60000));
    ASSERT_EQ(probe.exitStatus(), QProcess::CrashExit) << probe.readAllStandardOutput().toStdString();
    // Killed with the copy finished beside the catalogue.
    ASSERT_EQ(copiesLeft().size(), 1) << copiesLeft().join(' ').toStdString();
    ASSERT_TRUE(QFile::exists(c));
    expectSameRows(before, ReadAll(c));

    const UpgradeResult result = check(false);
    EXPECT_EQ(result.status, UpgradeResult::Rebuilt) << result.errorDescription.toStdString();
    EXPECT_EQ(Layout(c), SchemaLayout());
    expectSameRows(before, ReadAll(c));
    expectSameRows(before, ReadAll(c + QStringLiteral(".old")));
    EXPECT_EQ(copiesLeft(), QStringList());
    EXPECT_TRUE(logFiles().isEmpty()) << logFiles().join(' ').toStdString();
}

// A catalogue missing from its name with an upgrade's .old beside it (an earlier version of the
// program renamed it to .old before the copy took its place, and was killed): the opening puts
// back the catalogue as it was. A catalogue of the user's named <catalogue>.new, as those copies
// were, is the user's: it stays where it is, with or without a .old, and a missing catalogue
// without a .old is made afresh. Logs left under the catalogue's name belong to no file and are
// not read into it.
TEST_F(Upgrade, AMissingCatalogueWithAnUpgradesFilesBesideItIsRestored) {
    const QString old = c + QStringLiteral(".old"), n = c + QStringLiteral(".new");
    const struct {
        const char* what;
        bool withOld, withNew;
        UpgradeResult::Status status;
    } cases[] = {
        {"the catalogue as .old, and the user's .new", true, true, UpgradeResult::Rebuilt},
        {"the catalogue as .old only", true, false, UpgradeResult::Rebuilt},
        {"the user's .new only", false, true, UpgradeResult::Created},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        for (const QString& f :
             QDir(dir.filePath(QStringLiteral("Databases"))).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(dir.filePath(QStringLiteral("Databases/") + f));
        Snapshot expected;
        if (k.withOld) {
            MakeNarrowCatalogue(old);
            FillSampleRows(old);
            expected = ReadAll(old);
        }
        if (k.withNew) {
            ASSERT_TRUE(QFile::copy(dir.filePath(QStringLiteral("default.dat")), n));
            FillSampleRows(n);
        }
        const QByteArray users = FileBytes(n);
        writeFile(c + QStringLiteral("-wal"), QByteArray(4096, 'w'));

        const UpgradeResult result = check(false);
        EXPECT_EQ(result.status, k.status) << result.errorDescription.toStdString();
        expectSameRows(expected, ReadAll(c));
        if (!k.withOld) {
            for (const auto& [table, rows] : ReadAll(c))
                EXPECT_TRUE(rows.empty()) << table.toStdString();
        }
        EXPECT_EQ(FileBytes(n), users);
        EXPECT_EQ(copiesLeft(), QStringList());
        EXPECT_TRUE(logFiles().isEmpty()) << logFiles().join(' ').toStdString();
    }
}

} // namespace

namespace {

// Adds `count` tracks of a few filled columns to a catalogue, in one transaction.
void addTracks(const QString& path, int count) {
    auto db = dao::DBEngine::OpenDatabase(path);
    db->BeginTrans();
    auto rs = db->OpenRecordset(QStringLiteral("MediaFiles"));
    for (int i = 0; i < count; ++i) {
        rs->AddNew();
        rs->SetValue(QStringLiteral("Title"), QStringLiteral("Filler %1").arg(i));
        rs->SetValue(QStringLiteral("FileName"), QStringLiteral("%1.mp3").arg(i));
        rs->SetValue(QStringLiteral("ArtistID"), i % 7);
        rs->Update();
    }
    rs->Close();
    db->CommitTrans();
    db->Close();
}

} // namespace

// What a rebuild of the oldest layout (narrow names, dates as text) makes of each kind of value,
// among enough tracks that the copy goes by several ranges of IDs: the case rows sit at the start,
// in the middle and at the end of the table, and IDs keep their gaps.
TEST_F(Upgrade, RebuildKeepsEveryKindOfValue) {
    MakeOldestCatalogue(c);
    const QString accents50 = QString::fromUtf8("Éàüñçø").repeated(7) + QString::fromUtf8("ÆØÅæøåßœ");
    ASSERT_EQ(accents50.size(), 50);
    const QString accents255 = QString(254, QChar(0x00E9)) + QChar(0x03A9);
    const struct {
        const char* what;
        const char* column;
        QVariant written; // into the older catalogue
        QVariant read;    // from the upgraded one; an invalid QVariant: Null
    } cases[] = {
        {"accented name at the older size", "Artist", accents50, accents50},
        {"accented text at the column's size", "TagComment", accents255, accents255},
        {"apostrophes and a tilde", "FileName", QStringLiteral("O'Neil's ~ song.mp3"),
         QStringLiteral("O'Neil's ~ song.mp3")},
        {"an empty text stays empty, not Null", "Genre", QStringLiteral(""), QStringLiteral("")},
        {"Null stays Null", "Composer", QVariant(), QVariant()},
        {"a long text of lyrics", "Lyrics", QString(6000, QLatin1Char('l')), QString(6000, QLatin1Char('l'))},
        {"a date in the format in force", "DateAdded", QStringLiteral("31/12/2005"), QDate(2005, 12, 31)},
        {"a date in another format", "DateModified", QStringLiteral("2004-02-29"), QDate(2004, 2, 29)},
        {"a text that is no date is kept", "DateAdded", QStringLiteral("not yet"), QStringLiteral("not yet")},
        {"a day and a time in no format of the setting is kept", "DateModified",
         QStringLiteral("04/03/2026 10:00:00"), QStringLiteral("04/03/2026 10:00:00")},
        {"a blank date becomes Null", "DateModified", QStringLiteral("   "), QVariant()},
        {"a file size of more than 2 GiB", "FileSize", qlonglong(5000000000LL), qlonglong(5000000000LL)},
        {"a rating", "Rating", 5, 5},
        {"a link to an artist", "ArtistID", 2147483647, 2147483647},
        {"a tag flag", "HasMP3TagV2", QStringLiteral("Yes"), QStringLiteral("Yes")},
    };
    // Case k goes in as the track with ID at[k]; fillers around them, some deleted again.
    std::vector<qint64> at;
    {
        auto db = dao::DBEngine::OpenDatabase(c);
        const int n = int(std::size(cases));
        for (int k = 0; k < n; ++k) {
            if (k == n / 2 || k == n - 1) {
                db->Close();
                addTracks(c, 3000);
                db = dao::DBEngine::OpenDatabase(c);
            }
            auto rs = db->OpenRecordset(QStringLiteral("MediaFiles"));
            rs->AddNew();
            at.push_back(rs->Value(QStringLiteral("ID")).toLongLong());
            rs->SetValue(QStringLiteral("Title"), QStringLiteral("case %1").arg(k));
            rs->SetValue(QLatin1String(cases[k].column), cases[k].written);
            rs->Update();
            rs->Close();
        }
        db->Execute(QStringLiteral("DELETE * FROM [MediaFiles] WHERE [Title] = 'Filler 17' OR [Title] = "
                                   "'Filler 2999'"),
                    dao::dbFailOnError);
        db->Close();
    }
    const std::size_t tracks = ReadAll(c).at(QStringLiteral("MediaFiles")).size();
    progress = std::make_unique<RecordingProgress>(false);
    const UpgradeResult result =
        catalogue::CheckDatabaseVersionForUpgrade(c, dir.path(), *progress, QStringLiteral("dd/mm/yyyy"));
    ASSERT_EQ(result.status, UpgradeResult::Rebuilt) << result.errorDescription.toStdString();
    EXPECT_FALSE(result.incomplete());
    EXPECT_EQ(result.undatedValues, 2); // "not yet" and the day with a time; a blank one is no date
    EXPECT_EQ(Layout(c), SchemaLayout());

    auto db = dao::DBEngine::OpenDatabase(c);
    EXPECT_EQ(db->OpenRecordset(QStringLiteral("SELECT ID FROM MediaFiles"))->RecordCount(), int(tracks));
    EXPECT_EQ(db->OpenRecordset(QStringLiteral("SELECT ID FROM MediaFiles WHERE Title = 'Filler 17' OR "
                                               "Title = 'Filler 2999'"))
                  ->RecordCount(),
              0);
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        SCOPED_TRACE(cases[k].what);
        auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM MediaFiles WHERE ID = %1").arg(at[k]));
        ASSERT_FALSE(rs->Eof());
        EXPECT_EQ(rs->Value(QStringLiteral("Title")).toString(), QStringLiteral("case %1").arg(k));
        const QVariant value = rs->Value(QLatin1String(cases[k].column));
        const QVariant& expected = cases[k].read;
        if (!expected.isValid()) {
            EXPECT_TRUE(value.isNull()) << value.toString().toStdString();
        } else if (expected.typeId() == QMetaType::QDate) {
            EXPECT_EQ(value.toDate(), expected.toDate()) << value.toString().toStdString();
        } else {
            EXPECT_FALSE(value.isNull());
            // A text stays a text (a date column's kept text is not read as a date).
            if (expected.typeId() == QMetaType::QString) {
                EXPECT_EQ(value.typeId(), QMetaType::QString);
            }
            EXPECT_EQ(value.toString(), expected.toString());
        }
        EXPECT_TRUE(rs->Value(QStringLiteral("IDAudioCD")).isNull());
    }
    db->Close();
}

// A large table is copied in ranges of IDs with a turn of the event loop and a moving figure after
// each, in the splash and in the progress window alike; the engine copies the rows, so hardly any
// of them passes through this thread. However fast the machine, a range is at most twice the one
// before it, from 1024 IDs on: 20,000 tracks take at least five ranges.
TEST_F(Upgrade, LargeTableShowsItsProgressAsItGoes) {
    MakeNarrowCatalogue(c);
    FillSampleRows(c);
    addTracks(c, 20000);
    const QString first = c + QStringLiteral(".first");
    ASSERT_TRUE(QFile::copy(c, first));
    for (const bool visible : {false, true}) {
        SCOPED_TRACE(visible ? "progress window" : "splash");
        QFile::remove(c);
        QFile::remove(c + QStringLiteral(".old"));
        ASSERT_TRUE(QFile::copy(first, c));
        const std::uint64_t rowsBefore = dao::RowsRead();
        ASSERT_EQ(check(visible).status, UpgradeResult::Rebuilt);
        const std::uint64_t rowsRead = dao::RowsRead() - rowsBefore;
        // The layout's descriptions pass through this thread, not the tracks (the recordsets'
        // copy reads each of them).
        EXPECT_LT(rowsRead, 20000u / 4);

        // MediaFiles is the ninth of the 12 tables (by name; Options is made by the check): its
        // figures lie between 9/13 and 10/13 of the bar. The splash's whole percents weigh each
        // table by its rows, so they move at least once per thousand rows of it: besides the 12
        // tables' own, 20 more figures. Before the tables, the first figure; after them, the
        // splash is emptied.
        std::vector<double> figures, within;
        if (visible) {
            ASSERT_GT(progress->shown.size(), 6u);
            for (std::size_t i = 6; i < progress->shown.size(); ++i) {
                EXPECT_EQ(progress->shown[i].max, 13000);
                figures.push_back(progress->shown[i].value);
                if (figures.back() > 9000 && figures.back() < 10000) within.push_back(figures.back());
            }
            EXPECT_GE(within.size(), 4u);
        } else {
            ASSERT_GT(progress->splash.size(), 2);
            EXPECT_TRUE(progress->splash.back().isEmpty());
            for (qsizetype i = 1; i + 1 < progress->splash.size(); ++i)
                figures.push_back(progress->splash[i].section(QLatin1Char(' '), 3, 3).toInt());
            const std::size_t moves = std::set<double>(figures.begin(), figures.end()).size();
            EXPECT_GE(moves, 12u + 20000u / 1000u);
            EXPECT_LE(figures.back(), 100.0 * 12 / 13 + 0.5);
        }
        EXPECT_TRUE(std::is_sorted(figures.begin(), figures.end()));
        EXPECT_GE(figures.size(), 12u + 4u);
        EXPECT_GE(progress->yields, 12 + 4);
        EXPECT_EQ(ReadAll(c).at(QStringLiteral("MediaFiles")).size(), 20003u);
    }
}

// A value that its column does not take, in the middle of a large table: that range goes row by
// row, the value alone is skipped and counted, and every row is there.
TEST_F(Upgrade, AValueThatDoesNotFitAmongManyRowsIsSkippedAlone) {
    makeLongYearCatalogue();
    addTracks(c, 6000);
    const QString longYear(300, QLatin1Char('9'));
    execute({QStringLiteral("UPDATE MediaFiles SET [Year] = '%1' WHERE ID = 4000").arg(longYear),
             QStringLiteral("UPDATE MediaFiles SET [Year] = '1999' WHERE ID = 3999 OR ID = 4001")});
    const UpgradeResult result = check(false);
    EXPECT_EQ(result.status, UpgradeResult::Rebuilt);
    EXPECT_EQ(result.skippedValues, 1);
    EXPECT_EQ(result.skippedRows, 0);
    const auto media = ReadAll(c).at(QStringLiteral("MediaFiles"));
    ASSERT_EQ(media.size(), 6000u);
    EXPECT_TRUE(media[3999].at(QStringLiteral("Year")).isNull());
    EXPECT_EQ(media[3999].at(QStringLiteral("Title")).toString(), QStringLiteral("Filler 3999"));
    EXPECT_EQ(media[3998].at(QStringLiteral("Year")).toString(), QStringLiteral("1999"));
    EXPECT_EQ(media[4000].at(QStringLiteral("Year")).toString(), QStringLiteral("1999"));
}

// The engine reads the older catalogue with the key it is opened with, plain or keyed.
TEST_F(Upgrade, KeyedOlderCatalogueIsCopiedByTheEngine) {
    struct Key {
        explicit Key(const QString& key) { dao::DBEngine::SetDefaultPassword(key); }
        ~Key() { dao::DBEngine::SetDefaultPassword(QString()); }
    };
    for (const char* key : {"", "older key"}) {
        SCOPED_TRACE(key);
        const Key inForce{QLatin1String(key)};
        for (const QString& file : {c, c + QStringLiteral(".old")})
            QFile::remove(file);
        MakeNarrowCatalogue(c);
        addTracks(c, 12000);
        if (*key) {
            EXPECT_NE(FileBytes(c).left(16), QByteArray("SQLite format 3\0", 16));
        }
        const std::uint64_t rowsBefore = dao::RowsRead();
        const UpgradeResult result = check(false);
        ASSERT_EQ(result.status, UpgradeResult::Rebuilt) << result.errorDescription.toStdString();
        EXPECT_FALSE(result.incomplete());
        EXPECT_LT(dao::RowsRead() - rowsBefore, 12000u / 4);
        const auto media = ReadAll(c).at(QStringLiteral("MediaFiles"));
        ASSERT_EQ(media.size(), 12000u);
        EXPECT_EQ(media[11999].at(QStringLiteral("Title")).toString(), QStringLiteral("Filler 11999"));
    }
}

// IDs far apart (the row with a high ID is all that is left of many): the copy goes from one row
// to the next in a few ranges, not through the gap between them a range at a time.
TEST_F(Upgrade, IdsFarApartAreCopiedInAFewRanges) {
    MakeNarrowCatalogue(c);
    addTracks(c, 3000);
    const qint64 far = qint64(1) << 40;
    {
        auto db = dao::DBEngine::OpenDatabase(c);
        db->Execute(QStringLiteral("INSERT INTO MediaFiles (ID, Title) VALUES (%1, 'far')").arg(far),
                    dao::dbFailOnError);
        db->Close();
    }
    const UpgradeResult result = check(false);
    ASSERT_EQ(result.status, UpgradeResult::Rebuilt) << result.errorDescription.toStdString();
    EXPECT_FALSE(result.incomplete());
    EXPECT_LT(progress->splash.size(), 60);
    const auto media = ReadAll(c).at(QStringLiteral("MediaFiles"));
    ASSERT_EQ(media.size(), 3001u);
    EXPECT_EQ(media.back().at(QStringLiteral("ID")).toLongLong(), far);
    EXPECT_EQ(media.back().at(QStringLiteral("Title")).toString(), QStringLiteral("far"));
}

namespace {

// Records the largest size of the rebuild copy's log (in `folder`) at every turn of the event loop.
class LogWatchingProgress : public RecordingProgress {
public:
    explicit LogWatchingProgress(const QString& folder) : RecordingProgress(false), folder_(folder) {}
    void yield() override {
        RecordingProgress::yield();
        for (const QFileInfo& file : folder_.entryInfoList(QDir::Files | QDir::Hidden))
            if (isCopyOfMusic(file.fileName().toStdString(), "-wal"))
                largestLog = std::max(largestLog, file.size());
    }
    qint64 largestLog = 0;

private:
    QDir folder_;
};

} // namespace

// An older catalogue whose MediaFiles was made again by CREATE TABLE ... AS SELECT outside the
// program: its ID is a plain column, with no counter, whether the layer's record of the columns
// lost it or still calls it one. The engine copies it by ranges all the same (hardly a row passes
// through this thread), the copy's log stays within the size of the catalogue, the splash's figure
// moves once per thousand rows at least, and every row keeps its ID and values.
TEST_F(Upgrade, ATableWithoutACounterIsCopiedByRangesWithItsLogBounded) {
    const int tracks = 20000;
    for (const bool recordKept : {false, true}) {
        SCOPED_TRACE(recordKept ? "the record still calls ID a counter" : "no counter in the record");
        for (const QString& file : {c, c + QStringLiteral(".old")})
            QFile::remove(file);
        MakeNarrowCatalogue(c);
        addTracks(c, tracks);
        {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(c).constData(), &db, SQLITE_OPEN_READWRITE, nullptr),
                      SQLITE_OK);
            dao::registerNoCaseFunctions(db);
            std::string statements =
                "BEGIN; CREATE TABLE Selected AS SELECT * FROM MediaFiles; DROP TABLE MediaFiles; "
                "ALTER TABLE Selected RENAME TO MediaFiles; ";
            if (!recordKept) statements += "DELETE FROM __dao_columns WHERE tbl = 'MediaFiles' AND col = 'ID'; ";
            statements += "COMMIT; VACUUM;";
            char* error = nullptr;
            EXPECT_EQ(sqlite3_exec(db, statements.c_str(), nullptr, nullptr, &error), SQLITE_OK) << error;
            sqlite3_free(error);
            sqlite3_close(db);
        }
        const qint64 older = QFileInfo(c).size();
        auto watching = std::make_unique<LogWatchingProgress>(dir.filePath(QStringLiteral("Databases")));
        const std::uint64_t rowsBefore = dao::RowsRead();
        const UpgradeResult result = catalogue::CheckDatabaseVersionForUpgrade(c, dir.path(), *watching);
        ASSERT_EQ(result.status, UpgradeResult::Rebuilt) << result.errorDescription.toStdString();
        EXPECT_FALSE(result.incomplete());
        EXPECT_LT(dao::RowsRead() - rowsBefore, std::uint64_t(tracks) / 4);
        EXPECT_GT(watching->largestLog, 0);
        EXPECT_LE(watching->largestLog, 2 * older) << "catalogue of " << older << " bytes";
        std::set<int> figures;
        for (const QString& text : watching->splash)
            if (!text.isEmpty()) figures.insert(text.section(QLatin1Char(' '), 3, 3).toInt());
        EXPECT_GE(figures.size(), std::size_t(12 + tracks / 1000));

        const auto media = ReadAll(c).at(QStringLiteral("MediaFiles"));
        ASSERT_EQ(media.size(), std::size_t(tracks));
        for (const int at : {0, tracks / 2, tracks - 1}) {
            EXPECT_EQ(media[size_t(at)].at(QStringLiteral("ID")).toInt(), at + 1);
            EXPECT_EQ(media[size_t(at)].at(QStringLiteral("Title")).toString(), QStringLiteral("Filler %1").arg(at));
        }
    }
}
