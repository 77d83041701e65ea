/*
 * Turns a pointer number into a widget's cursor: Apply asks ShapeFor for a standard shape, then
 * tries the picture, and otherwise removes the widget's own cursor so that it shows its parent's.
 */
#include "common/mousepointers.h"

#include <iterator>
#include <QCursor>
#include <QImage>
#include <QPixmap>
#include <QWidget>

namespace MousePointers {

Qt::CursorShape ShapeFor(int pointer, bool* known) {
    // Indexed by the pointer number itself. Entry 0 only fills the place, since known is false for
    // 0; with 16 entries, 15 is the last number accepted.
    static const Qt::CursorShape shapes[] = {
        Qt::ArrowCursor,     Qt::ArrowCursor,   Qt::CrossCursor,     Qt::IBeamCursor,
        Qt::ArrowCursor,     Qt::SizeAllCursor, Qt::SizeBDiagCursor, Qt::SizeVerCursor,
        Qt::SizeFDiagCursor, Qt::SizeHorCursor, Qt::UpArrowCursor,   Qt::WaitCursor,
        Qt::ForbiddenCursor, Qt::BusyCursor,    Qt::WhatsThisCursor, Qt::SizeAllCursor};
    *known = pointer > 0 && pointer < int(std::size(shapes));
    return *known ? shapes[pointer] : Qt::ArrowCursor;
}

void Apply(QWidget* widget, int pointer, const QImage& icon) {
    bool known = false;
    const Qt::CursorShape shape = ShapeFor(pointer, &known);
    if (known)
        widget->setCursor(shape);
    else if (pointer == Custom && !icon.isNull())
        widget->setCursor(QCursor(QPixmap::fromImage(icon)));
    else
        widget->unsetCursor();
}

} // namespace MousePointers
