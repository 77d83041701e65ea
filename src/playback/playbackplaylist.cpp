// The current play list: its entries, the catalogue's <name>.dat, .m3u files,
// the text export and the hand-over to the default player.
#include "playbackcommands.h"

#include "appmessage.h"
#include "dao/database.h"
#include "dao/datacontrol.h"
#include "dao/recordset.h"
#include "playbackhost.h"
#include "playlistfiles.h"
#include "playlistpositionlist.h"
#include "playlistview.h"
#include "progressbar/rozadbar.h"
#include "progresswindow.h"
#include "rowreads.h"
#include "texthelpers.h"
#include "textlines.h"
#include "writefile.h"

#include <algorithm>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <stdexcept>

namespace {

constexpr int kExplorerDialog = 0x80000;

// The progress window of a long load: it appears once the load has taken a second, so a
// short list never flashes it. Steps run from 0 to `total`.
class LoadProgress {
public:
    explicit LoadProgress(qsizetype total) : total_(qMax<qsizetype>(1, total)) { clock_.start(); }
    ~LoadProgress() {
        if (window_) Form14::Unload();
    }
    void step(qsizetype done) {
        const qint64 now = clock_.elapsed();
        if (now < 1000 || now - drawnAt_ < 100) return;
        drawnAt_ = now;
        if (!window_) {
            window_ = Form14::Instance();
            window_->Label1->setText(QStringLiteral("Loading Playlist"));
            window_->Label2->setText(QStringLiteral("Please wait while the play list is loaded...."));
            window_->RozadBar1->setMax(int(qMin<qsizetype>(total_, 1 << 30)));
            window_->show();
        }
        window_->RozadBar1->setValue(int(qMin(done, total_)));
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }

private:
    qsizetype total_;
    QElapsedTimer clock_;
    qint64 drawnAt_ = -1000;
    Form14* window_ = nullptr;
};

} // namespace

dao::Database& PlaybackCommands::catalogueDb() {
    dao::DataControl& data = host_.Data1();
    if (!data.HasDatabase()) data.Refresh();
    auto db = data.Database();
    if (!db) throw std::runtime_error("no catalogue is open");
    return *db;
}

int PlaybackCommands::entryCount() const {
    return controls_.ListView1->count();
}

qint32 PlaybackCommands::entryId(int index) const {
    return controls_.ListView1->Model().Id(index - 1);
}

