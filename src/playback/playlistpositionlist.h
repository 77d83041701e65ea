// PlaylistPositionList: the hidden list (List1) of the play list's lines,
// "title - artist", one a track, over a PlaylistModel; its current row is the
// play-list position. It is removed from and emptied apart from the play
// list, so it keeps its own rows.
#pragma once

#include "playlistmodel.h"

#include <QListView>

class PlaylistPositionList : public QListView {
    Q_OBJECT
public:
    explicit PlaylistPositionList(QWidget* parent = nullptr);

    PlaylistModel& Model() const { return *model_; }
    int count() const { return model_->Count(); }
    // The position; -1 when there is none.
    int currentRow() const;
    // -1, or a row that is not there, leaves no position.
    void setCurrentRow(int row);
    QString LineText(int row) const;

private:
    PlaylistModel* model_;
};
