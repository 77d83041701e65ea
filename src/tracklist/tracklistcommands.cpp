// The track list's commands on the current row and the ticked rows: the
// filters and the Mass Edit items built from the current row when the Edit
// menu opens, the ratings, and the deletion of tracks, albums and artists
// with the lookup tables kept clean.
#include "tracklistpane.h"

#include "dao/dao.h"
#include "fieldtable.h"
#include "grid/rozadgridcontrol.h"
#include "lookupcleanup.h"
#include "maintenancequeries.h"
#include "progressbar/rozadbar.h"
#include "progressrun.h"
#include "rowreads.h"
#include "runguard.h"
#include "texthelpers.h"
#include "tickicons.h"
#include "tracklisthost.h"
#include "tracklistquery.h"
#include "trackqueries.h"
#include "workonthread.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QSet>
#include <optional>
#include <vector>

namespace {

void Yield() {
    QCoreApplication::processEvents();
}

// The menu arrays the Edit menu rebuilds, with the submenu each lives in.
struct MenuArray {
    const char* name;
    const char* menu;
};
const MenuArray kFilterSelected{"filter_selected_subs", "Filter_from_selected"};
const MenuArray kFilterExcept{"filter_except_subs", "Filter_from_exception"};
const MenuArray kMassEdit{"mass_edit_subs", "change_artist_menu"};

// The columns the list shows as a picture or a figure rather than as the text they hold.
const QStringList kFiguresShown = {QStringLiteral("Rating"), QStringLiteral("Length"),
                                   QStringLiteral("Bitrate")};

// A value as a menu item shows it: at most half the screen wide, a longer one cut with an ellipsis.
QString elidedCaption(const QString& value, const QMenu* menu) {
    const QScreen* screen = menu && menu->screen() ? menu->screen() : QGuiApplication::primaryScreen();
    if (!screen) return value;
    const QFontMetrics metrics(menu ? menu->font() : QApplication::font("QMenu"));
    return metrics.elidedText(value, Qt::ElideRight, screen->availableGeometry().width() / 2);
}

QString tagOf(const QAction* item) {
    return item ? item->property("Tag").toString() : QString();
}

// "number<tab>description", as the program shows an unexpected error.
QString errorText(const std::exception& e) {
    if (const auto* dao = dynamic_cast<const dao::DaoError*>(&e))
        return ErrorLine(dao->number(), dao->description());
    return QString::fromLocal8Bit(e.what());
}

// Empties every table of tracks and categories in one transaction, all or nothing, and returns
// the IDs the tracks had. Runs on any one thread (Empty Database's own).
std::vector<qint32> EmptyCatalogue(dao::Database& db) {
    static const char* const tables[] = {
        "Album",  "Artist", "ArtistFirstLetter", "Composer", "Country", "CustomCategory",
        "Format", "Genre",  "MediaFiles",        "Title",    "Year"};
    dao::Workspace workspace(db.shared_from_this());
    workspace.BeginTrans();
    try {
        std::vector<qint32> tracks;
        for (const char* table : tables) {
            // A catalogue without one of these tables has nothing to empty there.
            if (!db.TableDefs().Contains(QLatin1String(table))) continue;
            // The IDs of exactly the tracks deleted: read once a delete before has taken the write
            // lock (a read first would leave a writer of another program no wait for it to end).
            if (QLatin1String(table) == QLatin1String("MediaFiles")) tracks = catalogue::ReadTrackIds(db);
            catalogue::EmptyTable(db, QLatin1String(table));
        }
        workspace.CommitTrans();
        return tracks;
    } catch (...) {
        try {
            workspace.Rollback();
        } catch (const dao::DaoError&) {
        }
        throw;
    }
}

} // namespace

// ---- Filters from the current cell

