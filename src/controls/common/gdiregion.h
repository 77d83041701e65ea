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

} // namespace GdiRegion
