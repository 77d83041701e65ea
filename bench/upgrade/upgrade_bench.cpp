// upgrade_bench: the program started on a catalogue of an older layout, which it rebuilds into a
// copy of the template before it shows the window, against the engine's own copy of the same rows.
//
// For each size (200,000 and 1,000,000 tracks by default) it writes a keyed catalogue of the older
// layout (Artist, Album, Genre, Composer and OriginalArtist Text(50), no IDAudioCD, no Options, no
// indexes; every column of that layout written), and the same catalogue once more with its
// MediaFiles made again by CREATE TABLE ... AS SELECT (ID a plain column, no counter); for each,
// taking turns, the best of a few runs of:
//   - the start-up on a copy of it, in a child process started as the program starts (main
//     window's Form_Initialize and Form_Load, the splash showing the upgrade), to the shown window,
//     with the longest pause of the window's event loop meanwhile;
//   - the start-up on the catalogue that start-up left (already upgraded), the same way;
//   - the engine's own copy: a copy of the template opened on a bare connection, the older file
//     attached, one INSERT ... SELECT per table in one transaction, closed.
// The upgrade is the first start-up less the second; the line "upgrade / engine copy" is held to
// 1.5, no pause over 250 ms while the splash shows the upgrade (the pauses of the rest of the
// start-up are printed beside it), and its figure still for no longer than a second (how often it
// moved is printed beside it).
//
//   upgrade_bench [tracks ...]        (default 200000 1000000)
//   upgrade_bench --write TRACKS FILE [without-counter]
//                                     (writes the older catalogue alone, keyed with the password of
//                                       the program folder and settings of the environment
//                                       (CANTORRA_HOME, XDG_CONFIG_HOME), to try in the real program)
//   upgrade_bench --start ROOT        (a child: start-up in the program folder of ROOT; prints
//                                       the ms to the shown window, the longest pause, the longest
//                                       pause while the splash showed the upgrade, how long it
//                                       showed it, how often its figure moved and the longest it
//                                       showed one figure)
#include "benchchild.h"
#include "benchwatch.h"
#include "dao/dao.h"
#include "dao/nocasefunctions.h"
#include "forms.h"
#include "mainwindow.h"
#include "password.h"
#include "programfolder.h"
#include "schema.h"
#include "splashwindow.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QRandomGenerator>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <sqlcipher/sqlite3.h>
#include <unistd.h>

