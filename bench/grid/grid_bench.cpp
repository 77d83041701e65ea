// grid_bench: what the track list adds to the queries that feed it.
//
// Builds a catalogue of 100,000 tracks (10,000 artists, 20,000 albums, realistic text
// lengths, every column filled as a scan fills it) through the catalogue engine with the
// program's schema, starts the main window on it in a scratch program folder, and measures in
// one run, each against the bare query that reads the same rows through the same engine (open,
// learn the count, read every field of every record):
//   - "Entire database" listed by the main window's UpdateRecords_RozadGrid with 20 shown
//     columns (the all-columns data control, the grid query, the rows, the status bar);
//   - a quick search like '*night*' over Title through QuickSearch_Click;
//   - the category tree rebuilt by Combo1_Click in the mode "Artist+Album" (one node per
//     artist and one per album of each), against its root query and its children's query;
//   - the tree built in each of the nine modes, and the slowest mode's time over the
//     Artist+Album mode's (a mode whose link column lacks its index reads the whole table for
//     every node).
//   - the first switch of the tree's mode from the full Artist+Album tree (every artist's albums
//     made) to Format+Artist, as the user picks it in the mode list, with its longest pause.
// Duplicate Files is opened from the Tools menu and its Check clicked: with its default criteria
// against the bare read of its rows, and with "Same File Size." alone, its first run (time,
// longest pause, the process's peak memory while it runs; held to 700 MB and 100 ms), and the
// window's longest pause from the press of Check to its list's first paint (duplicatesmeasure.cpp).
// Besides, the floor: SQLite's own prepare/step loop over the same SELECT on the same open
// catalogue, every column read as text; the fill and the search are given over it too, and
// the start-up to the shown window is printed, against the start-up on an empty catalogue in
// a fresh program folder (a child process of the same run, started the same way).
// The catalogue carries the password, as the program leaves one, and every connection the key.
// Start-up and exit (the exit sequence, to the end of the process) are measured in child
// processes on it and on an empty keyed catalogue, taking turns: "keyed start-up over empty"
// and "keyed exit", the best of the runs (held to 1 s at a million tracks, 0.3 s below).
// The start with the catalogue's play list holding every track is measured the same way, against
// the start without a list (held to 1 s more). At the end, scan_bench (beside this program) scans
// 10,000 generated MP3 files into a keyed and a plain catalogue, and its line of the keyed scan
// over the plain one is printed (held to 1.3).
// Massive Edit is run through its window on 10,000 ticked rows of the full list (Album set), timed
// from "Update" to the window answering again, against a plain full list in the same run (held to
// 1.5 times it, no pause over 250 ms; masseditmeasure.cpp).
// The tree's children are made when first needed: the node counts are of the nodes made, and
// the nodes a full build would have are counted from the queries.
// The longest time the event loop waited during the fills is taken by a zero-interval timer.
// Each measure is the best of a few runs, baseline and measured work taking turns. Prints the
// times, the ratios, the longest pause and the peak memory of the process, whether the figures
// a large catalogue is held to are met (fill at most twice the floor, peak memory at most
// 700 MB, start-up at most 1 s over an empty catalogue's, no pause in the fill, the sorted refill
// or the search over 250 ms at a million tracks, over 100 ms below), and the figures again on
// the last lines.
//
//   grid_bench [tracks]        (default 100000)
//   grid_bench [tracks] --startup-only   (stops after the start-up figures: for a profiler)
//   grid_bench [tracks] --fill-only      (stops after the fill's figures)
//   grid_bench [tracks] --duplicates-only (after the start-up, Duplicate Files' figures alone)
//   grid_bench [tracks] --massedit-only (after the start-up, Massive Edit's figures alone)
//   grid_bench [tracks] --duplicateswindow-only (after the start-up, Duplicate Files' pauses alone)
//   grid_bench [tracks] --rowchange-only (after the start-up, ticking rows with Space and Down alone)
//   grid_bench [tracks] --rename-only (after the start-up, Rename Files' figures alone)
//   grid_bench [tracks] --updatetracks-only (after the start-up, Update Tracks' Check and Update
//     File Path alone)
//   grid_bench [tracks] --cataloguefiles-only (after the start-up, Compact's and Save As's alone)
//   grid_bench [tracks] --delete-only (after the start-up, Delete File(s) from Hard Disk of 10,000
//     real files against a rename loop and the catalogue's own deletes, then Delete Track(s) with
//     10,000 rows and with every row ticked, the second cancelled)
//   grid_bench [tracks] --empty-only (after the start-up, Empty Database of the whole catalogue)
// CANTORRA_BENCH_RUNS=n in the environment sets the runs of each measure (default 5).
//   grid_bench --empty-startup (a child: start-up and exit on an empty keyed catalogue)
//   grid_bench --keyed-run ROOT (a child: start-up and exit on the catalogue of the run in ROOT)
//   grid_bench [tracks] ... --catalogue FILE   (builds the catalogue in FILE once and measures a
//                              copy of it afterwards: saves the build between runs)

#include "appglobals.h"
#include "benchchild.h"
#include "benchwatch.h"
#include "button/tavbutton.h"
#include "cataloguefilesmeasure.h"
#include "controls.h"
#include "dao/connection.h"
#include "dao/dao.h"
#include "dao/jetsql.h"
#include "dao/sqlfunctions.h"
#include "deletemeasure.h"
#include "duplicatefileswindow.h"
#include "duplicatesmeasure.h"
#include "emptymeasure.h"
#include "exitwindow.h"
#include "fieldtable.h"
#include "forms.h"
#include "grid/gridmodel.h"
#include "grid/gridrowstore.h"
#include "grid/rozadgridcontrol.h"
#include "mainwindow.h"
#include "masseditmeasure.h"
#include "password.h"
#include "programfolder.h"
#include "progresswindow.h"
#include "renamemeasure.h"
#include "rowchangemeasure.h"
#include "rowreads.h"
#include "schema.h"
#include "statusbarpanels.h"
#include "textlines.h"
#include "tracklistpane.h"
#include "trackpathkey.h"
#include "tree/vbaltreeview.h"
#include "treemodes.h"
#include "updatetracksmeasure.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QRandomGenerator>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <random>
#include <sqlcipher/sqlite3.h>
#include <sys/resource.h>
#include <vector>

namespace {

// ---------------------------------------------------------------------------------------
// The catalogue: realistic rows in the program's schema.

const char* const kWords[] = {"love",    "night",    "blue",     "river",  "heart",   "fire",   "dream",
                              "rain",    "summer",   "road",     "light",  "shadow",  "city",   "morning",
                              "golden",  "wild",     "silver",   "ocean",  "stone",   "home",   "dancing",
                              "lonely",  "midnight", "star",     "winter", "sweet",   "broken", "angel",
                              "train",   "moon",     "paradise", "storm",  "whisper", "garden", "electric",
                              "forever", "runaway",  "echo",     "velvet", "thunder"};
const char* const kFirst[] = {"John", "Maria", "Nikos", "Anna",  "Peter",  "Elena", "David", "Sofia",
                              "Mark", "Irene", "Tom",   "Laura", "George", "Chris", "Helen", "Paul"};
const char* const kLast[] = {"Smith", "Papadopoulos", "Johnson", "Ivanova",  "Brown",    "Garcia", "Miller",
                             "Rossi", "Nakamura",     "Dubois",  "Kowalski", "Andersen", "Murphy", "Silva"};
const char* const kGenres[] = {"Rock",       "Pop",   "Jazz",    "Blues",       "Classical",
                               "Electronic", "Folk",  "Hip-Hop", "Country",     "Reggae",
                               "Soul",       "Metal", "Punk",    "Alternative", "Soundtrack",
                               "Ambient",    "Latin", "World",   "Funk",        "Disco"};
const char* const kFormats[] = {"MP3", "FLAC", "OGG", "WMA"};

class Catalogue {
public:
    explicit Catalogue(int tracks) : tracks_(tracks), rng_(4242) {}

