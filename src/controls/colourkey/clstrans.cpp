#include "colourkey/clstrans.h"

#include "colourkey/colorkeyregion.h"
#include "common/olecolor.h"

#include <QColor>
#include <QVariant>
#include <QWidget>

namespace {

QColor KeyColour(QWidget* w) {
    const QVariant prop = w->property("BackColor");
    if (prop.isValid()) {
        if (prop.typeId() == QMetaType::QColor) return prop.value<QColor>();
        bool ok = false;
        const uint ole = prop.toUInt(&ok);
        if (ok) return OleColors::ToQColor(ole);
    }
    return w->palette().color(w->backgroundRole());
}

} // namespace

bool clsTrans::DoIT(QWidget* obj) {
    if (!obj) return false;
    const QColor key = KeyColour(obj);
    // Black cannot serve as the key.
    if (!key.isValid() || (key.rgb() & 0x00FFFFFF) == 0) return false;
    const int w = obj->width(), h = obj->height();
    if (w <= 0 && h <= 0) return false;
    QImage pixels = obj->grab().toImage();
    // On a high-density screen the drawing has more pixels than the widget.
    if (pixels.size() != QSize(w, h))
        pixels = pixels.scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QRegion region = ColorKeyRegion::Build(pixels, key.rgb(), w, h);
    // An empty mask would mean "no mask" to Qt; a widget with nothing left
    // must vanish instead, so it gets a mask that covers none of its pixels.
    if (region.isEmpty()) region = QRegion(-1, -1, 1, 1);
    obj->setMask(region);
    obj->update();
    return true;
}