namespace {

constexpr double kRatioTarget = 1.5;
constexpr double kPauseTarget = 250;
constexpr double kStillTarget = 1000; // the splash's figure moves at least once a second

void useFolders(const QString& root) {
    qputenv("CANTORRA_HOME", (root + "/home").toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (root + "/config").toLocal8Bit());
    qputenv("XDG_DATA_HOME", (root + "/data").toLocal8Bit());
    qputenv("HOME", root.toLocal8Bit());
}

// The older layout's catalogue with `tracks` rows, keyed with the password in force.
void writeOlderCatalogue(const QString& path, int tracks) {
    QFile::remove(path);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) std::abort();
    file.close();
    auto db = dao::DBEngine::OpenDatabase(path, true);
    for (const catalogue::TableSchema& table : catalogue::CatalogueSchema()) {
        if (qstrcmp(table.name, "Options") == 0) continue;
        catalogue::TableSchema older{table.name, {}, {}};
        for (catalogue::ColumnSchema column : table.columns) {
            if (qstrcmp(table.name, "MediaFiles") == 0) {
                if (qstrcmp(column.name, "IDAudioCD") == 0) continue;
                if (QStringList{"Artist", "Album", "Genre", "Composer", "OriginalArtist"}.contains(
                        QLatin1String(column.name)))
                    column.size = 50;
            }
            older.columns.push_back(column);
        }
        catalogue::CreateTable(*db, older);
    }
    QRandomGenerator rng(4242);
    const char* const words[] = {"love",   "night", "blue",  "river",  "heart", "fire",    "dream",  "rain",
                                 "summer", "road",  "light", "shadow", "city",  "morning", "golden", "wild"};
    auto text = [&](int n) {
        QString s;
        for (int i = 0; i < n; ++i)
            s += (i ? QStringLiteral(" ") : QString()) + QLatin1String(words[rng.bounded(16)]);
        return s;
    };
    const int artists = std::max(1, tracks / 10), albums = std::max(1, tracks / 5);
    db->BeginTrans();
    {
        auto rs = db->OpenRecordset(QStringLiteral("Artist"), dao::dbOpenTable);
        for (int a = 0; a < artists; ++a) {
            rs->AddNew();
            rs->SetValue(QStringLiteral("Artist"), QStringLiteral("Artist %1 ").arg(a) + text(2));
            rs->Update();
        }
    }
    {
        auto rs = db->OpenRecordset(QStringLiteral("Album"), dao::dbOpenTable);
        for (int b = 0; b < albums; ++b) {
            rs->AddNew();
            rs->SetValue(QStringLiteral("Album"), text(3));
            rs->SetValue(QStringLiteral("ArtistID"), b / 2 + 1);
            rs->Update();
        }
    }
    db->CommitTrans();
    auto rs = db->OpenRecordset(QStringLiteral("MediaFiles"), dao::dbOpenTable);
    db->BeginTrans();
    for (int t = 0; t < tracks; ++t) {
        const int album = t / 5 % albums + 1, artist = (album - 1) / 2 + 1;
        const QString title = text(1 + int(rng.bounded(4)));
        const QString folder =
            QStringLiteral("/home/listener/Music/Artist %1/Album %2").arg(artist).arg(album);
        const QString name = QStringLiteral("%1 - %2.mp3").arg(t % 5 + 1, 2, 10, QChar('0')).arg(title);
        const QString added = QStringLiteral("2023-%1-%2")
                                  .arg(1 + t % 12, 2, 10, QChar('0'))
                                  .arg(1 + t % 28, 2, 10, QChar('0'));
        rs->AddNew();
        const std::pair<const char*, QVariant> values[] = {
            {"Title", title},
            {"Artist", QStringLiteral("Artist %1").arg(artist)},
            {"Album", QStringLiteral("Album %1").arg(album)},
            {"Year", QString::number(1960 + t % 65)},
            {"Genre", QStringLiteral("Rock")},
            {"TrackNo", QString::number(t % 5 + 1)},
            {"Composer", t % 4 ? QStringLiteral("Artist %1").arg(artist) : QStringLiteral("Unknown")},
            {"OriginalArtist", t % 9 ? QStringLiteral("Artist %1").arg(artist) : QStringLiteral("Various")},
            {"Length", QStringLiteral("%1:%2").arg(2 + t % 5).arg(t % 60, 2, 10, QChar('0'))},
            {"Bitrate", QStringLiteral("320")},
            {"Frequency", QStringLiteral("44100")},
            {"Format", QStringLiteral("MP3")},
            {"Rating", t % 6},
            {"FileName", name},
            {"FilePath", folder},
            {"FileSize", qlonglong(3000000 + t % 977 * 1000)},
            {"DateAdded", QDate::fromString(added, QStringLiteral("yyyy-MM-dd"))},
            {"DateModified", QDate::fromString(added, QStringLiteral("yyyy-MM-dd"))},
            {"TagComment", t % 3 ? QString() : text(4)},
            {"UserComments", t % 7 ? QString() : text(3)},
            {"Copyright", QStringLiteral("%1 Label %2").arg(1960 + t % 65).arg(artist % 40)},
            {"LinkTo", t % 11 ? QString() : QStringLiteral("https://music.example.org/%1").arg(album)},
            {"Encoder", QStringLiteral("LAME3.100")},
            {"Lyrics", t % 20 ? QVariant() : QVariant(text(24))},
            {"CoverPicture", QStringLiteral("%1.jpg").arg(album)},
            {"Copyrighted", t % 2 ? QStringLiteral("Yes") : QStringLiteral("No")},
            {"Original", QStringLiteral("Yes")},
            {"CRC", QStringLiteral("No")},
            {"Emphasis", QStringLiteral("None")},
            {"HasMP3TagV1", QStringLiteral("Yes")},
            {"HasMP3TagV2", QStringLiteral("Yes")},
            {"HasWMATAG", QStringLiteral("No")},
            {"HasOGGTAG", QStringLiteral("No")},
            {"AudioCDSerial", QString()},
            {"FriendlyFilePathID", folder + QLatin1Char('/') + QString(name).replace('\'', '~')},
            {"TitleID", 1 + t % 26},
            {"ArtistID", artist},
            {"AlbumID", album},
            {"YearID", 1 + t % 65},
            {"GenreID", 1},
            {"ComposerID", t % 4 ? artist : 0},
            {"FormatID", 1},
            {"ArtistFirstLetterID", 1}};
        for (const auto& [column, value] : values)
            rs->SetValue(QLatin1String(column), value);
        rs->Update();
        if (t % 20000 == 19999) {
            db->CommitTrans();
            db->BeginTrans();
        }
    }
    db->CommitTrans();
    rs->Close();
    db->Close();
}

