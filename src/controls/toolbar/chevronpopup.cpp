/*
 * Gives McToolBar a second surface: paint, pointer and leave events are handed to the owner, which
 * keeps the button state, and a true argument tells it that the pop-up is meant.
 */
#include "toolbar/chevronpopup.h"

#include "toolbar/mctoolbar.h"

#include <QMouseEvent>

ChevronPopup::ChevronPopup(McToolBar* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus), owner_(owner) {
    setObjectName(QStringLiteral("picChevron"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    // PaintSurface covers the whole widget, so Qt need not erase it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    hide();
}

void ChevronPopup::paintEvent(QPaintEvent*) {
    owner_->PaintSurface(this, true);
}
void ChevronPopup::mouseMoveEvent(QMouseEvent* e) {
    owner_->SurfaceMove(true, e);
}
void ChevronPopup::mousePressEvent(QMouseEvent* e) {
    owner_->SurfacePress(e);
}
void ChevronPopup::mouseReleaseEvent(QMouseEvent* e) {
    owner_->SurfaceRelease(e);
}
void ChevronPopup::mouseDoubleClickEvent(QMouseEvent* e) {
    owner_->SurfaceDoubleClick(e);
}
void ChevronPopup::leaveEvent(QEvent* e) {
    owner_->SurfaceLeave();
    QWidget::leaveEvent(e);
}
