#include "gradcontainer/ucgradcontainer.h"

#include "common/gdicanvas.h"
#include "common/propertyrecord.h"
#include "common/rounding.h"
#include "gradcontainer/cornerregion.h"
#include "gradcontainer/gradientfill.h"

#include <cmath>
#include <QPainter>

namespace {

QVariant U(OleColor c) {
    return QVariant::fromValue<uint>(c);
}

// The lets keep an angle within 0..360; a record's angle is held to the same
// range, so that no stored value can upset the gradient's arithmetic.
float ClampAngle(float a, float ifNotANumber) {
    if (std::isnan(a)) return ifNotANumber;
    return a > 360 ? 360 : (a < 0 ? 0 : a);
}

} // namespace

ucGradContainer::ucGradContainer(QWidget* parent) : QWidget(parent) {
    captionFont_ = font();
}

QRegion ucGradContainer::CornerRegion(const QRect& r, int tl, int tr, int bl, int br) {
    return CornerRegion::Make(r.left(), r.top(), r.left() + r.width(), r.top() + r.height(), tl, tr, bl, br);
}

void ucGradContainer::PaintGradient(GdiCanvas& canvas, int x, int y, int width, int height, OleColor color1,
                                    OleColor color2, float angle, bool middleOut) {
    GradientFill::Paint(canvas, x, y, width, height, color1, color2, angle, middleOut);
}

void ucGradContainer::Redraw() {
    UpdateShape();
    update();
}

void ucGradContainer::UpdateShape() {
    windowRegion_ = CornerRegion(rect(), curves_[0], curves_[1], curves_[2], curves_[3]);
    // Square corners need no mask (the window is its rectangle), and a
    // widget cannot be masked to nothing.
    if (windowRegion_.isEmpty() || windowRegion_ == QRegion(rect()))
        clearMask();
    else
        setMask(windowRegion_);
}

void ucGradContainer::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    Redraw();
}

void ucGradContainer::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    Redraw();
}

QImage ucGradContainer::IconImage() const {
    // The picture at its own size: the largest the icon holds.
    const QList<QSize> sizes = headerIcon_.availableSizes();
    if (sizes.isEmpty()) return QImage();
    QSize own = sizes.first();
    for (const QSize& s : sizes)
        if (s.width() * s.height() > own.width() * own.height()) own = s;
    if (own.height() == 0 || own.width() == 0) return QImage();
    return headerIcon_.pixmap(own, 1.0).toImage();
}

void ucGradContainer::DrawHeader(GdiCanvas& canvas) const {
    if (!hasCaptionFont_) return;
    const int width = canvas.Width();
    PaintGradient(canvas, 0, 0, width, headerHeight_, OleColors::Translate(headerColor1_),
                  OleColors::Translate(headerColor2_), headerAngle_, headerMiddleOut_);
    // The caption font takes what it does not set (its size) from the control's font, and is
    // measured in the font it is drawn with.
    // The picture is drawn at the screen's resolution, so the size is fixed in pixels of the screen.
    QFont captionFont = captionFont_.resolve(font());
    if (captionFont.pointSizeF() > 0)
        captionFont.setPixelSize(std::max(1, qRound(captionFont.pointSizeF() * logicalDpiY() / 72.0)));
    const unsigned measure = Gdi::DT_SINGLELINE | Gdi::DT_NOPREFIX;
    const GdiRect text = GdiCanvas::CalcText(caption_, {0, 0, 0, 0}, measure, captionFont);
    const GdiRect letter = GdiCanvas::CalcText(QStringLiteral("A"), {0, 0, 0, 0}, measure, captionFont);
    const double tw = text.Width(), th = text.Height(), m = letter.Width();
    const QImage icon = IconImage();
    double left;
    if (captionAlignment_ == 2)
        left = (width - tw) / 2;
    else if (captionAlignment_ == 0)
        left = m + (icon.isNull() ? 0 : headerHeight_);
    else
        left = width - tw - m;
    const int l = int(controls::RoundHalfEven(left));
    const int t = int(controls::RoundHalfEven((headerHeight_ - th) / 2));
    canvas.DrawText(caption_, {l, t, l + int(tw), t + int(th)}, 0, captionFont,
                    OleColors::Translate(captionColor_));
    if (!icon.isNull()) {
        if (iconSize_ == 0)
            canvas.DrawImage(borderWidth_ + 3, 2, icon);
        else
            canvas.DrawImage(borderWidth_ + 3, 2, icon, headerHeight_ - 2, headerHeight_ - 3);
    }
}

