// The current play list: its entries, the catalogue's <name>.dat, .m3u files,
// the text export and the hand-over to the default player.
#include "playbackcommands.h"

#include "appmessage.h"
#include "dao/database.h"
#include "dao/recordset.h"
#include "fileanswer.h"
#include "playbackhost.h"
#include "playlistfiles.h"
#include "playlistpositionlist.h"
#include "playlistview.h"
#include "progressrun.h"
#include "rowreads.h"
#include "textlines.h"
#include "trackpathkey.h"
#include "userfile.h"
#include "waitcursor.h"
#include "writefile.h"

#include <algorithm>
#include <optional>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QPointer>
#include <QTimer>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace {

constexpr int kExplorerDialog = 0x80000;

// A changed list is written this long after its last change, so a run of changes costs one write,
// and at most this long after its first unwritten one, so changes in a steady run are kept too.
constexpr int kWriteAfterMs = 1000;
constexpr qint64 kWriteWithinMs = 5000;

// An .m3u's path keys are looked up a batch at a time as the file is read: this many keys, or keys
// of this many characters (4 MB as UTF-16), whichever comes first.
constexpr qsizetype kM3uBatchKeys = 16384;
constexpr qsizetype kM3uBatchChars = qsizetype(2) << 20;

// The progress window of a long load: it appears once the load has taken half a second, so a
// short list never flashes it and a long one shows it within a second. A load runs in stages
// (reading the file, finding its tracks); each stage fills its share of the bar. No Cancel: a
// list cut short would stand as if it were the whole play list.
class LoadProgress {
public:
    LoadProgress() { clock_.start(); }
    ~LoadProgress() { close(); }
    // The stage now running: its share of the bar follows those before it.
    void stage(double share) {
        from_ += share_;
        share_ = share;
    }
    void step(qint64 done, qint64 total) {
        if (!run_ && clock_.elapsed() < kQuietMs) return;
        if (!run_)
            run_.emplace(QStringLiteral("Loading Playlist"),
                         QStringLiteral("Please wait while the play list is loaded...."), kSteps,
                         ProgressRun::WithoutCancel);
        const double part = total > 0 ? double(qMin(done, total)) / double(total) : 1.0;
        run_->Step(qint64(kSteps * (from_ + share_ * part)));
    }
    void close() { run_.reset(); }

private:
    static constexpr int kSteps = 1000;
    static constexpr qint64 kQuietMs = 500;
    QElapsedTimer clock_;
    double from_ = 0;
    double share_ = 0;
    std::optional<ProgressRun> run_;
};

