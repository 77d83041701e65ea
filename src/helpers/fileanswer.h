// Whether a user's file (a track's) is there, asked of the mount that answers for it through the
// bounded ask (volume::AskPath): the window's thread never waits on a drive or share that stopped
// answering, and a file there is never taken for missing because its share is silent.
#pragma once

#include "volumeanswers.h"

#include <optional>
#include <QString>
#include <QStringList>

enum class FileAnswer {
    There,    // a file (anything but a folder) is there
    Missing,  // its mount answered: nothing is there, or a folder
    NoAnswer, // its mount did not answer in time
};

// As FileExists answers for `path` ("*" and "?" in its name included), or NoAnswer. When the file
// is There and `target` is given, it receives the path with its links read as the ask found it
// (the path as it is for a name with "*" or "?" that stands for another file): what a caller spells
// the file's path key from without asking the file system again. With `turn` (called while it
// waits, the window turning), it waits as a run does: a share over a slow link is waited for.
FileAnswer AskFile(const QString& path, QString* target = nullptr, const volume::WaitTurn& turn = {});

// AskFile's answer for `path` from what volume::AskPath answered of it (`state`, as a
// volume::PathRun answers many): a name with wildcards that is not there itself is matched against
// its folder's entries, asked then through `waitMs` of silence with `turn` called while it waits
// (a run's caller waits as its run does). For a run of many files, each file asked of its mount as
// one run. `target` as for AskFile.
FileAnswer FileAnswerOf(const QString& path, const std::optional<volume::PathState>& state,
                        const volume::WaitTurn& turn = {}, QString* target = nullptr,
                        int waitMs = volume::kVolumeWaitMs);

// The user's words for files whose mount did not answer: 'The file "<path>" does not answer.'
// for one; for more, the first `named` listed a line each, and the rest counted. Lines end with
// `lineEnd`.
QString FilesNotAnswering(const QStringList& paths, const QString& lineEnd, int named = 10);

// The user's words for a folder whose mount did not answer: 'The folder "<folder>" does not answer.'
QString FolderNotAnswering(const QString& folder);