void ucGradContainer::DrawBorder(GdiCanvas& canvas) const {
    const int w = canvas.Width(), h = canvas.Height(), b = borderWidth_;
    const QRegion outer = CornerRegion::Make(0, 0, w, h, curves_[0], curves_[1], curves_[2], curves_[3]);
    const QRegion inner =
        CornerRegion::Make(b, b, w - b, h - b, curves_[0], curves_[1], curves_[2], curves_[3]);
    canvas.FillRegion(outer.subtracted(inner), OleColors::Translate(borderColor_));
}

void ucGradContainer::PaintOnto(GdiCanvas& canvas) const {
    PaintGradient(canvas, 0, 0, canvas.Width(), canvas.Height(), OleColors::Translate(backColor1_),
                  OleColors::Translate(backColor2_), backAngle_, backMiddleOut_);
    if (headerVisible_) DrawHeader(canvas);
    DrawBorder(canvas);
}

QImage ucGradContainer::Render() const {
    GdiCanvas canvas(width(), height());
    PaintOnto(canvas);
    return canvas.Image();
}

void ucGradContainer::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, Render());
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
    backAngle_ = ClampAngle(degrees, backAngle_);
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
    headerAngle_ = ClampAngle(degrees, headerAngle_);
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
void ucGradContainer::setCurve(int corner, int r) {
    curves_[corner] = r;
    Redraw();
}

void ucGradContainer::ReadProperties(const PropertyRecord& r) {
    auto color = [&r](const char* key, OleColor def) {
        return OleColor(r.ReadProperty(QLatin1String(key), U(def)).toUInt());
    };
    auto integer = [&r](const char* key, int def) { return r.ReadProperty(QLatin1String(key), def).toInt(); };
    auto boolean = [&r](const char* key, bool def) {
        return r.ReadProperty(QLatin1String(key), def).toBool();
    };
    const QImage icon = r.ReadProperty(QStringLiteral("HeaderIcon"), QImage()).value<QImage>();
    headerIcon_ = icon.isNull() ? QIcon() : QIcon(QPixmap::fromImage(icon));
    captionFont_ = r.ReadProperty(QStringLiteral("CaptionFont"), font()).value<QFont>();
    hasCaptionFont_ = true;
    iconSize_ = integer("IconSize", 1);
    headerAngle_ = ClampAngle(r.ReadProperty(QStringLiteral("HeaderAngle"), 90.0f).toFloat(), 90);
    backAngle_ = ClampAngle(r.ReadProperty(QStringLiteral("BackAngle"), 90.0f).toFloat(), 90);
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
    enabled_ = boolean("Enabled", false);
    headerVisible_ = boolean("HeaderVisible", true);
    curves_[0] = integer("CurveTopLeft", 0);
    curves_[1] = integer("CurveTopRight", 0);
    curves_[2] = integer("CurveBottomLeft", 0);
    curves_[3] = integer("CurveBottomRight", 0);
    UpdateShape();
    update();
}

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
    if (hasCaptionFont_) r.WriteProperty(QStringLiteral("CaptionFont"), captionFont_);
    // A set icon is written as its picture at its own size; none is not written.
    const QImage icon = IconImage();
    if (icon.isNull())
        r.Remove(QStringLiteral("HeaderIcon"));
    else
        r.WriteProperty(QStringLiteral("HeaderIcon"), icon);
    boolean("Enabled", enabled_, false);
    integer("BorderWidth", borderWidth_, 1);
    boolean("BackMiddleOut", backMiddleOut_, true);
    boolean("HeaderMiddleOut", headerMiddleOut_, true);
    boolean("HeaderVisible", headerVisible_, true);
    integer("CurveTopLeft", curves_[0], 0);
    integer("CurveTopRight", curves_[1], 0);
    integer("CurveBottomLeft", curves_[2], 0);
    integer("CurveBottomRight", curves_[3], 0);
}
