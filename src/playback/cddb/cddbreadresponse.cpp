/*
 * Reads a CDDB entry line by line, sorting each value by its key, until the line that starts with
 * "." ends it. Everything is cleared before the code is checked, so any reply other than 210
 * leaves an empty, incomplete result. The title and extended text lists are kept equally long,
 * which lets one track count serve both.
 */
#include "cddbreadresponse.h"

#include "cddblines.h"

#include <cmath>

void cFreeDbRRes::ParseReadResponse(const QString& reply) {
    comments_.clear();
    playOrder_.clear();
    extd_.clear();
    titles_.clear();
    extt_.clear();
    complete_ = false;
    code_ = cddb::ReplyCode(reply);
    if (code_ != 210) return;
    for (const QString& line : cddb::SplitReplyLines(reply))
        if (!ParseReadLine(line)) {
            complete_ = true;
            break;
        }
}

bool cFreeDbRRes::ParseReadLine(QString line) {
    line.remove(QLatin1Char('\n'));
    line.remove(QLatin1Char('\r'));
    if (line.startsWith(QLatin1Char('#'))) {
        if (!comments_.isEmpty()) comments_ += QStringLiteral("\r\n");
        comments_ += line.mid(1);
        return true;
    }
    if (line.startsWith(QLatin1Char('.'))) return false;
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    // Lines without a key, such as an empty one, are passed over and do not end the entry.
    if (eq <= 0) return true;
    const QString key = line.left(eq);
    const QString value = line.mid(eq + 1);
    // A value longer than a line goes on in lines with the same key: they are joined.
    if (key.contains(QLatin1String("TTITLE")))
        SetTrackText(titles_, key, QStringLiteral("TTITLE"), value);
    else if (key.contains(QLatin1String("EXTT")))
        SetTrackText(extt_, key, QStringLiteral("EXTT"), value);
    else if (key.contains(QLatin1String("EXTD")))
        extd_ += value;
    else if (key.contains(QLatin1String("PLAYORDER")))
        playOrder_ += value;
    return true;
}

// The list passed must be titles_ or extt_, since only those two are grown here. The key's number
// counts from 0: "TTITLE4" is track 5 and lands in list[4].
void cFreeDbRRes::SetTrackText(QStringList& list, const QString& key, const QString& word,
                               const QString& value) {
    const QString number = key.mid(key.indexOf(word) + word.size());
    bool ok = false;
    const double n = number.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(n)) return;
    const double rounded = std::nearbyint(n);
    // The range is checked before the cast, as a huge number would not fit an int. TTITLE99 is the
    // last key kept; TTITLE100 is dropped.
    if (rounded < 0 || rounded + 1 > kMaxTracks) return;
    const int index = static_cast<int>(rounded) + 1;
    // Both lists grow together: if TTITLE2 comes first, each gets three entries, the skipped
    // tracks being empty.
    while (titles_.size() < index) {
        titles_.append(QString());
        extt_.append(QString());
    }
    list[index - 1] += value;
}

QString cFreeDbRRes::Title(int trackIndex) const {
    if (trackIndex < 1 || trackIndex > TrackCount()) return QString();
    // Trimming waits until the text is read, because a blank at the end of one piece may separate
    // it from the next: "Long " and "Name" must join as "Long Name".
    return titles_.at(trackIndex - 1).trimmed();
}

QString cFreeDbRRes::ExtendedInfo(int trackIndex) const {
    if (trackIndex < 1 || trackIndex > TrackCount()) return QString();
    return extt_.at(trackIndex - 1).trimmed();
}

QString cFreeDbRRes::ReturnCodeDescription() const {
    switch (code_) {
    case 210:
        return QStringLiteral("CDDB Database Entry Found");
    case 401:
        return QStringLiteral("No CDDB Entry");
    case 402:
        return QStringLiteral("Server Error");
    default:
        return cddb::ReplyCodeDescription(code_);
    }
}