    void build(const QString& path) {
        // The program's own schema, with its indexes, as a new catalogue gets it.
        catalogue::CreateCatalogue(path);
        auto db = dao::DBEngine::OpenDatabase(path, true);
        db->BeginTrans();
        const int artists = qMax(1, tracks_ / 10), albums = qMax(1, tracks_ / 5);
        for (int a = 1; a <= artists; ++a) {
            artistNames_.append(artistName(a));
            insert(*db, "Artist", {{"Artist", quote(artistNames_.last())}});
        }
        for (int b = 1; b <= albums; ++b) {
            albumNames_.append(words(2, 4));
            insert(*db, "Album",
                   {{"Album", quote(albumNames_.last())}, {"ArtistID", QString::number((b - 1) / 2 + 1)}});
        }
        for (int g = 0; g < 20; ++g)
            insert(*db, "Genre", {{"Genre", quote(QString::fromLatin1(kGenres[g]))}});
        for (int f = 0; f < 4; ++f)
            insert(*db, "Format", {{"Format", quote(QString::fromLatin1(kFormats[f]))}});
        for (int y = 1960; y <= 2024; ++y)
            insert(*db, "Year", {{"Year", quote(QString::number(y))}});
        for (char c = 'A'; c <= 'Z'; ++c) {
            insert(*db, "Title", {{"Title", quote(QString(QChar(c)))}});
            insert(*db, "ArtistFirstLetter", {{"ArtistFirstLetter", quote(QString(QChar(c)))}});
        }
        for (int t = 0; t < tracks_; ++t) {
            track(*db, t, albums);
            if (t % 5000 == 4999) {
                db->CommitTrans();
                db->BeginTrans();
            }
        }
        db->CommitTrans();
        db->Close();
    }

private:
    static QString quote(const QString& s) { return "'" + QString(s).replace("'", "''") + "'"; }

    void insert(dao::Database& db, const char* table,
                const std::vector<std::pair<QString, QString>>& values) {
        QString names, literals;
        for (const auto& [name, literal] : values) {
            if (!names.isEmpty()) {
                names += ", ";
                literals += ", ";
            }
            names += "[" + name + "]";
            literals += literal;
        }
        db.Execute(
            QStringLiteral("INSERT INTO [%1] (%2) VALUES (%3)").arg(QLatin1String(table), names, literals),
            dao::dbFailOnError);
    }

    QString words(int from, int to) {
        const int n = int(rng_.bounded(from, to + 1));
        QString s;
        for (int i = 0; i < n; ++i) {
            QString w = QString::fromLatin1(kWords[rng_.bounded(int(sizeof(kWords) / sizeof(kWords[0])))]);
            if (i == 0 || rng_.bounded(3) == 0) w[0] = w[0].toUpper();
            if (i) s += ' ';
            s += w;
        }
        return s;
    }

    QString artistName(int a) {
        if (a % 3 == 0) return "The " + words(1, 2) + "s";
        return QString::fromLatin1(kFirst[rng_.bounded(16)]) + ' ' +
               QString::fromLatin1(kLast[rng_.bounded(14)]) +
               (a % 7 == 0 ? QStringLiteral(" Quartet") : QString());
    }

    void track(dao::Database& db, int t, int albums) {
        const int album = t / 5 % albums + 1; // five tracks an album, two albums an artist
        const int artist = (album - 1) / 2 + 1;
        const QString title = words(1, 5);
        const QString artistText = artistNames_[artist - 1];
        const QString albumText = albumNames_[album - 1];
        const int year = 1960 + int(rng_.bounded(65));
        const int genre = int(rng_.bounded(20));
        const int format = t % 10 < 7 ? 0 : t % 10 < 9 ? 1 : int(rng_.bounded(2, 4));
        const QString ext = QString::fromLatin1(kFormats[format]).toLower();
        const QString trackNo = QStringLiteral("%1").arg(t % 5 + 1, 2, 10, QChar('0'));
        const QString folder = QStringLiteral("/home/listener/Music/%1/%2").arg(artistText, albumText);
        const QString fileName = QStringLiteral("%1 - %2.%3").arg(trackNo, title, ext);
        const int seconds = 120 + int(rng_.bounded(300));
        const int rating = int(rng_.bounded(6));
        const QString added = QStringLiteral("2023-%1-%2 %3:%4:%5")
                                  .arg(1 + t % 12, 2, 10, QChar('0'))
                                  .arg(1 + t % 28, 2, 10, QChar('0'))
                                  .arg(t % 24, 2, 10, QChar('0'))
                                  .arg(t % 60, 2, 10, QChar('0'))
                                  .arg((t * 7) % 60, 2, 10, QChar('0'));
        const bool mp3 = format == 0;
        const QString lyrics = t % 20 == 0 ? quote(words(4, 8) + "\r\n" + words(4, 8) + "\r\n" + words(4, 8))
                                           : QStringLiteral("Null");
        const QString firstLetter = QString::number(title.at(0).toUpper().unicode() - 'A' + 1);
        insert(
            db, "MediaFiles",
            {{"Title", quote(title)},
             {"Artist", quote(artistText)},
             {"Album", quote(albumText)},
             {"Year", quote(QString::number(year))},
             {"Genre", quote(QString::fromLatin1(kGenres[genre]))},
             {"TrackNo", quote(trackNo)},
             {"Composer", quote(t % 4 ? artistText : QStringLiteral("Unknown"))},
             {"OriginalArtist", quote(t % 9 ? QString() : artistNames_[(artist * 7) % artistNames_.size()])},
             {"Length",
              quote(QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QChar('0')))},
             {"Bitrate", quote(mp3 ? QStringLiteral("%1").arg(128 + 32 * int(rng_.bounded(6))) : "1411")},
             {"Frequency", quote(t % 11 ? "44100" : "48000")},
             {"Format", quote(QString::fromLatin1(kFormats[format]))},
             {"Rating", QString::number(rating)},
             {"FileName", quote(fileName)},
             {"FilePath", quote(folder)},
             {"FileSize", QString::number(qint64(seconds) * (mp3 ? 24000 : 110000) + t % 977)},
             {"DateAdded", quote(added)},
             {"DateModified", quote(added)},
             {"TagComment", quote(t % 3 ? QString() : words(2, 6))},
             {"UserComments", quote(QString())},
             {"Copyright", quote(t % 5 ? QString() : "(C) " + QString::number(year) + " Records")},
             {"LinkTo", quote(QString())},
             {"Encoder", quote(mp3             ? "LAME3.100"
                               : ext == "flac" ? "reference libFLAC 1.4.2"
                                               : "")},
             {"Lyrics", lyrics},
             {"CoverPicture", quote(t % 2 ? QStringLiteral("%1.jpg").arg(album) : QString())},
             {"Copyrighted", quote(mp3 ? "No" : "-")},
             {"Original", quote(mp3 ? "Yes" : "-")},
             {"CRC", quote(mp3 ? "No" : "-")},
             {"Emphasis", quote(mp3 ? "None" : "-")},
             {"HasMP3TagV1", quote(mp3 ? "Yes" : "No")},
             {"HasMP3TagV2", quote(mp3 ? "Yes" : "No")},
             {"HasWMATAG", quote(format == 3 ? "Yes" : "No")},
             {"HasOGGTAG", quote(format == 2 || format == 1 ? "Yes" : "No")},
             {"AudioCDSerial", quote(QString())},
             {"FriendlyFilePathID", quote(catalogue::TrackPathKey(folder, fileName))},
             {"TitleID", firstLetter},
             {"ArtistID", QString::number(artist)},
             {"AlbumID", QString::number(album)},
             {"YearID", QString::number(year - 1959)},
             {"GenreID", QString::number(genre + 1)},
             {"ComposerID", "0"},
             {"FormatID", QString::number(format + 1)},
             {"ArtistFirstLetterID", QString::number(artistText.at(0).unicode() - 'A' + 1)},
             {"IDAudioCD", quote(QString())}});
    }

