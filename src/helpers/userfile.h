// A user's file that a command reads or writes whole (a play list chosen in the open-file dialog,
// an export, a picture to copy), through the bounded ask: each block is read, and the file is
// written, on the worker of the mount that answers for it (volume::AskWork), while the caller's
// `turn` runs (the window's loop turning), so a share that stops answering holds that worker
// alone. Such a file is told as not answering (NoAnswer), never as unreadable or missing.
//
// The bound is on silence, not on size: a read waits kSilentMs for each block from the moment its
// worker begins it (a block of kUserFileBlockBytes at first, larger while the mount answers at
// once, smaller again when it answers slowly), and a write as long as it moves on (a block written, the file
// put in its place) with kSilentMs at most between two steps; the last step, the sync and rename that put the
// file in its place, shows no progress of its own and is given kPlaceMs.
#pragma once

#include <functional>
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

enum class UserFileOutcome {
    Done,
    Failed,   // the file could not be read or written: the system's reason is given
    NoAnswer, // its mount did not answer in time
};

// How long the mount of a file read or written may stand still before the file does not answer.
constexpr int kUserFileSilentMs = 5000;
// How long the sync and rename that put a written file in its place may take.
constexpr int kUserFilePlaceMs = 30000;
// The bytes a read asks for at first.
constexpr qint64 kUserFileBlockBytes = 256 * 1024;

// What the caller does while it waits (a progress window's step): called every few tens of
// milliseconds.
using UserFileTurn = std::function<void()>;

// Reads the file a block at a time: `take` hears each block with the bytes read so far and the
// file's size; false from it ends the reading (Done). Failed, with the reason, when the file is not
// there, is no regular file or cannot be read.
UserFileOutcome ReadUserFile(const QString& path,
                             const std::function<bool(QByteArrayView block, qint64 done, qint64 total)>& take,
                             const UserFileTurn& turn, QString* reason = nullptr);

// Replaces (or makes) the file with `bytes` through the program's one writer: on any failure the
// old file stays as it was. Given up when its mount does not answer (NoAnswer): nothing is put in
// its place later, unless the write had reached its last step (`mayLand` true): then the file is
// replaced, or stays as it was, once the share answers.
UserFileOutcome WriteUserFile(const QString& path, const QByteArray& bytes, const UserFileTurn& turn,
                              QString* reason = nullptr, bool* mayLand = nullptr);