void TrackListPane::edit_menu_Click() {
    const MenuArray arrays[] = {kFilterSelected, kFilterExcept, kMassEdit};
    for (const MenuArray& a : arrays) {
        if (QAction* first = host_.MenuAction(QLatin1String(a.name), 0)) {
            first->setText(QStringLiteral("-"));
            first->setProperty("Tag", QStringLiteral("-"));
        }
    }
    // The items of the previous opening go; item 0 stays.
    for (QAction* item : editMenuItems_)
        delete item;
    editMenuItems_.clear();
    const int row = RozadGrid1->SelectedRow();

    // Item i of an array: item 0 exists, the others are made here with their click.
    auto itemOf = [this](const MenuArray& a, int i) -> QAction* {
        if (i == 0) return host_.MenuAction(QLatin1String(a.name), 0);
        QMenu* menu = host_.Menu(QLatin1String(a.menu));
        if (!menu) return nullptr;
        auto* item = new QAction(menu);
        item->setObjectName(QLatin1String(a.name));
        item->setProperty("index", i);
        menu->addAction(item);
        editMenuItems_.append(item);
        const QString name = QLatin1String(a.name);
        connect(item, &QAction::triggered, this, [this, name, i] {
            if (name == QLatin1String(kFilterSelected.name))
                filter_selected_subs_Click(i);
            else if (name == QLatin1String(kFilterExcept.name))
                filter_except_subs_Click(i);
            else
                host_.MassEdit(i);
        });
        return item;
    };
    auto set = [](QAction* item, const QString& caption, const QString& tag) {
        if (!item) return;
        item->setVisible(true);
        item->setText(caption);
        item->setProperty("Tag", tag);
    };

    int next = 0; // the next free index of the mass-edit array
    try {
        dao::Fields& fields = Data11_.Recordset()->Fields();
        const std::vector<std::optional<QString>> stored = storedValues(row, fields);
        for (int i = 0; i <= fields.Count() - 2; ++i) {
            const QString name = fields[i].Name();
            const QString value = RozadGrid1->CellText(row, i + 2);
            const QString column = QLatin1Char('[') + name + QLatin1Char(']');
            const int type = fields[i].Type();
            const bool date = type == dao::dbDate;
            const bool text = type == dao::dbText || type == dao::dbMemo;
            // A cell that shows other than what the row stores (stars, a figure, a date in the
            // format of the day, a text's first line, a blank for Null) filters on what it stores.
            const bool byStored =
                size_t(i) < stored.size() && (kFiguresShown.contains(name) || !text || !stored[size_t(i)] ||
                                              stored[size_t(i)]->contains(QChar(13)));
            QString caption = value;
            if (byStored && caption.trimmed().isEmpty() && stored[size_t(i)]) caption = *stored[size_t(i)];
            // A very long value would stretch the menu across the screen: it ends in an ellipsis.
            caption = elidedCaption(caption, host_.Menu(QLatin1String(kFilterSelected.menu)));
            // A "&" in a caption is shown, not taken for the item's shortcut letter.
            const QString shown = caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
            const QString shownColumn = QString(column).replace(QLatin1Char('&'), QStringLiteral("&&"));
            // A row without a value filters on its having none, and says so.
            const bool none = byStored && !stored[size_t(i)];
            auto clause = [&](bool equal) {
                return byStored
                           ? TrackListQuery::StoredValueFilterClause(name, stored[size_t(i)], !text && !date,
                                                                     equal)
                           : TrackListQuery::CellFilterClause(name, value, equal, date, host_.DateFormat());
            };
            set(itemOf(kFilterSelected, i),
                shownColumn + (none ? QStringLiteral(" Is Null") : QStringLiteral(" = ") + shown),
                clause(true));
            set(itemOf(kFilterExcept, i),
                shownColumn + (none ? QStringLiteral(" Is Not Null") : QStringLiteral(" <> ") + shown),
                clause(false));
            set(itemOf(kMassEdit, i), shownColumn, name);
            next = i + 1;
        }
        QAction* separator = itemOf(kMassEdit, next);
        set(separator, QStringLiteral("-"), QString());
        // A separator is drawn as a line alone: some styles draw a separator's text beside it.
        if (separator && next > 0) {
            separator->setText(QString());
            separator->setSeparator(true);
        }
        set(itemOf(kMassEdit, next + 1), QStringLiteral("Other"), QString());
    } catch (const std::exception&) {
        // The menu keeps the items made so far.
    }
}