    int tracks_;
    QRandomGenerator rng_;
    QStringList artistNames_;
    QStringList albumNames_;
};

// ---------------------------------------------------------------------------------------
// The baselines: the bare queries.

// The columns the list shows now.
QStringList shownColumns;

QString gridQuery(const QString& where) {
    QString columns;
    for (const QString& name : shownColumns)
        columns += QStringLiteral(" %1,").arg(name);
    return "SELECT" + columns + " ID FROM [MediaFiles]" + where;
}

// Open, learn the count, read every field of every record.
long long readQuery(dao::Database& db, const QString& sql, int* rows) {
    auto rs = db.OpenRecordset(sql);
    long long sink = 0;
    *rows = 0;
    if (rs->Eof()) return sink;
    rs->MoveLast();
    rs->MoveFirst();
    const int fields = rs->Fields().Count();
    while (!rs->Eof()) {
        for (int j = 0; j < fields; ++j) {
            const QVariant v = rs->Fields(j).Value();
            sink += v.isNull() ? 1 : 2;
        }
        ++*rows;
        rs->MoveNext();
    }
    return sink;
}

long long floorOn(sqlite3* handle, const QString& jetSql, int* rows);

// The floor: SQLite itself stepping the same SELECT (as the engine layer translates it) on
// the same open catalogue, every column read as text. Nothing of ours is between.
long long floorQuery(const QString& path, const QString& jetSql, int* rows) {
    // The process's one connection to the file, which the engine's Database objects share.
    const auto connection = dao::Connection::find(path);
    if (!connection) return -1;
    return floorOn(connection->handle(), jetSql, rows);
}

long long floorOn(sqlite3* handle, const QString& jetSql, int* rows) {
    const dao::JetStatement statement = dao::JetSql::translate(jetSql);
    const QByteArray sql = statement.sql.toUtf8();
    sqlite3_stmt* st = nullptr;
    long long sink = 0;
    *rows = 0;
    if (sqlite3_prepare_v2(handle, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "grid_bench: floor query: %s\n", sqlite3_errmsg(handle));
        return -1;
    }
    // The literals the translation lifted out of the text (a LIKE pattern) are bound as the
    // engine binds them.
    for (size_t i = 0; i < statement.params.size(); ++i)
        dao::bindValue(st, int(i) + 1, statement.params[i]);
    const int columns = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int j = 0; j < columns; ++j) {
            const unsigned char* text = sqlite3_column_text(st, j);
            sink += text ? sqlite3_column_bytes(st, j) : 1;
        }
        ++*rows;
    }
    sqlite3_finalize(st);
    return sink;
}

// A connection of SQLite's own to a form of the catalogue: plain (no key), or keyed with the
// given cipher page size and page cache; the catalogue's collation and functions registered,
// as the engine layer registers them. Null when it does not open.
struct RawOptions {
    QString key;          // empty: plain
    int pageSize = 0;     // cipher page size; 0: the engine's default
    int cacheKiB = 65536; // as the layer's connections
};

sqlite3* openRaw(const QString& path, const RawOptions& o) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK) {
        sqlite3_close_v2(db);
        return nullptr;
    }
    if (!o.key.isEmpty()) {
        const QByteArray k = o.key.toUtf8();
        sqlite3_key(db, k.constData(), int(k.size()));
        if (o.pageSize > 0)
            sqlite3_exec(db,
                         QByteArray("PRAGMA cipher_page_size=" + QByteArray::number(o.pageSize)).constData(),
                         nullptr, nullptr, nullptr);
    }
    sqlite3_exec(db, QByteArray("PRAGMA cache_size=-" + QByteArray::number(o.cacheKiB)).constData(), nullptr,
                 nullptr, nullptr);
    dao::registerJetFunctions(db);
    if (sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db); // not of this form
        return nullptr;
    }
    return db;
}

// Writes the catalogue open on `from` into a new file of another form (sqlcipher_export).
bool exportRaw(sqlite3* from, const QString& target, const RawOptions& o) {
    QFile::remove(target);
    {
        // The layer's files never come into being at an opening: the copy's file is made first.
        QFile empty(target);
        if (!empty.open(QIODevice::WriteOnly)) return false;
    }
    const QByteArray attach =
        "ATTACH DATABASE '" + QFile::encodeName(target) + "' AS bench_copy KEY '" + o.key.toUtf8() + "'";
    if (sqlite3_exec(from, attach.constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "grid_bench: attach: %s (%d, errno %d)\n", sqlite3_errmsg(from),
                     sqlite3_extended_errcode(from), sqlite3_system_errno(from));
        return false;
    }
    if (!o.key.isEmpty() && o.pageSize > 0)
        sqlite3_exec(
            from,
            QByteArray("PRAGMA bench_copy.cipher_page_size=" + QByteArray::number(o.pageSize)).constData(),
            nullptr, nullptr, nullptr);
    const bool ok =
        sqlite3_exec(from, "SELECT sqlcipher_export('bench_copy')", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok) std::fprintf(stderr, "grid_bench: export: %s\n", sqlite3_errmsg(from));
    sqlite3_exec(from, "DETACH DATABASE bench_copy", nullptr, nullptr, nullptr);
    return ok;
}

// The best time of a floor on a raw connection, in ms.
double bestFloor(sqlite3* db, const QString& jetSql, int runs, int* rows) {
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        floorOn(db, jetSql, rows);
        best = std::min(best, t.nsecsElapsed() / 1e6);
    }
    return best;
}

// Opening a form of the file to its first read (the key derivation and the schema), best of runs.
double bestOpen(const QString& path, const RawOptions& o, int runs) {
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        sqlite3* db = openRaw(path, o);
        if (!db) return -1;
        best = std::min(best, t.nsecsElapsed() / 1e6);
        sqlite3_close_v2(db);
    }
    return best;
}