// The window's loop turns while the play list's writer works: it paints and its timers tick, and
// what the user does meanwhile waits for the write's end.
void turnWhileWriting() {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Where a row of the list before the removal of `removed` (ascending) stands after it, or -1 when
// it went.
int rowAfterRemoval(const std::vector<int>& removed, int row) {
    const auto at = std::lower_bound(removed.begin(), removed.end(), row);
    return at != removed.end() && *at == row ? -1 : row - int(at - removed.begin());
}

// The entry a view's current row goes to when that row's entry is removed, in the list after the
// removal: the next entry that stays, else the one before it, else none (-1); as a
// single-selection view moves it at each row's removal.
int rowTakingOver(const std::vector<int>& removed, int count, int row) {
    const auto at = std::lower_bound(removed.begin(), removed.end(), row);
    auto after = at;
    int next = row;
    while (after != removed.end() && *after == next) {
        ++after;
        ++next;
    }
    if (next < count) return next - int(after - removed.begin());
    auto before = at;
    int previous = row;
    while (before != removed.begin() && *(before - 1) == previous - 1) {
        --before;
        --previous;
    }
    // `previous` is the first row of the run that holds `row`: the one before it stays.
    return previous > 0 ? previous - 1 - int(before - removed.begin()) : -1;
}

// Removes the rows (ascending) of the view's model in one pass, leaving the view as removals row
// by row would: the current entry stays current, or the entry that takes over is current and
// chosen; what was chosen and stays is chosen. Neighbouring rows go in one removal, which the
// view follows itself (a deletion of one track, Empty Database); others in one reset, after which
// these are put back. The entry at the top of a shown view stays there (or the next that stays),
// and an entry that took over is in view.
void removeRows(QAbstractItemView& view, PlaylistModel& model, const std::vector<int>& removed) {
    if (removed.empty()) return;
    const int count = model.Count();
    QItemSelectionModel* selection = view.selectionModel();
    const QModelIndex current = view.currentIndex();
    const QModelIndexList chosen = selection->selectedIndexes();
    const int top = view.isVisible() ? view.indexAt(QPoint(0, 0)).row() : -1;
    const int stays = current.isValid() ? rowAfterRemoval(removed, current.row()) : -1;
    const bool moved = current.isValid() && stays < 0;
    if (removed.back() - removed.front() + 1 == int(removed.size())) {
        model.Remove(removed.front(), int(removed.size()));
    } else {
        model.RemoveRows(removed);
        if (moved) {
            const int row = rowTakingOver(removed, count, current.row());
            // Made current as the view makes it, which chooses it alone.
            if (row >= 0) view.setCurrentIndex(model.index(row, current.column()));
        } else {
            QItemSelection kept;
            for (const QModelIndex& index : chosen) {
                const int row = rowAfterRemoval(removed, index.row());
                if (row >= 0) kept.select(model.index(row, index.column()), model.index(row, index.column()));
            }
            selection->select(kept, QItemSelectionModel::Select);
            if (stays >= 0)
                selection->setCurrentIndex(model.index(stays, current.column()),
                                           QItemSelectionModel::NoUpdate);
        }
    }
    if (top >= 0) {
        const int row = rowAfterRemoval(removed, top);
        const int shown = row >= 0 ? row : rowTakingOver(removed, count, top);
        if (shown >= 0) view.scrollTo(model.index(shown, 0), QAbstractItemView::PositionAtTop);
    }
    if (moved && top >= 0 && view.currentIndex().isValid()) view.scrollTo(view.currentIndex());
}

} // namespace

int PlaybackCommands::entryCount() const {
    return controls_.ListView1->count();
}

qint32 PlaybackCommands::entryId(int index) const {
    return controls_.ListView1->Model().Id(index - 1);
}

QList<qint32> PlaybackCommands::PlaylistIds() const {
    return controls_.ListView1->Model().Ids();
}

void PlaybackCommands::selectEntry(int index) {
    PlaylistView* list = controls_.ListView1;
    if (index < 1 || index > list->count()) return;
    list->setCurrentRow(index - 1);
    list->scrollTo(list->currentIndex());
    if (index - 1 < controls_.List1->count()) controls_.List1->setCurrentRow(index - 1);
}

bool PlaybackCommands::appendEntry(qint32 id) {
    bool found = false;
    try {
        const auto db = host_.CatalogueConnection();
        catalogue::ReadTrackListings(*db, {id}, [&](const catalogue::TrackListing& t) {
            controls_.ListView1->Model().Append(id, t.title, t.artist, t.length);
            controls_.List1->Model().Append(id, t.title, t.artist, t.length);
            found = true;
        });
    } catch (const std::exception&) {
        return false;
    }
    return found;
}

void PlaybackCommands::setEntries(const QExplicitlySharedDataPointer<PlaylistTexts>& texts,
                                  std::vector<PlaylistModel::Entry> entries) {
    texts->Squeeze();
    controls_.List1->Model().SetEntries(texts, entries);
    controls_.ListView1->Model().SetEntries(texts, std::move(entries));
    ScrollItemCount_ = controls_.List1->count();
    if (controls_.List1->count() > 0) controls_.List1->setCurrentRow(0);
    startNewList();
}

void PlaybackCommands::startNewList() {
    // A track playing on from the old list goes on, with Repeat, to the new list's first entry;
    // its place in the old list means nothing here.
    CurrentPlaylistIndex_ = 0;
    playingEntryRemoved_ = false;
    controls_.ListView1->scrollToTop();
    controls_.List1->scrollToTop();
    setScrollTop(ScrollTopMost);
}