std::vector<std::optional<QString>> TrackListPane::storedValues(int row, dao::Fields& fields) const {
    std::vector<std::optional<QString>> values;
    try {
        const qint32 id = GridRowTrackId(row);
        if (id <= 0) return values;
        QStringList names;
        for (int i = 0; i <= fields.Count() - 2; ++i)
            names << fields[i].Name();
        const auto columns = TrackListQuery::ColumnList(names);
        if (!columns) return values;
        auto rs = catalogue::OpenTrackRow(*Data11_.Database(), id, columns->trimmed());
        if (rs->Eof()) return values;
        std::vector<dao::Recordset::Utf8Text> texts;
        rs->RecordUtf8(texts, true); // dates as the row holds them
        for (const dao::Recordset::Utf8Text& t : texts)
            values.push_back(t.data ? std::optional<QString>(QString::fromUtf8(t.data, t.size))
                                    : std::nullopt);
    } catch (const std::exception&) {
        values.clear(); // the cells' texts then
    }
    return values;
}

void TrackListPane::filter_selected_subs_Click(int Index) {
    const QString tag = tagOf(host_.MenuAction(QLatin1String(kFilterSelected.name), Index));
    if (tag.isEmpty() || tag == QLatin1String("-")) return;
    QString where = QStringLiteral(" WHERE ") + tag;
    QString display;
    UpdateRecords_RozadGrid(where, display);
}

void TrackListPane::filter_except_subs_Click(int Index) {
    const QString tag = tagOf(host_.MenuAction(QLatin1String(kFilterExcept.name), Index));
    if (tag.isEmpty() || tag == QLatin1String("-")) return;
    QString where = QStringLiteral(" WHERE ") + tag;
    QString display;
    UpdateRecords_RozadGrid(where, display);
}

// Lists the whole catalogue again.
void TrackListPane::Remove_Filter_Menu_Click() {
    QString where;
    QString display = QStringLiteral("Entire Database");
    UpdateRecords_RozadGrid(where, display);
}

// ---- Ratings

void TrackListPane::rating_Click(int rating) {
    SetTrackRating(RozadGrid1->SelectedRow(), rating);
}

void TrackListPane::SetTrackRating(int row, int rating) {
    try {
        const qint32 id = GridRowTrackId(row);
        if (id <= 0) return;
        auto rs = Data18_.Recordset();
        rs->FindFirst(QStringLiteral("ID = ") + QString::number(id));
        // The rating goes to the row's own track or nowhere.
        if (rs->NoMatch()) return;
        rs->Edit();
        rs->SetValue(QStringLiteral("Rating"), rating);
        rs->Update();
        for (int i = 0; i < VisibleFields.size(); ++i) {
            if (VisibleFields.at(i) != QLatin1String("Rating")) continue;
            RozadGrid1->setCellIcon(row, i + 2, ::TranslateRating(rating));
            RozadGrid1->setCellItemData(row, i + 2, rating);
        }
    } catch (const std::exception&) {
        // Stops without a message; the cell changes only after the record was saved.
    }
}

// ---- The catalogue services of deletion

void TrackListPane::delete_track(qint32 iID) {
    auto db = host_.CatalogueConnection();
    catalogue::DeleteTrack(*db, iID);
    host_.TracksDeleted({iID});
}

int TrackListPane::CheckTableIfHasRecords(const QString& sTable, const QString& sMatchField, qint32 sValue) {
    auto db = host_.CatalogueConnection();
    return catalogue::HasRowWith(*db, sTable, sMatchField, sValue) ? 1 : 0;
}