// The tree's queries of a mode: its top-level rows, then the children of all of them in one
// query, read as the tree reads them.
int readTreeQueries(dao::Database& db, int* children, int modeIndex = 0) {
    const TreeMode& mode = TreeModes::All()[modeIndex];
    auto rs = db.OpenRecordset(mode.rootQuery);
    int roots = 0;
    if (!rs->Eof()) {
        rs->MoveLast();
        rs->MoveFirst();
        while (!rs->Eof()) {
            (void)rs->Fields(QStringLiteral("ID")).Value().toString();
            (void)rs->Fields(1).Value().toString();
            ++roots;
            rs->MoveNext();
        }
    }
    *children = 0;
    if (mode.childId.isEmpty() || roots == 0) return roots; // as the tree: no parent, no query
    auto child = db.OpenRecordset(TreeModes::AllChildrenQuery(mode.childId, mode.childName, mode.parentLink));
    while (!child->Eof()) {
        (void)child->Fields(0).Value().toString();
        (void)child->Fields(1).Value().toString();
        (void)child->Fields(2).Value().toString();
        ++*children;
        child->MoveNext();
    }
    return roots;
}

// The child's work: the main window started as main() starts it, on a catalogue as the program
// leaves one (carrying the password), then the program's exit sequence. With `empty`, a fresh
// program folder whose catalogue is a copy of the empty template, as the program makes a new
// catalogue; else the parent's program folder and catalogue. Prints the milliseconds to the
// shown window and from the start of the exit sequence to the end of the process.
int keyedRun(bool empty) {
    QString error;
    if (!EnsureProgramFolder(&error)) {
        std::fprintf(stderr, "grid_bench: keyed run: %s\n", qPrintable(error));
        return 1;
    }
    const QString folder = ProgramFolder();
    const QString catalogue = folder + "/Databases/music.mmf";
    if (empty) {
        if (!QFile::copy(folder + "/default.dat", catalogue)) {
            std::fprintf(stderr, "grid_bench: keyed run: no catalogue template\n");
            return 1;
        }
        QFile::setPermissions(catalogue, QFile::permissions(catalogue) | QFileDevice::WriteOwner);
    }
    DatabasePasswordInUse();
    KeyDatabaseForOpening(catalogue); // keyed as a first opening leaves it
    Form1 form;
    QElapsedTimer t;
    t.start();
    if (!form.Form_Initialize() || !form.Form_Load()) return 1;
    const double startup = t.nsecsElapsed() / 1e6;
    auto* exitWindow = qobject_cast<Form15*>(Forms::Loaded(QStringLiteral("Form15")));
    if (!exitWindow) return 1;
    Form15::SetEndProcess([&](int) {
        std::printf("%.3f %.3f\n", startup, t.nsecsElapsed() / 1e6);
        std::fflush(nullptr);
        std::_Exit(0);
    });
    t.restart();
    exitWindow->Form_Unload();
    return 1; // the exit sequence ends the process
}

struct RunTimes {
    double startup = -1;
    double exit = -1;
};

// One keyed run in a child process of this program: on the parent's catalogue (`root` is the
// parent's scratch folder), or on an empty one of its own.
RunTimes measureKeyedRun(const QString& root, bool empty) {
    const QStringList parts = ChildWords(empty ? QStringList{QStringLiteral("--empty-startup")}
                                               : QStringList{QStringLiteral("--keyed-run"), root},
                                         600000);
    RunTimes times;
    if (parts.size() != 2) return times;
    times.startup = parts[0].toDouble();
    times.exit = parts[1].toDouble();
    return times;
}

// The start-up on an empty catalogue, in a child process of this program; -1 when it failed.
double measureEmptyStartup() {
    return measureKeyedRun(QString(), true).startup;
}

