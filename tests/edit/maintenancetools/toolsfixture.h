// A fresh catalogue per test in a scratch program folder, with tracks written
// through the catalogue engine and linked as after a scan.
#pragma once

#include "appinfo.h"
#include "cataloguefixture.h"
#include "usermessages.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QVariant>
#include <string>
#include <vector>

namespace toolstest {

using Fields = cataloguetest::Fields;

// Message boxes recorded as "title|text" (the program's title for an empty one) and answered.
class RecordedMessages : public UserMessages {
public:
    RecordedMessages(QStringList& log, const int& answer) : log_(log), answer_(answer) {}
    int ShowMessage(const QString& text, int, const QString& title, QWidget*) override {
        log_ << (title.isEmpty() ? AppInfo::Title() : title) + QLatin1Char('|') + text;
        return answer_;
    }

private:
    QStringList& log_;
    const int& answer_;
};

class ToolsTest : public cataloguetest::CatalogueTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A MediaFiles row (tag texts "" unless given; the file /music/track<ID>.mp3 unless
    // FilePath and FileName are given), its link IDs computed as after a scan.
    qint32 AddTrack(const Fields& fields);
    // Many MediaFiles rows at once, in one transaction, written as SQL: `values(i)` gives the
    // i-th row's literals for `columns` ("[FileName], [Title]").
    void InsertTracks(int count, const QString& columns, const std::function<QString(int)>& values);
    // The text of a lookup row.
    QString LookupText(const QString& table, qint32 id);
    // Writes a file of `size` bytes (or the text) under the scratch folder; its path.
    QString WriteFile(const QString& name, const QByteArray& bytes);

    QString files_;                                 // a folder for music files
    QStringList messages_;                          // "title|text" of every message box
    int answer_ = 6;                                // what the message boxes answer (Yes)
    RecordedMessages recorder_{messages_, answer_}; // the windows' host for their message boxes
};

// What may happen to a file behind a reader's back.
enum class FileChange {
    None,
    ReplacedByRename, // a file of other bytes and the same length takes its name (a tag editor's safe save)
    Deleted,
    WrittenTimeKept, // its first byte written in place, its modification time put back
};
// Does it to the file at `path`; false when it could not.
bool ChangeFile(const std::string& path, FileChange change);
// Waits until a change made now moves a file's change time past those of the files: the
// system's clock for them may be coarse. False when it did not within a minute.
bool ChangeTimesCanMove(const std::vector<std::string>& paths);

// A file system whose `target` is changed by `change` while it is read: at the second read of
// its descriptor, once its first block has been read and compared. Give opener() and reader()
// to the comparer; they may run on its thread.
class MidReadChange {
public:
    MidReadChange(std::string target, FileChange change);
    std::function<int(const std::string& path)> opener() const;
    std::function<long(int fd, void* into, std::size_t count)> reader() const;
    // Whether the change was made (and succeeded).
    bool changed() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

// The turns of the event loop (how often the window could answer) while a long loop runs, and
// the time it took: started, then read after the loop.
class LoopTurns {
public:
    LoopTurns() {
        QObject::connect(&timer_, &QTimer::timeout, [this] { ++turns; });
    }
    void start() {
        timer_.start(0);
        clock_.start();
    }
    // The milliseconds since start(); the counting stops.
    qint64 stop() {
        timer_.stop();
        return clock_.elapsed();
    }
    int turns = 0;

private:
    QTimer timer_;
    QElapsedTimer clock_;
};

} // namespace toolstest
