// The Edit Track window: picture buttons, web look-up buttons, the photo
// picker, previous and next, and closing.
#include "edittrackwindow.h"

#include "controls.h"
#include "edithooks.h"
#include "edittrackhost.h"
#include "fileanswer.h"
#include "picture.h"
#include "texthelpers.h"
#include "userfile.h"
#include "waitcursor.h"

#include <optional>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QTemporaryDir>

namespace {

// Error number of a failed file copy, as the program's messages show it.
constexpr int kFileAccessError = 75;

} // namespace

void Form3::choosePicture(bool cover) {
    const QString chosen = EditHooks::OpenFileDialog(
        this, QStringLiteral("*.jpg;*.png;*.gif;*.bmp"),
        cover ? QStringLiteral("Select Album Cover") : QStringLiteral("Select Artist Photo"), 0x80000);
    if (chosen.trimmed().isEmpty()) return;
    // The chosen file is read on the worker of its mount (it may lie on a share that stops
    // answering) into a scratch copy under its name, which the picture folder then takes.
    QString error;
    QTemporaryDir scratch;
    QFile staged(scratch.filePath(QFileInfo(chosen).fileName()));
    if (!scratch.isValid() || !staged.open(QIODevice::WriteOnly)) {
        showMessage(ErrorLine(kFileAccessError, staged.errorString()));
        return;
    }
    bool stagedWhole = true;
    std::optional<WaitCursor> waiting(std::in_place);
    const UserFileOutcome read = ReadUserFile(
        chosen,
        [&staged, &stagedWhole](QByteArrayView bytes, qint64, qint64) {
            stagedWhole = staged.write(bytes.data(), bytes.size()) == bytes.size();
            return stagedWhole;
        },
        [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }, &error);
    staged.close();
    waiting.reset();
    if (read == UserFileOutcome::NoAnswer) {
        showMessage(FilesNotAnswering({chosen}, QString()));
        return;
    }
    if (read == UserFileOutcome::Failed || !stagedWhole || staged.error() != QFileDevice::NoError) {
        showMessage(
            ErrorLine(kFileAccessError, read == UserFileOutcome::Failed ? error : staged.errorString()));
        return;
    }
    const PictureFolders pictures = folders();
    const QString folder = cover ? pictures.Covers() : pictures.Artists();
    const QString name = PictureFolders::StorePicture(staged.fileName(), folder, &error);
    QCoreApplication::processEvents();
    if (name.isEmpty()) {
        showMessage(ErrorLine(kFileAccessError, error));
        return;
    }
    SetBoxText(cover ? Text1[14] : Text3[9], name);
    showPicture(cover ? Image1 : Image2, lbWait[cover ? 0 : 1], PictureFolders::PathIn(folder, name));
}

void Form3::TavButton10_Click() {
    choosePicture(true);
}

void Form3::TavButton5_Click() {
    choosePicture(false);
}

void Form3::TavButton6_Click() {
    SetBoxText(Text1[14], QString());
    clearPicture(Image1);
}

void Form3::TavButton7_Click() {
    SetBoxText(Text3[9], QString());
    clearPicture(Image2);
}

void Form3::runLookup(int which) {
    struct Lookup {
        QWidget* box;
        QLabel* picture; // the picture the box names, for the picture look-ups
        const char* menu;
        void (EditTrackHost::*run)();
        const char* filled;
        const char* none;
    };
    const Lookup lookups[4] = {
        {Text3[9], Image2, "download_arist_menu", &EditTrackHost::LookUpArtistPhotos,
         "Already exist Artist Photo. Please remove it first.", "No artist photo found"},
        {Text3[7], nullptr, "download_Biography_menu", &EditTrackHost::LookUpBiography,
         "Already exist Artist Biography. Please delete it first.", "No artist biography found"},
        {Text1[13], nullptr, "download_track_lyrics", &EditTrackHost::LookUpLyrics,
         "Already exist lyrics. Please delete lyrics first.", "No Track Lyrics found"},
        {Text1[14], Image1, "Download_album_covers", &EditTrackHost::LookUpAlbumCovers,
         "Already exist Cover Picture. Please remove it first.", "No album covers found"}};
    const Lookup& lookup = lookups[which];
    if (!BoxText(lookup.box).trimmed().isEmpty()) {
        showMessage(QLatin1String(lookup.filled));
        return;
    }
    EditTrackHost* host = Host();
    if (!host) return;
    // What the catalogue holds while the box shows it removed: the look-up
    // then replaces it (it asks whatever the catalogue holds, the box being empty).
    const QString removed = shownValue(lookup.box);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QPointer<Form3> self(this);
    const int row = host->GridSelectedRow();
    // With the menu entry's tag "close" the look-up works on the grid's current row, this
    // track's, alone: the grid goes on showing the user's ticks while it runs.
    const QString menu = QLatin1String(lookup.menu);
    host->SetMenuTag(menu, QStringLiteral("close"));
    (host->*lookup.run)();
    host->SetMenuTag(menu, QString());
    QCoreApplication::processEvents();
    QApplication::restoreOverrideCursor();
    if (!self) return; // closed while the look-up ran
    host->SetGridSelectedRow(row);
    ShowGridRow(row);
    // Nothing new was found: what the user removed stays removed until Save or Cancel.
    if (!removed.trimmed().isEmpty() && BoxText(lookup.box) == removed) {
        SetBoxText(lookup.box, QString());
        if (lookup.picture) clearPicture(lookup.picture);
    }
    if (BoxText(lookup.box).trimmed().isEmpty()) showMessage(QLatin1String(lookup.none), vb::vbInformation);
}