void exec(sqlite3* db, const QString& sql);

// The same catalogue whose MediaFiles was made again by CREATE TABLE ... AS SELECT: the same
// rows and columns, but ID a plain number column, no counter, as a copy made outside the
// program leaves it.
void dropMediaFilesCounter(const QString& path) {
    const QByteArray key = dao::DBEngine::DefaultPassword().toUtf8();
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_key(db, key.constData(), int(key.size()));
    exec(db, QStringLiteral("PRAGMA cipher_page_size = 4096"));
    dao::registerNoCaseFunctions(db);
    exec(db, QStringLiteral("BEGIN"));
    exec(db, QStringLiteral("CREATE TABLE MediaFilesAsSelected AS SELECT * FROM MediaFiles"));
    exec(db, QStringLiteral("DROP TABLE MediaFiles"));
    exec(db, QStringLiteral("ALTER TABLE MediaFilesAsSelected RENAME TO MediaFiles"));
    exec(db, QStringLiteral("DELETE FROM __dao_columns WHERE tbl = 'MediaFiles' AND col = 'ID'"));
    exec(db, QStringLiteral("COMMIT"));
    sqlite3_close(db);
}

void exec(sqlite3* db, const QString& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "upgrade_bench: %s: %s\n", qPrintable(sql), error ? error : "");
        std::exit(1);
    }
}

// The engine's own copy of the older catalogue's rows into a copy of the template: attached, one
// INSERT ... SELECT per table, the columns by position, in one transaction. Milliseconds from the
// template's copy to the closed file.
double engineCopy(const QString& older, const QString& templateFile, const QString& target) {
    QFile::remove(target);
    QElapsedTimer t;
    t.start();
    catalogue::CopyTemplate(templateFile, target);
    const QByteArray key = dao::DBEngine::DefaultPassword().toUtf8();
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(target).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_key(db, key.constData(), int(key.size()));
    exec(db, QStringLiteral("PRAGMA cipher_page_size = 4096"));
    dao::registerNoCaseFunctions(db);
    exec(db, QStringLiteral("PRAGMA cipher_default_page_size = 4096"));
    exec(db, QStringLiteral("ATTACH '%1' AS older KEY '%2'").arg(older, QString::fromUtf8(key)));
    exec(db, QStringLiteral("PRAGMA cipher_default_page_size = 1024"));
    QStringList tables;
    {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(
            db,
            "SELECT name FROM older.sqlite_master WHERE type = 'table' AND substr(name, 1, 7) <> "
            "'sqlite_' AND substr(name, 1, 2) <> '__'",
            -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            tables << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    }
    exec(db, QStringLiteral("BEGIN"));
    for (const QString& table : tables) {
        QStringList columns;
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db,
                           QStringLiteral("PRAGMA older.table_info(\"%1\")").arg(table).toUtf8().constData(),
                           -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
            columns << QLatin1Char('"') +
                           QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))) +
                           QLatin1Char('"');
        }
        sqlite3_finalize(st);
        exec(db, QStringLiteral("INSERT INTO main.\"%1\" (%2) SELECT * FROM older.\"%1\"")
                     .arg(table, columns.join(QStringLiteral(", "))));
    }
    exec(db, QStringLiteral("COMMIT"));
    exec(db, QStringLiteral("DETACH older"));
    sqlite3_close(db);
    return t.nsecsElapsed() / 1e6;
}

struct Start {
    double ms = -1;
    double pause = -1;        // the longest of the whole start-up
    double upgradePause = -1; // the longest while the splash shows the upgrade
    double upgradeShown = 0;  // how long it showed it
    QString pauseBetween;     // what the splash said before and after that pause
    int moves = 0;            // how often the splash's figure changed while it showed the upgrade
    double stillest = -1;     // the longest time it showed one figure
};

