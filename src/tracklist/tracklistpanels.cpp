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
#include "runstep.h"
#include "texthelpers.h"
#include "tracklisthost.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QTextEdit>

namespace {

// The picture file a record names in one of the catalogue's picture folders; "" when the
// name is blank, would leave the folder, or names no file.
QString picturePath(const QString& folder, const QVariant& name) {
    const QString file = FieldText(name);
    if (file.trimmed().isEmpty() || file.contains(QLatin1Char('/')) || file == QLatin1String("..") ||
        file == QLatin1String("."))
        return QString();
    const QString path = folder + QLatin1Char('/') + file;
    return QFileInfo(path).isFile() ? path : QString();
}

// Shows the picture; false when there is none or it cannot be decoded.
bool showPicture(const QString& path, QLabel* image) {
    if (!image) return false;
    image->clear();
    if (path.isEmpty()) return false;
    LoadPictureAnyFormat(path, image);
    return !image->pixmap().isNull();
}

void showPlaceholders(QLabel* const (&labels)[2], bool shown) {
    for (QLabel* label : labels)
        if (label) label->setVisible(shown);
}

} // namespace

void TrackListPane::RozadGrid1_SelectionChange(int lRow, int lCol) {
    Q_UNUSED(lRow);
    Q_UNUSED(lCol);
    // The cover panel ends with the track's details.
    ShowAlbumCoverPanel();
}

void TrackListPane::ShowAlbumCoverPanel() {
    RunStep([&] {
        const qint32 id = GridRowTrackId(RozadGrid1->SelectedRow());
        std::shared_ptr<dao::Recordset> rs;
        if (id != 0)
            rs = catalogue::OpenTrackRow(*Data11_.Database(), id,
                                         QStringLiteral("Length,Bitrate,CoverPicture"));
        // A row without a track (the empty list's blank row) shows nothing of the last one.
        const bool found = rs && !rs->Eof();
        panels_.Label1[1]->setText(found ? FieldText(rs->Value(QStringLiteral("Length"))) : QString());
        panels_.Label1[0]->setText(found ? AudioFigureText(FieldText(rs->Value(QStringLiteral("Bitrate"))))
                                         : QString());
        panels_.lbWait->show();
        panels_.Image3->clear();
        if (!found) return;
        const QString path = picturePath(host_.CataloguePictureFolder() + QStringLiteral("/Covers"),
                                         rs->Value(QStringLiteral("CoverPicture")));
        if (showPicture(path, panels_.Image3)) panels_.lbWait->hide();
    });
    ShowTrackDetailsPanel();
}

void TrackListPane::ShowTrackDetailsPanel() {
    fillArtistPanel(playingTrack_ != 0 ? playingTrack_ : GridRowTrackId(RozadGrid1->SelectedRow()));
}

bool TrackListPane::fillArtistPanel(qint32 id) {
    RunStep([&] {
        if (panels_.Image5) panels_.Image5->clear();
    });
    std::shared_ptr<dao::Recordset> artist;
    bool read = id == 0;
    RunStep([&] {
        if (id == 0) return;
        auto db = Data11_.Database();
        auto track = catalogue::OpenTrackRow(*db, id, QStringLiteral("ArtistID"));
        if (!track->Eof() && !track->Fields(0).IsNull()) {
            auto row = catalogue::OpenArtistRow(*db, track->Fields(0).Value().toLongLong());
            if (!row->Eof()) artist = row;
        }
        read = true;
    });
    // Without an artist row every box goes blank: the last artist's details would be wrong here.
    RunStep([&] {
        if (panels_.Text1)
            panels_.Text1->setPlainText(artist ? FieldText(artist->Value(QStringLiteral("Biography")))
                                               : QString());
    });
    QString summary;
    const QString crlf = QStringLiteral("\r\n");
    for (int i = 0; i < 8; ++i) {
        if (!panels_.Label30[i]) continue; // there is no slot 1
        RunStep([&] {
            QString value;
            if (artist) {
                const QVariant v = artist->Value(panels_.Label30[i]->property("Tag").toString());
                value = v.isNull() ? QStringLiteral(" ") : v.toString();
            }
            panels_.SetText30(i, value);
            if (!artist) return;
            const QString caption = panels_.Label30[i]->text();
            if (summary.trimmed().isEmpty())
                summary = caption + crlf + value + crlf;
            else
                summary += crlf + caption + crlf + value + crlf;
        });
    }
    RunStep([&] {
        if (panels_.Text3) panels_.Text3->setPlainText(QString(summary).replace(crlf, QStringLiteral("\n")));
    });
    showPlaceholders(panels_.ArtistPhotoWait, true);
    RunStep([&] {
        if (!artist) return;
        const QString path = picturePath(host_.CataloguePictureFolder() + QStringLiteral("/Artists"),
                                         artist->Value(QStringLiteral("ArtistPicture")));
        if (showPicture(path, panels_.Image5)) showPlaceholders(panels_.ArtistPhotoWait, false);
    });
    return read;
}

bool TrackListPane::ShowArtistInfoPanel(qint32& TrackID) {
    playingTrack_ = TrackID;
    return fillArtistPanel(playingTrack_ != 0 ? playingTrack_ : GridRowTrackId(RozadGrid1->SelectedRow()));
}

void TrackListPane::show_album_cover_Click() {
    QAction* item = host_.MenuAction(QStringLiteral("show_album_cover"), -1);
    if (!item) return;
    item->setChecked(!item->isChecked());
    panels_.Picture4->setVisible(item->isChecked());
    host_.PlacePanels();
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
