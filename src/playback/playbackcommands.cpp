#include "playbackcommands.h"

#include "actionwaits.h"
#include "mcifiledevice.h"
#include "mmcontrol.h"
#include "playbackhost.h"
#include "playlistpositionlist.h"
#include "playlistview.h"
#include "slider/dmslider.h"
#include "videowindow.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <cmath>

namespace {

constexpr int kTwips = 15;

void toggleCheck(PlaybackHost& host, const char* name) {
    if (QAction* a = host.MenuAction(QString::fromLatin1(name), -1)) a->setChecked(!a->isChecked());
}

// The pressed look of a picture button: its normal picture darkened.
QPixmap pressedPicture(const QPixmap& normal) {
    QPixmap pm = normal;
    if (pm.isNull()) return pm;
    QPainter p(&pm);
    p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    p.fillRect(pm.rect(), QColor(0, 0, 0, 90));
    return pm;
}

} // namespace

PlaybackCommands::PlaybackCommands(PlaybackHost& host, const PlaybackControls& controls, QObject* parent)
    : QObject(parent), host_(host), controls_(controls), loadWatch_(new QTimer(this)),
      dueTimer_(new QTimer(this)), writer_([this](const QString& file, bool written, const QString& reason) {
          QMetaObject::invokeMethod(
              this, [this, file, written, reason] { playlistWritten(file, written, reason); },
              Qt::QueuedConnection);
      }) {
    // Often enough that a file that has loaded starts at once, as it would have in the open.
    loadWatch_->setInterval(50);
    connect(loadWatch_, &QTimer::timeout, this, [this] { startWhenLoaded(); });
    dueTimer_->setSingleShot(true);
    connect(dueTimer_, &QTimer::timeout, this, [this] { writeDueList(); });
    QList<QLabel*> buttons;
    for (QLabel* b : controls_.cbutton)
        buttons.append(b);
    buttons << controls_.loadpl << controls_.savepl << controls_.Newpl << controls_.deletetrack;
    for (QLabel* b : buttons) {
        if (!b) continue;
        b->setProperty("normalPicture", b->pixmap());
        b->setProperty("pressedPicture", pressedPicture(b->pixmap()));
        b->installEventFilter(this);
    }
    for (QWidget* w : {static_cast<QWidget*>(controls_.Image8), static_cast<QWidget*>(controls_.Imgbar),
                       static_cast<QWidget*>(controls_.scroll), static_cast<QWidget*>(controls_.Image24)}) {
        if (!w) continue;
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }
    if (controls_.ListView1) {
        // Every change of the list reaches its model as one of these.
        const PlaylistModel* model = &controls_.ListView1->Model();
        connect(model, &QAbstractItemModel::rowsInserted, this, [this] { playlistChanged(); });
        connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { playlistChanged(); });
        connect(model, &QAbstractItemModel::modelReset, this, [this] { playlistChanged(); });
        connect(controls_.ListView1, &QAbstractItemView::clicked, this, [this] { ListView1_Click(); });
        connect(controls_.ListView1, &QAbstractItemView::doubleClicked, this,
                [this] { ListView1_DblClick(); });
    }
    if (controls_.RozadSlider1)
        connect(controls_.RozadSlider1, &DMSlider::Click, this, [this] { RozadSlider1_Click(); });
    for (QLabel* label : {controls_.Label9, controls_.Label4, controls_.Label15})
        if (label) label->installEventFilter(this);
    if (controls_.scroll) setScrollTop(scrollTop_);
}

PlaybackCommands::~PlaybackCommands() {
    delete Form19_.data();
}

Form19* PlaybackCommands::VideoWindow() {
    if (!Form19_) Form19_ = new Form19();
    return Form19_;
}

int PlaybackCommands::message(const QString& text, int flags, const QString& title) {
    // The position timer goes on while a box waits: the list moves on at a track's end. A box of
    // the dispatcher's own is kept from it by the dispatcher's busy count.
    return host_.ShowMessage(text, flags, title, nullptr);
}