// The start-up in a child process, on the catalogue in ROOT's program folder.
Start measureStart(const QString& root) {
    const QStringList parts = ChildWords({QStringLiteral("--start"), root}, 3600000);
    Start start;
    if (parts.size() != 7) return start;
    start.ms = parts[0].toDouble();
    start.pause = parts[1].toDouble();
    start.upgradePause = parts[2].toDouble();
    start.upgradeShown = parts[3].toDouble();
    start.pauseBetween = parts[4];
    start.moves = parts[5].toInt();
    start.stillest = parts[6].toDouble();
    return start;
}

// The child: the main window started as main() starts it, its loop watched.
int startRun() {
    QString error;
    if (!EnsureProgramFolder(&error)) {
        std::fprintf(stderr, "upgrade_bench: %s\n", qPrintable(error));
        return 1;
    }
    DatabasePasswordInUse();
    KeyDatabaseForOpening(ProgramFolder() + QStringLiteral("/Databases/music.mmf"));
    Form1 form;
    // The splash says "Upgrading Database .... nn %" while the rebuild runs: the turns of the loop
    // while it says so, and the gaps that end or begin in them, are the upgrade's.
    QElapsedTimer clock;
    qint64 last = 0, upgradePause = 0, firstSeen = -1, lastSeen = -1, changed = -1, stillest = 0;
    int moves = 0;
    bool wasUpgrading = false;
    QString lastText, pauseBetween;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        auto* splash = qobject_cast<Form18*>(Forms::Loaded(QStringLiteral("Form18")));
        const bool upgrading = splash && splash->Label5->text().startsWith(QLatin1String("Upgrading"));
        const QString text = splash ? splash->Label5->text() : QString();
        if (upgrading && text != lastText) {
            if (changed >= 0) {
                ++moves;
                stillest = std::max(stillest, now - changed);
            }
            changed = now;
        }
        if (!upgrading && wasUpgrading && changed >= 0) stillest = std::max(stillest, now - changed);
        if ((upgrading || wasUpgrading) && now - last > upgradePause) {
            upgradePause = now - last;
            pauseBetween =
                QStringLiteral("[%1|%2]").arg(lastText, text).replace(QLatin1Char(' '), QLatin1Char('_'));
        }
        lastText = text;
        if (upgrading && firstSeen < 0) firstSeen = now;
        if (upgrading) lastSeen = now;
        wasUpgrading = upgrading;
        last = now;
    });
    PauseWatch pauses;
    pauses.start();
    clock.start();
    watch.start();
    if (!form.Form_Initialize() || !form.Form_Load()) return 1;
    const double ms = clock.nsecsElapsed() / 1e6;
    watch.stop();
    std::printf("%.3f %.3f %.3f %.3f %s %d %.3f\n", ms, pauses.stop(), upgradePause / 1e6,
                firstSeen < 0 ? 0.0 : (lastSeen - firstSeen) / 1e6,
                qPrintable(pauseBetween.isEmpty() ? QStringLiteral("-") : pauseBetween), moves, stillest / 1e6);
    std::fflush(nullptr);
    std::_Exit(0);
}

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("CANTORRA_AUTO_ANSWER", "yes");
    if (argc == 3 && QLatin1String(argv[1]) == QLatin1String("--start")) {
        useFolders(QString::fromLocal8Bit(argv[2]));
        QApplication app(argc, argv);
        return startRun();
    }
    if ((argc == 4 || argc == 5) && QLatin1String(argv[1]) == QLatin1String("--write")) {
        // In the program folder and settings of the environment, with their password.
        QApplication app(argc, argv);
        if (!EnsureProgramFolder()) return 1;
        DatabasePasswordInUse();
        writeOlderCatalogue(QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[2]).toInt());
        if (argc == 5 && QLatin1String(argv[4]) == QLatin1String("without-counter"))
            dropMediaFilesCounter(QString::fromLocal8Bit(argv[3]));
        return 0;
    }
    QTemporaryDir scratch;
    useFolders(scratch.path());
    QApplication app(argc, argv);
    QString error;
    if (!EnsureProgramFolder(&error)) {
        std::fprintf(stderr, "upgrade_bench: %s\n", qPrintable(error));
        return 1;
    }
    DatabasePasswordInUse();
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(QString::fromLocal8Bit(argv[i]).toInt());
    if (sizes.empty()) sizes = {200000, 1000000};

    const QString folder = ProgramFolder();
    const QString catalogue = folder + QStringLiteral("/Databases/music.mmf");
    const QString older = scratch.filePath(QStringLiteral("older.mmf"));
    bool met = true;
    for (const int tracks : sizes)
        for (const bool withoutCounter : {false, true}) {
            const char* const kind = withoutCounter ? " (MediaFiles without a counter)" : "";
            QElapsedTimer written;
            written.start();
            writeOlderCatalogue(older, tracks);
            if (withoutCounter) dropMediaFilesCounter(older);
            std::printf("older catalogue%s: %d tracks written in %.1f s (%.1f MB, keyed)\n", kind, tracks,
                        written.nsecsElapsed() / 1e9, QFile(older).size() / 1048576.0);
            std::fflush(stdout);
            double bestUpgradeStart = 1e300, bestCurrentStart = 1e300, bestCopy = 1e300, longestPause = 0;
            double stillest = 0;
            int fewestMoves = INT_MAX;
            const int runs = std::min(kRuns, tracks >= 1000000 ? 2 : 3);
            for (int run = 0; run < runs; ++run) {
                for (const QString& f :
                     {catalogue, catalogue + ".old", catalogue + "-wal", catalogue + "-shm"})
                    QFile::remove(f);
                QFile::copy(older, catalogue);
                // On the disk as a user's catalogue is, not waiting in the system's cache to be
                // written by whatever syncs next.
                ::sync();
                const Start upgrade = measureStart(scratch.path());
                const Start current = measureStart(scratch.path());
                const double copy = engineCopy(older, folder + QStringLiteral("/default.dat"),
                                               scratch.filePath(QStringLiteral("copy.mmf")));
                if (upgrade.ms < 0 || current.ms < 0) {
                    std::fprintf(stderr, "upgrade_bench: a start-up failed\n");
                    return 1;
                }
                std::printf(
                    "        run %d: start-up with the upgrade %.0f ms (the splash showed it %.0f ms, its "
                    "figure moved %d times, one figure at most %.0f ms; longest pause meanwhile %.0f ms %s, "
                    "of the whole start-up %.0f ms), start-up after it %.0f ms (longest pause %.0f ms), "
                    "engine's copy %.0f ms\n",
                    run + 1, upgrade.ms, upgrade.upgradeShown, upgrade.moves, upgrade.stillest,
                    upgrade.upgradePause, qPrintable(upgrade.pauseBetween), upgrade.pause, current.ms,
                    current.pause, copy);
                std::fflush(stdout);
                bestUpgradeStart = std::min(bestUpgradeStart, upgrade.ms);
                bestCurrentStart = std::min(bestCurrentStart, current.ms);
                bestCopy = std::min(bestCopy, copy);
                longestPause = std::max(longestPause, upgrade.upgradePause);
                stillest = std::max(stillest, upgrade.stillest);
                fewestMoves = std::min(fewestMoves, upgrade.moves);
            }
            const double upgradeMs = bestUpgradeStart - bestCurrentStart;
            const double ratio = upgradeMs / bestCopy;
            std::printf("upgrade of %d older tracks%s: %.0f ms (start-up %.0f ms less %.0f ms), engine's copy "
                        "%.0f ms, upgrade / engine copy = %.2f, longest pause while the splash showed the "
                        "upgrade %.0f ms, its figure moved %d times at least and showed one figure %.0f ms "
                        "at most\n",
                        tracks, kind, upgradeMs, bestUpgradeStart, bestCurrentStart, bestCopy, ratio,
                        longestPause, fewestMoves, stillest);
            const bool ok = ratio <= kRatioTarget && longestPause <= kPauseTarget && stillest <= kStillTarget;
            std::printf("target upgrade / engine copy <= %.1f, no pause over %.0f ms, the figure still no "
                        "longer than %.0f ms: %s\n",
                        kRatioTarget, kPauseTarget, kStillTarget, ok ? "met" : "NOT met");
            std::fflush(stdout);
            met = met && ok;
        }
    return met ? 0 : 3;
}
