/*
 * Converts between a disc's table of contents and text: one function writes the query command, the
 * other builds the table from the device's times. In a table built here, starts holds one entry
 * more than audio, because the lead-out is appended last.
 */
#include "cddbqueryline.h"

QString CddbQueryLine(const volume::DiscToc& toc) {
    const int n = toc.TrackCount();
    if (n < 1) return QString();
    QString line = QStringLiteral("cddb query ") +
                   QString::number(volume::CddbDiscId(toc), 16).rightJustified(8, QLatin1Char('0')) +
                   QLatin1Char(' ') + QString::number(n);
    for (int t = 1; t <= n; ++t)
        line += QLatin1Char(' ') + QString::number(toc.TrackStart(t));
    // The division is in whole numbers and drops a started second.
    line += QLatin1Char(' ') + QString::number(toc.LeadOut() / volume::kFramesPerSecond);
    return line;
}

namespace {

bool msfFrames(const QString& text, int& frames) {
    const QStringList parts = text.trimmed().split(QLatin1Char(':'));
    if (parts.size() != 3) return false;
    int v[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        v[i] = parts.at(i).toInt(&ok);
        if (!ok || v[i] < 0 || v[i] > 99) return false;
    }
    if (v[1] > 59 || v[2] >= volume::kFramesPerSecond) return false;
    // At 75 frames a second, "03:21:40" becomes (3 * 60 + 21) * 75 + 40 = 15115.
    frames = (v[0] * 60 + v[1]) * volume::kFramesPerSecond + v[2];
    return true;
}

} // namespace

bool TocFromMsf(const QStringList& trackStarts, const QString& leadOut, volume::DiscToc& toc) {
    toc = volume::DiscToc();
    for (const QString& s : trackStarts) {
        int f = 0;
        if (!msfFrames(s, f) || (!toc.starts.empty() && f <= toc.starts.back())) return false;
        toc.starts.push_back(f);
        toc.audio.push_back(true);
    }
    int end = 0;
    // The lead-out must lie beyond the last track's start; an equal address is refused too.
    if (toc.starts.empty() || !msfFrames(leadOut, end) || end <= toc.starts.back()) {
        toc = volume::DiscToc();
        return false;
    }
    toc.starts.push_back(end);
    return true;
}