void TrackListPane::Delete_Record_From_Table(const QString& sTable, const QString& sMatchField,
                                             qint32 sValue) {
    auto db = host_.CatalogueConnection();
    catalogue::DeleteFirstRowWith(*db, sTable, sMatchField, sValue);
}

qint32 TrackListPane::UpdateSubTableAndReturnID(const QString& sTable, const QString& sField,
                                                const QString& sValue, qint32 ArtistIDforAlbumTable) {
    auto db = host_.CatalogueConnection();
    return catalogue::FindOrAddLookupRow(*db, sTable, sField, sValue, ArtistIDforAlbumTable);
}

// ---- Deleting tracks, albums and artists

std::vector<qint32> TrackListPane::tickedTrackIds() const {
    std::vector<qint32> ids;
    if (RozadGrid1->Columns() < 1) return ids;
    // The unticked rows are passed over by the grid's own pass over its tick column: at a
    // million rows, a look at each row's cells would hold the window for a visible while.
    for (const int r : RozadGrid1->RowsWithCellIconOtherThan(1, TickIcons::Uncheck)) {
        if (!IsGridRowSelected(r)) continue;
        const qint32 id = GridRowTrackId(r);
        if (id > 0) ids.push_back(id);
    }
    return ids;
}

void TrackListPane::del_track_Click() {
    deleteTicked(DeleteWhat::Tracks);
}

void TrackListPane::del_album_Click() {
    deleteTicked(DeleteWhat::Albums);
}

void TrackListPane::del_artist_Click() {
    deleteTicked(DeleteWhat::Artists);
}

namespace {

// "1 track", "3 tracks".
QString counted(int n, const char* one, const char* many) {
    return QString::number(n) + QLatin1Char(' ') + QLatin1String(n == 1 ? one : many);
}

// The names a question lists, the first ten of the `all` it asks about.
QString nameLines(const QStringList& names, int all) {
    constexpr int kShown = 10;
    QString lines = QStringLiteral("\n\n") + names.mid(0, kShown).join(QLatin1Char('\n'));
    if (all > kShown) lines += QStringLiteral("\n... and %1 more").arg(all - kShown);
    return lines;
}

QString quotedName(const QVariant& value, const char* none) {
    const QString name = value.toString().trimmed();
    return name.isEmpty() ? QLatin1String(none) : QLatin1Char('"') + name + QLatin1Char('"');
}

} // namespace

