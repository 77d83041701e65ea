// Scan throughput: the scan run and record writer that the Add Music Files
// window drives, into a new catalogue, against a TagLib loop that only reads
// the same files (walk, tags and audio properties), both on a warm cache; and
// the same files through the window itself.
//
//   scan_bench --files N [--oggflac M] [--cache DIR] [--runs R] [--window]
//       makes N small tagged MP3 files (and M Ogg Vorbis and FLAC files, half
//       each) once into DIR (default $XDG_CACHE_HOME/cantorra-scan-bench),
//       scans each set into a new catalogue and reads it with TagLib, R times
//       in turn (default 3), and keeps the best time of each, so that a busy
//       machine slows both alike. One line per set gives the ratio to TagLib.
//       With --window the MP3 set (or, without one, the Ogg+FLAC set) also
//       goes through the Add Music Files window in each turn, chosen and
//       started as a user does (the folder, "Scan Sub-Folders.", "Update it.",
//       "Add Folder"), on the display the environment gives (DISPLAY, or
//       QT_QPA_PLATFORM=offscreen); the last line compares it with the scan.
//       With --keyed each turn also scans each set into a keyed catalogue, as the program
//       keeps every catalogue, and a line per set gives the keyed scan over the plain one.
//   scan_bench --window --folder F [--runs R]
//       the same comparison on the files of F and its subfolders.
//   scan_bench --program --files N [--runs R]   or   scan_bench --program --folder F [--runs R]
//       the user's whole path in the real program against the bare scan of the same files into
//       a keyed catalogue, the two taking turns (which goes first alternates) on a cache made
//       warm once: the main window started in a scratch program folder on a new keyed catalogue
//       for each turn, Add Music Files opened by its toolbar button (a new window every time, so
//       the first time counts), the folder chosen, "Add Folder" clicked, the window closed, and
//       the list and tree read again by the main window, until the toolbar's click returns. One
//       line per turn and the median of the turns' ratios (the first turn included), held to
//       1.3.
//   scan_bench --home DIR --folder F [--subfolders] [--catalogue NAME]
//       scans F into DIR/Databases/NAME (default music.mmf) with "Update it.",
//       as the program does: the password comes off while the catalogue is
//       open and goes back on at the end. The last line holds the counters.
#include "addmusicfileshost.h"
#include "addmusicfileswindow.h"
#include "button/tavbutton.h"
#include "cataloguefiles.h"
#include "dao/dao.h"
#include "foldertree/rozadviewfolder.h"
#include "forms.h"
#include "grid/rozadgridcontrol.h"
#include "mainwindow.h"
#include "password.h"
#include "programfolder.h"
#include "scan/scanpatterns.h"
#include "scanrun.h"
#include "schema.h"

#include <taglib/flacfile.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/vorbisfile.h>
#include <taglib/xiphcomment.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The process's processor time: on a machine shared with other work it varies far less than the
// clock on the wall, so the window's cost over the scan shows in it when the wall times scatter.
double cpuSeconds() {
    return double(std::clock()) / CLOCKS_PER_SEC;
}

// ---- the generated file set ----

std::string syncsafe(std::uint32_t v) {
    std::string b(4, '\0');
    for (int i = 3; i >= 0; --i, v >>= 7)
        b[i] = char(v & 0x7F);
    return b;
}

