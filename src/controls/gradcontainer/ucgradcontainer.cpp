/*
 * Paints a panel in layers: a background gradient, an optional header band with caption and icon,
 * and a border ring on top. CornerRegion gives the rounded outline, used both as the widget's mask
 * and to cut the ring. The setters store a value and go through Redraw, which rebuilds the mask
 * and schedules a paint, while ReadProperties fills the fields directly and does both once at the
 * end. WriteProperties stores the same fields under the same names.
 */
#include "gradcontainer/ucgradcontainer.h"

#include "common/propertyrecord.h"

#include <QLinearGradient>
#include <QPainter>
#include <QtMath>

namespace {

QVariant U(OleColor c) {
    return QVariant::fromValue<uint>(c);
}

// Limits without wrapping: 370 becomes 360, not 10, and -90 becomes 0.
float ClampAngle(float a) {
    return a > 360 ? 360 : (a < 0 ? 0 : a);
}

// A linear gradient across r along angle (0 right, 90 up): color1 at the
// trailing edge, color2 at the leading one; mirrored, color2 runs through
// the middle and both edges take color1.
void FillGradient(QPainter& p, const QRectF& r, OleColor c1, OleColor c2, float angle, bool middleOut) {
    if (r.width() <= 0 || r.height() <= 0) return;
    const double rad = qDegreesToRadians(double(angle));
    // Widget y grows downwards, so the sine is negated to make 90 degrees point up.
    const QPointF dir(std::cos(rad), -std::sin(rad));
    // Half the extent of the rectangle along the direction.
    const double half = (std::abs(dir.x()) * r.width() + std::abs(dir.y()) * r.height()) / 2;
    // The end points lie half the extent either side of the centre, so the end colours fall
    // exactly on the outermost corners. For a 100 by 50 area, angle 0 gives half = 50 and a
    // left-to-right ramp, angle 90 gives half = 25 and a bottom-to-top one.
    const QPointF c = r.center();
    QLinearGradient g(c - dir * half, c + dir * half);
    const QColor a = OleColors::ToQColor(c1), b = OleColors::ToQColor(c2);
    g.setColorAt(0, a);
    if (middleOut) {
        g.setColorAt(0.5, b);
        g.setColorAt(1, a);
    } else {
        g.setColorAt(1, b);
    }
    p.fillRect(r, g);
}

} // namespace

// Takes the widget's font but leaves hasCaptionFont_ alone; setCaptionFont and ReadProperties are
// what turn it on, and paintEvent draws no header without it.
ucGradContainer::ucGradContainer(QWidget* parent) : QWidget(parent) {
    captionFont_ = font();
}

// Removes from each corner square the part outside that corner's ellipse; a radius of 0 or below
// leaves the corner square. x2 and y2 are exclusive edges, and the right and bottom ellipse boxes
// reach one pixel past the rectangle: with x2 = 100 and a top-right radius of 10 the square covers
// columns 90 to 99 and the ellipse box 81 to 100.
QRegion ucGradContainer::CornerRegion(const QRect& r, int tl, int tr, int bl, int br) {
    QRegion region(r);
    const int x1 = r.left(), y1 = r.top(), x2 = r.left() + r.width(), y2 = r.top() + r.height();
    auto cut = [&region](const QRect& square, const QRect& ellipse) {
        if (square.isEmpty()) return;
        region -= QRegion(square).subtracted(QRegion(ellipse, QRegion::Ellipse));
    };
    if (tl > 0) cut(QRect(x1, y1, tl, tl), QRect(x1, y1, 2 * tl, 2 * tl));
    if (tr > 0) cut(QRect(x2 - tr, y1, tr, tr), QRect(x2 + 1 - 2 * tr, y1, 2 * tr, 2 * tr));
    if (bl > 0) cut(QRect(x1, y2 - bl, bl, bl), QRect(x1, y2 + 1 - 2 * bl, 2 * bl, 2 * bl));
    if (br > 0) cut(QRect(x2 - br, y2 - br, br, br), QRect(x2 + 1 - 2 * br, y2 + 1 - 2 * br, 2 * br, 2 * br));
    return region;
}

void ucGradContainer::Redraw() {
    UpdateShape();
    update();
}

// With all four radii at 0 the mask is dropped, so the widget is a plain rectangle again after
// rounded corners are switched off.
void ucGradContainer::UpdateShape() {
    if (curves_[0] == 0 && curves_[1] == 0 && curves_[2] == 0 && curves_[3] == 0)
        clearMask();
    else
        setMask(CornerRegion(rect(), curves_[0], curves_[1], curves_[2], curves_[3]));
}

// The mask is built from rect() and does not follow the widget's size by itself; kept from a
// smaller size, it would hide the newly gained area.
void ucGradContainer::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    UpdateShape();
}

