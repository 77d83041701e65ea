/*
 * Holds the bar's settings and shows them through BarPainter. Setting the value or the text switch
 * goes through DrawProgressBar, which recomputes the fill and repaints; the paint event calls
 * Render, which hands a copy of the settings from State to the painter. fill_ is the shared result
 * that BarText reads, so after a change of Min or Max its percentage stays old until the next
 * value, resize or drawing.
 */
#include "progressbar/rozadbar.h"

#include "common/gdicanvas.h"
#include "common/propertyrecord.h"

#include <QPainter>

RozadBar::RozadBar(QWidget* parent) : QWidget(parent), color_(OleColors::Translate(OleColors::Highlight)) {
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    fill_ = BarGeometry::CalcFillRect(rect(), min_, max_, value_, orientation_);
}

void RozadBar::setValue(qint32 v) {
    value_ = v;
    DrawProgressBar();
}

void RozadBar::setShowText(bool show) {
    showText_ = show;
    DrawProgressBar();
}

void RozadBar::DrawProgressBar() {
    // The fill is refreshed for a hidden bar too, so LastFill and BarText follow the value without
    // a paint.
    fill_ = BarGeometry::CalcFillRect(rect(), min_, max_, value_, orientation_);
    // Now, not at the next event-loop turn: callers update inside long loops.
    if (isVisible()) repaint();
}

QString RozadBar::BarText() const {
    return BarPainter::Text(State(), fill_);
}

void RozadBar::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // The shape changes only with the size. Setting it from the paint
    // handler would ask for another paint each time, without end.
    const QRegion region = BarGeometry::WindowRegion(width(), height());
    // The region is empty for a bar without area, or one so small that the corner cuts take all of
    // it; no mask is kept then.
    if (region.isEmpty())
        clearMask();
    else
        setMask(region);
    fill_ = BarGeometry::CalcFillRect(rect(), min_, max_, value_, orientation_);
}

BarState RozadBar::State() const {
    BarState s;
    s.Color = color_;
    s.Min = min_;
    s.Max = max_;
    s.Value = value_;
    s.Orientation = orientation_;
    s.Scrolling = scrolling_;
    s.ShowText = showText_;
    s.Font = font();
    return s;
}

QImage RozadBar::Render() {
    GdiCanvas canvas(width(), height());
    fill_ = BarPainter::Paint(canvas, State());
    return canvas.Image();
}

void RozadBar::paintEvent(QPaintEvent*) {
    const QImage picture = Render();
    QPainter p(this);
    p.drawImage(0, 0, picture);
}

void RozadBar::ReadProperties(const PropertyRecord& r) {
    setColor(
        r.ReadProperty(QStringLiteral("Color"), QVariant::fromValue<uint>(OleColors::Highlight)).toUInt());
    max_ = r.ReadProperty(QStringLiteral("Max"), 100).toInt();
    min_ = r.ReadProperty(QStringLiteral("Min"), 0).toInt();
    orientation_ = r.ReadProperty(QStringLiteral("Orientation"), 0).toInt();
    scrolling_ = r.ReadProperty(QStringLiteral("Scrolling"), 0).toInt();
    setShowText(r.ReadProperty(QStringLiteral("ShowText"), false).toBool());
    // The value comes last so that the final redraw uses the loaded range, orientation and mode.
    // The fields assigned directly above cause no repaint of their own.
    setValue(r.ReadProperty(QStringLiteral("Value"), 0).toInt());
}

void RozadBar::WriteProperties(PropertyRecord& r) const {
    // color_ is already resolved, so what is stored is an RGB value and not the system colour it
    // came from.
    r.WriteProperty(QStringLiteral("Color"), QVariant::fromValue<uint>(color_),
                    QVariant::fromValue<uint>(OleColors::Highlight));
    r.WriteProperty(QStringLiteral("Max"), max_, 100);
    r.WriteProperty(QStringLiteral("Min"), min_, 0);
    r.WriteProperty(QStringLiteral("Orientation"), orientation_, 0);
    r.WriteProperty(QStringLiteral("Scrolling"), scrolling_, 0);
    r.WriteProperty(QStringLiteral("ShowText"), showText_, false);
    r.WriteProperty(QStringLiteral("Value"), value_, 0);
}
