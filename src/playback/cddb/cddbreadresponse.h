// cFreeDbRRes: the reply to a "cddb read" command: the reply code, the track
// titles and extended texts, the comments, the play order and the disc's
// extended text. Only a 210 reply is read beyond its code.
#pragma once

#include <QString>
#include <QStringList>

class cFreeDbRRes {
public:
    // Track indexes run to 100 (keys TTITLE0 to TTITLE99): a CD holds at most
    // 99 tracks, and a larger number must not grow the lists.
    static constexpr int kMaxTracks = 100;

    void ParseReadResponse(const QString& reply);

    int TrackCount() const { return static_cast<int>(titles_.size()); }
    // Track `trackIndex` counted from 1 (key TTITLE0 is track 1); outside the
    // tracks gives "".
    QString Title(int trackIndex) const;
    QString ExtendedInfo(int trackIndex) const;
    QString Comments() const { return comments_; }
    QString PlayOrder() const { return playOrder_.trimmed(); }
    QString ExtendedDiskInfo() const { return extd_.trimmed(); }
    int ReturnCode() const { return code_; }
    // A 210 reply that reached its closing "." line: an entry without it was cut off.
    bool Complete() const { return complete_; }
    QString ReturnCodeDescription() const;

private:
    // False at the "." line that ends the entry.
    bool ParseReadLine(QString line);
    void SetTrackText(QStringList& list, const QString& key, const QString& word, const QString& value);

    int code_ = 500;
    bool complete_ = false;
    QString comments_;
    QString playOrder_;
    QString extd_;
    QStringList titles_;
    QStringList extt_;
};