QString TrackListPane::DeletionQuestion(dao::Database& db, int what, const std::vector<qint32>& ticked,
                                        const catalogue::ReadProgress& progress) {
    // What each ticked row takes with it, as the deletion reads it: its track, its album's
    // tracks (a track without a known album goes alone) or its artist's tracks. The ticked rows
    // are read in batches, a group's key kept for each; names are read for the ten groups the
    // question lists, and the tracks each album or artist takes are counted by the engine.
    const QList<qint32> ids(ticked.begin(), ticked.end());
    constexpr qint64 kNone = 0;
    std::vector<qint64> groupAt(size_t(ids.size()), kNone);
    QSet<qint32> albumIds, artistIds;
    // Each kind reads no more than it needs: the track's ID alone, its artist, or its album.
    const bool byAlbum = what == int(DeleteWhat::Albums), byArtist = what == int(DeleteWhat::Artists);
    const QString columns = byAlbum    ? QStringLiteral("[AlbumID],[ArtistID],[Album]")
                            : byArtist ? QStringLiteral("[ArtistID]")
                                       : QStringLiteral("[ID]");
    const bool read = catalogue::ReadTrackColumns(
        db, ids, columns,
        [&](const std::vector<QByteArrayView>& cells, qsizetype at) {
            qint64& group = groupAt[size_t(at)];
            if (byAlbum) {
                const qint32 albumId = cells[1].toInt();
                const qint32 artistId = cells[2].toInt();
                if (albumId <= 0) return;
                if (catalogue::IsKnownAlbum(QString::fromUtf8(cells[3]))) {
                    // An album is its artist's: two artists' albums of one name are two.
                    group = qint64(albumId) << 32 | quint32(artistId);
                    albumIds.insert(albumId);
                } else {
                    group = -qint64(cells[0].toInt()); // goes alone
                }
            } else if (byArtist) {
                const qint32 artistId = cells[1].toInt();
                if (artistId <= 0) return;
                group = artistId;
                artistIds.insert(artistId);
            } else {
                group = cells[0].toInt();
            }
        },
        progress);
    if (!read) return QString();
    // The groups in the order of their first ticked row, and the tracks they take.
    QSet<qint64> groups;
    std::vector<qsizetype> firstRows; // the position of each listed group's first ticked row
    constexpr int kShown = 10;
    for (size_t at = 0; at < groupAt.size(); ++at) {
        const qint64 group = groupAt[at];
        if (group == kNone || groups.contains(group)) continue;
        groups.insert(group);
        if (firstRows.size() < size_t(kShown) + 1) firstRows.push_back(qsizetype(at));
    }
    qint64 t = 0;
    if (what == int(DeleteWhat::Tracks)) {
        t = groups.size();
    } else {
        const QSet<qint32>& links = byAlbum ? albumIds : artistIds;
        for (const qint64 group : groups)
            if (group < 0) ++t; // a track without a known album
        const bool counted = catalogue::CountTracksByLink(
            db, byAlbum ? QStringLiteral("AlbumID") : QStringLiteral("ArtistID"), QList<qint32>(links.begin(), links.end()),
            [&](qint32 link, qint32 artistId, qint64 tracks) {
                if (!byAlbum || groups.contains(qint64(link) << 32 | quint32(artistId))) t += tracks;
            },
            progress);
        if (!counted) return QString();
    }
    QStringList names;
    for (const qsizetype at : firstRows) {
        auto row = catalogue::OpenTrackRow(db, ids[at], QStringLiteral("Title,Artist,Album"));
        if (row->Eof()) continue;
        // "Help" by Beatles; "Help" (no artist).
        const QString artistName = row->Value(QStringLiteral("Artist")).toString().trimmed();
        const QString by =
            artistName.isEmpty() ? QStringLiteral(" (no artist)") : QStringLiteral(" by ") + artistName;
        const QString title = quotedName(row->Value(QStringLiteral("Title")), "a track without a title");
        const qint64 group = groupAt[size_t(at)];
        if (what == int(DeleteWhat::Albums))
            names << (group > 0 ? quotedName(row->Value(QStringLiteral("Album")), "") + by
                                : title + by + QStringLiteral(", without an album"));
        else if (what == int(DeleteWhat::Artists))
            names << quotedName(artistName, "no artist");
        else
            names << title + by;
    }
    const int n = int(groups.size());
    const QString catalogueEnd = QStringLiteral(" from the catalogue?");
    const QString ask = QStringLiteral("Are you sure you want to delete ");
    if (what == int(DeleteWhat::Tracks))
        return n == 1 ? ask + QStringLiteral("the track ") + names.value(0) + catalogueEnd
                      : ask + QStringLiteral("these ") + counted(n, "track", "tracks") + catalogueEnd +
                            nameLines(names, n);
    const bool albums = what == int(DeleteWhat::Albums);
    if (n == 1)
        return ask + (albums ? QStringLiteral("the album ") : QStringLiteral("the artist ")) +
               names.value(0) + QStringLiteral(" and ") +
               (albums ? QStringLiteral("its ") : QStringLiteral("their ")) + counted(int(t), "track", "tracks") +
               catalogueEnd;
    return ask + (albums ? counted(n, "album", "albums") : counted(n, "artist", "artists")) +
           QStringLiteral(" and their ") + counted(int(t), "track", "tracks") + catalogueEnd + nameLines(names, n);
}

