// The main window's side panels as the track list drives them: the album
// cover panel and the artist details of the current row, the album cover
// toggle, the grid lines, and the pictures and menu commands that open the
// Edit Track window on a page.
#include "tracklistpane.h"

#include "dao/database.h"
#include "dao/recordset.h"
#include "grid/rozadgridcontrol.h"
#include "picture.h"
#include "rowreads.h"
#include "tracklisthost.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>

namespace {

template <typename F> void step(F&& f) {
    try {
        f();
    } catch (const std::exception&) {
        // Skipped: the next step runs.
    }
}

QString text(const QVariant& value) {
    return value.isNull() ? QString() : value.toString();
}

} // namespace

void TrackListPane::RozadGrid1_SelectionChange(int lRow, int lCol) {
    Q_UNUSED(lRow);
    Q_UNUSED(lCol);
    ShowAlbumCoverPanel();
    if (panels_.Picture2->isVisible()) ShowTrackDetailsPanel();
}

void TrackListPane::ShowAlbumCoverPanel() {
    step([&] {
        const int row = RozadGrid1->SelectedRow();
        if (row < 1) return;
        bool ok = false;
        const qlonglong id = RozadGrid1->CellText(row, RozadGrid1->Columns()).trimmed().toLongLong(&ok);
        if (!ok) return;
        auto rs = catalogue::OpenTrackRow(*Data11_.Database(), id);
        if (rs->Eof()) return;
        panels_.Label1[1]->setText(text(rs->Value(QStringLiteral("Length"))));
        panels_.Label1[0]->setText(text(rs->Value(QStringLiteral("Bitrate"))));
        panels_.lbWait->show();
        panels_.Image3->clear();
        const QString cover = text(rs->Value(QStringLiteral("CoverPicture")));
        // A name from the record stays inside the Covers folder.
        if (cover.isEmpty() || cover.contains(QLatin1Char('/')) || cover == QLatin1String("..")) return;
        const QString path = host_.CataloguePictureFolder() + QStringLiteral("/Covers/") + cover;
        if (QFileInfo(path).isFile()) LoadPictureAnyFormat(path, panels_.Image3);
    });
}

void TrackListPane::ShowTrackDetailsPanel() {
    step([&] {
        const int row = RozadGrid1->SelectedRow();
        if (row < 1) return;
        bool ok = false;
        const qlonglong id = RozadGrid1->CellText(row, RozadGrid1->Columns()).trimmed().toLongLong(&ok);
        if (!ok) return;
        ShowArtistInfoPanel(qint32(id));
    });
}

void TrackListPane::ShowArtistInfoPanel(qint32 trackId) {
    step([&] {
        auto db = Data11_.Database();
        auto track = catalogue::OpenTrackRow(*db, trackId, QStringLiteral("ArtistID"));
        if (track->Eof()) return;
        const qlonglong artistId = track->Fields(0).Value().toLongLong();
        auto artist = catalogue::OpenArtistRow(*db, artistId);
        if (artist->Eof()) return;
        for (int i = 0; i < 8; ++i) {
            if (!panels_.Label30[i]) continue;
            step([&] {
                const QString column = panels_.Label30[i]->property("Tag").toString();
                panels_.SetText30(i, text(artist->Value(column)));
            });
        }
    });
}

void TrackListPane::show_album_cover_Click() {
    QAction* item = host_.MenuAction(QStringLiteral("show_album_cover"), -1);
    if (!item) return;
    item->setChecked(!item->isChecked());
    panels_.Picture4->setVisible(item->isChecked());
    host_.Form_Resize();
}

void TrackListPane::show_grid_menu_Click() {
    QAction* item = host_.MenuAction(QStringLiteral("show_grid_menu"), -1);
    if (!item) return;
    item->setChecked(!item->isChecked());
    RozadGrid1->setGridLines(item->isChecked());
}

void TrackListPane::track_info_Click() {
    int row = RozadGrid1->SelectedRow();
    OpenEditTab(row, 1, 0, QStringLiteral("tag"));
}

void TrackListPane::show_artist_info_Click() {
    int row = RozadGrid1->SelectedRow();
    OpenEditTab(row, 1, 5, QStringLiteral("artist_info"));
}

void TrackListPane::show_album_tracks_Click() {
    int row = RozadGrid1->SelectedRow();
    OpenEditTab(row, 1, 4, QStringLiteral("album"));
}

void TrackListPane::Image3_Click() {
    int row = RozadGrid1->SelectedRow();
    OpenEditTab(row, 1, 3, QStringLiteral("cover"));
}