void ucGradContainer::paintEvent(QPaintEvent*) {
    QPainter p(this);
    FillGradient(p, rect(), backColor1_, backColor2_, backAngle_, backMiddleOut_);
    // The font flag gates the whole band, so clearCaptionFont hides the header's gradient and icon
    // along with the caption.
    if (headerVisible_ && hasCaptionFont_) {
        FillGradient(p, QRectF(0, 0, width(), headerHeight_), headerColor1_, headerColor2_, headerAngle_,
                     headerMiddleOut_);
        p.setFont(captionFont_);
        p.setPen(OleColors::ToQColor(captionColor_));
        // Measured in the font drawn with: the caption font takes what it
        // does not set (its size) from the control's font.
        const QFontMetrics fm = p.fontMetrics();
        const int tw = fm.horizontalAdvance(caption_), th = fm.height(),
                  m = fm.horizontalAdvance(QLatin1Char('A'));
        const bool icon = !headerIcon_.isNull();
        int left;
        // Alignment 2 centres, 0 goes left and any other value goes right. With width 200, a
        // caption 60 wide and m = 8, left is 70, 8 or 132; a left-aligned caption moves a further
        // headerHeight_ to make room for the icon.
        if (captionAlignment_ == 2)
            left = (width() - tw) / 2;
        else if (captionAlignment_ == 0)
            left = m + (icon ? headerHeight_ : 0);
        else
            left = width() - tw - m;
        const int top = (headerHeight_ - th) / 2;
        p.drawText(QRect(left, top, tw, th), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, caption_);
        if (icon) {
            // Size 0 is a fixed 16 by 16; any other value scales with the band, so a height of 25
            // gives 23 by 22. The icon stays at the left whatever the caption's alignment.
            const int w = iconSize_ == 0 ? 16 : headerHeight_ - 2;
            const int h = iconSize_ == 0 ? 16 : headerHeight_ - 3;
            headerIcon_.paint(&p, QRect(borderWidth_ + 3, 2, w, h));
        }
    }
    // Drawn last so that the ring covers the edges of both gradients and of the header.
    if (borderWidth_ > 0) {
        const QRegion outer = CornerRegion(rect(), curves_[0], curves_[1], curves_[2], curves_[3]);
        const QRect innerRect(borderWidth_, borderWidth_, width() - 2 * borderWidth_,
                              height() - 2 * borderWidth_);
        // A border that uses up the whole widget, such as 5 on a width of 10, leaves no valid
        // inner rectangle; the empty region then makes the border colour fill the entire outline.
        // Otherwise the inner edge is cut with the same radii as the outer one.
        const QRegion inner = innerRect.isValid()
                                  ? CornerRegion(innerRect, curves_[0], curves_[1], curves_[2], curves_[3])
                                  : QRegion();
        p.setClipRegion(outer.subtracted(inner));
        p.fillRect(rect(), OleColors::ToQColor(borderColor_));
    }
}

void ucGradContainer::setBackColor1(OleColor c) {
    backColor1_ = c;
    Redraw();
}
void ucGradContainer::setBackColor2(OleColor c) {
    backColor2_ = c;
    Redraw();
}
void ucGradContainer::setBackAngle(float degrees) {
    backAngle_ = ClampAngle(degrees);
    Redraw();
}
void ucGradContainer::setBackMiddleOut(bool on) {
    backMiddleOut_ = on;
    Redraw();
}
void ucGradContainer::setHeaderVisible(bool on) {
    headerVisible_ = on;
    Redraw();
}
void ucGradContainer::setHeaderColor1(OleColor c) {
    headerColor1_ = c;
    Redraw();
}
void ucGradContainer::setHeaderColor2(OleColor c) {
    headerColor2_ = c;
    Redraw();
}
void ucGradContainer::setHeaderAngle(float degrees) {
    headerAngle_ = ClampAngle(degrees);
    Redraw();
}
void ucGradContainer::setHeaderMiddleOut(bool on) {
    headerMiddleOut_ = on;
    Redraw();
}
void ucGradContainer::setHeaderHeight(int pixels) {
    headerHeight_ = pixels;
    Redraw();
}
void ucGradContainer::setCaption(const QString& caption) {
    caption_ = caption;
    Redraw();
}
void ucGradContainer::setCaptionFont(const QFont& font) {
    captionFont_ = font;
    hasCaptionFont_ = true;
    Redraw();
}
// Keeps captionFont_ itself, but the header stops being drawn and WriteProperties leaves the font
// out.
void ucGradContainer::clearCaptionFont() {
    hasCaptionFont_ = false;
    Redraw();
}
void ucGradContainer::setCaptionColor(OleColor c) {
    captionColor_ = c;
    Redraw();
}
void ucGradContainer::setCaptionAlignment(int a) {
    captionAlignment_ = a;
    Redraw();
}
void ucGradContainer::setHeaderIcon(const QIcon& icon) {
    headerIcon_ = icon;
    Redraw();
}
void ucGradContainer::setIconSize(int size) {
    iconSize_ = size;
    Redraw();
}
void ucGradContainer::setBorderWidth(int pixels) {
    borderWidth_ = pixels;
    Redraw();
}
void ucGradContainer::setBorderColor(OleColor c) {
    borderColor_ = c;
    Redraw();
}
// The index goes straight into curves_, so corner must be 0 to 3: top-left, top-right,
// bottom-left, bottom-right.
void ucGradContainer::setCurve(int corner, int r) {
    curves_[corner] = r;
    Redraw();
}