QString PlaybackCommands::trackPath(qint32 id) {
    try {
        const auto db = host_.CatalogueConnection();
        auto rs = catalogue::OpenTrackRow(*db, id, QStringLiteral("FilePath,FileName"));
        if (rs->Eof()) return QString();
        return rs->Value(QStringLiteral("FilePath")).toString() + QLatin1Char('/') +
               rs->Value(QStringLiteral("FileName")).toString();
    } catch (const std::exception&) {
        return QString();
    }
}

QExplicitlySharedDataPointer<PlaylistTexts> PlaybackCommands::catalogueTexts() {
    // The texts come when the list's rows are first shown, from the catalogue open then.
    const QPointer<PlaybackCommands> self(this);
    return QExplicitlySharedDataPointer<PlaylistTexts>(
        new PlaylistTexts([self](const std::vector<qint32>& ids, const PlaylistTexts::Found& found) {
            if (!self) return;
            try {
                const auto db = self->host_.CatalogueConnection();
                catalogue::ReadTrackListings(
                    *db, QList<qint32>(ids.begin(), ids.end()),
                    [&found](const catalogue::TrackListing& t) { found(t.id, t.title, t.artist, t.length); });
            } catch (const std::exception&) {
            }
        }));
}

void PlaybackCommands::OpenPlaylist() {
    // The list shown so far belongs to the catalogue it changed under: a write due lands there,
    // and every write lands before this catalogue's file is read.
    writeDueList();
    std::optional<Busy> busy(std::in_place, dispatching_);
    writer_.Wait(turnWhileWriting);
    // Until this catalogue's list has been read, a save must not write over its file: a
    // catalogue that does not open, or a list file that cannot be read, keeps its file as it is.
    playlistLoaded_ = false;
    setEntries(QExplicitlySharedDataPointer<PlaylistTexts>(new PlaylistTexts), {});
    LoadProgress progress;
    const QString file = playlistfiles::PlaylistFileFor(host_.CatalogueFile());
    const bool listed = QFileInfo::exists(file);
    std::vector<qint32> known;
    try {
        const auto db = host_.CatalogueConnection();
        // Without a list file the catalogue's IDs are not needed (a million at a start).
        if (listed) known = catalogue::ReadTrackIds(*db);
    } catch (const std::exception&) {
        return;
    }
    // Only the IDs are read now, and only those of catalogued tracks are kept (a track deleted
    // since drops out); the texts follow the rows into view.
    std::vector<PlaylistModel::Entry> entries;
    qsizetype leftOut = 0;
    progress.stage(1);
    if (listed && !playlistfiles::ReadLines(
                      file,
                      [&](QStringView line) {
                          const qint32 id = playlistfiles::PlaylistId(line);
                          if (id < 0) return false;
                          if (id > 0 && std::binary_search(known.begin(), known.end(), id)) {
                              if (entries.size() < size_t(PlaylistModel::kMaxEntries))
                                  entries.push_back({PlaylistTexts::kUnread, id});
                              else
                                  ++leftOut;
                          }
                          return true;
                      },
                      [&](qint64 done, qint64 total) { progress.step(done, total); }))
        return;
    known = {};
    setEntries(catalogueTexts(), std::move(entries));
    playlistLoaded_ = true;
    if (leftOut > 0) {
        progress.close();
        busy.reset();
        message(leftOutText(leftOut, file), vb::vbInformation, QStringLiteral("Load Playlist"));
    }
}

void PlaybackCommands::SavePlaylist() {
    const QString file = playlistfiles::PlaylistFileFor(host_.CatalogueFile());
    // A write due for this file is this save; one due for another catalogue's lands there first.
    if (dueFile_ == file) {
        dueFile_.clear();
        dueTimer_->stop();
    }
    writeDueList();
    // Written on the writer's thread, after the writes asked for before: the window turns
    // meanwhile, its position timer standing still.
    std::optional<Busy> busy(std::in_place, dispatching_);
    if (file.isEmpty() || !playlistLoaded_) {
        writer_.Wait(turnWhileWriting);
        return;
    }
    // A failed save leaves the old list as it was; the user hears of it.
    QString reason;
    if (writer_.WriteAndWait(file, PlaylistIds(), turnWhileWriting, &reason)) return;
    busy.reset();
    message(files::WriteFailureText(file, reason), vb::vbExclamation, QString());
}

