// grid_bench: how much the grid and the tree add to the queries that feed them.
//
// Builds a catalogue of 100,000 tracks (10,000 artists, 20,000 albums, every column filled as
// a scan fills it) through the catalogue engine, then measures in one run, each against the
// bare query read through the same engine (a recordset loop reading the same fields):
//   - "Entire database" into the grid with 20 visible columns, filled as the track list
//     fills it (redraw off, one row at a time, the event loop every 300 rows);
//   - a quick search like '*...*' over Title, with the fill of its result;
//   - the category tree in Artist mode (one node per artist).
// Each measure is the best of a few runs. Prints the times, the ratios, the longest pause of
// the event loop during a fill and the peak memory of the process; the figures again on the
// last line.
//
//   grid_bench [tracks]        (default 100000)

#include "dao/dao.h"
#include "grid/gridicons.h"
#include "grid/rozadgridcontrol.h"
#include "tree/vbaltreeview.h"

#include <algorithm>
#include <cstdio>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <sys/resource.h>
#include <vector>

namespace {

constexpr int kRuns = 5;
constexpr int kYieldEvery = 300;

// The twenty shown columns: what a user with a full view sees.
const char* const kVisible[] = {"Title",     "Artist",    "Album",          "Year",       "Genre",
                                "TrackNo",   "Composer",  "OriginalArtist", "Length",     "Bitrate",
                                "Frequency", "Format",    "Rating",         "FileName",   "FilePath",
                                "FileSize",  "DateAdded", "DateModified",   "TagComment", "Encoder"};
constexpr int kVisibleCount = int(sizeof(kVisible) / sizeof(kVisible[0]));

double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// ---------------------------------------------------------------------------------------
// The catalogue: the tables and columns of the program's schema, in its column order.

const char* const kCreate[] = {
    "CREATE TABLE [Album] (ID COUNTER PRIMARY KEY, Album TEXT(250), ArtistID LONG)",
    "CREATE TABLE [Artist] (ID COUNTER PRIMARY KEY, Artist TEXT(250), ThisIs TEXT(255), Country TEXT(255), "
    "DateBorn TEXT(50), DateDied TEXT(50), WebPage TEXT(255), [E-mail] TEXT(255), ArtistPicture TEXT(255), "
    "Biography MEMO, Comments MEMO)",
    "CREATE TABLE [ArtistFirstLetter] (ID COUNTER PRIMARY KEY, ArtistFirstLetter TEXT(255))",
    "CREATE TABLE [Composer] (ID COUNTER PRIMARY KEY, Composer TEXT(250))",
    "CREATE TABLE [Format] (ID COUNTER PRIMARY KEY, Format TEXT(255))",
    "CREATE TABLE [Genre] (ID COUNTER PRIMARY KEY, Genre TEXT(250))",
    "CREATE TABLE [Title] (ID COUNTER PRIMARY KEY, Title TEXT(255))",
    "CREATE TABLE [Year] (ID COUNTER PRIMARY KEY, [Year] TEXT(255))",
    "CREATE TABLE [MediaFiles] (ID COUNTER PRIMARY KEY, Title TEXT(255), Artist TEXT(250), Album TEXT(250), "
    "[Year] TEXT(255), Genre TEXT(250), TrackNo TEXT(255), Composer TEXT(250), OriginalArtist TEXT(250), "
    "Length TEXT(255), Bitrate TEXT(255), Frequency TEXT(255), Format TEXT(255), Rating LONG, "
    "FileName TEXT(255), FilePath TEXT(255), FileSize DOUBLE, DateAdded TEXT(255), DateModified TEXT(255), "
    "TagComment TEXT(255), UserComments TEXT(255), Copyright TEXT(255), LinkTo TEXT(255), Encoder TEXT(255), "
    "Lyrics MEMO, CoverPicture TEXT(255), Copyrighted TEXT(255), Original TEXT(255), CRC TEXT(255), "
    "Emphasis TEXT(255), HasMP3TagV1 TEXT(255), HasMP3TagV2 TEXT(255), HasWMATAG TEXT(255), "
    "HasOGGTAG TEXT(255), AudioCDSerial TEXT(255), FriendlyFilePathID TEXT(255) COLLATE BINARY, "
    "TitleID LONG, ArtistID LONG, AlbumID LONG, YearID LONG, GenreID LONG, ComposerID LONG, FormatID LONG, "
    "ArtistFirstLetterID LONG, IDAudioCD TEXT(12))",
};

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
        {
            QFile f(path);
            f.open(QIODevice::WriteOnly);
        }
        auto db = dao::DBEngine::OpenDatabase(path, true);
        for (const char* sql : kCreate)
            db->Execute(QString::fromLatin1(sql), dao::dbFailOnError);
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
             {"FriendlyFilePathID", quote(folder + "\\" + fileName)},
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
// The measured work.

QString gridQuery(const QString& where) {
    QString columns;
    for (const char* name : kVisible)
        columns += QStringLiteral(" %1,").arg(QLatin1String(name));
    return "SELECT" + columns + " ID FROM [MediaFiles]" + where;
}

// The bare query: open, learn the count, read every field of every record.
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

void setColumns(RozadGridControl& grid) {
    grid.setRedraw(false);
    grid.Clear(true);
    grid.AddColumn("Complete", QString(), Qt::AlignLeft, 2, 25, true, true, RozadGridControl::SortIcon);
    for (const char* name : kVisible) {
        const QString key = QString::fromLatin1(name);
        const int type = key == "Rating" ? RozadGridControl::SortIcon
                         : key == "TrackNo" || key == "Year" || key == "FileSize"
                             ? RozadGridControl::SortNumeric
                             : RozadGridControl::SortDefault;
        grid.AddColumn(key, key, Qt::AlignLeft, -1, 100, true, false, type);
        grid.setColumnTag(key, key);
    }
    grid.AddColumn("ID", "ID", Qt::AlignLeft, -1, 0, false);
    grid.setColumnTag("ID", "ID");
    grid.setRedraw(true);
}

struct FillResult {
    int rows = 0;
    qint64 longestPauseNs = 0;
    qint64 clearNs = 0;   // clear of the previous list
    qint64 openNs = 0;    // clear and query open, before the first row
    qint64 rowsNs = 0;    // longest stretch of 300 rows
    qint64 closingNs = 0; // last rows, redraw on and the first paint
};

// The track list's fill: clear, redraw off, one row per record with the tick icon, the
// rating as an icon, Null as one blank and memo text cut at its first carriage return; the
// event loop every 300 rows.
FillResult fillGrid(RozadGridControl& grid, dao::Database& db, const QString& sql) {
    FillResult result;
    QElapsedTimer clock;
    clock.start();
    qint64 lastYield = 0;
    int yields = 0;
    auto yield = [&] {
        const qint64 now = clock.nsecsElapsed();
        result.longestPauseNs = qMax(result.longestPauseNs, now - lastYield);
        if (yields++ > 0) result.rowsNs = qMax(result.rowsNs, now - lastYield);
        QCoreApplication::processEvents();
        lastYield = clock.nsecsElapsed();
    };

    grid.Clear();
    result.clearNs = clock.nsecsElapsed();
    grid.setRedraw(false);
    auto rs = db.OpenRecordset(sql);
    if (rs->Eof()) {
        grid.setRows(1);
        grid.setRedraw(true);
        yield();
        return result;
    }
    rs->MoveLast();
    rs->MoveFirst();
    result.openNs = clock.nsecsElapsed();
    const int fields = rs->Fields().Count();
    std::vector<char> rating(size_t(fields), 0);
    for (int j = 0; j < fields; ++j)
        rating[size_t(j)] = rs->Fields(j).Name() == QLatin1String("Rating");
    const QString blank = QStringLiteral(" ");
    int r = 0;
    while (!rs->Eof()) {
        grid.AddRow();
        const int row = grid.Rows();
        grid.setCellIcon(row, 1, 1);
        for (int j = 0; j < fields; ++j) {
            const QVariant v = rs->Fields(j).Value();
            if (rating[size_t(j)]) {
                const int stars = v.toInt();
                grid.setCellText(row, j + 2, QString());
                grid.setCellIcon(row, j + 2, stars >= 1 && stars <= 5 ? 3 + stars : 3);
                grid.setCellItemData(row, j + 2, stars);
                continue;
            }
            if (v.isNull()) {
                grid.setCellText(row, j + 2, blank);
                continue;
            }
            QString text = v.toString();
            const qsizetype cr = text.indexOf(QChar(13));
            if (cr >= 0) text.truncate(cr);
            grid.setCellText(row, j + 2, text);
        }
        if (++r % kYieldEvery == 0) yield();
        rs->MoveNext();
    }
    const qint64 beforeClosing = lastYield;
    grid.setRedraw(true);
    yield(); // the view takes the new rows and paints
    result.closingNs = lastYield - beforeClosing;
    result.rows = grid.Rows();
    return result;
}

int readArtists(dao::Database& db) {
    auto rs = db.OpenRecordset("SELECT * FROM [Artist] ORDER BY [Artist]");
    int n = 0;
    if (rs->Eof()) return 0;
    rs->MoveLast();
    rs->MoveFirst();
    long long sink = 0;
    while (!rs->Eof()) {
        sink += rs->Fields("ID").Value().toInt();
        sink += rs->Fields(1).Value().toString().size();
        ++n;
        rs->MoveNext();
    }
    return sink >= 0 ? n : -1;
}

// The tree in Artist mode: the four fixed nodes, then one node per artist.
int buildTree(vbalTreeView& tree, dao::Database& db) {
    tree.setRedraw(false);
    tree.Nodes().Clear();
    const char* fixed[][2] = {{"last_200", "Last200Tracks"},
                              {"without_artist", "TracksWithoutArtist"},
                              {"without_album", "TracksWithoutAlbum"},
                              {"all_database", "EntireDatabase"}};
    for (auto& f : fixed)
        tree.Nodes().Add(QString(), vbalTreeNodes::etvwLast, f[0], f[1], 5, 5);
    tree.Nodes().Item(1)->setForeColor(QColor(0x80, 0xff, 0x80));
    tree.Nodes().Item(1)->setBold(true);
    tree.Nodes().Item(4)->setBold(true);
    auto rs = db.OpenRecordset("SELECT * FROM [Artist] ORDER BY [Artist]");
    if (!rs->Eof()) {
        rs->MoveLast();
        rs->MoveFirst();
        while (!rs->Eof()) {
            tree.Nodes().Add(QString(), vbalTreeNodes::etvwLast, "@" + rs->Fields("ID").Value().toString(),
                             rs->Fields(1).Value().toString(), 0, 0);
            rs->MoveNext();
        }
    }
    tree.setRedraw(true);
    QCoreApplication::processEvents();
    return tree.Nodes().Count() - 4;
}

// Runs the baseline and the measured work turn about, so that a busy machine slows both
// alike, and keeps the best time of each.
template <typename B, typename M> std::pair<double, double> bestOfPairs(B&& baseline, M&& measured) {
    double bestBase = 1e300, bestMeasured = 1e300;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer t;
        t.start();
        baseline();
        bestBase = std::min(bestBase, t.nsecsElapsed() / 1e6);
        t.restart();
        measured();
        bestMeasured = std::min(bestMeasured, t.nsecsElapsed() / 1e6);
    }
    return {bestBase, bestMeasured};
}

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int tracks = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    if (tracks < 10) {
        std::fprintf(stderr, "usage: grid_bench [tracks >= 10]\n");
        return 2;
    }

    QTemporaryDir dir;
    const QString path = dir.filePath("bench.mmf");
    {
        QElapsedTimer t;
        t.start();
        Catalogue(tracks).build(path);
        std::printf("catalogue: %d tracks, %d artists, %d albums written in %.1f s (%.1f MB file)\n", tracks,
                    tracks / 10, tracks / 5, t.nsecsElapsed() / 1e9, QFile(path).size() / 1048576.0);
    }
    auto db = dao::DBEngine::OpenDatabase(path);

    RozadGridControl grid;
    grid.setObjectName("RozadGrid1");
    grid.setImageList(StandardGridIcons());
    setColumns(grid);
    grid.resize(1280, 800);
    grid.show();
    vbalTreeView tree;
    tree.setImageList(StandardGridIcons());
    tree.resize(300, 800);
    tree.show();
    QCoreApplication::processEvents();

    // Entire database.
    const QString all = gridQuery(QString());
    int rows = 0;
    readQuery(*db, all, &rows); // warm the file cache for both sides
    FillResult fill;
    qint64 longestPause = 0, longestOpen = 0, longestGridPause = 0;
    auto track = [&](const FillResult& f) {
        longestPause = qMax(longestPause, f.longestPauseNs);
        longestOpen = qMax(longestOpen, f.openNs);
        longestGridPause = qMax(longestGridPause, qMax(f.rowsNs, f.closingNs));
    };
    const auto [fillBase, fillTime] = bestOfPairs([&] { readQuery(*db, all, &rows); },
                                                  [&] {
                                                      fill = fillGrid(grid, *db, all);
                                                      track(fill);
                                                  });
    std::printf("fill:   %d rows x %d columns  grid %.0f ms  query %.0f ms  ratio %.2f  (query %.1f us/row, "
                "grid adds %.1f us/row; row store %.1f MB)\n",
                fill.rows, kVisibleCount, fillTime, fillBase, fillTime / fillBase,
                fillBase * 1000 / qMax(1, rows), (fillTime - fillBase) * 1000 / qMax(1, rows),
                grid.gridModel()->store().blockBytes() / 1048576.0);
    std::printf(
        "        longest pause of the event loop during a fill: %.1f ms (last fill: clear and query open "
        "%.1f ms of which clear %.1f ms, 300 rows %.1f ms, last rows with redraw on and paint %.1f ms)\n",
        longestPause / 1e6, fill.openNs / 1e6, fill.clearNs / 1e6, fill.rowsNs / 1e6, fill.closingNs / 1e6);

    // The saved sort of the track list runs after a fill: shown for information.
    {
        QElapsedTimer t;
        t.start();
        grid.SortObject().Clear();
        grid.SortObject().setSortColumn(1, grid.ColumnIndex("Artist"));
        grid.SortObject().setSortOrder(1, RozadGridControl::SortDescending);
        grid.Sort();
        const double textSort = t.nsecsElapsed() / 1e6;
        t.restart();
        grid.SortObject().setSortColumn(1, grid.ColumnIndex("FileSize"));
        grid.SortObject().setSortType(1, RozadGridControl::SortNumeric);
        grid.Sort();
        std::printf(
            "        sort of the filled grid: by Artist (text) %.0f ms, by FileSize (numeric) %.0f ms\n",
            textSort, t.nsecsElapsed() / 1e6);
    }

    // Quick search over Title.
    const QString search = gridQuery(" WHERE [Title] like '*night*'");
    int found = 0;
    readQuery(*db, search, &found);
    FillResult searched;
    const auto [searchBase, searchTime] = bestOfPairs([&] { readQuery(*db, search, &found); },
                                                      [&] {
                                                          searched = fillGrid(grid, *db, search);
                                                          track(searched);
                                                      });
    std::printf("search: like '*night*' over Title, %d rows  grid %.0f ms  query %.0f ms  ratio %.2f\n",
                searched.rows, searchTime, searchBase, searchTime / searchBase);
    std::printf(
        "        pauses of the last search fill: clear and query open %.1f ms of which clear %.1f ms, "
        "300 rows %.1f ms, closing %.1f ms\n",
        searched.openNs / 1e6, searched.clearNs / 1e6, searched.rowsNs / 1e6, searched.closingNs / 1e6);

    // Tree in Artist mode.
    int artists = 0;
    readArtists(*db);
    int nodes = 0;
    const auto [treeBase, treeTime] =
        bestOfPairs([&] { artists = readArtists(*db); }, [&] { nodes = buildTree(tree, *db); });
    std::printf("tree:   %d artist nodes  tree %.0f ms  query %.0f ms  ratio %.2f\n", nodes, treeTime,
                treeBase, treeTime / treeBase);

    std::printf(
        "pauses: longest %.1f ms over all fills; the longest query open before a first row %.1f ms; the "
        "longest the grid itself kept the event loop waiting %.1f ms\n",
        longestPause / 1e6, longestOpen / 1e6, longestGridPause / 1e6);
    const double peak = peakMegabytes();
    auto verdict = [](bool ok) { return ok ? "met" : "NOT met"; };
    std::printf("peak memory of the process: %.0f MB\n", peak);
    std::printf(
        "targets: fill %.2fx <= 2x %s; search %.2fx <= 1.5x %s; memory %.0f MB < 400 MB %s; event loop "
        "every 100 ms: longest pause %.1f ms %s (of it the query open before the first row %.1f ms; the "
        "grid's own longest %.1f ms %s)\n",
        fillTime / fillBase, verdict(fillTime / fillBase <= 2.0), searchTime / searchBase,
        verdict(searchTime / searchBase <= 1.5), peak, verdict(peak < 400.0), longestPause / 1e6,
        verdict(longestPause / 1e6 <= 100.0), longestOpen / 1e6, longestGridPause / 1e6,
        verdict(longestGridPause / 1e6 <= 100.0));
    std::printf(
        "grid_bench: fill %.0f/%.0f ms = %.2fx; search %.0f/%.0f ms = %.2fx; tree %.0f/%.0f ms = %.2fx; "
        "longest pause %.1f ms; peak %.0f MB\n",
        fillTime, fillBase, fillTime / fillBase, searchTime, searchBase, searchTime / searchBase, treeTime,
        treeBase, treeTime / treeBase, longestPause / 1e6, peak);
    (void)artists;
    db->Close();
    return 0;
}