// ---- Menus and toolbar

void PlaybackCommands::toggle_repeat_menu_Click() {
    toggleCheck(host_, "toggle_repeat_menu");
}
void PlaybackCommands::toggle_shuffle_repeat_Click() {
    toggleCheck(host_, "toggle_shuffle_repeat");
}

void PlaybackCommands::playlist_menu_Click() {
    QAction* a = host_.MenuAction(QStringLiteral("playlist_menu"), -1);
    if (!a) return;
    a->setChecked(!a->isChecked());
    controls_.Picture10->setVisible(a->isChecked());
    host_.PlacePanels();
}

void PlaybackCommands::show_play_panel_menu_Click() {
    QAction* a = host_.MenuAction(QStringLiteral("show_play_panel_menu"), -1);
    if (!a) return;
    a->setChecked(!a->isChecked());
    controls_.Picture1->setVisible(a->isChecked());
    host_.PlacePanels();
}

void PlaybackCommands::play_menu_Click() {
    addtoplaylist_menu_Click();
    // Before any add there is no entry to play.
    if (AddedPlaylistIndex_ < 1 || AddedPlaylistIndex_ > entryCount()) return;
    selectEntry(AddedPlaylistIndex_);
    CurrentTrackID_ = entryId(AddedPlaylistIndex_);
    TavButton2_Click(2);
}

void PlaybackCommands::next_track_Click() {
    const int row = host_.GridSelectedRow();
    if (row < 1 || row + 1 > host_.GridRowCount()) return;
    bool ok = false;
    const qint32 id = host_.GridCellText(row + 1, host_.GridColumnCount()).trimmed().toInt(&ok);
    if (!ok) return;
    CurrentTrackID_ = id;
    host_.SetGridSelectedRow(row + 1);
    TavButton2_Click(2);
}

void PlaybackCommands::previous_track_Click() {
    const int row = host_.GridSelectedRow();
    if (row < 2) return;
    bool ok = false;
    const qint32 id = host_.GridCellText(row - 1, host_.GridColumnCount()).trimmed().toInt(&ok);
    if (!ok) return;
    CurrentTrackID_ = id;
    host_.SetGridSelectedRow(row - 1);
    TavButton2_Click(2);
}

void PlaybackCommands::stop_menu_Click() {
    TavButton2_Click(3);
}

// ---- The play panel's pictures

void PlaybackCommands::pressLook(QLabel* picture, bool down) {
    picture->setPixmap(picture->property(down ? "pressedPicture" : "normalPicture").value<QPixmap>());
}

void PlaybackCommands::cbutton_Click(int Index) {
    // Next's stop and play, as any of the panel's commands, share one bound of their waits.
    mci::ActionWaits waits;
    StoppedByUser_ = false;
    PlaylistPositionList* list = controls_.List1;
    switch (Index) {
    case 0:
    case 4: {
        TavButton2_Click(3);
        MciClose();
        const int count = list->count();
        // An empty list, or no position, has no entry to step to.
        if (count < 1) return;
        int row = list->currentRow();
        // The playing entry was removed and the position stands on the entry that took its place:
        // that entry is the next, as at the track's end.
        const bool tookOver =
            Index == 4 && playingEntryRemoved_ && row >= 0 && row == CurrentPlaylistIndex_ - 1;
        if (row < 0) row = Index == 0 ? 0 : count - 1;
        if (Index == 0)
            row = row == 0 ? count - 1 : row - 1;
        else if (!tookOver)
            row = row + 1 >= count ? 0 : row + 1;
        list->setCurrentRow(row);
        CurrentTrackID_ = entryId(row + 1);
        TavButton2_Click(2);
        break;
    }
    case 1:
        if (controls_.ListView1->isCurrentRowSelected())
            CurrentTrackID_ = entryId(controls_.ListView1->currentRow() + 1);
        TavButton2_Click(2);
        break;
    case 2:
        StoppedByUser_ = true;
        MciPause();
        TavButton2_Click(3);
        break;
    case 3:
        StoppedByUser_ = true;
        MciClose();
        TavButton2_Click(3);
        break;
    default:
        break;
    }
}

