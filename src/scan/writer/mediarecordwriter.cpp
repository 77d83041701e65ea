#include "mediarecordwriter.h"

#include "dao/dao.h"
#include "filesource.h"
#include "id3reader.h"
#include "infotag.h"
#include "mpeginfo.h"
#include "pathhelpers.h"
#include "rowreads.h"
#include "scanrun.h"
#include "tagrecord.h"
#include "texthelpers.h"
#include "trackpathkey.h"
#include "volumeanswers.h"
#include "vorbiscomments.h"

#include <algorithm>
#include <cmath>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStringList>
#include <sys/stat.h>

namespace scan {

QString WriteActionText(WriteAction action) {
    switch (action) {
    case WriteAction::Added:
        return QStringLiteral("Added");
    case WriteAction::Updated:
        return QStringLiteral("Updated");
    case WriteAction::Refused:
        return QStringLiteral("Refused (name not UTF-8)");
    case WriteAction::Failed:
        return QStringLiteral("Not saved");
    default:
        return QString();
    }
}

bool IsAsfName(const QString& name) {
    const QString ending = name.right(4).toLower();
    return ending == QLatin1String(".wma") || ending == QLatin1String(".wmv") ||
           ending == QLatin1String(".asf");
}

namespace {

enum class Reader { Asf, Ogg, Flac, Mpeg };

// The reader a file goes to, by its name; every ending not named goes to the MPEG path.
Reader ReaderOf(const QString& path) {
    if (IsAsfName(path)) return Reader::Asf;
    const QString ending = path.right(4).toLower();
    if (ending == QLatin1String(".ogg")) return Reader::Ogg;
    if (ending == QLatin1String("flac") || ending == QLatin1String(".fla")) return Reader::Flac;
    return Reader::Mpeg;
}

} // namespace

QString PatternReader(const QString& pattern) {
    const QString trimmed = pattern.trimmed();
    const qsizetype dot = trimmed.lastIndexOf(QLatin1Char('.'));
    const QString ending = dot >= 0 ? trimmed.mid(dot + 1).toLower() : QString();
    if (ending.isEmpty() || ending.contains(QLatin1Char('*')) || ending.contains(QLatin1Char('?')) ||
        ending.contains(QLatin1Char('[')))
        return QStringLiteral("Depends on the file");
    switch (ReaderOf(QStringLiteral("x.") + ending)) {
    case Reader::Asf:
        return QStringLiteral("ASF (WMA)");
    case Reader::Ogg:
        return QStringLiteral("Ogg Vorbis");
    case Reader::Flac:
        return QStringLiteral("FLAC");
    case Reader::Mpeg:
        break;
    }
    // The MPEG path reads any file, but finds tags and audio only in MPEG audio files.
    static const QStringList mpeg = {QStringLiteral("mp3"), QStringLiteral("mp2"), QStringLiteral("mp1"),
                                     QStringLiteral("mpa"), QStringLiteral("mpga")};
    return mpeg.contains(ending) ? QStringLiteral("ID3 tags, MPEG audio") : QString();
}

// The working values of one file.
struct MediaRecordWriter::Values {
    tags::TagRecord tag;
    bool hasV2 = false;
    bool hasV1 = false;
    bool hasWma = false;
    bool hasOgg = false;

    qint32 length = 0; // seconds
    qint32 bitrate = 0;
    qint32 sampleRate = 0;
    QString mode;
    bool copyrighted = false;
    bool original = false;
    bool crc = false;
    bool emphasis = false;
    qint64 fileSize = -1; // -1: not known

