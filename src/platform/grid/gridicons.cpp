/*
 * Draws tick boxes, a header tick and star ratings with QPainter, and gathers them into keyed
 * image lists. Each picture starts as a transparent pixmap, and its measures follow from the
 * requested size. The order of the Add calls matters, because grids address the pictures by
 * position as well as by key.
 */
#include "gridicons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QtMath>

namespace {

// A new QPixmap holds undefined pixels, so it has to be filled before anything is painted on it.
QPixmap blank(int width, int height) {
    QPixmap pixmap(width, height);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// The three points are fractions of `r`, so one shape serves both the box and the bare header
// tick.
void drawTick(QPainter& p, const QRectF& r, const QColor& colour, qreal pen) {
    QPainterPath path;
    path.moveTo(r.left() + r.width() * 0.18, r.top() + r.height() * 0.52);
    path.lineTo(r.left() + r.width() * 0.42, r.top() + r.height() * 0.76);
    path.lineTo(r.left() + r.width() * 0.84, r.top() + r.height() * 0.24);
    p.setPen(QPen(colour, pen, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

QPixmap tickBox(int size, bool ticked) {
    QPixmap pixmap = blank(size, size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // For size 16 the margin is 2 and the box runs from 2.5 to 13.5. The half pixel centres the
    // 1-pixel pen on whole pixels, which keeps the outline sharp under antialiasing.
    const qreal m = size * 0.125;
    const QRectF box(m + 0.5, m + 0.5, size - 2 * m - 1, size - 2 * m - 1);
    p.setPen(QPen(QColor(0x60, 0x60, 0x60), 1));
    p.setBrush(Qt::white);
    p.drawRect(box);
    if (ticked) drawTick(p, box, QColor(0x1e, 0x7a, 0x1e), qMax<qreal>(1.5, size / 8.0));
    return pixmap;
}

QPixmap headerTick(int size) {
    QPixmap pixmap = blank(size, size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    drawTick(p, QRectF(0, 0, size, size), QColor(0x40, 0x40, 0x40), qMax<qreal>(1.5, size / 7.0));
    return pixmap;
}

// Ten points, 36 degrees apart, alternate between the outer and the inner radius. The first is at
// -90 degrees, which is the top because y grows downwards.
QPainterPath star(const QPointF& centre, qreal outer) {
    QPainterPath path;
    const qreal inner = outer * 0.45;
    for (int i = 0; i < 10; ++i) {
        const qreal radius = i % 2 ? inner : outer;
        const qreal angle = -M_PI / 2 + i * M_PI / 5;
        const QPointF point(centre.x() + radius * qCos(angle), centre.y() + radius * qSin(angle));
        if (i == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    path.closeSubpath();
    return path;
}

QPixmap stars(int size, int filled) {
    // Stars stand `step` apart with a pixel spare at each end: size 16 gives a step of 14, a width
    // of 72 and centres at x = 8, 22, 36, 50 and 64.
    const int step = size - 2;
    QPixmap pixmap = blank(step * 5 + 2, size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 5; ++i) {
        const QPainterPath path = star(QPointF(1 + step * i + step / 2.0, size / 2.0 + 0.5), step / 2.0);
        p.setPen(QPen(i < filled ? QColor(0xb8, 0x86, 0x0b) : QColor(0xa0, 0xa0, 0xa0), 1));
        p.setBrush(i < filled ? QColor(0xff, 0xc8, 0x1e) : QColor(Qt::transparent));
        p.drawPath(path);
    }
    return pixmap;
}

} // namespace

vbalImageList StandardGridIcons(int size) {
    vbalImageList list(QSize(size, size));
    list.Add(QStringLiteral("CHECK"), QIcon(tickBox(size, true)));
    list.Add(QStringLiteral("UNCHECK"), QIcon(tickBox(size, false)));
    list.Add(QStringLiteral("CHECKHEADER"), QIcon(headerTick(size)));
    const char* const ratings[] = {"MHDEN", "ENA", "DYO", "TRIA", "TESSERA", "PENTE"};
    // `r` is both the place in `ratings` and the number of filled stars, so rating r lands at
    // position 3 + r, after the three tick pictures.
    for (int r = 0; r <= 5; ++r)
        list.Add(QString::fromLatin1(ratings[r]), QIcon(stars(size, r)));
    return list;
}

vbalImageList TaskGridIcons(int size) {
    vbalImageList list(QSize(size, size));
    // Only the tick pictures are drawn by the windows; the other keys keep their places.
    for (const char* key : {"TASK", "ICONHEADER", "PRIORITYHEADER", "FLAGHEADER"})
        list.Add(QString::fromLatin1(key), QIcon(blank(size, size)));
    list.Add(QStringLiteral("CHECKHEADER"), QIcon(headerTick(size)));
    for (const char* key : {"LOW", "HIGH", "FLAG"})
        list.Add(QString::fromLatin1(key), QIcon(blank(size, size)));
    list.Add(QStringLiteral("CHECK"), QIcon(tickBox(size, true)));
    list.Add(QStringLiteral("UNCHECK"), QIcon(tickBox(size, false)));
    return list;
}