QList<qint32> PlaybackCommands::PlaylistIds() const {
    QList<qint32> ids;
    for (int i = 1; i <= entryCount(); ++i)
        ids.append(entryId(i));
    return ids;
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
        catalogue::ReadTrackListings(catalogueDb(), {id}, [&](const catalogue::TrackListing& t) {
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
}

QString PlaybackCommands::trackPath(qint32 id) {
    try {
        auto rs = catalogue::OpenTrackRow(catalogueDb(), id, QStringLiteral("FilePath,FileName"));
        if (rs->Eof()) return QString();
        return rs->Value(QStringLiteral("FilePath")).toString() + QLatin1Char('/') +
               rs->Value(QStringLiteral("FileName")).toString();
    } catch (const std::exception&) {
        return QString();
    }
}

void PlaybackCommands::OpenPlaylist() {
    Busy busy(dispatching_);
    QList<qint32> ids;
    {
        QStringList lines;
        if (ReadTextLines(playlistfiles::PlaylistFileFor(host_.CatalogueFile()), &lines))
            ids = playlistfiles::ReadPlaylistIds(lines);
    }
    LoadProgress progress(ids.size());
    // Rows come in ascending ID order, once each: an ID's entry is found by a binary search.
    QExplicitlySharedDataPointer<PlaylistTexts> texts(new PlaylistTexts);
    texts->Reserve(ids.size(), ids.size() * 48);
    std::vector<qint32> found;
    found.reserve(size_t(ids.size()));
    try {
        if (!ids.isEmpty())
            catalogue::ReadTrackListings(
                catalogueDb(), ids,
                [&](const catalogue::TrackListing& t) {
                    texts->Append(t.title, t.artist, t.length);
                    found.push_back(t.id);
                },
                [&](qsizetype done) {
                    progress.step(done);
                    return true;
                });
    } catch (const std::exception&) {
    }
    std::vector<PlaylistModel::Entry> entries;
    entries.reserve(size_t(ids.size()));
    for (const qint32 id : std::as_const(ids)) {
        const auto at = std::lower_bound(found.begin(), found.end(), id);
        if (at != found.end() && *at == id) entries.push_back({quint32(at - found.begin()), id});
    }
    ids = {};
    found = {};
    setEntries(texts, std::move(entries));
}

void PlaybackCommands::SavePlaylist() {
    const QString file = playlistfiles::PlaylistFileFor(host_.CatalogueFile());
    if (file.isEmpty()) return;
    // A failed save leaves the old list as it was; the user hears of it.
    QString reason;
    if (!WriteTextLines(file, playlistfiles::PlaylistLines(PlaylistIds()), &reason))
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
        auto rs = catalogue::OpenTrackRow(catalogueDb(), id, QStringLiteral("Title,Artist"));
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
    if (appendEntry(id)) AddedPlaylistIndex_ = entryCount();
}

void PlaybackCommands::deletetrack_Click() {
    const int position = controls_.List1->currentRow();
    if (position >= 0) controls_.List1->Model().Remove(position);
    PlaylistView* list = controls_.ListView1;
    if (list->isCurrentRowSelected()) list->Model().Remove(list->currentRow());
}

void PlaybackCommands::Newpl_Click() {
    controls_.List1->Model().Clear();
    controls_.ListView1->Model().Clear();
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
    QStringList lines;
    if (!ReadTextLines(file, &lines)) {
        message(QStringLiteral("The file could not be read:\r") + file, vb::vbExclamation, title);
        return;
    }
    Busy busy(dispatching_);
    QStringList keys = playlistfiles::ReadM3uPaths(lines, QFileInfo(file).absolutePath());
    lines.clear();
    for (QString& key : keys)
        ReplaceApostrophes(key);
    LoadProgress progress(keys.size());
    // Each line's entry, in the order of the lines; an ID of 0 where no track has the key.
    QExplicitlySharedDataPointer<PlaylistTexts> texts(new PlaylistTexts);
    std::vector<PlaylistModel::Entry> lineEntries(size_t(keys.size()), PlaylistModel::Entry{0, 0});
    try {
        // The lines of one track come one after another: its texts are kept once.
        qint32 lastId = 0;
        quint32 lastText = 0;
        catalogue::ReadTrackListingsByPathKeys(
            catalogueDb(), keys,
            [&](const catalogue::TrackListing& t, qsizetype at) {
                if (t.id != lastId) {
                    lastText = texts->Append(t.title, t.artist, t.length);
                    lastId = t.id;
                }
                lineEntries[size_t(at)] = {lastText, t.id};
            },
            [&](qsizetype done) {
                progress.step(done);
                return true;
            });
    } catch (const std::exception& e) {
        message(QStringLiteral("The play list could not be loaded:\r") + file + QStringLiteral("\r") +
                    QString::fromUtf8(e.what()),
                vb::vbExclamation, title);
        return;
    }
    std::vector<PlaylistModel::Entry> entries;
    entries.reserve(lineEntries.size());
    for (const PlaylistModel::Entry& entry : lineEntries)
        if (entry.id != 0) entries.push_back(entry);
    lineEntries = {};
    const qsizetype missing = keys.size() - qsizetype(entries.size());
    // A file that names no catalogued track leaves the list as it was.
    if (entries.empty()) {
        message(QStringLiteral("No line of\r") + file +
                    QStringLiteral("\rnames a track of this catalogue. The play list is unchanged."),
                vb::vbInformation, title);
        return;
    }
    setEntries(texts, std::move(entries));
    if (missing > 0)
        message(QString::number(missing) + QStringLiteral(" of ") + QString::number(keys.size()) +
                    QStringLiteral(" lines of\r") + file +
                    QStringLiteral("\rwere not found in this catalogue."),
                vb::vbInformation, title);
}

bool PlaybackCommands::writeM3u(const QString& file, const QStringList& paths) {
    QString reason;
    if (WriteTextLines(file, playlistfiles::M3uLines(paths), &reason)) return true;
    message(files::WriteFailureText(file, reason), vb::vbExclamation, QString());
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
    writeM3u(playlistfiles::WithM3uExtension(file), paths);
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
    writeM3u(playlistfiles::WithM3uExtension(file), tickedPaths());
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
    QString reason;
    if (!WriteTextLines(file, lines, &reason)) {
        message(files::WriteFailureText(file, reason), vb::vbExclamation, QString());
        return;
    }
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