void Form3::TavButton11_Click() {
    runLookup(0);
}

void Form3::TavButton12_Click() {
    runLookup(1);
}

void Form3::TavButton13_Click() {
    runLookup(2);
}

void Form3::TavButton9_Click() {
    runLookup(3);
}

void Form3::TavButton14_Click() {
    QListWidgetItem* item = ListView1->currentItem();
    if (!item) return; // nothing chosen yet: the look-up keeps waiting
    ChosenPhotoIndex = qint16(ListView1->row(item));
    Picture1->hide();
}

namespace {

// Where a preview has not come yet: a tile of the preview's size, so the
// picker does not move as the previews arrive.
QIcon emptyTile(const QListWidget* list) {
    QPixmap tile(list->iconSize());
    tile.fill(list->palette().color(QPalette::Midlight));
    return QIcon(tile);
}

} // namespace

QWidget* Form3::ShowPhotoChoice(int count) {
    ChosenPhotoIndex = -1;
    ListView1->clear();
    picIcon->clear();
    const QIcon empty = emptyTile(ListView1);
    // One tile a photo of the page, numbered from 1.
    for (int i = 0; i < count; ++i) {
        auto* item = new QListWidgetItem(empty, QString::number(i + 1));
        item->setData(Qt::UserRole, QStringLiteral("@") + QString::number(i));
        ListView1->addItem(item);
    }
    ListView1->setCurrentRow(0);
    Picture1->show();
    Picture1->raise();
    ListView1->setFocus();
    return Picture1;
}

void Form3::SetPhotoPreview(int index, const QImage& preview) {
    QListWidgetItem* item = ListView1->item(index);
    if (!item || preview.isNull()) return;
    const QPixmap pixmap = QPixmap::fromImage(preview);
    // The preview keeps its proportions in the middle of a tile of the placeholder's size: a
    // smaller icon would give the tile a smaller rectangle, and only that would be drawn again,
    // leaving the number where the square tile had it beside the new one.
    const QSize size = ListView1->iconSize();
    QPixmap tile(size);
    tile.fill(Qt::transparent);
    {
        const QPixmap scaled = pixmap.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QPainter painter(&tile);
        painter.drawPixmap((size.width() - scaled.width()) / 2, (size.height() - scaled.height()) / 2,
                           scaled);
    }
    const QRect before = ListView1->visualItemRect(item);
    item->setIcon(QIcon(tile));
    ListView1->viewport()->update(before.united(ListView1->visualItemRect(item)));
    if (index == 0) picIcon->setPixmap(pixmap);
}

void Form3::ClearPhotoChoice() {
    ListView1->clear();
    picIcon->clear();
    Picture1->hide();
}

void Form3::ShowGridRow(int row) {
    EditTrackHost* host = Host();
    if (!host) return;
    const qint32 id = host->GridRowTrackId(row);
    if (id > 0) ShowTrack(id);
}

void Form3::TavButton2_Click(int Index) {
    EditTrackHost* host = Host();
    if (!host) return;
    // Typed changes are never dropped without a word.
    if (HasUnsavedChanges()) {
        QPointer<Form3> self(this);
        const int answer =
            showMessage(QStringLiteral("This track has changes that are not saved. Save them?"),
                        vb::vbYesNoCancel | vb::vbQuestion, QStringLiteral("Edit Track"));
        if (!self || answer == vb::vbCancel) return;
        if (answer == vb::vbYes && !saveRecord()) return;
    }
    const int rows = host->GridRowCount();
    int row = host->GridSelectedRow();
    if (Index == 0) {
        if (++row > rows) row = 1;
    } else {
        if (--row < 1) row = rows;
    }
    host->SetGridSelectedRow(row);
    ShowGridRow(row);
}

void Form3::TavButton8_Click() {
    if (BoxText(Text1[0]).trimmed().isEmpty()) {
        showMessage(QStringLiteral("Title can't be empty"), vb::vbCritical, QStringLiteral("Empty [Title]"));
        return;
    }
    // A save that failed keeps the window and every edit in it.
    if (!saveRecord()) return;
    Unload();
}

void Form3::TavButton4_Click() {
    Unload();
}

void Form3::Image2_Click() {
    // Only a picture inside the catalogue's Artists folder is handed to the
    // desktop: never a file that some program would run.
    const QString path = PictureFolders::PathIn(folders().Artists(), BoxText(Text3[9]));
    if (path.isEmpty() || !QFileInfo(path).isFile()) return;
    if (!HasPictureExtension(path) || !IsPictureFile(path)) return;
    EditHooks::OpenDocument(path);
}
