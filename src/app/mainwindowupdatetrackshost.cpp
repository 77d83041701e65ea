#include "mainwindowupdatetrackshost.h"

#include "appglobals.h"
#include "dao/dao.h"
#include "imagelist.h"
#include "lookupcleanup.h"
#include "mainwindow.h"
#include "tracklistpane.h"
#include "workonthread.h"

#include <QFrame>

bool MainWindowUpdateTracksHost::DeleteTrack(qint32 id) {
    try {
        window_.delete_track(id);
        return true;
    } catch (const dao::DaoError& e) {
        return e.number() == 3021; // already gone counts as deleted
    }
}

std::vector<qint32> MainWindowUpdateTracksHost::DeleteTracks(const std::vector<qint32>& ids) {
    std::vector<qint32> deleted;
    deleted.reserve(ids.size());
    std::vector<catalogue::RemovedLookupRow> removed;
    try {
        const std::shared_ptr<dao::Database> db = CatalogueConnection();
        // On a thread of its own while the window answers, the catalogue lent to it: a commit that
        // folds the log into a large catalogue may take a while. One commit for them all: each
        // track's deletion is its own part of it, all or nothing.
        dao::ConnectionLoan loan(*db);
        WorkOnThread work;
        work.Run(
            [&](WorkOnThread&) {
                loan.Borrow();
                db->BeginTrans();
                try {
                    for (const qint32 id : ids) {
                        try {
                            for (catalogue::RemovedLookupRow& row : catalogue::DeleteTrack(*db, id))
                                removed.push_back(std::move(row));
                            deleted.push_back(id);
                        } catch (const dao::DaoError& e) {
                            if (e.number() == 3021) deleted.push_back(id); // already gone counts as deleted
                        }
                    }
                    db->CommitTrans();
                } catch (const dao::DaoError&) {
                    deleted.clear();
                    removed.clear();
                    try {
                        db->Rollback();
                    } catch (const dao::DaoError&) {
                    }
                }
            },
            [] {});
    } catch (const dao::DaoError&) {
    }
    for (catalogue::RemovedLookupRow& row : removed)
        removed_.push_back(std::move(row));
    // The play list lets them go at once, not a track at a time.
    window_.PlaylistTracksDeleted(deleted);
    return deleted;
}

void MainWindowUpdateTracksHost::RefreshListAfterDeletion() {
    // The list first: while the tree's removals let the window answer, no row names a track gone.
    window_.refresh_database_Click();
    trackList_.RefreshTreeForRemovedRows(removed_);
    removed_.clear();
}

void MainWindowUpdateTracksHost::RefreshListAndTree() {
    // The tool deleted or changed rows: the tree's categories and the list both follow.
    window_.Combo1_Click();
    window_.refresh_database_Click();
}

QWidget* MainWindowUpdateTracksHost::MainWindow() const {
    return &window_;
}

QFont MainWindowUpdateTracksHost::GridFont() const {
    const auto* frame = window_.findChild<QFrame*>(QStringLiteral("Frame8"));
    return frame ? frame->font() : window_.font();
}

QIcon MainWindowUpdateTracksHost::UpdateTracksIcon() const {
    // The toolbar's button 12.
    return ProgramIcons(22).Icon(QStringLiteral("DOWN_LYR"));
}