void PlaybackCommands::playlistChanged() {
    // Only the list read from the open catalogue's file is written to it.
    if (!playlistLoaded_) return;
    const QString file = playlistfiles::PlaylistFileFor(host_.CatalogueFile());
    if (file.isEmpty()) return;
    if (dueFile_ != file) {
        writeDueList();
        dueFile_ = file;
        dueSince_.start();
    }
    if (!dueTimer_->isActive() || dueSince_.elapsed() < kWriteWithinMs) dueTimer_->start(kWriteAfterMs);
}

void PlaybackCommands::writeDueList() {
    if (dueFile_.isEmpty()) return;
    dueTimer_->stop();
    writer_.Write(std::exchange(dueFile_, QString()), PlaylistIds());
}

void PlaybackCommands::playlistWritten(const QString& file, bool written, const QString& reason) {
    if (written) {
        writeFailureSaid_ = false;
        return;
    }
    if (std::exchange(writeFailureSaid_, true)) return;
    message(files::WriteFailureText(file, reason), vb::vbExclamation, QString());
}

void PlaybackCommands::addtoplaylist_menu_Click() {
    const int row = host_.GridSelectedRow();
    if (row < 1) {
        message(QStringLiteral("Please, select a track from list first"), vb::vbInformation,
                QStringLiteral("No Selection"));
        return;
    }
    bool ok = false;
    const qint32 id = host_.GridCellText(row, host_.GridColumnCount()).trimmed().toInt(&ok);
    if (!ok) return;
    QString title, artist;
    try {
        const auto db = host_.CatalogueConnection();
        auto rs = catalogue::OpenTrackRow(*db, id, QStringLiteral("Title,Artist"));
        if (rs->Eof()) return;
        title = rs->Value(QStringLiteral("Title")).toString();
        artist = rs->Value(QStringLiteral("Artist")).toString();
    } catch (const std::exception&) {
        return;
    }
    AddedPlaylistIndex_ = -1;
    // An entry is the track of its key: two records alike in title and artist (two CDs added
    // without titles, two copies of a song) are two entries. Title and artist stand for the
    // key only in an entry that has none.
    const PlaylistModel& entries = controls_.ListView1->Model();
    for (int i = 1; i <= entryCount(); ++i) {
        const qint32 entry = entryId(i);
        if (entry == id ||
            (entry == 0 && entries.Text(i - 1, 0) == title && entries.Text(i - 1, 1) == artist)) {
            AddedPlaylistIndex_ = i;
            return;
        }
    }
    if (entryCount() >= PlaylistModel::kMaxEntries) {
        message(QStringLiteral("The play list is full: it holds at most ") +
                    QString::number(PlaylistModel::kMaxEntries) + QStringLiteral(" entries."),
                vb::vbInformation, QStringLiteral("Add to PlayList"));
        return;
    }
    if (appendEntry(id)) AddedPlaylistIndex_ = entryCount();
}

void PlaybackCommands::deletetrack_Click() {
    const int position = controls_.List1->currentRow();
    if (position >= 0) controls_.List1->Model().Remove(position);
    PlaylistView* list = controls_.ListView1;
    if (!list->isCurrentRowSelected()) return;
    const int removed = list->currentRow();
    list->Model().Remove(removed);
    entryRemoved(removed + 1);
}

