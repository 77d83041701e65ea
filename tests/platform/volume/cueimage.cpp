#include "cueimage.h"

#include <QFile>

namespace cdtest {

namespace {
QString msf(int frames) {
    auto two = [](int v) { return QString::number(v).rightJustified(2, QLatin1Char('0')); };
    return two(frames / 4500) + QLatin1Char(':') + two(frames / 75 % 60) + QLatin1Char(':') +
           two(frames % 75);
}
} // namespace

QString WriteCueImage(const QString& folder, const QString& name, const std::vector<int>& trackFrames) {
    const QString bin = name + QStringLiteral(".bin");
    QString cue = QStringLiteral("FILE \"%1\" BINARY\n").arg(bin);
    qint64 offset = 0;
    for (size_t i = 0; i < trackFrames.size(); ++i) {
        cue += QStringLiteral("  TRACK %1 AUDIO\n").arg(i + 1, 2, 10, QLatin1Char('0'));
        cue += QStringLiteral("    INDEX 01 %1\n").arg(msf(static_cast<int>(offset)));
        offset += trackFrames[i];
    }
    QFile binFile(folder + QLatin1Char('/') + bin);
    if (!binFile.open(QIODevice::WriteOnly) || !binFile.resize(offset * 2352)) return QString();
    binFile.close();
    const QString cuePath = folder + QLatin1Char('/') + name + QStringLiteral(".cue");
    QFile cueFile(cuePath);
    if (!cueFile.open(QIODevice::WriteOnly) || cueFile.write(cue.toUtf8()) < 0) return QString();
    return cuePath;
}

} // namespace cdtest
