// The table of contents of an audio CD, read with libcdio from a drive or
// from a CUE/BIN image (a disc image behaves as a drive, which is how the CD
// code is tested without one), and the two identities made from it: the
// volume serial number that Windows reports for an audio CD, which catalogues
// store, and the CDDB disc ID, by which a CDDB server files its entries.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace volume {

// Frames (sectors) per second of CD audio, and the two-second lead-in that
// absolute addresses count.
constexpr int kFramesPerSecond = 75;
constexpr int kLeadInFrames = 150;

struct DiscToc {
    int firstTrack = 1;
    // Absolute start address of each track in frames (the lead-in included:
    // track 1 of a plain disc starts at 150), then the lead-out's.
    std::vector<int> starts;
    std::vector<bool> audio; // per track

    int TrackCount() const { return starts.empty() ? 0 : static_cast<int>(starts.size()) - 1; }
    int LeadOut() const { return starts.empty() ? 0 : starts.back(); }
    // Track `number` counted from 1 (the disc's first track).
    int TrackStart(int number) const { return starts.at(number - 1); }
    int TrackFrames(int number) const { return starts.at(number) - starts.at(number - 1); }
};

// Reads the table of contents of a drive (a device such as /dev/sr0) or of a
// CUE image. False with `error` set when there is no disc, no such source, or
// the source holds no tracks.
bool ReadDiscToc(const QString& source, DiscToc& toc, QString* error = nullptr);

// Opens a drive or a CUE image with libcdio (a CdIo_t*, for cdio_destroy), or
// nullptr. An arbitrary file is never taken for a disc image of another kind.
void* OpenCdSource(const QString& source);

// True when `source` names a CD drive, or a CUE image that libcdio opens.
bool IsCdSource(const QString& source);

// The CD drives of the machine, as device paths.
QStringList CdDrives();

// The serial number Windows gives an audio CD's volume: the sum over the
// tracks of (M << 16 | S << 8 | F) of each absolute start address, plus, for
// a disc of fewer than three tracks, the lead-out minus the first start in
// frames. Catalogues made on Windows keep matching the same disc.
quint32 AudioCdSerial(const DiscToc& toc);

// The CDDB disc ID: the digit sums of the tracks' start seconds modulo 255,
// the playing time in seconds and the track count.
quint32 CddbDiscId(const DiscToc& toc);

// "M:S:F" of an absolute frame address, two digits each ("03:22:00").
QString FramesToMsf(int frames);

} // namespace volume