void PlaybackCommands::TracksDeleted(const std::vector<qint32>& ids) {
    if (ids.empty() || entryCount() < 1) return;
    std::unordered_set<qint32> gone;
    gone.reserve(ids.size());
    gone.insert(ids.begin(), ids.end());
    const auto rowsOf = [&gone](const PlaylistModel& model) {
        std::vector<int> rows;
        for (int row = 0; row < model.Count(); ++row)
            if (gone.count(model.Id(row))) rows.push_back(row);
        return rows;
    };
    removeRows(*controls_.List1, controls_.List1->Model(), rowsOf(controls_.List1->Model()));
    const std::vector<int> removed = rowsOf(controls_.ListView1->Model());
    removeRows(*controls_.ListView1, controls_.ListView1->Model(), removed);
    // The playing position follows them as it follows removals by hand, from the last.
    for (auto row = removed.rbegin(); row != removed.rend(); ++row)
        entryRemoved(*row + 1);
}

void PlaybackCommands::entryRemoved(int index) {
    // The position counts the entries before it: one removed before it moves it up with them,
    // and the playing one's removal leaves it on the entry that took its place.
    if (CurrentPlaylistIndex_ < 1 || index > CurrentPlaylistIndex_) return;
    if (index == CurrentPlaylistIndex_)
        playingEntryRemoved_ = true;
    else
        --CurrentPlaylistIndex_;
}

void PlaybackCommands::Newpl_Click() {
    controls_.List1->Model().Clear();
    controls_.ListView1->Model().Clear();
    startNewList();
}

void PlaybackCommands::ListView1_Click() {
    const int row = controls_.ListView1->currentRow();
    if (row < 0) return;
    controls_.List1->setCurrentRow(row);
}

void PlaybackCommands::ListView1_DblClick() {
    const int row = controls_.ListView1->currentRow();
    // An empty list has no entry to play.
    if (row < 0) return;
    CurrentTrackID_ = entryId(row + 1);
    TavButton2_Click(2);
}

// ---- Play-list files

