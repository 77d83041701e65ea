// The main window's layout: MainLayout computes, the window applies. Also
// the pointer events of the panels (close buttons, hover pictures) and the
// splitter drag.
#include "mainwindow.h"

#include "grid/rozadgridcontrol.h"
#include "playback/playlistview.h"
#include "statusbarpanels.h"
#include "tracklistpane.h"
#include "tree/vbaltreeview.h"
#include "windowhelpers.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTableWidget>
#include <QTreeWidget>

namespace {
constexpr int kTwips = MainLayout::kTwipsPerPixel;

int captionWidth(const QLabel* label) {
    return (label->fontMetrics().horizontalAdvance(label->text()) + 2 * label->margin() + 2) * kTwips;
}
} // namespace

void Form1::Form_Resize() {
    if (!client_) return;
    MainLayout::Visibility v;
    v.playPanel = !Picture1->isHidden();
    v.playList = !Picture10->isHidden();
    v.albumCover = !Picture4->isHidden();
    layout_.setVisibility(v);
    layout_.setStatusBarHeight(StatusBar1->sizeHint().height() * kTwips);
    // The artist area's boxes start after their captions, as long as the
    // language and the skin's font make them, in rows as high as the boxes' font.
    MainLayout::Geometry& g = layout_.geometry();
    g.Label30_0.width = captionWidth(Label30[0]);
    g.Label30_4.width = captionWidth(Label30[4]);
    g.Label30_7.width = captionWidth(Label30[7]);
    layout_.setArtistBoxHeight(qMax(LineBoxHeight(Text30[0]), LineBoxHeight(Text30[4])) * kTwips);
    layout_.Resize(client_->width() * kTwips, client_->height() * kTwips);
    applyLayout();
    placeArtistPanelFields();
}

void Form1::FontsChanged() {
    Form_Resize();
    FitHeadersToFont();
}

void Form1::ArrangeMainPanels() {
    if (!client_) return;
    // Below 120 the tree mode list would get a negative width. Positions far
    // to the right are absorbed by the layout, which keeps the grid's width.
    layout_.Arrange(qMax(120, layout_.splitLeft()));
    Form_Resize();
}

void Form1::setSplitLeft(int twips) {
    layout_.geometry().Picture3.left = twips;
    Picture3->move(qRound(twips / double(kTwips)), Picture3->y());
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched == Picture3) {
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseMove ||
            type == QEvent::MouseButtonRelease)
            Picture3_Drag(static_cast<QMouseEvent*>(event));
        return false;
    }
    if (type == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == Image2)
            show_album_cover_Click();
        else if (watched == Image9)
            playlist_menu_Click();
        else if (watched == Image12)
            show_play_panel_menu_Click();
        return false;
    }
    if (type != QEvent::MouseMove) return false;
    if (watched == Image2 || watched == Image9 || watched == Image12) {
        static_cast<QLabel*>(watched)->setPixmap(Image4[1]->pixmap());
    } else if (watched == ListView1->viewport()) {
        Image9->setPixmap(Image4[0]->pixmap());
    } else if (watched == Frame3) {
        Frame3_MouseMove();
    } else if (watched == Picture1 || watched == Picture2 || watched == Picture4 || watched == Picture5 ||
               watched == trackList_->Controls().RozadGrid1->viewport() ||
               watched == trackList_->Controls().vbalTreeView1->viewport()) {
        ClearUpButtonsForImageClosePanels();
    }
    return false;
}

void Form1::ClearUpButtonsForImageClosePanels() {
    for (QLabel* button : {Image2, Image9, Image12})
        button->setPixmap(Image4[0]->pixmap());
}

void Form1::Picture3_Drag(QMouseEvent* e) {
    // The bar follows the pointer while the left button is down; the panels
    // follow it when the button is released. Its range keeps the tree mode
    // list and the grid at a width of zero or more.
    if (e->type() == QEvent::MouseButtonPress && e->button() == Qt::LeftButton) {
        splitterDragging_ = true;
        return;
    }
    if (!splitterDragging_) return;
    const int x = Picture3->mapTo(Picture5, e->position().toPoint()).x() - Picture3->width() / 2;
    const int sl = MainLayout::ClampSplitLeft(x * kTwips, client_->width() * kTwips);
    setSplitLeft(sl);
    if (e->type() == QEvent::MouseButtonRelease) {
        splitterDragging_ = false;
        ArrangeMainPanels();
    }
}
