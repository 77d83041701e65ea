// Window regions as the Windows region calls build them, as QRegion (a
// widget takes one with setMask). Shared by the controls that shape their
// windows.
#pragma once

#include <QPoint>
#include <QRegion>
#include <QVector>

namespace GdiRegion {

// CreatePolygonRgn: the polygon through points, filled by the alternate
// (even-odd) rule; a pixel belongs to it when its centre lies inside.
QRegion Polygon(const QVector<QPoint>& points);

// CreateRoundRectRgn(left, top, right, bottom, ellipseWidth, ellipseHeight):
// the rectangle left..right-1 by top..bottom-1 with each corner rounded by a
// quarter of an ellipseWidth by ellipseHeight ellipse. Reversed coordinates
// are swapped; an ellipse below 2 pixels gives the plain rectangle.
QRegion RoundRect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);

// CreateEllipticRgn(left, top, right, bottom): the ellipse inscribed in the
// box, by the same pixel rule as RoundRect (a box below 2 pixels either way
// gives the plain rectangle). Reversed coordinates are swapped. Only the rows
// and columns within clip are built, so a huge box costs no more than clip.
QRegion Ellipse(int left, int top, int right, int bottom, const QRect& clip);

} // namespace GdiRegion