void PlaybackCommands::OpenPlaylist_general() {
    const QString file =
        host_.ShowOpenFileDialog(QStringLiteral("*.m3u"), QStringLiteral("Load Playlist"), kExplorerDialog);
    // Cancelled: the list stays as it was.
    if (file.trimmed().isEmpty()) return;
    const QString title = QStringLiteral("Load Playlist");
    std::optional<Busy> busy(std::in_place, dispatching_);
    LoadProgress progress;
    // The load is over when its box shows: the timer moves the list on while the box waits.
    const auto say = [&](const QString& text, int flags) {
        progress.close();
        busy.reset();
        message(text, flags, title);
    };
    // The file is read a line at a time and its path lines are looked up in batches as they come;
    // only the entries found are kept. A file of any size costs the memory of one batch of keys
    // besides its entries, and the progress window follows the bytes read.
    QExplicitlySharedDataPointer<PlaylistTexts> texts(new PlaylistTexts);
    std::vector<PlaylistModel::Entry> entries;
    QStringList batch;
    qsizetype batchChars = 0;
    qsizetype lines = 0;    // path lines looked up
    qsizetype found = 0;    // of them, lines that name a track
    qsizetype unlooked = 0; // path lines after the list was full, not looked up
    std::vector<PlaylistModel::Entry> batchEntries;
    // A track's texts are kept once however many lines name it.
    std::unordered_map<qint32, quint32> textOf;
    std::shared_ptr<dao::Database> db;
    const auto full = [&] { return entries.size() >= size_t(PlaylistModel::kMaxEntries); };
    // Each key's entry, in the order of the lines; an ID of 0 where no track has the key.
    const auto lookUp = [&] {
        if (batch.isEmpty()) return;
        batchEntries.assign(size_t(batch.size()), PlaylistModel::Entry{0, 0});
        if (!db) db = host_.CatalogueConnection();
        catalogue::ReadTrackListingsByPathKeys(
            *db, batch, [&](const catalogue::TrackListing& t, qsizetype at) {
                auto text = textOf.find(t.id);
                if (text == textOf.end())
                    text = textOf.emplace(t.id, texts->Append(t.title, t.artist, t.length)).first;
                batchEntries[size_t(at)] = {text->second, t.id};
            });
        for (const PlaylistModel::Entry& entry : batchEntries) {
            if (entry.id == 0) continue;
            ++found;
            if (!full()) entries.push_back(entry);
        }
        batch.clear();
        batchChars = 0;
    };
    const QString folder = QFileInfo(file).absolutePath();
    progress.stage(1);
    UserFileOutcome read = UserFileOutcome::Failed;
    QString reason;
    try {
        // Read on the worker of the file's mount, a block at a time, while the progress window
        // turns the loop: a share that stops answering never holds the window.
        qint64 readSoFar = 0, size = 0;
        playlistfiles::LineReader lineReader([&](QStringView line) {
            QString key = playlistfiles::M3uPath(line, folder);
            if (key.isEmpty()) return true;
            // The list has no room left: the rest is counted, not looked up.
            if (full()) {
                ++unlooked;
                return true;
            }
            key = catalogue::TrackPathKey(std::move(key));
            ++lines;
            batchChars += key.size();
            batch.append(std::move(key));
            if (batch.size() >= kM3uBatchKeys || batchChars >= kM3uBatchChars) lookUp();
            return true;
        });
        bool ended = false; // the reader took its last line
        read = ReadUserFile(
            file,
            [&](QByteArrayView bytes, qint64 done, qint64 total) {
                readSoFar = done;
                size = total;
                ended = !lineReader.Feed(bytes);
                progress.step(done, total);
                return !ended;
            },
            [&] { progress.step(readSoFar, size); }, &reason);
        if (read == UserFileOutcome::Done) {
            if (!ended) lineReader.Finish();
            lookUp();
        }
    } catch (const std::exception& e) {
        say(QStringLiteral("The play list could not be loaded:\r") + file + QStringLiteral("\r") +
                QString::fromUtf8(e.what()),
            vb::vbExclamation);
        return;
    }
    batch = {};
    batchEntries = {};
    if (read == UserFileOutcome::NoAnswer) {
        say(FilesNotAnswering({file}, QString()) + QStringLiteral(" The play list is unchanged."),
            vb::vbExclamation);
        return;
    }
    if (read == UserFileOutcome::Failed) {
        say(QStringLiteral("The file could not be read:\r") + file +
                (reason.isEmpty() ? QString() : QStringLiteral("\r") + reason),
            vb::vbExclamation);
        return;
    }
    textOf = {};
    const qsizetype missing = lines - found;
    const qsizetype leftOut = found - qsizetype(entries.size()) + unlooked;
    progress.close();
    // A file that names no catalogued track leaves the list as it was.
    if (entries.empty()) {
        say(QStringLiteral("No line of\r") + file +
                QStringLiteral("\rnames a track of this catalogue. The play list is unchanged."),
            vb::vbInformation);
        return;
    }
    setEntries(texts, std::move(entries));
    QStringList said;
    if (missing > 0)
        said << QString::number(missing) + QStringLiteral(" of ") + QString::number(lines + unlooked) +
                    QStringLiteral(" lines of\r") + file +
                    QStringLiteral("\rwere not found in this catalogue.");
    if (leftOut > 0) said << leftOutText(leftOut, file);
    if (!said.isEmpty()) say(said.join(QStringLiteral("\r\r")), vb::vbInformation);
}

QString PlaybackCommands::leftOutText(qsizetype lines, const QString& file) {
    return QString::number(lines) + QStringLiteral(" lines of\r") + file +
           QStringLiteral("\rafter the first ") + QString::number(PlaylistModel::kMaxEntries) +
           QStringLiteral(" entries were left out: a play list holds at most ") +
           QString::number(PlaylistModel::kMaxEntries) + QStringLiteral(" entries.");
}

bool PlaybackCommands::writeM3u(const QString& file, const QStringList& paths) {
    QString reason;
    if (WriteTextLines(file, playlistfiles::M3uLines(paths), &reason)) return true;
    message(files::WriteFailureText(file, reason), vb::vbExclamation, QString());
    return false;
}

