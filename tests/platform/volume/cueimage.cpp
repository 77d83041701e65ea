/*
 * Lays the tracks end to end in one BIN file and writes a CUE sheet giving each track's start in
 * it. One running frame count serves both: before a track is added it is that track's start, and
 * after the last it sets the BIN's size. The sheet is written last, so its path is returned only
 * once the audio is in place; a failure returns an empty string and may leave files behind.
 */
#include "cueimage.h"

#include <QFile>

#include <algorithm>
#include <cmath>

namespace cdtest {

namespace {
// Minutes, seconds and frames at 75 frames a second: 4575 frames give 01:01:00.
QString msf(int frames) {
    auto two = [](int v) { return QString::number(v).rightJustified(2, QLatin1Char('0')); };
    return two(frames / 4500) + QLatin1Char(':') + two(frames / 75 % 60) + QLatin1Char(':') +
           two(frames % 75);
}
} // namespace

QString WriteCueImage(const QString& folder, const QString& name, const std::vector<int>& trackFrames,
                      int toneHz, int riseHz) {
    const QString bin = name + QStringLiteral(".bin");
    QString cue = QStringLiteral("FILE \"%1\" BINARY\n").arg(bin);
    qint64 offset = 0;
    for (size_t i = 0; i < trackFrames.size(); ++i) {
        cue += QStringLiteral("  TRACK %1 AUDIO\n").arg(i + 1, 2, 10, QLatin1Char('0'));
        cue += QStringLiteral("    INDEX 01 %1\n").arg(msf(static_cast<int>(offset)));
        offset += trackFrames[i];
    }
    QFile binFile(folder + QLatin1Char('/') + bin);
    // Growing the empty file fills it with zeros, which is silence, so without a tone nothing more
    // is written.
    if (!binFile.open(QIODevice::WriteOnly) || !binFile.resize(offset * 2352)) return QString();
    if (toneHz > 0) {
        // Little-endian 16-bit stereo at 44.1 kHz, a second at a time.
        constexpr int kRate = 44100;
        // A frame's 2352 bytes hold 588 samples of 4 bytes, two for each channel.
        const qint64 samples = offset * 588;
        QByteArray second;
        for (qint64 done = 0; done < samples; done += kRate) {
            const qint64 n = std::min<qint64>(kRate, samples - done);
            second.resize(int(n * 4));
            for (qint64 i = 0; i < n; ++i) {
                const double t = double(done + i) / kRate;
                // With toneHz 400 and riseHz 100, second 12 lies in the third five-second step and
                // sounds at 600 Hz.
                const auto v = qint16(16383 * std::sin(2 * M_PI * (toneHz + riseHz * std::floor(t / 5)) * t));
                for (int c = 0; c < 2; ++c) {
                    second[int(i * 4 + c * 2)] = char(v & 0xFF);
                    second[int(i * 4 + c * 2 + 1)] = char((v >> 8) & 0xFF);
                }
            }
            if (!binFile.seek(done * 4) || binFile.write(second) != second.size()) return QString();
        }
    }
    binFile.close();
    const QString cuePath = folder + QLatin1Char('/') + name + QStringLiteral(".cue");
    QFile cueFile(cuePath);
    if (!cueFile.open(QIODevice::WriteOnly) || cueFile.write(cue.toUtf8()) < 0) return QString();
    return cuePath;
}

} // namespace cdtest
