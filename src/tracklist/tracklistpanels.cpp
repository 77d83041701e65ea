// The main window's side panels as the track list drives them: the album
// cover panel and the artist details of the current row, the panel toggles
// and their close buttons, the grid lines, and the pictures and menu
// commands that open the Edit Track window on a page.
#include "mainwindow.h"

#include "appglobals.h"
#include "cataloguefiles.h"
#include "picture.h"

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

void Form1::RozadGrid1_SelectionChange(int lRow, int lCol) {
    Q_UNUSED(lRow);
    Q_UNUSED(lCol);
    ShowAlbumCoverPanel();
    if (Picture2->isVisible()) ShowTrackDetailsPanel();
}

void Form1::ShowAlbumCoverPanel() {
    step([&] {
        const int row = RozadGrid1->SelectedRow();
        if (row < 1) return;
        bool ok = false;
        const qlonglong id = RozadGrid1->CellText(row, RozadGrid1->Columns()).trimmed().toLongLong(&ok);
        if (!ok) return;
        auto rs = Data11.Database()->OpenRecordset(
            QStringLiteral("SELECT * FROM [MediaFiles] WHERE [ID]=%1").arg(id));
        if (rs->Eof()) return;
        Label1[1]->setText(text(rs->Value(QStringLiteral("Length"))));
        Label1[0]->setText(text(rs->Value(QStringLiteral("Bitrate"))));
        lbWait[0]->show();
        Image3->clear();
        const QString cover = text(rs->Value(QStringLiteral("CoverPicture")));
        // A name from the record stays inside the Covers folder.
        if (cover.isEmpty() || cover.contains(QLatin1Char('/')) || cover == QLatin1String("..")) return;
        const QString path = CataloguePictureFolder(CurrentDatabasePath) + QStringLiteral("/Covers/") + cover;
        if (QFileInfo(path).isFile()) LoadPictureAnyFormat(path, Image3);
    });
}

void Form1::ShowTrackDetailsPanel() {
    step([&] {
        const int row = RozadGrid1->SelectedRow();
        if (row < 1) return;
        bool ok = false;
        const qlonglong id = RozadGrid1->CellText(row, RozadGrid1->Columns()).trimmed().toLongLong(&ok);
        if (!ok) return;
        auto db = Data11.Database();
        auto track =
            db->OpenRecordset(QStringLiteral("SELECT ArtistID FROM [MediaFiles] WHERE [ID]=%1").arg(id));
        if (track->Eof()) return;
        const qlonglong artistId = track->Fields(0).Value().toLongLong();
        auto artist = db->OpenRecordset(QStringLiteral("SELECT * FROM [Artist] WHERE [ID]=%1").arg(artistId));
        if (artist->Eof()) return;
        for (int i = 0; i < 8; ++i) {
            if (!Label30[i]) continue;
            step([&] {
                const QString column = Label30[i]->property("Tag").toString();
                SetText30(i, text(artist->Value(column)));
            });
        }
    });
}

void Form1::ClearUpButtonsForImageClosePanels() {
    for (QLabel* button : {Image2, Image9, Image12})
        button->setPixmap(Image4[0]->pixmap());
}

void Form1::show_album_cover_Click() {
    QAction* item = MenuAction(QStringLiteral("show_album_cover"));
    if (!item) return;
    item->setChecked(!item->isChecked());
    Picture4->setVisible(item->isChecked());
    Form_Resize();
}

void Form1::show_grid_menu_Click() {
    QAction* item = MenuAction(QStringLiteral("show_grid_menu"));
    if (!item) return;
    item->setChecked(!item->isChecked());
    RozadGrid1->setGridLines(item->isChecked());
}

void Form1::track_info_Click() {
    int row = RozadGrid1->SelectedRow();
    OpenEditTab(row, 1, 0, QStringLiteral("tag"));
}

void Form1::show_artist_info_Click() {
    int row = RozadGrid1->SelectedRow();
    OpenEditTab(row, 1, 5, QStringLiteral("artist_info"));
}

void Form1::show_album_tracks_Click() {
    int row = RozadGrid1->SelectedRow();
    OpenEditTab(row, 1, 4, QStringLiteral("album"));
}

void Form1::Image3_Click() {
    int row = RozadGrid1->SelectedRow();
    OpenEditTab(row, 1, 3, QStringLiteral("cover"));
}