bool PlaybackCommands::writeChosenFile(const QString& file, const QStringList& lines) {
    // Written on the worker of the file's mount while the window turns its loop (no input taken
    // meanwhile): the user chose the file, and it may lie on a share that stops answering.
    QString reason;
    bool mayLand = false;
    std::optional<WaitCursor> waiting(std::in_place);
    const UserFileOutcome written =
        WriteUserFile(file, TextLinesBytes(lines), turnWhileWriting, &reason, &mayLand);
    waiting.reset();
    switch (written) {
    case UserFileOutcome::Done:
        return true;
    case UserFileOutcome::Failed:
        message(files::WriteFailureText(file, reason), vb::vbExclamation, QString());
        return false;
    case UserFileOutcome::NoAnswer:
        message(FilesNotAnswering({file}, QString()) +
                    (mayLand ? QStringLiteral(" It is written, or stays as it was, once its share answers.")
                             : QStringLiteral(" It was not written.")),
                vb::vbExclamation, QString());
        return false;
    }
    return false;
}

void PlaybackCommands::SavePlaylistAsM3u() {
    const QString file = host_.ShowOpenFileDialog(QStringLiteral("*.m3u|*.m3u"),
                                                  QStringLiteral("Make Playlist"), kExplorerDialog);
    if (file.trimmed().isEmpty()) return;
    QStringList paths;
    for (const qint32 id : PlaylistIds()) {
        const QString path = trackPath(id);
        if (!path.isEmpty()) paths.append(path);
    }
    writeChosenFile(playlistfiles::WithM3uExtension(file), playlistfiles::M3uLines(paths));
}

QStringList PlaybackCommands::tickedPaths() {
    QStringList paths;
    const int idColumn = host_.GridColumnCount();
    for (int row = 1; row <= host_.GridRowCount(); ++row) {
        if (!host_.IsGridRowSelected(row)) continue;
        bool ok = false;
        const qint32 id = host_.GridCellText(row, idColumn).trimmed().toInt(&ok);
        if (!ok) continue;
        const QString path = trackPath(id);
        if (!path.isEmpty()) paths.append(path);
    }
    return paths;
}

void PlaybackCommands::make_playlist_Click() {
    if (host_.PosaEinaiSelect() == 0) {
        message(QStringLiteral("No Selection"), vb::vbOKOnly, QString());
        return;
    }
    const QString file = host_.ShowOpenFileDialog(QStringLiteral("*.m3u|*.m3u"),
                                                  QStringLiteral("Make Playlist"), kExplorerDialog);
    if (file.trimmed().isEmpty()) return;
    writeChosenFile(playlistfiles::WithM3uExtension(file), playlistfiles::M3uLines(tickedPaths()));
}

void PlaybackCommands::export_playlist_Click() {
    if (host_.PosaEinaiSelect() == 0) {
        message(QStringLiteral("No Selection"), vb::vbOKOnly, QString());
        return;
    }
    QString file = host_.ShowOpenFileDialog(QStringLiteral("*.txt|*.txt"),
                                            QStringLiteral("Export to Text File"), kExplorerDialog);
    if (file.trimmed().isEmpty()) return;
    // A bare name is a text file, as the dialog offers.
    if (QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".txt");
    QStringList lines;
    const int columns = host_.GridColumnCount();
    for (int row = 1; row <= host_.GridRowCount(); ++row) {
        if (!host_.IsGridRowSelected(row)) continue;
        QStringList cells;
        for (int col = 2; col <= columns - 1; ++col)
            cells.append(host_.GridCellText(row, col));
        lines.append(playlistfiles::ExportLine(cells));
    }
    if (!writeChosenFile(file, lines)) return;
    message(QStringLiteral("Data successfully exported."), vb::vbOKOnly, QString());
}

void PlaybackCommands::play_to_winamp_Click() {
    if (host_.PosaEinaiSelect() == 0) {
        message(QStringLiteral("No Selection"), vb::vbOKOnly, QString());
        return;
    }
    const QString file = host_.ProgramFolder() + QStringLiteral("/playtemp.m3u");
    if (writeM3u(file, tickedPaths()) && !host_.OpenWithAssociatedProgram(file))
        message(QStringLiteral("No program could be started to open:\r") + file +
                    QStringLiteral("\r\rCheck that a program is set up to open .m3u play lists (xdg-open)."),
                vb::vbExclamation, QString());
}