void PlaybackCommands::Image8_MouseDown(int x) {
    // A file still loading has no place to seek to yet.
    if (startDue_) return;
    QLabel* bar = controls_.Image8;
    DMSlider* slider = controls_.RozadSlider1;
    controls_.Timer1->stop();
    // The bar's whole width is the track: its first pixel the start, its last the end. The
    // marker then stands for the value, inside the bar.
    const int last = bar->width() - 1;
    if (last > 0) {
        const double share = qBound(0.0, x / double(last), 1.0);
        slider->setValue(std::nearbyint(slider->MaxValue() * share));
    }
    placeKnob();
    // The click starts the timer again unless it ended the track.
    RozadSlider1_Click();
}

void PlaybackCommands::showTrackText(QLabel* label, const QString& text) {
    label->setTextFormat(Qt::PlainText);
    label->setProperty("trackText", text);
    label->setToolTip(text.trimmed().isEmpty() ? QString() : text);
    fitTrackText(label);
}

void PlaybackCommands::fitTrackText(QLabel* label) {
    // Cut with an ellipsis to the label's own width, never running on under its neighbour;
    // the tip holds the whole text.
    const QString text = label->property("trackText").toString();
    label->setText(label->fontMetrics().elidedText(text, Qt::ElideRight, label->contentsRect().width()));
}

bool PlaybackCommands::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if ((type == QEvent::Resize || type == QEvent::FontChange) &&
        (watched == controls_.Label9 || watched == controls_.Label4 || watched == controls_.Label15)) {
        fitTrackText(static_cast<QLabel*>(watched));
        return false;
    }
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseMove)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    const bool left = mouse->button() == Qt::LeftButton;
    const int y = qRound(mouse->position().y());
    if (watched == controls_.Image8 && type == QEvent::MouseButtonPress && left) {
        Image8_MouseDown(qRound(mouse->position().x()));
        return true;
    }
    if (watched == controls_.scroll) {
        const int screenY = qRound(mouse->globalPosition().y());
        if (type == QEvent::MouseButtonPress && left) scroll_MouseDown(screenY);
        if (type == QEvent::MouseMove) scroll_MouseMove((mouse->buttons() & Qt::LeftButton) ? 1 : 0, screenY);
        return type != QEvent::MouseMove;
    }
    if (watched == controls_.Image24) {
        // The track and the thumb share one container: the track's y is the thumb's frame.
        const int twipsY = (controls_.Image24->y() + y) * kTwips;
        if (type == QEvent::MouseButtonPress && left) Image24_MouseDown(twipsY);
        if (type == QEvent::MouseMove) Image24_MouseMove();
        return type != QEvent::MouseMove;
    }
    auto* picture = qobject_cast<QLabel*>(watched);
    if (!picture || !picture->property("normalPicture").isValid() || !left) return false;
    if (type == QEvent::MouseButtonPress) {
        pressLook(picture, true);
        return true;
    }
    if (type != QEvent::MouseButtonRelease) return false;
    pressLook(picture, false);
    if (!picture->rect().contains(mouse->position().toPoint())) return true;
    for (int i = 0; i < 5; ++i)
        if (picture == controls_.cbutton[i]) cbutton_Click(i);
    if (picture == controls_.loadpl) OpenPlaylist_general();
    if (picture == controls_.savepl) SavePlaylistAsM3u();
    if (picture == controls_.Newpl) Newpl_Click();
    if (picture == controls_.deletetrack) deletetrack_Click();
    return true;
}

// ---- The exit sequence

void PlaybackCommands::CloseMMControl1() {
    controls_.MMControl1->setCommand(QStringLiteral("pause"));
    controls_.MMControl1->setCommand(QStringLiteral("stop"));
    controls_.MMControl1->setCommand(QStringLiteral("Close"));
}

void PlaybackCommands::StopTimer1() {
    controls_.Timer1->stop();
    startDue_ = false;
    loadWatch_->stop();
}
