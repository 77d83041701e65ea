// PlaylistView: the play list as the user sees it (ListView1): a report of
// Title, Artist and Length over a PlaylistModel, one row a track, rows of one
// height so a long list is laid out without measuring each row. Rows are
// numbered from 0 here.
#pragma once

#include "playlistmodel.h"

#include <QTreeView>

class PlaylistView : public QTreeView {
    Q_OBJECT
public:
    explicit PlaylistView(QWidget* parent = nullptr);

    PlaylistModel& Model() const { return *model_; }
    int count() const { return model_->Count(); }
    // The current row; -1 when there is none.
    int currentRow() const;
    // Makes the row current and selected (nothing for a row that is not there).
    void setCurrentRow(int row);
    // True when the row is current and selected: the entry the user chose.
    bool isCurrentRowSelected() const;

private:
    PlaylistModel* model_;
};