    QString title, artist, album, year, genre, track, comment, composer, performer, copyright, link, encoder;
    QString fileName, folder, format;
};

namespace {

QString fromUtf8(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Blanks are spaces only; tabs and other white space are text.
QString trimSpaces(const QString& s) {
    qsizetype b = 0, e = s.size();
    while (b < e && s[b] == QLatin1Char(' '))
        ++b;
    while (e > b && s[e - 1] == QLatin1Char(' '))
        --e;
    return (b == 0 && e == s.size()) ? s : s.mid(b, e - b);
}

QString trimRightSpaces(const QString& s) {
    qsizetype e = s.size();
    while (e > 0 && s[e - 1] == QLatin1Char(' '))
        --e;
    return e == s.size() ? s : s.left(e);
}

QString cutAtNul(const QString& s) {
    const qsizetype nul = s.indexOf(QChar(u'\0'));
    return nul < 0 ? s : s.left(nul);
}

QString yesNo(bool flag) {
    return flag ? QStringLiteral("Yes") : QStringLiteral("No");
}

// A text as a 32-bit whole number, 0 when it is none.
qint32 toLong(const std::string& text) {
    // The readers write their figures as plain digits: those need no conversion through text.
    if (!text.empty() && text.size() <= 9 &&
        std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        qint32 n = 0;
        for (const char c : text)
            n = n * 10 + (c - '0');
        return n;
    }
    bool ok = false;
    const double d = QString::fromStdString(text).trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(d)) return 0;
    const double r = std::nearbyint(d);
    if (r < -2147483648.0 || r > 2147483647.0) return 0;
    return static_cast<qint32>(r);
}

// The MediaFiles columns the writer sets. They are found by name once for each result and then
// set by their place: a name costs a look-up, and a row has thirty-odd of them.
enum Column {
    cFileName,
    cFilePath,
    cTitle,
    cArtist,
    cAlbum,
    cYear,
    cTagComment,
    cGenre,
    cTrackNo,
    cComposer,
    cOriginalArtist,
    cCopyright,
    cLinkTo,
    cEncoder,
    cFormat,
    cComposerID,
    cYearID,
    cFormatID,
    cGenreID,
    cArtistID,
    cAlbumID,
    cTitleID,
    cArtistFirstLetterID,
    cLength,
    cBitrate,
    cFrequency,
    cCopyrighted,
    cOriginal,
    cCRC,
    cEmphasis,
    cDateModified,
    cDateAdded,
    cFriendlyFilePathID,
    cFileSize,
    cHasMP3TagV1,
    cHasMP3TagV2,
    cHasWMATAG,
    cHasOGGTAG,
    kColumnCount
};

const char* const kColumnNames[kColumnCount] = {
    "FileName",
    "FilePath",
    "Title",
    "Artist",
    "Album",
    "Year",
    "TagComment",
    "Genre",
    "TrackNo",
    "Composer",
    "OriginalArtist",
    "Copyright",
    "LinkTo",
    "Encoder",
    "Format",
    "ComposerID",
    "YearID",
    "FormatID",
    "GenreID",
    "ArtistID",
    "AlbumID",
    "TitleID",
    "ArtistFirstLetterID",
    "Length",
    "Bitrate",
    "Frequency",
    "Copyrighted",
    "Original",
    "CRC",
    "Emphasis",
    "DateModified",
    "DateAdded",
    "FriendlyFilePathID",
    "FileSize",
    "HasMP3TagV1",
    "HasMP3TagV2",
    "HasWMATAG",
    "HasOGGTAG",
};

// Each column's place among the result's fields; -1 (which no field has) when it has none.
std::vector<int> columnPlaces(dao::Recordset& rs) {
    std::vector<int> places(kColumnCount);
    dao::Fields& fields = rs.Fields();
    for (int c = 0; c < kColumnCount; ++c)
        places[c] = fields.indexOf(QLatin1String(kColumnNames[c]));
    return places;
}

// Runs one step of the row; a step that the catalogue refuses is skipped.
template <typename Work> void step(Work&& work) {
    try {
        work();
    } catch (const dao::DaoError&) {
    }
}

} // namespace

// The file's transaction, begun before its second write: a file whose one write is its row
// needs none (a statement is all or nothing by itself), and a savepoint per file costs as much
// as a good part of the row. Rolled back unless committed.
//
// Inside a transaction that goes on (a scan's group of files), a new file's lookup rows are
// held together with its row without a savepoint: if the row is refused, the lookup rows it
// added are deleted again. A savepoint makes the engine copy every page its statements change
// before changing it (encrypted, in a keyed catalogue), some fifteen pages for a file with a
// new album; that was most of what a keyed catalogue added to a scan. A kill or a failed write
// loses the enclosing transaction whole, so the file is still all or nothing.
class MediaRecordWriter::FileTransaction {
public:
    FileTransaction(dao::Database& db, LookupRows& lookups) : db_(db), lookups_(lookups) {}
    ~FileTransaction() {
        if (done_) return;
        try {
            rollback();
        } catch (...) {
        }
    }
    // Before a lookup row is added.
    void beginForLookups() {
        if (begun_ || undoing_) return;
        if (db_.InTransaction()) {
            undoing_ = true;
            return;
        }
        begin();
    }
    // A savepoint, also inside another transaction (an updated row and the rows it leaves).
    void begin() {
        if (begun_) return;
        db_.BeginTrans();
        begun_ = true;
    }
    void commit() {
        if (begun_) db_.CommitTrans();
        done_ = true;
    }
    void rollback() {
        done_ = true;
        if (begun_) {
            db_.Rollback();
        } else if (undoing_ && db_.InTransaction()) {
            lookups_.RemovePending(); // a cancelled transaction took them already
        }
    }

private:
    dao::Database& db_;
    LookupRows& lookups_;
    bool begun_ = false;
    bool undoing_ = false;
    bool done_ = false;
};

MediaRecordWriter::MediaRecordWriter(std::shared_ptr<dao::Database> database)
    : lookups_(std::move(database)) {
    // A lookup row added for a file is its first write of several: the file's transaction begins.
    lookups_.SetBeforeAdding([this] {
        if (transaction_) transaction_->beginForLookups();
    });
}

MediaRecordWriter::~MediaRecordWriter() = default;

void MediaRecordWriter::SetDatabase(std::shared_ptr<dao::Database> database) {
    newRows_.reset();
    newRowsDb_ = nullptr;
    lookups_.SetDatabase(std::move(database));
}

// New rows go through one empty result kept open: opening an updatable result costs more than
// the row itself.
std::shared_ptr<dao::Recordset> MediaRecordWriter::newRows(dao::Database& db) {
    if (!newRows_ || !newRows_->IsOpen() || newRowsDb_ != &db) {
        newRows_ = catalogue::OpenTrackRow(db, 0); // counters start at 1: no row has ID 0
        newRowsDb_ = &db;
        newRowsPlaces_ = columnPlaces(*newRows_);
    }
    return newRows_;
}

QDate MediaRecordWriter::today() {
    // The local date costs a time-zone look-up: it is read again only once the next local
    // midnight has passed by the plain clock (re-checked a minute later, for clock changes).
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    if (now >= todayUntil_ || now < todayFrom_) {
        const QDate date = QDateTime::currentDateTime().date();
        todayDate_ = date;
        todayFrom_ = now;
        todayUntil_ = std::min(QDateTime(date.addDays(1), QTime(0, 0)).toSecsSinceEpoch(), now + 60);
    }
    return todayDate_;
}

qint32 MediaRecordWriter::AlreadyExistInDatabase(const QString& sFile, const QString& sPath) {
    try {
        auto db = Database();
        if (!db) return -1;
        return catalogue::FirstTrackIdByPathKey(*db, catalogue::TrackPathKey(sPath, sFile));
    } catch (const dao::DaoError&) {
        return -1;
    }
}

WriteAction MediaRecordWriter::Add_Mp3_To_Database(QString& sFile) {
    // The file is looked at (its links read, as its row names it) and read on the worker of its
    // mount, as a scan reads its files, so a share that stopped answering never holds the caller;
    // the row is written here.
    const QString asked = sFile;
    const auto read = std::make_shared<std::shared_ptr<Reading>>();
    const std::optional<volume::PathState> file = volume::AskWork(
        asked,
        [read, asked](const volume::PathState& there) {
            *read = ReadFile(there.Exists ? there.Target : asked);
        },
        ScanRun::kScanWaitMs);
    if (!file || !*read) {
        lastUnreadable_ = false;
        lastFilePath_ = asked;
        lastFailure_ = QStringLiteral("its share does not answer, so nothing of it was read.");
        return WriteAction::Failed;
    }
    if (file->Exists) sFile = file->Target;
    return WriteReading(sFile, **read);
}

void MediaRecordWriter::readTags(const QString& path, Values& v) {
    const std::string file = QFile::encodeName(path).toStdString();
    tags::TagRecord& tag = v.tag;
    const Reader reader = ReaderOf(path);

    if (reader == Reader::Asf) {
        tags::ClearID3Tag(tag);
        // The tag bag is the reading thread's own (InfoTag keeps it per thread).
        const auto infoTag = std::make_unique<InfoTag>();
        if (infoTag->Find_Header_Tags(file)) {
            v.hasWma = true;
            const InfoTag& t = *infoTag;
            tag.Title = t.Title();
            tag.Artist = tags::CutToWidth(t.Artist(), tags::TagRecord::kArtistWidth);
            tag.Album = tags::CutToWidth(t.Album(), tags::TagRecord::kAlbumWidth);
            tag.Year = t.Year();
            tag.Genre = tags::CutToWidth(t.Genre(), tags::TagRecord::kGenreWidth);
            tag.Comment = tags::CutToWidth(t.Comments(), tags::TagRecord::kCommentWidth);
            tag.Track = std::to_string(t.TrackNumber());
            tag.Composer = tags::CutToWidth(t.Composer(), tags::TagRecord::kComposerWidth);
            tag.Copyright = tags::CutToWidth(t.Copyright(), tags::TagRecord::kCopyrightWidth);
            v.length = t.Length();
            v.bitrate = t.Bitrate();
            v.sampleRate = toLong(t.Frequency());
            v.mode = fromUtf8(t.Mode());
            v.copyrighted = t.IsCopyright();
            v.original = t.IsLicensed();
        }
        return;
    }

    tags::FileSource source(file);
    if (source.isOpen()) v.fileSize = static_cast<qint64>(source.size());

    if (reader == Reader::Ogg || reader == Reader::Flac) {
        tags::ClearID3Tag(tag);
        const tags::VorbisTag c =
            reader == Reader::Ogg ? tags::ReadOggComments(source) : tags::ReadFlacComments(source);
        if (c.Found) {
            v.hasOgg = true;
            tag.Title = c.Title;
            tag.Artist = tags::CutToWidth(c.Artist, tags::TagRecord::kArtistWidth);
            tag.Album = tags::CutToWidth(c.Album, tags::TagRecord::kAlbumWidth);
            tag.Year = c.Date;
            tag.Genre = tags::CutToWidth(c.Genre, tags::TagRecord::kGenreWidth);
            tag.Comment = tags::CutToWidth(c.Comment, tags::TagRecord::kCommentWidth);
            tag.Track = c.TrackNumber;
            tag.Composer = tags::CutToWidth(c.Composer, tags::TagRecord::kComposerWidth);
            tag.OriginalArtist = tags::CutToWidth(c.Performer, tags::TagRecord::kOriginalArtistWidth);
            tag.Copyright = tags::CutToWidth(c.Copyright, tags::TagRecord::kCopyrightWidth);
            tag.LinkTo = tags::CutToWidth(c.License, tags::TagRecord::kLinkToWidth);
            tag.Encoder = tags::CutToWidth(c.EncodedBy, tags::TagRecord::kEncoderWidth);
        }
        // The stream's figures stand also without comments; a text the reader left empty is 0.
        v.length = toLong(c.Length);
        v.bitrate = toLong(c.Bitrate);
        v.sampleRate = toLong(c.SampleRate);
        return;
    }

    // MP3 and every other pattern of the scan list.
    tags::ClearID3Tag(tag);
    v.hasV2 = tags::ReadID3v2Tag(source, tag);
    if (!v.hasV2) {
        tags::ClearID3Tag(tag);
        v.hasV1 = tags::ReadID3v1Tag(source, tag);
    }
    tags::MpegInfo info;
    tags::ReadMPEGInfo(source, info);
    v.length = info.Length;
    v.bitrate = info.Bitrate;
    v.sampleRate = info.SampleRate;
    v.mode = fromUtf8(info.Mode);
    v.crc = info.CRC;
    v.copyrighted = info.Copyrighted;
    v.original = info.Original;
    v.emphasis = info.Emphasis;
}

struct MediaRecordWriter::Reading {
    bool refused = false; // a name with U+FFFD that names no file
    Values v;
};

std::shared_ptr<MediaRecordWriter::Reading> MediaRecordWriter::ReadFile(const QString& path) {
    auto reading = std::make_shared<Reading>();
    // A path decoded from bytes that are not UTF-8 holds U+FFFD and names no file: stored, it
    // would stand for every file whose name differs in those bytes.
    if (path.contains(QChar::ReplacementCharacter)) {
        struct stat st {};
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0) {
            reading->refused = true;
            return reading;
        }
    }
    Values& v = reading->v;
    readTags(path, v);
    if (v.fileSize < 0) {
        const QFileInfo info(path);
        if (info.exists()) v.fileSize = info.size();
    }
    return reading;
}