std::string be32(std::uint32_t v) {
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

// An ID3v2 text frame: v3 Latin-1 or UTF-16 with a mark, v4 UTF-8.
std::string frame(int version, const std::string& id, const std::string& text, bool utf16) {
    std::string body;
    if (version == 4) {
        body = '\x03';
    } else if (utf16) {
        body = std::string("\x01\xFF\xFE", 3);
    } else {
        body = '\x00';
    }
    if (id == "COMM")
        body += std::string("eng", 3) + (utf16 && version == 3 ? std::string(2, '\0') : std::string(1, '\0'));
    const QString q = QString::fromStdString(text);
    if (version == 4) {
        body += text;
    } else if (utf16) {
        for (QChar c : q)
            body += std::string{char(c.unicode() & 0xFF), char(c.unicode() >> 8)};
    } else {
        body += q.toLatin1().toStdString();
    }
    const std::string size =
        version == 4 ? syncsafe(std::uint32_t(body.size())) : be32(std::uint32_t(body.size()));
    return id + size + std::string(2, '\0') + body;
}

std::string id3v1(const std::string& title, const std::string& artist, const std::string& album,
                  const std::string& year, int track, int genre) {
    auto field = [](std::string s, std::size_t n) {
        s.resize(n, '\0');
        return s;
    };
    return "TAG" + field(title, 30) + field(artist, 30) + field(album, 30) + field(year, 4) + field("", 28) +
           std::string(1, '\0') + std::string(1, char(track)) + std::string(1, char(genre));
}

// Twelve MPEG-1 layer III frames (128 kbit/s, 44100 Hz, joint stereo): a quarter of a second.
std::string audio() {
    std::string one = std::string("\xFF\xFB\x90\x44", 4) + std::string(417 - 4, '\0');
    std::string out;
    for (int i = 0; i < 12; ++i)
        out += one;
    return out;
}

const char* const kGenres[] = {"Rock",  "Pop",   "Jazz",   "Classical", "Electronic", "Hip-Hop", "Blues",
                               "Folk",  "Metal", "Reggae", "Soul",      "Country",    "Ambient", "Punk",
                               "Latin", "Opera", "Funk",   "Disco",     "Ska",        "Trance"};
const char* const kWords[] = {"Night", "Blue",  "River",    "Stone",    "Light", "Song",
                              "Dance", "Dream", "Fire",     "Rain",     "Café",  "Motörhead",
                              "Zoë",   "Über",  "Ελληνικά", "Кириллица"};

bool makeSet(const fs::path& dir, int count) {
    const fs::path done = dir / ".complete";
    if (fs::exists(done)) return true;
    std::cerr << "making " << count << " files in " << dir << " ...\n";
    fs::remove_all(dir);
    std::mt19937 rnd(7);
    auto word = [&] { return std::string(kWords[rnd() % 16]); };
    const std::string sound = audio();
    const int artists = std::max(10, count / 40);
    for (int i = 0; i < count; ++i) {
        const int album = i / 10; // ten tracks an album
        const int artist = album % artists;
        const std::string artistName = "Artist " + std::to_string(artist) + " " + kWords[artist % 16];
        const std::string albumName = "Album " + std::to_string(album);
        const std::string title = "Song " + std::to_string(i) + " " + word() + " " + word();
        const std::string year = std::to_string(1960 + (album * 7) % 61);
        const int genre = album % 20;
        const int track = i % 10 + 1;
        const fs::path folder = dir / ("Artist " + std::to_string(artist)) / albumName;
        fs::create_directories(folder);
        std::string bytes;
        const int kind = i % 4; // v2.3 Latin-1, v2.3 UTF-16, v2.4 UTF-8, ID3v1 only
        if (kind < 3) {
            const int version = kind == 2 ? 4 : 3;
            const bool utf16 = kind == 1;
            const bool wide = utf16;
            std::string frames = frame(version, "TIT2", title, wide) +
                                 frame(version, "TPE1", artistName, wide) +
                                 frame(version, "TALB", albumName, wide) +
                                 frame(version, version == 4 ? "TDRC" : "TYER", year, wide) +
                                 frame(version, "TCON", kGenres[genre], wide) +
                                 frame(version, "TRCK", std::to_string(track), wide) +
                                 frame(version, "COMM", "Comment " + word(), wide) +
                                 frame(version, "TCOM", "Composer " + std::to_string(album % 50), wide);
            frames += std::string(256, '\0'); // padding, as taggers leave it
            bytes = std::string("ID3", 3) + char(version) + std::string(2, '\0') +
                    syncsafe(std::uint32_t(frames.size())) + frames + sound;
        } else {
            bytes = sound + id3v1("Song " + std::to_string(i), "Artist " + std::to_string(artist), albumName,
                                  year, track, genre);
        }
        char name[64];
        std::snprintf(name, sizeof name, "%02d - Track %d.mp3", track, i);
        std::ofstream(folder / name, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    }
    std::ofstream(done) << count << "\n";
    return true;
}

std::string le32(std::uint32_t v) {
    return {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
}

std::string vorbisComments(const std::vector<std::string>& fields) {
    std::string out = le32(5) + "bench" + le32(std::uint32_t(fields.size()));
    for (const std::string& f : fields)
        out += le32(std::uint32_t(f.size())) + f;
    return out;
}

std::uint32_t oggCrc(const std::string& page) {
    std::uint32_t crc = 0;
    for (unsigned char b : page) {
        crc ^= std::uint32_t(b) << 24;
        for (int k = 0; k < 8; ++k)
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

// One Ogg page holding whole packets.
std::string oggPage(const std::vector<std::string>& packets, std::uint64_t granule, int flags,
                    std::uint32_t sequence) {
    std::string lacing, body;
    for (const std::string& p : packets) {
        std::size_t left = p.size();
        for (;;) {
            const std::size_t n = std::min<std::size_t>(left, 255);
            lacing += char(n);
            left -= n;
            if (n < 255) break;
        }
        body += p;
    }
    std::string page = std::string("OggS", 4) + '\0' + char(flags);
    for (int i = 0; i < 8; ++i)
        page += char(granule >> (8 * i));
    page += le32(0x0BE7C4) + le32(sequence) + le32(0) + char(lacing.size()) + lacing + body;
    const std::uint32_t crc = oggCrc(page);
    page.replace(22, 4, le32(crc));
    return page;
}

// Three seconds of stereo 44.1 kHz: an Ogg Vorbis file (headers and one audio page) or a FLAC
// file (STREAMINFO, comments, frames' worth of bytes). The audio bytes are not sound: the readers
// look at headers only.
std::string oggFile(const std::vector<std::string>& fields) {
    std::string id = std::string("\x01vorbis", 7) + le32(0) + char(2) + le32(44100) + le32(0) + le32(128000) +
                     le32(0) + char(0xB8) + char(1);
    std::string comments = std::string("\x03vorbis", 7) + vorbisComments(fields) + char(1);
    std::string setup = std::string("\x05vorbis", 7) + char(0x1C) + "BCV" + std::string(40, '\x5A');
    std::string audio(2000, '\x33');
    return oggPage({id}, 0, 2, 0) + oggPage({comments, setup}, 0, 0, 1) + oggPage({audio}, 132300, 4, 2);
}

std::string flacFile(const std::vector<std::string>& fields) {
    std::string info = std::string("\x10\x00\x10\x00", 4) + std::string(6, '\0');
    const std::uint64_t samples = 132300;
    info += char(44100 >> 12);
    info += char((44100 >> 4) & 0xFF);
    info += char(((44100 & 0x0F) << 4) | (1 << 1) | 0); // two channels, 16 bits
    info += char((15 << 4) | int((samples >> 32) & 0x0F));
    info += be32(std::uint32_t(samples));
    info += std::string(16, '\0');
    auto block = [](int type, const std::string& body, bool last) {
        const auto n = std::uint32_t(body.size());
        return std::string{char((last ? 0x80 : 0) | type), char(n >> 16), char(n >> 8), char(n)} + body;
    };
    return "fLaC" + block(0, info, false) + block(4, vorbisComments(fields), true) +
           std::string("\xFF\xF8\x69\x08", 4) + std::string(2000, '\x33');
}

bool makeOggFlacSet(const fs::path& dir, int count) {
    const fs::path done = dir / ".complete";
    if (fs::exists(done)) return true;
    std::cerr << "making " << count << " Ogg Vorbis and FLAC files in " << dir << " ...\n";
    fs::remove_all(dir);
    std::mt19937 rnd(11);
    auto word = [&] { return std::string(kWords[rnd() % 16]); };
    const int artists = std::max(10, count / 40);
    for (int i = 0; i < count; ++i) {
        const int album = i / 10;
        const int artist = album % artists;
        const std::string artistName = "Artist " + std::to_string(artist) + " " + kWords[artist % 16];
        const int track = i % 10 + 1;
        const std::vector<std::string> fields = {
            "TITLE=Song " + std::to_string(i) + " " + word() + " " + word(),
            "ARTIST=" + artistName,
            "ALBUM=Album " + std::to_string(album),
            "DATE=" + std::to_string(1960 + (album * 7) % 61),
            "GENRE=" + std::string(kGenres[album % 20]),
            "TRACKNUMBER=" + std::to_string(track),
            "COMMENT=Comment " + word(),
            "COMPOSER=Composer " + std::to_string(album % 50),
        };
        const fs::path folder =
            dir / ("Artist " + std::to_string(artist)) / ("Album " + std::to_string(album));
        fs::create_directories(folder);
        const bool ogg = i % 2 == 0;
        const std::string bytes = ogg ? oggFile(fields) : flacFile(fields);
        char name[64];
        std::snprintf(name, sizeof name, "%02d - Track %d.%s", track, i, ogg ? "ogg" : "flac");
        std::ofstream(folder / name, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    }
    std::ofstream(done) << count << "\n";
    return true;
}

fs::path defaultCache() {
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && *cache)
        return fs::path(cache) / "cantorra-scan-bench";
    const char* home = std::getenv("HOME");
    return fs::path(home ? home : ".") / ".cache" / "cantorra-scan-bench";
}

// ---- the TagLib loop ----

std::size_t tagSum(TagLib::Tag* t) {
    return t ? t->title().size() + t->artist().size() + t->album().size() + t->genre().size() +
                   t->comment().size() + t->year() + t->track()
             : 0;
}

std::size_t xiphComposer(TagLib::Ogg::XiphComment* x) {
    if (!x) return 0;
    const auto& fields = x->fieldListMap();
    const auto composer = fields.find("COMPOSER");
    return composer != fields.end() && !composer->second.isEmpty() ? composer->second.front().size() : 0;
}

std::size_t propertySum(const TagLib::AudioProperties* p) {
    return p ? std::size_t(p->bitrate() + p->sampleRate() + p->lengthInSeconds() + p->channels()) : 0;
}

std::size_t taglibRead(const fs::path& root, int& files) {
    std::size_t checksum = 0;
    files = 0;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        if (!it->is_regular_file()) continue;
        std::string ext = it->path().extension().string();
        for (char& c : ext)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        const char* path = it->path().c_str();
        if (ext == ".mp3") {
            TagLib::MPEG::File file(path, true, TagLib::AudioProperties::Fast);
            checksum += tagSum(file.tag());
            if (TagLib::ID3v2::Tag* v2 = file.ID3v2Tag()) {
                const auto& frames = v2->frameListMap();
                auto composer = frames.find("TCOM");
                if (composer != frames.end() && !composer->second.isEmpty())
                    checksum += composer->second.front()->toString().size();
            }
            if (const TagLib::MPEG::Properties* p = file.audioProperties())
                checksum += propertySum(p) + std::size_t(p->channelMode());
        } else if (ext == ".ogg") {
            TagLib::Ogg::Vorbis::File file(path, true, TagLib::AudioProperties::Fast);
            checksum += tagSum(file.tag()) + xiphComposer(file.tag()) + propertySum(file.audioProperties());
        } else if (ext == ".flac") {
            TagLib::FLAC::File file(path, true, TagLib::AudioProperties::Fast);
            checksum +=
                tagSum(file.tag()) + xiphComposer(file.xiphComment()) + propertySum(file.audioProperties());
        } else {
            continue;
        }
        ++files;
    }
    return checksum;
}

// Every byte of every file once, so both loops start from a warm cache.
void warm(const fs::path& root) {
    std::vector<char> buf(1 << 16);
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        if (!it->is_regular_file()) continue;
        std::ifstream in(it->path(), std::ios::binary);
        while (in.read(buf.data(), std::streamsize(buf.size())) || in.gcount() > 0) {
        }
    }
}

struct ScanFigures {
    double seconds = 0;
    double cpu = 0; // processor seconds
    int found = 0, added = 0, updated = 0, failed = 0;
};

// The patterns the window's host gives too, so both walks look for the same files.
QStringList benchPatterns() {
    return {QStringLiteral("*.mp3"), QStringLiteral("*.ogg"), QStringLiteral("*.flac")};
}

ScanFigures scan(const std::shared_ptr<dao::Database>& db, const QString& folder, bool subfolders,
                 const QStringList& patterns) {
    scan::MediaRecordWriter writer(db);
    writer.SetDuplicateOption(scan::DuplicateOption::Update);
    scan::ScanRun run(writer);
    run.SetPatterns(patterns);
    // The window's yield: one turn of the event loop per file.
    scan::ScanEvents events;
    events.Yield = [] { QCoreApplication::processEvents(); };
    run.SetEvents(events);
    const auto start = Clock::now();
    const double cpuStart = cpuSeconds();
    run.Start(folder, subfolders);
    ScanFigures f;
    f.seconds = since(start);
    f.cpu = cpuSeconds() - cpuStart;
    f.found = run.ScanFilesFound();
    f.added = run.ScanFilesAdded();
    f.updated = run.ScanFilesUpdated();
    f.failed = run.ScanFilesFailed();
    return f;
}

// The scan into a new catalogue in a scratch folder: plain, or keyed as the program keeps
// every catalogue (the file made and every connection to it carry the key).
// With a template, the catalogue is a copy of it keyed at its opening, as the program makes a
// new one; the patterns are then the program's.
ScanFigures scanNew(const QString& folder, const QString& key = QString(), const QString& from = QString(),
                    const QStringList& patterns = benchPatterns()) {
    const QString before = dao::DBEngine::DefaultPassword();
    dao::DBEngine::SetDefaultPassword(key);
    QTemporaryDir scratch;
    const QString path = scratch.filePath(QStringLiteral("bench.mmf"));
    if (from.isEmpty()) {
        catalogue::CreateCatalogue(path);
    } else {
        QFile::copy(from, path);
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
        KeyDatabaseForOpening(path);
    }
    auto db = dao::DBEngine::OpenDatabase(path);
    const ScanFigures f = scan(db, folder, true, patterns);
    db->Close();
    dao::CloseAllConnections(path);
    dao::DBEngine::SetDefaultPassword(before);
    return f;
}

// With --keyed, each turn scans the set into a keyed catalogue too.
bool keyedToo = false;
const QString kBenchKey = QStringLiteral("scan bench key");

// What the window needs of the program: the catalogue, the patterns; questions are answered No.
class BenchHost : public AddMusicFilesHost {
public:
    explicit BenchHost(QString catalogue) : catalogue_(std::move(catalogue)) {}
    QString CatalogueFile() const override { return catalogue_; }
    QString DateFormat() const override { return QStringLiteral("mm/dd/yyyy"); }
    QStringList ScanPatterns() const override { return benchPatterns(); }
    // No question is answered Yes; an error is written out.
    int ShowMessage(const QString& text, int flags, const QString&, QWidget*) override {
        if ((flags & 0xF) == vb::vbYesNo) return vb::vbNo;
        std::fprintf(stderr, "window error: %s\n", text.toUtf8().constData());
        return vb::vbOK;
    }
    void ShowSettingsFiles(QWidget*) override {}

private:
    QString catalogue_;
};

// The folder through the Add Music Files window into a new catalogue, as a user runs it: the
// window opened, the folder chosen in its tree, "Scan Sub-Folders." and "Update it." ticked, a
// click on "Add Folder"; the time is that of the click, which returns when the run has ended.
ScanFigures scanWindow(const QString& folder) {
    QTemporaryDir scratch;
    const QString path = scratch.filePath(QStringLiteral("bench.mmf"));
    catalogue::CreateCatalogue(path);
    ScanFigures f;
    {
        auto* form = new Form2(std::make_shared<BenchHost>(path));
        form->Form_Load();
        form->show();
        if (!QTest::qWaitForWindowExposed(form)) std::fprintf(stderr, "the window was not shown\n");
        form->RozadViewFolder1->setPath(folder);
        form->Check1->setChecked(true);
        form->Option1[0]->setChecked(true);
        QCoreApplication::processEvents();
        const auto start = Clock::now();
        const double cpuStart = cpuSeconds();
        QTest::mouseClick(form->Command1, Qt::LeftButton);
        f.seconds = since(start);
        f.cpu = cpuSeconds() - cpuStart;
        f.found = form->Label1->text().section(QLatin1Char(':'), 1).trimmed().toInt();
        f.added = form->Label2->text().section(QLatin1Char(':'), 1).trimmed().toInt();
        f.updated = form->Label3->text().section(QLatin1Char(':'), 1).trimmed().toInt();
        if (const char* shot = std::getenv("SCAN_BENCH_SCREENSHOT"))
            form->grab().save(QString::fromLocal8Bit(shot));
        form->close();
        delete form;
    }
    dao::CloseAllConnections(path);
    return f;
}

struct SetFigures {
    int taglibFiles = 0;
    double taglibSeconds = 1e300;
    std::size_t checksum = 0;
    ScanFigures scan;
    ScanFigures keyed;
    ScanFigures window;
    double scanCpu = 1e300, windowCpu = 1e300; // the least of the runs
    SetFigures() { scan.seconds = keyed.seconds = window.seconds = 1e300; }
};

// One turn over a set: the TagLib loop, the scan, and the window when asked; each keeps its best.
void turn(const fs::path& dir, const QString& folder, bool window, SetFigures& set, const char* name,
          int run) {
    const auto start = Clock::now();
    set.checksum = taglibRead(dir, set.taglibFiles);
    const double taglibRun = since(start);
    set.taglibSeconds = std::min(set.taglibSeconds, taglibRun);
    const ScanFigures one = scanNew(folder);
    if (one.seconds < set.scan.seconds) set.scan = one;
    std::printf("run %d %s: taglib %.3f s, scan %.3f s", run, name, taglibRun, one.seconds);
    if (keyedToo) {
        const ScanFigures k = scanNew(folder, kBenchKey);
        if (k.seconds < set.keyed.seconds) set.keyed = k;
        std::printf(", keyed scan %.3f s", k.seconds);
    }
    if (window) {
        set.scanCpu = std::min(set.scanCpu, one.cpu);
        const ScanFigures w = scanWindow(folder);
        if (w.seconds < set.window.seconds) set.window = w;
        set.windowCpu = std::min(set.windowCpu, w.cpu);
        std::printf(", window %.3f s (found %d, added %d; processor: window %.3f s, scan %.3f s)", w.seconds,
                    w.found, w.added, w.cpu, one.cpu);
    }
    std::printf("\n");
    std::fflush(stdout);
}

void printSet(const char* name, const SetFigures& set) {
    const ScanFigures& f = set.scan;
    const double ours = f.found / f.seconds;
    const double theirs = set.taglibFiles / set.taglibSeconds;
    std::printf("%s taglib: %d files in %.3f s (checksum %zu)\n", name, set.taglibFiles, set.taglibSeconds,
                set.checksum);
    std::printf("%s scan: found %d, added %d, updated %d, failed %d\n", name, f.found, f.added, f.updated,
                f.failed);
    std::printf("%s: files=%d seconds=%.3f files/s=%.0f taglib_files/s=%.0f ratio=%.2f\n", name, f.found,
                f.seconds, ours, theirs, ours / theirs);
    if (keyedToo)
        std::printf(
            "%s keyed over plain: %.2f (keyed %.3f s, added %d; plain %.3f s; best of the runs; target "
            "<= 1.3: %s)\n",
            name, set.keyed.seconds / f.seconds, set.keyed.seconds, set.keyed.added, f.seconds,
            set.keyed.seconds / f.seconds <= 1.3 ? "met" : "NOT met");
}

void printWindow(const SetFigures& set) {
    const ScanFigures& w = set.window;
    std::printf("window: found %d, added %d, updated %d; %.1f us a file, scan %.1f us a file\n", w.found,
                w.added, w.updated, w.found ? w.seconds / w.found * 1e6 : 0.0,
                set.scan.found ? set.scan.seconds / set.scan.found * 1e6 : 0.0);
    std::printf("window over scan: %.2f (window %.3f s, scan %.3f s)\n", w.seconds / set.scan.seconds,
                w.seconds, set.scan.seconds);
    std::printf(
        "window over scan in processor time: %.2f (window %.3f s, scan %.3f s; window %.1f us a file)\n",
        set.windowCpu / set.scanCpu, set.windowCpu, set.scanCpu,
        w.found ? set.windowCpu / w.found * 1e6 : 0.0);
}

int runFiles(int mp3Count, int oggFlacCount, const fs::path& cacheRoot, int runs, bool window) {
    struct Set {
        const char* name;
        fs::path dir;
        QString folder;
        bool window;
        SetFigures figures;
    };
    std::vector<Set> sets;
    if (mp3Count > 0) {
        const fs::path dir = cacheRoot / std::to_string(mp3Count);
        if (!makeSet(dir, mp3Count)) return 1;
        sets.push_back({"mp3", dir, QFile::decodeName(fs::canonical(dir).c_str()), window, {}});
    }
    if (oggFlacCount > 0) {
        const fs::path dir = cacheRoot / ("oggflac-" + std::to_string(oggFlacCount));
        if (!makeOggFlacSet(dir, oggFlacCount)) return 1;
        sets.push_back(
            {"oggflac", dir, QFile::decodeName(fs::canonical(dir).c_str()), window && mp3Count == 0, {}});
    }
    for (Set& set : sets)
        warm(set.dir);
    for (int run = 0; run < runs; ++run)
        for (Set& set : sets)
            turn(set.dir, set.folder, set.window, set.figures, set.name, run + 1);
    bool ok = true;
    for (const Set& set : sets) {
        printSet(set.name, set.figures);
        ok = ok && set.figures.scan.added == (set.name[0] == 'm' ? mp3Count : oggFlacCount);
    }
    for (const Set& set : sets)
        if (set.window) {
            printWindow(set.figures);
            ok = ok && set.figures.window.added == set.figures.scan.added;
        }
    return ok ? 0 : 1;
}

// The window against the scan on the files of a folder and its subfolders.
int runWindowFolder(const QString& folder, int runs) {
    const fs::path dir = QFile::encodeName(folder).toStdString();
    warm(dir);
    SetFigures set;
    for (int run = 0; run < runs; ++run)
        turn(dir, folder, true, set, "folder", run + 1);
    printSet("folder", set);
    printWindow(set);
    return 0;
}

QStringList readPatterns(const QString& file) {
    QStringList out;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return out;
    for (QByteArray line : f.readAll().split('\n')) {
        if (line.endsWith('\r')) line.chop(1);
        out << QString::fromUtf8(line);
    }
    if (!out.isEmpty() && out.last().isEmpty()) out.removeLast(); // the last line's end
    return out;
}

int runHome(const QString& home, const QString& folder, bool subfolders, const QString& name) {
    const QString path = home + QStringLiteral("/Databases/") + name;
    if (!QFileInfo::exists(path)) {
        QDir().mkpath(home + QStringLiteral("/Databases"));
        catalogue::CreateCatalogue(path);
    }
    QStringList patterns = readPatterns(home + QStringLiteral("/options.ini"));
    if (patterns.isEmpty())
        patterns = {QStringLiteral("*.mp3"), QStringLiteral("*.ogg"), QStringLiteral("*.flac"),
                    QStringLiteral("*.wma")};
    KeyDatabaseForOpening(path); // as an opening: keyed, and every connection below carries the key
    ScanFigures f;
    {
        auto db = dao::DBEngine::OpenDatabase(path);
        const int created = catalogue::CreateMissingIndexes(*db);
        if (created > 0) std::printf("indexes added to an older catalogue: %d\n", created);
        f = scan(db, folder, subfolders, patterns);
        db->Close();
    }
    dao::CloseAllConnections(path);
    SetDatabasePassword(path); // as the program leaves it at exit
    std::printf("found=%d added=%d updated=%d failed=%d seconds=%.3f files/s=%.0f\n", f.found, f.added,
                f.updated, f.failed, f.seconds, f.seconds > 0 ? f.found / f.seconds : 0.0);
    return 0;
}

// ---- the user's whole path in the real program

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Add Music Files through the main window on a new keyed catalogue: the toolbar's button, the
// folder, "Add Folder", the window closed, the list and tree read again. The time is the
// toolbar click's, which returns when the main window has shown the new rows; `window` is the
// part from "Add Folder" to the window's close.
ScanFigures programPath(Form1& form, const QString& folder, int turn, double* window) {
    const QString name = QStringLiteral("turn%1.mmf").arg(turn);
    const QString path = CataloguePath(name);
    QFile::remove(path);
    QFile::copy(ProgramFolder() + QStringLiteral("/default.dat"), path);
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
    form.OpenDatabaseRozad(name);
    LastScanFolder = folder;
    ScanFigures f;
    QTimer poll;
    poll.setInterval(5);
    Clock::time_point clicked;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* w = qobject_cast<Form2*>(Forms::Loaded(QStringLiteral("Form2")));
        if (!w || !w->isVisible()) return;
        poll.stop();
        w->Check1->setChecked(true);
        w->Option1[0]->setChecked(true);
        clicked = Clock::now();
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        f.found = w->Label1->text().section(QLatin1Char(':'), 1).trimmed().toInt();
        f.added = w->Label2->text().section(QLatin1Char(':'), 1).trimmed().toInt();
        *window = since(clicked);
        QTest::mouseClick(w->TavButton1, Qt::LeftButton);
    });
    poll.start();
    const auto start = Clock::now();
    const double cpuStart = cpuSeconds();
    form.McToolBar1_Click(1);
    f.seconds = since(start);
    f.cpu = cpuSeconds() - cpuStart;
    poll.stop();
    // The closed window is deleted as the event loop next runs: the next turn opens a new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return f;
}

int runProgram(const QString& folder, int runs) {
    QString error;
    if (!EnsureProgramFolder(&error)) {
        std::fprintf(stderr, "scan_bench: %s\n", qPrintable(error));
        return 1;
    }
    DatabasePasswordInUse();
    warm(QFile::encodeName(folder).toStdString());
    Form1 form;
    if (!form.Form_Initialize() || !form.Form_Load()) {
        std::fprintf(stderr, "scan_bench: the main window did not start\n");
        return 1;
    }
    const QString key = dao::DBEngine::DefaultPassword();
    std::vector<double> ratios, cpuRatios;
    bool ok = true;
    for (int run = 0; run < runs; ++run) {
        ScanFigures bare, user;
        double window = 0;
        // Which goes first alternates, so that neither always meets the files first.
        const QString from = ProgramFolder() + QStringLiteral("/default.dat");
        if (run % 2 == 0) bare = scanNew(folder, key, from, FilesTypesForScan);
        user = programPath(form, folder, run + 1, &window);
        if (run % 2 == 1) bare = scanNew(folder, key, from, FilesTypesForScan);
        const int listed = form.findChild<RozadGridControl*>(QStringLiteral("RozadGrid1"))->Rows();
        ratios.push_back(user.seconds / bare.seconds);
        cpuRatios.push_back(user.cpu / bare.cpu);
        std::printf(
            "run %d: program %.3f s (Add Folder to close %.3f s; found %d, added %d, %d rows listed), "
            "bare scan %.3f s (added %d); ratio %.2f, processor %.2f\n",
            run + 1, user.seconds, window, user.found, user.added, listed, bare.seconds, bare.added,
            ratios.back(), cpuRatios.back());
        std::fflush(stdout);
        ok = ok && user.added == bare.added && bare.added > 0;
    }
    const double m = median(ratios);
    // A turn whose program added other files than the bare scan measured nothing comparable.
    if (!ok) std::printf("the program did not add the files the bare scan added: the figures compare nothing\n");
    std::printf("program over bare scan: median %.2f of %d turns, the first %.2f (processor: median %.2f); "
                "target <= 1.3: %s\n",
                m, runs, ratios.empty() ? 0.0 : ratios.front(), median(cpuRatios),
                ok && m <= 1.3 ? "met" : "NOT met");
    Form1::ReleaseInstanceLock();
    return ok ? 0 : 1;
}

int usage() {
    std::fprintf(stderr,
                 "usage: scan_bench --files N [--oggflac M] [--cache DIR] [--runs R] [--window] [--keyed]\n"
                 "       scan_bench --window --folder F [--runs R]\n"
                 "       scan_bench --program (--files N | --folder F) [--runs R]\n"
                 "       scan_bench --home DIR --folder F [--subfolders] [--catalogue NAME]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    bool window = false, program = false;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--window") window = true;
        if (std::string(argv[i]) == "--program") program = true;
    }
    // The program in a program folder and settings of the run's own; no box waits for an answer.
    QTemporaryDir programScratch;
    if (program) {
        const QDir scratch(programScratch.path());
        qputenv("CANTORRA_HOME", scratch.filePath("home").toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", scratch.filePath("config").toLocal8Bit());
        qputenv("XDG_DATA_HOME", scratch.filePath("data").toLocal8Bit());
        qputenv("CANTORRA_AUTO_ANSWER", "yes");
        window = true;
    }
    // The window needs a display: the X server of DISPLAY, or what QT_QPA_PLATFORM names.
    std::unique_ptr<QCoreApplication> app(window ? new QApplication(argc, argv)
                                                 : new QCoreApplication(argc, argv));
    int files = 0;
    int oggFlac = 0;
    int runs = 3;
    fs::path cache = defaultCache();
    QString home, folder, name = QStringLiteral("music.mmf");
    bool subfolders = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (a == "--files" && (v = next()))
            files = std::atoi(v);
        else if (a == "--oggflac" && (v = next()))
            oggFlac = std::atoi(v);
        else if (a == "--cache" && (v = next()))
            cache = v;
        else if (a == "--runs" && (v = next()))
            runs = std::max(1, std::atoi(v));
        else if (a == "--home" && (v = next()))
            home = QString::fromLocal8Bit(v);
        else if (a == "--folder" && (v = next()))
            folder = QString::fromLocal8Bit(v);
        else if (a == "--catalogue" && (v = next()))
            name = QString::fromLocal8Bit(v);
        else if (a == "--subfolders")
            subfolders = true;
        else if (a == "--keyed")
            keyedToo = true;
        else if (a != "--window" && a != "--program")
            return usage();
    }
    try {
        if (program && files > 0) {
            const fs::path dir = cache / std::to_string(files);
            if (!makeSet(dir, files)) return 1;
            return runProgram(QFile::decodeName(fs::canonical(dir).c_str()), runs);
        }
        if (program && !folder.isEmpty()) return runProgram(QFileInfo(folder).canonicalFilePath(), runs);
        if (files > 0 || oggFlac > 0) return runFiles(files, oggFlac, cache, runs, window);
        if (window && !folder.isEmpty()) return runWindowFolder(QFileInfo(folder).canonicalFilePath(), runs);
        if (!home.isEmpty() && !folder.isEmpty()) return runHome(home, folder, subfolders, name);
    } catch (const dao::DaoError& e) {
        std::fprintf(stderr, "catalogue error %d: %s\n", e.number(), e.description().toUtf8().constData());
        return 1;
    }
    return usage();
}