namespace {
// How long the reading before a deletion's question runs before its progress window shows.
constexpr qint64 kQuietReadMs = 100;
} // namespace

void TrackListPane::deleteTicked(DeleteWhat what) {
    RunGuard reading(DeleteBusy_);
    if (!reading) return;
    // The ticked rows are read once: the grid may be filled again while the deletion yields.
    const std::vector<qint32> ticked = tickedTrackIds();
    struct Texts {
        const char* untickedHint;
        const char* title;
        const char* progress;
    };
    static const Texts texts[] = {
        {"Tick the tracks to delete first", "Delete from Database", "Delete Track(s)"},
        {"Tick a track of each album to delete first", "Delete", "Delete Album(s)"},
        {"Tick a track of each artist to delete first", "Delete", "Delete Artist(s)"}};
    const Texts& t = texts[int(what)];
    if (ticked.empty()) {
        // A highlighted row is not a choice to delete: the user learns how to make one.
        host_.Inform(
            QLatin1String(t.untickedHint) +
                QStringLiteral(": click the box in a row's first column, or press Space on the row."),
            QStringLiteral("No Selection"));
        return;
    }
    QString question;
    try {
        // Many ticked rows take a while to read: the progress window comes up once the reading
        // has run a moment, and its Cancel asks nothing and deletes nothing.
        std::optional<ProgressRun> run;
        QElapsedTimer clock;
        clock.start();
        const auto progress = [&](qsizetype done) {
            if (!run && clock.elapsed() < kQuietReadMs) return true;
            if (!run)
                run.emplace(QLatin1String(t.progress), QStringLiteral("Reading the ticked rows...."),
                            qint64(ticked.size()));
            return run->Step(done);
        };
        question = DeletionQuestion(*host_.CatalogueConnection(), int(what), ticked, progress);
    } catch (const std::exception& e) {
        reading.Release();
        host_.Warn(errorText(e), QLatin1String(t.progress));
        return;
    }
    reading.Release();
    if (question.isEmpty() || !host_.AskYesNo(question, QLatin1String(t.title))) return;

    RunGuard deleting(DeleteBusy_);
    if (!deleting) return;
    std::vector<qint32> deleted;
    std::vector<catalogue::RemovedLookupRow> removed;
    QString failure;
    // Cancel stops between two ticked rows: a row's track, album or artist goes whole.
    int done = 0;
    bool cancelled = false;
    {
        ProgressRun run(QLatin1String(t.progress),
                        QStringLiteral("Please wait while selected tracks being deleted...."),
                        qint64(ticked.size()));
        RozadGrid1->setRedraw(false);
        try {
            auto db = host_.CatalogueConnection();
            for (const qint32 id : ticked) {
                if (!run.Step(done)) {
                    cancelled = true;
                    break;
                }
                ++done;
                try {
                    // A track that an earlier row's album or artist took away is passed over.
                    auto row = catalogue::OpenTrackRow(*db, id, QStringLiteral("ID,Album,AlbumID,ArtistID"));
                    if (row->Eof()) continue;
                    const qint32 artistId = row->Value(QStringLiteral("ArtistID")).toInt();
                    const qint32 albumId = row->Value(QStringLiteral("AlbumID")).toInt();
                    std::vector<qint32> tracks{id};
                    if (what == DeleteWhat::Albums) {
                        if (albumId <= 0) continue;
                        // Tracks without an album share none: only the ticked one goes.
                        if (catalogue::IsKnownAlbum(row->Value(QStringLiteral("Album"))))
                            tracks = catalogue::TrackIdsWhere(
                                *db, catalogue::AlbumTracksCondition(albumId, artistId));
                    } else if (what == DeleteWhat::Artists) {
                        if (artistId <= 0) continue;
                        tracks = catalogue::TrackIdsWhere(*db, catalogue::ArtistTracksCondition(artistId));
                    }
                    row->Close();
                    // Each track takes the lookup rows that only it used; an Album or Artist row
                    // goes with the last track that uses it.
                    for (const qint32 track : tracks) {
                        for (catalogue::RemovedLookupRow& r : catalogue::DeleteTrack(*db, track))
                            removed.push_back(std::move(r));
                        deleted.push_back(track);
                        if (what != DeleteWhat::Tracks) Yield();
                    }
                } catch (const std::exception& e) {
                    // The artist command ends at its first error; the others go on with the next row.
                    if (failure.isEmpty()) failure = errorText(e);
                    if (what == DeleteWhat::Artists) break;
                }
            }
        } catch (const std::exception& e) {
            if (failure.isEmpty()) failure = errorText(e);
        }
    }
    // The grid draws again before the list is read again: the fill lets the window answer, and
    // what the progress window covered is drawn at once, not after the fill.
    RozadGrid1->setRedraw(true);
    if (!deleted.empty()) {
        // The play list lets the gone tracks go before anything lets the window answer.
        host_.TracksDeleted(deleted);
        // The list first: while the tree's removals let the window answer, no row the user may
        // double-click names a track that went. Only the categories whose rows went leave the
        // tree: a rebuild of a tree of many categories would hold the window.
        refresh_database_Click();
        RefreshTreeForRemovedRows(removed);
    }
    deleting.Release();
    if (!failure.isEmpty()) host_.Warn(failure, QLatin1String(t.progress));
    if (cancelled)
        host_.Inform(
            QStringLiteral("Deletion cancelled after %1 of the %2 ticked rows: what those rows named was "
                           "deleted; the rest of the catalogue is as it was.")
                .arg(done)
                .arg(ticked.size()),
            QLatin1String(t.progress));
}

