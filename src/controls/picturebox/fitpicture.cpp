/*
 * Scales the label's pixmap at paint time to the largest centred rectangle of its own shape, and
 * leaves the painting to QLabel when there is no pixmap.
 */
#include "fitpicture.h"

#include <QPainter>
#include <QPixmap>

QRect FitPictureRect(const QSize& picture, const QRect& box) {
    if (picture.isEmpty() || box.isEmpty()) return {};
    const QSize fitted = picture.scaled(box.size(), Qt::KeepAspectRatio);
    // Half the spare room goes before the picture: 200 x 100 in a 100 x 100 box becomes 100 x 50,
    // moved down by 25.
    return QRect(box.left() + (box.width() - fitted.width()) / 2, box.top() + (box.height() - fitted.height()) / 2,
                 fitted.width(), fitted.height());
}

FitPicture::FitPicture(QWidget* parent) : QLabel(parent) {}

void FitPicture::paintEvent(QPaintEvent* event) {
    const QPixmap picture = pixmap();
    if (picture.isNull()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    const QRect target = FitPictureRect(picture.deviceIndependentSize().toSize(), contentsRect());
    if (target.isEmpty()) return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(target, picture);
}
