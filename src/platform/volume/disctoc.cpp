/*
 * Opens CD drives and CUE images through libcdio, reads the track addresses and derives the disc's
 * identities from them. ReadDiscToc fills a DiscToc from a handle that it closes itself, and
 * AudioCdSerial and CddbDiscId then work on those numbers alone, without touching the drive.
 * Addresses stay absolute throughout, with the lead-in counted, and both identities depend on
 * that. A handle from OpenCdSource belongs to the caller, who ends it with cdio_destroy.
 */
#include "disctoc.h"

#include <cdio/cdio.h>
#include <cdio/logging.h>
#include <QFileInfo>

namespace volume {

namespace {

// libcdio reports on standard error by default; a missing drive is an
// ordinary answer here, not a fault worth a line on the console.
void quietLog(cdio_log_level_t, const char*) {}

// The handler is set for the whole process, and the static's initialiser runs once however often
// this is called. It has to come before other libcdio calls, so OpenCdSource and CdDrives both
// begin with it.
void silence() {
    static const bool once = [] {
        cdio_log_set_handler(quietLog);
        return true;
    }();
    (void)once;
}

// The name alone is not enough: a folder called "x.cue" fails here and is then turned away as a
// folder.
bool isCueFile(const QString& source) {
    return source.endsWith(QStringLiteral(".cue"), Qt::CaseInsensitive) && QFileInfo(source).isFile();
}

} // namespace

void* OpenCdSource(const QString& source) {
    silence();
    if (source.isEmpty()) return nullptr;
    const QByteArray name = QFile::encodeName(source);
    if (isCueFile(source)) return cdio_open_cue(name.constData());
    // Only devices: an arbitrary file must never be taken for a disc image
    // of some other kind.
    if (!source.startsWith(QLatin1Char('/')) || QFileInfo(source).isDir()) return nullptr;
    if (!cdio_is_device(name.constData(), DRIVER_DEVICE)) return nullptr;
    return cdio_open(name.constData(), DRIVER_DEVICE);
}

namespace {

CdIo_t* openSource(const QString& source) {
    return static_cast<CdIo_t*>(OpenCdSource(source));
}

// For 137 this gives 1 + 3 + 7 = 11; zero gives 0.
int digitSum(int n) {
    int sum = 0;
    for (; n > 0; n /= 10)
        sum += n % 10;
    return sum;
}

} // namespace

bool ReadDiscToc(const QString& source, DiscToc& toc, QString* error) {
    toc = DiscToc();
    auto fail = [&](const char* text) {
        if (error) *error = QString::fromLatin1(text);
        return false;
    };
    CdIo_t* cd = openSource(source);
    if (!cd) return fail("not a CD drive or CUE image");
    const track_t first = cdio_get_first_track_num(cd);
    const track_t count = cdio_get_num_tracks(cd);
    if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK || count == 0) {
        cdio_destroy(cd);
        return fail("no disc or no tracks");
    }
    toc.firstTrack = first;
    // The loop runs over the disc's own track numbers, which need not begin at 1, while the
    // vectors fill from index 0. DiscToc's methods therefore count from 1 whatever firstTrack is.
    for (int t = first; t < first + count; ++t) {
        const lba_t lba = cdio_get_track_lba(cd, static_cast<track_t>(t));
        if (lba == CDIO_INVALID_LBA) {
            cdio_destroy(cd);
            // Entries gathered so far are dropped, so a caller never sees half a table after a
            // failure.
            toc = DiscToc();
            return fail("unreadable table of contents");
        }
        toc.starts.push_back(lba);
        toc.audio.push_back(cdio_get_track_format(cd, static_cast<track_t>(t)) == TRACK_FORMAT_AUDIO);
    }
    const lba_t leadOut = cdio_get_track_lba(cd, CDIO_CDROM_LEADOUT_TRACK);
    cdio_destroy(cd);
    // Addresses must rise: a table that goes backwards is not a disc layout.
    if (leadOut == CDIO_INVALID_LBA || leadOut <= toc.starts.back()) {
        toc = DiscToc();
        return fail("unreadable table of contents");
    }
    // Stored as one more start, the lead-out lets TrackFrames measure the last track like the
    // others.
    toc.starts.push_back(leadOut);
    for (size_t i = 1; i < toc.starts.size(); ++i) {
        if (toc.starts[i] <= toc.starts[i - 1]) {
            toc = DiscToc();
            return fail("unreadable table of contents");
        }
    }
    return true;
}

// Only opening is tried and no track is read, so true does not promise that ReadDiscToc will
// succeed.
bool IsCdSource(const QString& source) {
    CdIo_t* cd = openSource(source);
    if (!cd) return false;
    cdio_destroy(cd);
    return true;
}

QStringList CdDrives() {
    silence();
    QStringList drives;
    char** list = cdio_get_devices(DRIVER_DEVICE);
    if (!list) return drives;
    for (char** d = list; *d; ++d) {
        const QString name = QFile::decodeName(*d);
        if (!drives.contains(name)) drives.append(name);
    }
    cdio_free_device_list(list);
    return drives;
}

// One track from 150 to a lead-out at 15150 starts at 0:02:00, which adds 0x200; with fewer than
// three tracks the length 15000 (0x3A98) is added too, giving 0x3C98.
quint32 AudioCdSerial(const DiscToc& toc) {
    quint32 serial = 0;
    const int n = toc.TrackCount();
    for (int t = 1; t <= n; ++t) {
        const int frames = toc.TrackStart(t);
        const quint32 m = static_cast<quint32>(frames / (60 * kFramesPerSecond));
        const quint32 s = static_cast<quint32>(frames / kFramesPerSecond % 60);
        const quint32 f = static_cast<quint32>(frames % kFramesPerSecond);
        serial += (m << 16) | (s << 8) | f;
    }
    if (n > 0 && n < 3) serial += static_cast<quint32>(toc.LeadOut() - toc.TrackStart(1));
    return serial;
}

quint32 CddbDiscId(const DiscToc& toc) {
    const int n = toc.TrackCount();
    if (n == 0) return 0;
    int sum = 0;
    for (int t = 1; t <= n; ++t)
        sum += digitSum(toc.TrackStart(t) / kFramesPerSecond);
    // Each address is cut to whole seconds before subtracting; subtracting frames first could
    // differ by one second and change the ID. A single track from 150 to 15150 gives 202 - 2 = 200
    // seconds and a digit sum of 2, so the ID is 0x0200C801.
    const int seconds = toc.LeadOut() / kFramesPerSecond - toc.TrackStart(1) / kFramesPerSecond;
    return (static_cast<quint32>(sum % 255) << 24) | (static_cast<quint32>(seconds) << 8) |
           static_cast<quint32>(n & 0xFF);
}

QString FramesToMsf(int frames) {
    if (frames < 0) frames = 0;
    const int m = frames / (60 * kFramesPerSecond);
    const int s = frames / kFramesPerSecond % 60;
    const int f = frames % kFramesPerSecond;
    auto two = [](int v) { return QString::number(v).rightJustified(2, QLatin1Char('0')); };
    return two(m) + QLatin1Char(':') + two(s) + QLatin1Char(':') + two(f);
}

} // namespace volume
