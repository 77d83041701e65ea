// MusicModule: a second, one-file wrapper over the MCI command layer, beside
// the file device procedures the player uses (mcifiledevice.h). Nothing in
// the program creates one or reaches its members; they are kept whole so the
// module can serve again.
//
// Every member works on the device-name text the caller keeps: a file path,
// which Play puts in double quotes. The name always travels as one word of
// the command, so no character in it (a blank, a quote, the word "all") can
// change what the command does.
#pragma once

#include <QString>

class QListWidget;
class QWidget;

class MusicModule {
public:
    // "close <name>", then the name put in double quotes (in the caller's
    // text), "open <name>" and "play <name>".
    void Play(QString& name);
    // "stop <name>".
    void Pause(const QString& name);
    // "close <name>".
    void StopPlay(const QString& name);
    // "play <name>".
    void ResumePlay(const QString& name);
    // "set <name> time format milliseconds", "status <name> position".
    qint32 PositioninMS(const QString& name);
    // "status <name> length".
    qint32 DurationInMS(const QString& name);
    // "status <name> mode": true when the reply begins "playing".
    bool IsPlaying(const QString& name);
    // Seconds × 1000: "play <name> from <ms>" while playing, "seek <name> to <ms>" otherwise.
    void ChangePosition(const QString& name, qint32 seconds);

    // Derived from the two above: whole seconds (halves to the even
    // neighbour), the time left, and times as "m:ss".
    qint32 PositioninSec(const QString& name);
    qint32 DurationInSec(const QString& name);
    qint32 TimeRemaininginMS(const QString& name);
    qint32 TimeRemaininginSec(const QString& name);
    QString FormatPosition(const QString& name);
    QString FormatDuration(const QString& name);
    QString FormatTimeRemaining(const QString& name);
    // True once the position has reached the length.
    bool EndOfSong(const QString& name);

    // The code of the last command sent (0 = success).
    unsigned long LastResult() const { return result_; }

    // The list box filled from the text file, one entry a line (emptied
    // first); false, the list untouched, when the file cannot be read.
    static bool OpenPlaylist(QListWidget* list, const QString& path);
    // The list box's entries to the file, one a line, through the safe file
    // writer; false, with the reason, when it cannot be written.
    static bool SavePlaylist(const QListWidget* list, const QString& path, QString* reason = nullptr);
    // Every entry (ListNoChar) or the last one (ListSingleNoChar) of `from`
    // added to `to` as a file name without folder and extension.
    static void ListNoChar(const QListWidget* from, QListWidget* to);
    static void ListSingleNoChar(const QListWidget* from, QListWidget* to);
    // Starts dragging the window as its title bar would.
    static void FormMove(QWidget* window);
    // Waits that many seconds, the program answering meanwhile.
    static void TimeOut(double seconds);
    // A file type for an extension, in the program's registry store: the
    // default value of HKEY_CLASSES_ROOT\<extension> is the type's name, that
    // of HKEY_CLASSES_ROOT\<type>\Shell\Open\Command the command line. Only
    // written there: nothing is registered with the desktop.
    static void MyAppDefault(const QString& extension, const QString& fileType, const QString& commandLine);

    // A name without folder and extension ("/m/a.b.mp3" gives "a.b").
    static QString NameWithoutFolderAndExtension(const QString& path);

private:
    unsigned long send(const QString& verb, const QString& name, const QString& rest, QString* reply);

    unsigned long result_ = 0;
};
