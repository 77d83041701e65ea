// The numbered pointer shapes a control's MousePointer takes: 0 the default,
// 1 to 15 the standard shapes, 99 the control's own picture (MouseIcon).
#pragma once

#include <Qt>

class QImage;
class QWidget;

namespace MousePointers {

constexpr int Custom = 99;

// The shape of a standard number; known is false for 0, 99 and unknown numbers.
Qt::CursorShape ShapeFor(int pointer, bool* known);

// Gives the widget the pointer: a standard shape, the picture for 99 (the
// default pointer when there is none), else the default.
void Apply(QWidget* widget, int pointer, const QImage& icon);

} // namespace MousePointers