// The tree's mode switched as the user picks it in the mode list, from the full Artist+Album
// tree (every artist's albums made) to Format+Artist: the first switch, timed once to the next
// turn of the event loop (the view lays the new tree out there), with the longest pause.
void measureTreeSwitch(QComboBox* modes, vbalTreeView* tree, int tracks) {
    const int from = modes->findText(QStringLiteral("Artist+Album"));
    const int to = modes->findText(QStringLiteral("Format+Artist"));
    auto pick = [&](int index) {
        modes->setCurrentIndex(index);
        emit modes->activated(index);
    };
    if (modes->currentIndex() != from) pick(from);
    for (int i = 1; i <= tree->Nodes().Count(); ++i)
        if (tree->Nodes().Item(i)->ChildrenToCome()) tree->Nodes().Item(i)->Children();
    const int before = tree->NodeCount();
    // The thread's CPU time beside the clock's: what the switch itself costs on a busy machine.
    auto cpuMs = [] {
        timespec c{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &c);
        return c.tv_sec * 1e3 + c.tv_nsec / 1e6;
    };
    PauseWatch pauses;
    QElapsedTimer t;
    pauses.start();
    t.start();
    const double cpuStart = cpuMs();
    pick(to);
    const double pause = pauses.stop();
    const double ms = t.nsecsElapsed() / 1e6;
    const double cpu = cpuMs() - cpuStart;
    const double pauseLimit = tracks >= 1000000 ? 250.0 : 100.0;
    std::printf("tree mode switch from the full Artist+Album tree: %.0f ms, longest pause %.1f ms (%.0f ms "
                "of CPU; %d nodes before, %d after in %s)\n",
                ms, pause, cpu, before, tree->NodeCount(), qPrintable(modes->currentText()));
    std::printf("target tree mode switch under 500 ms and no pause over %.0f ms: %s\n", pauseLimit,
                ms < 500 && pause <= pauseLimit ? "met" : "NOT met");
    pick(from);
}

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // A program folder and settings of the run's own (a child that measures the catalogue uses
    // its parent's); no message box waits for an answer.
    const bool keyedChild = argc > 2 && QLatin1String(argv[1]) == QLatin1String("--keyed-run");
    QTemporaryDir scratchDir;
    const QDir scratch(keyedChild ? QString::fromLocal8Bit(argv[2]) : scratchDir.path());
    // The children measure the program's own exit, which runs no destructor: their temporary
    // folders are made inside this run's, so they go with it.
    if (!keyedChild && scratch.mkpath(QStringLiteral("tmp")))
        qputenv("TMPDIR", scratch.filePath(QStringLiteral("tmp")).toLocal8Bit());
    qputenv("CANTORRA_HOME", scratch.filePath("home").toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", scratch.filePath("config").toLocal8Bit());
    qputenv("XDG_DATA_HOME", scratch.filePath("data").toLocal8Bit());
    qputenv("CANTORRA_AUTO_ANSWER", "yes");
    QApplication app(argc, argv);
    if (argc > 1 && QLatin1String(argv[1]) == QLatin1String("--empty-startup")) return keyedRun(true);
    if (keyedChild) return keyedRun(false);
    DatabasePasswordInUse(); // the catalogue is written with the password, as the program writes one
    const int tracks = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    if (tracks < 10) {
        std::fprintf(stderr, "usage: grid_bench [tracks >= 10]\n");
        return 2;
    }

    QDir().mkpath(scratch.filePath("home/Databases"));
    const QString path = scratch.filePath("home/Databases/music.mmf");
    QString kept;
    bool startupOnly = false, fillOnly = false, duplicatesOnly = false;
    bool massEditOnly = false, duplicatesWindowOnly = false, rowChangeOnly = false;
    bool renameOnly = false, updateTracksOnly = false, catalogueFilesOnly = false, deleteOnly = false;
    bool emptyOnly = false;
    bool oneMeasureAlone = false; // any --...-only: the other measures are left out
    for (int i = 2; i < argc; ++i) {
        if (QString::fromLocal8Bit(argv[i]).startsWith(QLatin1String("--")) &&
            QString::fromLocal8Bit(argv[i]).endsWith(QLatin1String("-only")))
            oneMeasureAlone = true;
        if (QLatin1String(argv[i]) == QLatin1String("--startup-only")) startupOnly = true;
        if (QLatin1String(argv[i]) == QLatin1String("--fill-only")) fillOnly = true;
        if (QLatin1String(argv[i]) == QLatin1String("--duplicates-only")) duplicatesOnly = true;
        if (QLatin1String(argv[i]) == QLatin1String("--massedit-only")) massEditOnly = true;
        if (QLatin1String(argv[i]) == QLatin1String("--duplicateswindow-only")) duplicatesWindowOnly = true;
        if (QLatin1String(argv[i]) == QLatin1String("--rowchange-only")) rowChangeOnly = true;
        if (QLatin1String(argv[i]) == QLatin1String("--rename-only")) renameOnly = true;
        if (QLatin1String(argv[i]) == QLatin1String("--updatetracks-only")) updateTracksOnly = true;
        if (QLatin1String(argv[i]) == QLatin1String("--cataloguefiles-only")) catalogueFilesOnly = true;
        if (QLatin1String(argv[i]) == QLatin1String("--delete-only")) deleteOnly = true;
        if (QLatin1String(argv[i]) == QLatin1String("--empty-only")) emptyOnly = true;
        if (QLatin1String(argv[i]) == QLatin1String("--catalogue") && i + 1 < argc)
            kept = QString::fromLocal8Bit(argv[++i]);
    }
    if (!kept.isEmpty() && QFile::exists(kept)) {
        QFile::copy(kept, path);
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
        std::printf("catalogue: %d tracks, a copy of %s (%.1f MB file)\n", tracks, qPrintable(kept),
                    QFile(path).size() / 1048576.0);
    } else {
        QElapsedTimer t;
        t.start();
        Catalogue(tracks).build(path);
        std::printf("catalogue: %d tracks, %d artists, %d albums written in %.1f s (%.1f MB file)\n", tracks,
                    tracks / 10, tracks / 5, t.nsecsElapsed() / 1e9, QFile(path).size() / 1048576.0);
        if (!kept.isEmpty()) QFile::copy(path, kept);
    }

    // The catalogue as the program leaves one: carrying the password (the connections of this
    // process carry it too). A plain one, kept from an older run, is keyed once, as its first
    // opening does.
    {
        QElapsedTimer t;
        t.start();
        KeyDatabaseForOpening(path);
        std::printf("catalogue keyed as the program leaves it (%.1f s)\n", t.nsecsElapsed() / 1e9);
    }
    if (deleteOnly) measureFileNameIndex(path);

    // Start-up and exit on the keyed catalogue, each run in a child process as the program runs,
    // against the same on an empty keyed catalogue; the best of the runs, taking turns.
    RunTimes keyedBest, emptyBest;
    for (int i = 0; i < kRuns; ++i) {
        const RunTimes full = measureKeyedRun(scratch.path(), false);
        const RunTimes empty = measureKeyedRun(QString(), true);
        if (full.startup < 0 || empty.startup < 0) {
            std::fprintf(stderr, "grid_bench: a keyed run failed\n");
            return 1;
        }
        std::printf(
            "        keyed run %d: start-up %.0f ms, exit %.0f ms; empty: start-up %.0f ms, exit %.0f ms\n",
            i + 1, full.startup, full.exit, empty.startup, empty.exit);
        if (keyedBest.startup < 0 || full.startup < keyedBest.startup) keyedBest.startup = full.startup;
        if (keyedBest.exit < 0 || full.exit < keyedBest.exit) keyedBest.exit = full.exit;
        if (emptyBest.startup < 0 || empty.startup < emptyBest.startup) emptyBest.startup = empty.startup;
        if (emptyBest.exit < 0 || empty.exit < emptyBest.exit) emptyBest.exit = empty.exit;
    }
    const double keyedOver = keyedBest.startup - emptyBest.startup;
    const double keyedLimit = tracks >= 1000000 ? 1000.0 : 300.0;
    std::printf("keyed start-up over empty: %.0f ms\n", keyedOver);
    std::printf("keyed exit: %.0f ms\n", keyedBest.exit);
    std::printf(
        "        keyed start-up %.0f ms, empty %.0f ms; empty catalogue's exit %.0f ms (best of %d)\n",
        keyedBest.startup, emptyBest.startup, emptyBest.exit, kRuns);
    std::printf("target keyed start-up over empty and keyed exit <= %.0f ms: %s\n", keyedLimit,
                keyedOver <= keyedLimit && keyedBest.exit <= keyedLimit ? "met" : "NOT met");

    // The start with the catalogue's play list holding every track in a shuffled order (the
    // catalogue's <name>.dat, an ID a line, as the program writes it) against the start without
    // a list, each in a child process as above, taking turns; the best of each.
    if (!oneMeasureAlone) {
        const QString dat = scratch.filePath("home/Databases/music.dat");
        std::vector<qint32> ids;
        {
            auto db = dao::DBEngine::OpenDatabase(path);
            ids = catalogue::ReadTrackIds(*db);
            db->Close();
        }
        std::mt19937 rng(4242);
        std::shuffle(ids.begin(), ids.end(), rng);
        QStringList lines;
        lines.reserve(qsizetype(ids.size()));
        for (const qint32 id : ids)
            lines << QStringLiteral(" %1 ").arg(id);
        const bool written = WriteTextLines(dat, lines);
        lines.clear();
        double with = 1e300, without = 1e300;
        for (int i = 0; written && i < kRuns; ++i) {
            const RunTimes listed = measureKeyedRun(scratch.path(), false);
            QFile::rename(dat, dat + ".away");
            const RunTimes unlisted = measureKeyedRun(scratch.path(), false);
            QFile::remove(dat); // the exit saved the empty list it started with
            QFile::rename(dat + ".away", dat);
            if (listed.startup >= 0) with = std::min(with, listed.startup);
            if (unlisted.startup >= 0) without = std::min(without, unlisted.startup);
        }
        QFile::remove(dat); // the measures below start without a list
        if (!written || with >= 1e300 || without >= 1e300) {
            std::fprintf(stderr, "grid_bench: the start with a play list failed\n");
            return 1;
        }
        std::printf("play list: start with the %zu-entry list %.0f ms, without a list %.0f ms; the list "
                    "costs %.0f ms (best of %d); target <= 1000 ms: %s\n",
                    ids.size(), with, without, with - without, kRuns,
                    with - without <= 1000 ? "met" : "NOT met");
    }

    // The start-up on an empty catalogue: the best of two, one before and one after the
    // start-up measured here, so that a busy machine slows both alike.
    double emptyStart = measureEmptyStartup();

    // The main window as the program starts it: the newest tracks and the Artist+Album tree.
    Form1 form;
    TrackListPane& list = *form.findChild<TrackListPane*>();
    const TrackListControls controls = list.Controls();
    auto* statusBar = form.findChild<StatusBarPanels*>(QStringLiteral("StatusBar1"));
    double startup = 0;
    {
        QElapsedTimer t;
        t.start();
        if (!form.Form_Initialize() || !form.Form_Load()) {
            std::fprintf(stderr, "grid_bench: the main window did not start\n");
            return 1;
        }
        startup = t.nsecsElapsed() / 1e6;
        std::printf(
            "start-up: %.0f ms to the shown window (750 ms of it the splash's wait), tree mode %s, %d "
            "rows listed\n",
            startup, qPrintable(controls.Combo1->currentText()), controls.RozadGrid1->Rows());
    }
    {
        const double again = measureEmptyStartup();
        if (again >= 0 && (emptyStart < 0 || again < emptyStart)) emptyStart = again;
        std::printf(
            "start-up on an empty catalogue: %.0f ms; start-up - empty start-up = %.0f ms (%d tree nodes "
            "made)\n",
            emptyStart, startup - emptyStart, controls.vbalTreeView1->NodeCount());
    }
    if (startupOnly) {
        Form1::ReleaseInstanceLock();
        return 0;
    }
    if (rowChangeOnly) {
        measureRowChange(form);
        Form1::ReleaseInstanceLock();
        return 0;
    }
    if (deleteOnly) {
        measureFileDeletion(form, scratch.path(), tracks);
        measureDeletion(form, 10000);
        Form1::ReleaseInstanceLock();
        return 0;
    }
    if (emptyOnly) {
        measureEmptyDatabase(form);
        Form1::ReleaseInstanceLock();
        return 0;
    }
    if (catalogueFilesOnly) {
        measureCatalogueFiles(form);
        Form1::ReleaseInstanceLock();
        return 0;
    }
    if (massEditOnly) {
        measureMassEditThroughTheWindow(form, tracks);
        Form1::ReleaseInstanceLock();
        return 0;
    }
    if (duplicatesWindowOnly) {
        measureDuplicatesInTheWindow(form);
        Form1::ReleaseInstanceLock();
        return 0;
    }
    if (renameOnly || updateTracksOnly) {
        if (renameOnly) measureRenameFiles(form, tracks);
        if (updateTracksOnly) measureUpdateTracksCheck(form, path, tracks);
        Form1::ReleaseInstanceLock();
        return 0;
    }
    if (duplicatesOnly) {
        auto db = dao::DBEngine::OpenDatabase(path);
        measureDuplicates(*db, form);
        measureDuplicatesBySizeAlone(form);
        measureDuplicatesInTheWindow(form);
        measureMassEditThroughTheWindow(form, tracks);
        db->Close();
        Form1::ReleaseInstanceLock();
        return 0;
    }
    form.resize(1600, 1000);
    // What the window shows: the columns of the view the program starts with; and the same
    // with the two date columns, whose cells are read as dates.
    const QStringList defaultColumns = VisibleFields;
    QStringList datedColumns = defaultColumns;
    for (const QString& date : {QStringLiteral("DateAdded"), QStringLiteral("DateModified")})
        if (!datedColumns.contains(date)) datedColumns << date;
    auto showColumns = [&](const QStringList& columns) {
        VisibleFields = columns;
        for (FieldInfo& f : FieldTable)
            f.Visible = VisibleFields.contains(f.Name);
        form.setGRID();
        QCoreApplication::processEvents();
        shownColumns = columns;
    };
    auto db = dao::DBEngine::OpenDatabase(path);
    double longestPause = 0;

    // "Entire database", as the tree's root lists it. The floor, the bare query and the fill
    // take turns, so that a busy spell of the machine slows all three alike; the best of each
    // is kept.
    struct FillFigures {
        double floor = 1e300, query = 1e300, fill = 1e300, pause = 0;
        int rows = 0, floorRows = 0, listed = 0;
        double storeMB = 0;
    };
    // "Entire Database" listed again (another filter first, so the list is not kept as it is).
    auto listEntire = [&] {
        list.setCurrentFilter(QStringLiteral("(another list)"));
        QString where, display = QStringLiteral("Entire Database");
        form.UpdateRecords_RozadGrid(where, display);
    };
    auto measureFill = [&](const char* label) {
        FillFigures f;
        const QString all = gridQuery(QString());
        readQuery(*db, all, &f.rows); // warm the file cache for all three
        PauseWatch pauses;
        for (int i = 0; i < kRuns; ++i) {
            QElapsedTimer t;
            t.start();
            floorQuery(path, all, &f.floorRows);
            const double floorNow = t.nsecsElapsed() / 1e6;
            t.restart();
            readQuery(*db, all, &f.rows);
            const double queryNow = t.nsecsElapsed() / 1e6;
            t.restart();
            pauses.start();
            listEntire();
            f.pause = std::max(f.pause, pauses.stop());
            const double fillNow = t.nsecsElapsed() / 1e6;
            f.floor = std::min(f.floor, floorNow);
            f.query = std::min(f.query, queryNow);
            f.fill = std::min(f.fill, fillNow);
            std::printf("        %s, run %d: floor %.0f ms, bare query %.0f ms, fill %.0f ms\n", label, i + 1,
                        floorNow, queryNow, fillNow);
        }
        f.listed = controls.RozadGrid1->Rows();
        f.storeMB = controls.RozadGrid1->gridModel()->store().blockBytes() / 1048576.0;
        longestPause = std::max(longestPause, f.pause);
        return f;
    };
    showColumns(defaultColumns);
    const FillFigures fill = measureFill("default view");
    // What the window holds at its peak after start-up and a full list: the figure to set
    // beside the program's own (the measures below add copies and caches of their own).
    const double fillPeak = peakMegabytes();
    {
        // How each column keeps its texts: distinct texts pooled, or each row's own.
        const GridRowStore& store = controls.RozadGrid1->gridModel()->store();
        std::printf("        columns:");
        for (int c = 0; c < store.columnCount(); ++c) {
            const int distinct = store.distinctCount(c);
            std::printf(" %s=%s", qPrintable(controls.RozadGrid1->ColumnKey(c + 1)),
                        distinct < 0 ? "own" : qPrintable(QString::number(distinct)));
        }
        std::printf("\n");
    }
    showColumns(datedColumns);
    const FillFigures dated = measureFill("with the dates");
    // The two fills again, each right after the other, so that a busy spell of the machine slows
    // both alike; the ratio is of the best fill of each, over all their runs.
    double bestWithout = fill.fill, bestWith = dated.fill;
    for (int i = 0; i < kRuns; ++i) {
        for (const bool withDates : {false, true}) {
            showColumns(withDates ? datedColumns : defaultColumns);
            QElapsedTimer t;
            t.start();
            listEntire();
            const double ms = t.nsecsElapsed() / 1e6;
            double& best = withDates ? bestWith : bestWithout;
            best = std::min(best, ms);
            std::printf("        taking turns, run %d: fill %s %.0f ms\n", i + 1,
                        withDates ? "with the dates" : "of the default view", ms);
        }
    }
    showColumns(defaultColumns);
    const double fillTime = fill.fill, fillFloor = fill.floor, fillBase = fill.query, fillPause = fill.pause;
    const int rows = fill.rows;
    std::printf(
        "floor:  SQLite's own loop over the same SELECT, %d rows, every column as text: %.0f ms "
        "(%.1f us/row); the bare query through the engine %.0f ms = %.2fx the floor; the track list's "
        "fill %.2fx the floor\n",
        fill.floorRows, fillFloor, fillFloor * 1000 / std::max(1, fill.floorRows), fillBase,
        fillBase / fillFloor, fillTime / fillFloor);
    std::printf(
        "fill:   %d rows x %d columns (the default view: %s)  track list %.0f ms  query %.0f ms  ratio %.2f  "
        "(query %.1f us/row, the list adds %.1f us/row; row store %.1f MB); longest pause %.1f ms; status "
        "\"%s\"\n",
        fill.listed, int(defaultColumns.size()), qPrintable(defaultColumns.join(QLatin1Char(','))), fillTime,
        fillBase, fillTime / fillBase, fillBase * 1000 / std::max(1, rows),
        (fillTime - fillBase) * 1000 / std::max(1, rows), fill.storeMB, fillPause,
        qPrintable(statusBar->panelText(1)));
    std::printf(
        "fill with Date Added and Date Modified: %d columns  track list %.0f ms (floor %.0f ms, %.2fx); "
        "longest pause %.1f ms; with the dates / without = %.0f / %.0f ms = %.2f (the best fill of each "
        "over %d runs; target <= 1.2: %s)\n",
        int(datedColumns.size()), dated.fill, dated.floor, dated.fill / dated.floor, dated.pause, bestWith,
        bestWithout, bestWith / bestWithout, 2 * kRuns, bestWith / bestWithout <= 1.2 ? "met" : "NOT met");
    if (fillOnly) {
        Form1::ReleaseInstanceLock();
        return 0;
    }

    // A refill with a saved descending sort by Artist: shown for information.
    {
        list.setSortColumnKey(QStringLiteral("Artist"));
        list.setSortAscending(false);
        PauseWatch sortPauses;
        QElapsedTimer t;
        t.start();
        list.setCurrentFilter(QStringLiteral("(another list)"));
        QString where, display;
        sortPauses.start();
        form.UpdateRecords_RozadGrid(where, display);
        const double pause = sortPauses.stop();
        longestPause = std::max(longestPause, pause);
        std::printf("        refill sorted by Artist descending: %.0f ms, longest pause %.1f ms\n",
                    t.nsecsElapsed() / 1e6, pause);
        list.setSortColumnKey(QString());
    }

    // Quick search over Title.
    const QString search = gridQuery(" WHERE [Title] like '*night*'");
    int found = 0;
    readQuery(*db, search, &found);
    controls.Combo2->FindString(QStringLiteral("Title"), true, false);
    PauseWatch searchPauses;
    double searchPause = 0;
    auto quickSearch = [&] {
        list.setCurrentFilter(QStringLiteral("(another list)"));
        controls.Combo3->setText(QStringLiteral("night"));
        searchPauses.start();
        form.QuickSearch_Click();
        searchPause = std::max(searchPause, searchPauses.stop());
    };
    const auto [searchBase, searchTime] = bestOfPairs(
        kRuns, [&] { readQuery(*db, search, &found); }, quickSearch);
    longestPause = std::max(longestPause, searchPause);
    int searchFloorRows = 0;
    double searchFloor = 1e300;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer t;
        t.start();
        floorQuery(path, search, &searchFloorRows);
        searchFloor = std::min(searchFloor, t.nsecsElapsed() / 1e6);
    }
    std::printf("search: like '*night*' over Title, %d rows  track list %.0f ms  query %.0f ms  ratio %.2f; "
                "floor %.0f ms, the search %.2fx the floor; longest pause %.1f ms\n",
                controls.RozadGrid1->Rows(), searchTime, searchBase, searchTime / searchBase, searchFloor,
                searchTime / searchFloor, searchPause);

    // The category tree, mode Artist+Album.
    controls.Combo1->setCurrentIndex(0);
    int roots = 0, children = 0;
    roots = readTreeQueries(*db, &children);
    const auto [treeBase, treeTime] = bestOfPairs(
        3, [&] { roots = readTreeQueries(*db, &children); }, [&] { form.Combo1_Click(); });
    // Counted without making the children still to come.
    const int nodes = controls.vbalTreeView1->NodeCount();
    std::printf("tree:   %d artists, %d albums under them, %d nodes made (%d in a full build)  tree %.0f ms  "
                "queries %.0f ms  ratio %.2f\n",
                roots, children, nodes, 4 + roots + children, treeTime, treeBase, treeTime / treeBase);
    {
        // What the children cost when every artist is opened: a query each.
        QElapsedTimer t;
        t.start();
        int made = 0;
        for (int i = 1; i <= controls.vbalTreeView1->Nodes().Count(); ++i)
            made += controls.vbalTreeView1->Nodes().Item(i)->Children().Count();
        std::printf("        every artist opened: %d albums made in %.0f ms (%.1f us a node); %d nodes\n",
                    made, t.nsecsElapsed() / 1e6, t.nsecsElapsed() / 1e3 / std::max(1, made),
                    controls.vbalTreeView1->NodeCount());
    }

    measureTreeSwitch(controls.Combo1, controls.vbalTreeView1, tracks);

    // Every tree mode, as choosing it in the list builds it.
    std::vector<double> modeTimes;
    int slowest = 0;
    // The modes that read tracks by a link column of few values (formats, years, genres, first
    // letters): those whose indexes a scan could be tempted to do without.
    int slowestFew = -1;
    const QStringList fewValues = {QStringLiteral("FormatID"), QStringLiteral("YearID"),
                                   QStringLiteral("GenreID"), QStringLiteral("TitleID"),
                                   QStringLiteral("ArtistFirstLetterID")};
    for (int m = 0; m < int(TreeModes::All().size()); ++m) {
        controls.Combo1->setCurrentIndex(m);
        int modeChildren = 0;
        const auto [queries, best] = bestOfPairs(
            kRuns, [&] { readTreeQueries(*db, &modeChildren, m); }, [&] { form.Combo1_Click(); });
        const int modeNodes = controls.vbalTreeView1->NodeCount();
        int modeRoots = 0;
        {
            int c = 0;
            modeRoots = readTreeQueries(*db, &c, m);
            modeChildren = c;
        }
        modeTimes.push_back(best);
        if (best > modeTimes[slowest]) slowest = m;
        if (fewValues.contains(TreeModes::All()[m].parentLink) &&
            (slowestFew < 0 || best > modeTimes[slowestFew]))
            slowestFew = m;
        std::printf(
            "        mode %-28s %7.0f ms  %6d nodes made, %6d in a full build  (its queries %.0f ms)\n",
            qPrintable(TreeModes::All()[m].text), best, modeNodes, 4 + modeRoots + modeChildren, queries);
    }
    const double modesRatio = modeTimes[slowest] / modeTimes[0];
    std::printf(
        "modes:  slowest %s %.0f ms / Artist+Album %.0f ms = %.2f (each mode's build follows its top-level "
        "rows)\n",
        qPrintable(TreeModes::All()[slowest].text), modeTimes[slowest], modeTimes[0], modesRatio);
    std::printf("        slowest by a link of few values: %s %.0f ms / Artist+Album %.0f ms = %.2f\n",
                qPrintable(TreeModes::All()[slowestFew].text), modeTimes[slowestFew], modeTimes[0],
                modeTimes[slowestFew] / modeTimes[0]);
    controls.Combo1->setCurrentIndex(0);

    const double peak = peakMegabytes();
    // What a large catalogue is held to: the fill near SQLite's own loop, the memory, the
    // start-up near an empty catalogue's, and the window never waiting long (longer at a
    // million tracks than at a hundred thousand).
    const double pauseLimit = tracks >= 1000000 ? 250.0 : 100.0;
    std::printf(
        "peak memory of the process: %.0f MB; after the start-up and the full list of the default view: "
        "%.0f MB\n",
        peak, fillPeak);
    std::printf("target fill <= 2x the floor: %s (%.2fx)\n", fillTime / fillFloor <= 2.0 ? "met" : "NOT met",
                fillTime / fillFloor);
    std::printf("target peak memory <= 700 MB: %s\n", peak <= 700.0 ? "met" : "NOT met");
    std::printf("target start-up at most 1 s longer than on an empty catalogue: %s (%.0f ms)\n",
                startup - emptyStart <= 1000.0 && emptyStart >= 0 ? "met" : "NOT met", startup - emptyStart);
    std::printf("target no pause over %.0f ms in the fill, the sorted refill or the search: %s (%.1f ms)\n",
                pauseLimit, longestPause <= pauseLimit ? "met" : "NOT met", longestPause);
    std::printf("grid_bench: start-up %.0f ms, empty start-up %.0f ms, start-up - empty %.0f ms\n", startup,
                emptyStart, startup - emptyStart);
    std::printf("grid_bench: start-up %.0f ms; fill/floor %.0f/%.0f ms = %.2fx; search/floor %.0f/%.0f ms = "
                "%.2fx\n",
                startup, fillTime, fillFloor, fillTime / fillFloor, searchTime, searchFloor,
                searchTime / searchFloor);
    std::printf(
        "grid_bench: fill %.0f/%.0f ms = %.2fx; search %.0f/%.0f ms = %.2fx; tree %.0f/%.0f ms = %.2fx; "
        "slowest mode %.0f/%.0f ms = %.2fx; longest pause %.1f ms; peak %.0f MB\n",
        fillTime, fillBase, fillTime / fillBase, searchTime, searchBase, searchTime / searchBase, treeTime,
        treeBase, treeTime / treeBase, modeTimes[slowest], modeTimes[0], modesRatio, longestPause, peak);

    measureDuplicates(*db, form);
    measureDuplicatesBySizeAlone(form);
    measureDuplicatesInTheWindow(form);
    measureMassEditThroughTheWindow(form, tracks);
    measureRowChange(form);
    measureRenameFiles(form, tracks);
    measureUpdateTracksCheck(form, path, tracks);

    // Last, as they hold copies and a large cache of their own: not the window's memory.
    // The forms of the file, on SQLite's own loop: plain, keyed with 1 KB cipher pages (the
    // engine's old default) and with 4 KB pages, and the 4 KB form with a larger page cache;
    // each opened to its first read (the key derivation and the schema), and the full list and
    // the search over it, taking turns. The list and the search of the window are given over
    // the floor of the file as it is and over the plain file's.
    double plainListFloor = -1, plainSearchFloor = -1;
    {
        const QString key = DatabasePasswordInUse();
        int filePage = 0;
        sqlite3* keyed = nullptr;
        for (int page : {1024, 4096}) {
            if ((keyed = openRaw(path, {key, page}))) {
                filePage = page;
                break;
            }
        }
        const QString otherPath = QFileInfo(path).absolutePath() + "/other-pages.mmf";
        const QString plainPath = QFileInfo(path).absolutePath() + "/plain.mmf";
        const int otherPage = filePage == 1024 ? 4096 : 1024;
        QElapsedTimer copies;
        copies.start();
        const bool copied =
            keyed && exportRaw(keyed, plainPath, {}) && exportRaw(keyed, otherPath, {key, otherPage});
        if (keyed) sqlite3_close_v2(keyed);
        std::printf("forms:  the catalogue has %d-byte cipher pages; a plain copy and a copy with %d-byte "
                    "pages made in "
                    "%.1f s\n",
                    filePage, otherPage, copies.nsecsElapsed() / 1e9);
        if (copied) {
            struct Form {
                const char* name;
                QString file;
                RawOptions options;
                sqlite3* db = nullptr;
                double open = -1, list = 1e300, search = 1e300;
            };
            std::vector<Form> forms = {
                {"plain", plainPath, {}},
                {"keyed, 1 KB pages", filePage == 1024 ? path : otherPath, {key, 1024}},
                {"keyed, 4 KB pages", filePage == 4096 ? path : otherPath, {key, 4096}},
                {"keyed, 4 KB pages, 512 MB cache",
                 filePage == 4096 ? path : otherPath,
                 {key, 4096, 524288}}};
            const QString listSql = gridQuery(QString());
            int listRows = 0, searchRows = 0;
            for (Form& f : forms) {
                f.open = bestOpen(f.file, f.options, kRuns);
                f.db = openRaw(f.file, f.options);
            }
            for (int i = 0; i < kRuns; ++i)
                for (Form& f : forms) {
                    if (!f.db) continue;
                    f.list = std::min(f.list, bestFloor(f.db, listSql, 1, &listRows));
                    f.search = std::min(f.search, bestFloor(f.db, search, 1, &searchRows));
                }
            for (Form& f : forms) {
                if (!f.db) continue;
                std::printf("        %-32s open %6.1f ms  full list %6.0f ms (%.2fx plain)  search %6.0f ms "
                            "(%.2fx plain)\n",
                            f.name, f.open, f.list, f.list / forms[0].list, f.search,
                            f.search / forms[0].search);
                sqlite3_close_v2(f.db);
            }
            plainListFloor = forms[0].list;
            plainSearchFloor = forms[0].search;
        }
        QFile::remove(plainPath);
        QFile::remove(otherPath);
    }
    std::printf("list:   the window's full list %.0f ms = %.2fx its keyed floor (%.0f ms), %.2fx the plain "
                "file's floor "
                "(%.0f ms)\n",
                fillTime, fillTime / fillFloor, fillFloor, fillTime / plainListFloor, plainListFloor);
    std::printf("search: the window's quick search \"night\" %.0f ms = %.2fx its keyed floor (%.0f ms), "
                "%.2fx the plain "
                "file's floor (%.0f ms)\n",
                searchTime, searchTime / searchFloor, searchFloor, searchTime / plainSearchFloor,
                plainSearchFloor);
    if (tracks >= 1000000)
        std::printf("target at a million tracks: full list <= 4 s: %s; quick search <= 3 s: %s\n",
                    fillTime <= 4000 ? "met" : "NOT met", searchTime <= 3000 ? "met" : "NOT met");

    db->Close();
    measureCatalogueFiles(form);
    Form1::ReleaseInstanceLock();

    // The scan of 10,000 MP3 files into a keyed catalogue over the same into a plain one, as
    // scan_bench (beside this program) measures it; its figures as it prints them.
    {
        QProcess scan;
        scan.setProgram(QCoreApplication::applicationDirPath() + "/scan_bench");
        scan.setArguments({"--files", "10000", "--keyed", "--runs", QString::number(std::max(kRuns, 3))});
        scan.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        scan.start();
        if (!scan.waitForFinished(1800000) || scan.exitCode() != 0) {
            std::fprintf(stderr, "grid_bench: scan_bench did not run\n");
            return 1;
        }
        const QStringList out =
            QString::fromUtf8(scan.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        std::printf("scan:   %s\n", out.isEmpty() ? "(no figures)" : qPrintable(out.last()));
    }
    return 0;
}