QString TrackListPane::EmptyDatabaseQuestion(const QString& catalogue) {
    return QStringLiteral(
               "Are you sure you want to empty the catalogue \"%1\"? Every track, artist and album in "
               "it will be deleted.")
        .arg(QFileInfo(catalogue).fileName());
}

void TrackListPane::empty_database_Click() {
    RunGuard emptying(DeleteBusy_);
    if (!emptying) return;
    const QString catalogueFile = host_.CatalogueFile();
    if (!host_.AskYesNo(EmptyDatabaseQuestion(catalogueFile), QString())) return;
    QString failure;
    std::vector<qint32> tracks; // what the play list lets go once the tables are empty
    try {
        auto db = host_.CatalogueConnection();
        // Over a large catalogue the engine's deletes and their commit (every page of the tables
        // freed, the log folded into the file after) take seconds, and no statement of them can
        // be stepped: they run on a thread of their own while the window answers under the modal
        // progress window. The connection is lent to that thread meanwhile: the window's own
        // readers (the play list starting its next track) wait as for a held catalogue. One
        // transaction that cannot stop halfway, so the window has no Cancel.
        ProgressRun run(QStringLiteral("Empty Database"),
                        QStringLiteral("Please wait while emptying the database...."), 1,
                        ProgressRun::WithoutCancel);
        dao::ConnectionLoan loan(*db);
        WorkOnThread work;
        work.Run(
            [&](WorkOnThread&) {
                loan.Borrow();
                tracks = EmptyCatalogue(*db);
            },
            [] {});
        run.Show(1);
    } catch (const std::exception& e) {
        failure = errorText(e);
    }
    if (failure.isEmpty()) host_.TracksDeleted(tracks);
    Combo1_Click();
    refresh_database_Click();
    emptying.Release();
    // All of it went, or nothing did.
    if (failure.isEmpty())
        host_.Say(QStringLiteral("Completed successfully."));
    else
        host_.Warn(QStringLiteral("The catalogue \"%1\" was not emptied; nothing in it was changed.\r%2")
                       .arg(QFileInfo(catalogueFile).fileName(), failure),
                   QStringLiteral("Empty Database"));
}