WriteAction MediaRecordWriter::WriteReading(const QString& path, const Reading& reading) {
    lastUnreadable_ = false;
    lastFailure_.clear();
    if (reading.refused) {
        lastFilePath_ = path;
        return WriteAction::Refused;
    }
    Values v = reading.v;
    // No length, bit rate or sample rate: no audio was found, whatever tag the file may start with.
    lastUnreadable_ = v.length <= 0 && v.bitrate <= 0 && v.sampleRate <= 0;

    // Normalise.
    const tags::TagRecord& tag = v.tag;
    v.title = trimSpaces(fromUtf8(tag.Title));
    v.artist = trimSpaces(fromUtf8(tag.Artist));
    v.album = trimSpaces(fromUtf8(tag.Album));
    v.genre = trimSpaces(fromUtf8(tag.Genre));
    v.year = trimSpaces(fromUtf8(tag.Year));
    v.track = trimSpaces(fromUtf8(tag.Track));
    v.composer = trimSpaces(fromUtf8(tag.Composer));
    v.performer = trimSpaces(fromUtf8(tag.OriginalArtist));
    v.comment = trimRightSpaces(fromUtf8(tag.Comment));
    v.copyright = trimRightSpaces(fromUtf8(tag.Copyright));
    v.encoder = trimRightSpaces(fromUtf8(tag.Encoder));
    v.link = trimRightSpaces(fromUtf8(tag.LinkTo));
    if (v.title.isEmpty() || !IsCleanText(v.title)) v.title = GetFileNameFromPath(path, false);
    v.folder = GetFolderFromPath(path);
    if (v.folder.endsWith(QLatin1Char('/'))) v.folder.chop(1);
    v.fileName = GetFileNameFromPath(path, true);
    if (v.album.isEmpty() || !IsCleanText(v.album)) v.album = QStringLiteral("Unknown");
    if (v.artist.isEmpty() || !IsCleanText(v.artist)) v.artist = QStringLiteral("Unknown");

    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    v.format = dot >= 0 ? path.mid(dot + 1).toUpper() : QString();
    if (v.format.isEmpty()) v.format = trimRightSpaces(path).right(3).toUpper();

    lastFilePath_ = v.folder + QLatin1Char('/') + v.fileName;

    auto db = Database();
    if (!db) {
        lastFailure_ = QStringLiteral("No catalogue is open.");
        return WriteAction::Failed;
    }
    try {
        FileTransaction transaction(*db, lookups_);
        // Lookup rows added on the way begin it (see the constructor); never beyond this file.
        transaction_ = &transaction;
        const auto forget = qScopeGuard([this] { transaction_ = nullptr; });
        const QString key = catalogue::TrackPathKey(lastFilePath_);
        qint32 id = -1;
        try {
            id = catalogue::FirstTrackIdByPathKey(*db, key);
        } catch (const dao::DaoError&) {
            id = -1; // treated as a new file
        }
        if (id > 0 && option_ == DuplicateOption::Skip) {
            transaction.commit();
            return WriteAction::Skipped;
        }
        const bool update = option_ == DuplicateOption::Update && id >= 1;
        std::shared_ptr<dao::Recordset> rs;
        std::vector<int> editPlaces;
        const std::vector<int>* places = &newRowsPlaces_;
        QHash<QString, qint32> linkedBefore;
        if (update) {
            transaction.begin(); // the row, then the lookup rows it no longer uses
            rs = catalogue::OpenTrackRow(*db, id);
            rs->MoveFirst();
            // A link left Null by an older version has no row to tidy away.
            step([&] { linkedBefore = LookupRows::LinkIds(*rs); });
            rs->Edit();
            editPlaces = columnPlaces(*rs);
            places = &editPlaces;
        } else {
            rs = newRows(*db);
            rs->AddNew();
        }
        auto field = [&](Column column) -> dao::Field& { return rs->Fields((*places)[column]); };

        auto set = [&](Column column, const QVariant& value) {
            step([&] { field(column).SetValue(value); });
        };
        // A tag text longer than its column is cut to the column's size (never inside a
        // surrogate pair), so that the column is written rather than left out. Names and paths
        // are never cut: a cut key could name another file.
        auto setTag = [&](Column column, const QString& text) {
            step([&] {
                dao::Field& f = field(column);
                qsizetype n = f.Size();
                if (f.Type() != dao::dbText || n <= 0 || text.size() <= n) return f.SetValue(text);
                if (text.at(n - 1).isHighSurrogate()) --n;
                f.SetValue(text.left(n));
            });
        };
        // The columns a later scan finds the file by: without them the row is not saved.
        bool keyRefused = false;
        auto setKey = [&](Column column, const QVariant& value) {
            try {
                field(column).SetValue(value);
            } catch (const dao::DaoError&) {
                keyRefused = true;
            }
        };
        const bool anyTag = v.hasV2 || v.hasWma || v.hasOgg;
        setKey(cFileName, v.fileName);
        setKey(cFilePath, v.folder);
        setTag(cTitle, cutAtNul(v.title));
        setTag(cArtist, cutAtNul(v.artist));
        setTag(cAlbum, cutAtNul(v.album));
        setTag(cYear, cutAtNul(v.year));
        setTag(cTagComment, cutAtNul(v.comment));
        setTag(cGenre, v.genre);
        // An ID3v1 block holds a track number too (version 1.1), but none of the other tag-only texts.
        if (anyTag || v.hasV1) setTag(cTrackNo, cutAtNul(v.track));
        if (anyTag) {
            setTag(cComposer, cutAtNul(v.composer));
            setTag(cOriginalArtist, cutAtNul(v.performer));
            setTag(cCopyright, cutAtNul(v.copyright));
            setTag(cLinkTo, cutAtNul(v.link));
            setTag(cEncoder, cutAtNul(v.encoder));
        }
        set(cFormat, v.format);
        step([&] { field(cComposerID).SetValue(lookups_.Update_Composer(cutAtNul(v.composer))); });
        step([&] { field(cYearID).SetValue(lookups_.Update_Year(cutAtNul(v.year))); });
        step([&] { field(cFormatID).SetValue(lookups_.Update_Format(v.format)); });
        step([&] { field(cGenreID).SetValue(lookups_.Update_Genre(v.genre)); });
        step([&] { field(cArtistID).SetValue(lookups_.Update_Artist(cutAtNul(v.artist))); });
        step([&] {
            // The album row records the artist as the row now holds it.
            const QVariant artistId = field(cArtistID).Value();
            if (artistId.isNull()) throw dao::DaoError(94, QStringLiteral("Invalid use of Null"));
            field(cAlbumID).SetValue(lookups_.Update_Album(cutAtNul(v.album), artistId.toInt()));
        });
        step([&] { field(cTitleID).SetValue(lookups_.Update_Title(cutAtNul(v.title))); });
        step([&] {
            field(cArtistFirstLetterID).SetValue(lookups_.Update_ArtistFirstLetter(cutAtNul(v.artist)));
        });
        set(cLength, QString::number(v.length / 60) + QLatin1Char(':') +
                         QString::number(std::abs(v.length % 60)).rightJustified(2, QLatin1Char('0')));
        set(cBitrate, QString::number(v.bitrate) + QStringLiteral(" kbit / sec, "));
        set(cFrequency, QString::number(v.sampleRate) + QStringLiteral(" hz, ") + v.mode.toLower());
        set(cCopyrighted, yesNo(v.copyrighted));
        set(cOriginal, yesNo(v.original));
        set(cCRC, yesNo(v.crc));
        set(cEmphasis, yesNo(v.emphasis));
        set(update ? cDateModified : cDateAdded, today());
        setKey(cFriendlyFilePathID, key);
        if (v.fileSize >= 0) set(cFileSize, static_cast<qlonglong>(v.fileSize));
        set(cHasMP3TagV1, yesNo(v.hasV1));
        set(cHasMP3TagV2, yesNo(v.hasV2));
        set(cHasWMATAG, yesNo(v.hasWma));
        set(cHasOGGTAG, yesNo(v.hasOgg));

        try {
            if (keyRefused) throw dao::DaoError::fieldTooSmall();
            rs->Update();
            // Rows the old tags named and no track names now go, as after an edit.
            if (!linkedBefore.isEmpty()) lookups_.RemoveUnusedRows(linkedBefore);
            transaction.commit();
        } catch (const dao::DaoError& e) {
            lastFailure_ = QString::fromStdString(e.what());
            try {
                if (rs->EditMode() != dao::dbEditNone) rs->CancelUpdate();
            } catch (const dao::DaoError&) {
            }
            transaction.rollback();
            lookups_.ForgetPending();
            return WriteAction::Failed;
        }
        lookups_.KeepPending();
        return update ? WriteAction::Updated : WriteAction::Added;
    } catch (const dao::DaoError& e) {
        // The transaction could not start, or the row could not be opened: nothing was saved.
        lastFailure_ = QString::fromStdString(e.what());
        lookups_.ForgetPending();
        return WriteAction::Failed;
    }
}

} // namespace scan