// Assigns the fields directly instead of calling the setters, which would rebuild the mask and
// request a repaint for every value.
void ucGradContainer::ReadProperties(const PropertyRecord& r) {
    auto color = [&r](const char* key, OleColor def) {
        return OleColor(r.ReadProperty(QLatin1String(key), U(def)).toUInt());
    };
    auto integer = [&r](const char* key, int def) { return r.ReadProperty(QLatin1String(key), def).toInt(); };
    auto boolean = [&r](const char* key, bool def) {
        return r.ReadProperty(QLatin1String(key), def).toBool();
    };
    captionFont_ = r.ReadProperty(QStringLiteral("CaptionFont"), font()).value<QFont>();
    // Set even when the record has no CaptionFont; the widget's own font then serves, and the
    // header can be drawn.
    hasCaptionFont_ = true;
    iconSize_ = integer("IconSize", 1);
    // Angles from the record are taken as stored, without the 0..360 clamp.
    headerAngle_ = r.ReadProperty(QStringLiteral("HeaderAngle"), 90.0f).toFloat();
    backAngle_ = r.ReadProperty(QStringLiteral("BackAngle"), 90.0f).toFloat();
    // Colours are 0x00BBGGRR, so the CaptionColor default 0x7B2D02 is red 0x02, green 0x2D, blue
    // 0x7B, a dark blue.
    headerColor2_ = color("HeaderColor2", 0xF7E0D3);
    headerColor1_ = color("HeaderColor1", 0xEDC5A7);
    backColor2_ = color("BackColor2", 0xFCF4EF);
    backColor1_ = color("BackColor1", 0xFAE8DC);
    borderColor_ = color("BorderColor", 0xDCC1AD);
    captionColor_ = color("CaptionColor", 0x7B2D02);
    caption_ = r.ReadProperty(QStringLiteral("Caption"), QStringLiteral("Gradient Container")).toString();
    captionAlignment_ = integer("CaptionAlignment", 0);
    headerHeight_ = integer("HeaderHeight", 25);
    borderWidth_ = integer("BorderWidth", 1);
    backMiddleOut_ = boolean("BackMiddleOut", true);
    headerMiddleOut_ = boolean("HeaderMiddleOut", true);
    headerVisible_ = boolean("HeaderVisible", true);
    curves_[0] = integer("CurveTopLeft", 0);
    curves_[1] = integer("CurveTopRight", 0);
    curves_[2] = integer("CurveBottomLeft", 0);
    curves_[3] = integer("CurveBottomRight", 0);
    UpdateShape();
    update();
}

// The defaults passed here match the fallbacks in ReadProperties. Change both together, or a
// record lacking an entry would read back as something other than the default named here.
void ucGradContainer::WriteProperties(PropertyRecord& r) const {
    auto color = [&r](const char* key, OleColor v, OleColor def) {
        r.WriteProperty(QLatin1String(key), U(v), U(def));
    };
    auto integer = [&r](const char* key, int v, int def) { r.WriteProperty(QLatin1String(key), v, def); };
    auto boolean = [&r](const char* key, bool v, bool def) { r.WriteProperty(QLatin1String(key), v, def); };
    r.WriteProperty(QStringLiteral("HeaderAngle"), headerAngle_, 90.0f);
    r.WriteProperty(QStringLiteral("BackAngle"), backAngle_, 90.0f);
    integer("IconSize", iconSize_, 1);
    color("HeaderColor2", headerColor2_, 0xF7E0D3);
    color("HeaderColor1", headerColor1_, 0xEDC5A7);
    color("BackColor2", backColor2_, 0xFCF4EF);
    color("BackColor1", backColor1_, 0xFAE8DC);
    color("BorderColor", borderColor_, 0xDCC1AD);
    color("CaptionColor", captionColor_, 0x7B2D02);
    r.WriteProperty(QStringLiteral("Caption"), caption_, QStringLiteral("Gradient Container"));
    integer("CaptionAlignment", captionAlignment_, 0);
    integer("HeaderHeight", headerHeight_, 25);
    // Written without a default, and only while a caption font is set.
    if (hasCaptionFont_) r.WriteProperty(QStringLiteral("CaptionFont"), captionFont_);
    integer("BorderWidth", borderWidth_, 1);
    boolean("BackMiddleOut", backMiddleOut_, true);
    boolean("HeaderMiddleOut", headerMiddleOut_, true);
    boolean("HeaderVisible", headerVisible_, true);
    integer("CurveTopLeft", curves_[0], 0);
    integer("CurveTopRight", curves_[1], 0);
    integer("CurveBottomLeft", curves_[2], 0);
    integer("CurveBottomRight", curves_[3], 0);
}
