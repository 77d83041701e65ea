/*
 * Draws a slider from pictures and turns pointer positions into values. The value is the source:
 * the handle's position is derived from it, the cached step_ and the client size through
 * SliderGeometry, and painting only reads the result. step_ is renewed only when MaxValue is set
 * or the slider is shown; other changes place the handle by the step already held. Signals can run
 * listeners at once, so pointer handling checks after them that the slider still exists.
 */
#include "slider/dmslider.h"

#include "common/gdicanvas.h"
#include "common/propertyrecord.h"
#include "common/rounding.h"
#include "common/systemcolours.h"
#include "slider/slidergeometry.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace {

// One handler serves all sliders. As a static inside a function it is built on first use, so it
// can be set during start-up in any order.
std::function<void(QWidget*)>& AboutBoxHandler() {
    static std::function<void(QWidget*)> handler;
    return handler;
}

// The bits add up: left and right held together give 3. Other buttons give 0.
int ButtonCode(Qt::MouseButtons b) {
    return (b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0) | (b & Qt::MiddleButton ? 4 : 0);
}

int ShiftCode(Qt::KeyboardModifiers m) {
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) |
           (m & Qt::AltModifier ? 4 : 0);
}

// A picture of the record; none when the key is missing or unreadable.
QPixmap ReadPicture(const PropertyRecord& r, const char* key) {
    return QPixmap::fromImage(r.ReadProperty(QLatin1String(key), QImage()).value<QImage>());
}

// No picture is not written, so it reads back as none.
void WritePicture(PropertyRecord& r, const char* key, const QPixmap& picture) {
    if (picture.isNull())
        r.Remove(QLatin1String(key));
    else
        r.WriteProperty(QLatin1String(key), picture.toImage());
}

// Combines src into canvas at (x, y) pixel by pixel: AND, OR or a plain copy.
enum class Rop { And, Or, Copy };
// Writes straight into the canvas image. Rows and columns outside it are skipped, so the handle
// may hang over an edge. The source is converted to 32 bits per pixel because the scan lines are
// read as QRgb.
void Blit(GdiCanvas& canvas, int x, int y, const QImage& picture, Rop op) {
    const QImage src = picture.convertToFormat(QImage::Format_RGB32);
    QImage& dst = canvas.Image();
    for (int row = 0; row < src.height(); ++row) {
        const int dy = y + row;
        if (dy < 0 || dy >= dst.height()) continue;
        const QRgb* in = reinterpret_cast<const QRgb*>(src.constScanLine(row));
        QRgb* out = reinterpret_cast<QRgb*>(dst.scanLine(dy));
        for (int col = 0; col < src.width(); ++col) {
            const int dx = x + col;
            if (dx < 0 || dx >= dst.width()) continue;
            // With full alpha in the source, AND leaves the canvas's alpha as it was, and OR and
            // copy give opaque pixels.
            const QRgb s = in[col] | 0xFF000000u;
            out[dx] = op == Rop::And ? (out[dx] & s) : op == Rop::Or ? (out[dx] | s) : s;
        }
    }
}

// The handle a slider shows before it is given one: 14 x 29, a raised grip.
QPixmap BuiltInHandle() {
    QPixmap pm(14, 29);
    pm.fill(QColor(0xD4, 0xD0, 0xC8));
    QPainter p(&pm);
    p.setPen(Qt::white);
    p.drawLine(0, 0, 12, 0);
    p.drawLine(0, 0, 0, 27);
    p.setPen(QColor(0x40, 0x40, 0x40));
    p.drawLine(13, 0, 13, 28);
    p.drawLine(0, 28, 13, 28);
    p.setPen(QColor(0x80, 0x80, 0x80));
    // Three grip lines at y = 9, 14 and 19, centred on the middle row of the 29.
    for (int y = 9; y <= 19; y += 5)
        p.drawLine(4, y, 9, y);
    return pm;
}

} // namespace

DMSlider::DMSlider(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true); // MouseMove is raised with no button held too
}

QPixmap DMSlider::CurrentHandle() const {
    // Built on the first call and not at load time, because a QPixmap needs the QGuiApplication to
    // exist.
    static const QPixmap builtIn = BuiltInHandle();
    return handle_.isNull() ? builtIn : handle_;
}

void DMSlider::SetAboutBoxHandler(std::function<void(QWidget*)> handler) {
    AboutBoxHandler() = std::move(handler);
}

void DMSlider::ShowAboutBox() {
    if (AboutBoxHandler()) AboutBoxHandler()(window());
}

int DMSlider::ClientWidth() const {
    // The border takes one pixel on each side; the lower limit keeps a very narrow widget from
    // giving a negative width.
    return std::max(0, width() - (border_ ? 2 : 0));
}

int DMSlider::ClientHeight() const {
    return std::max(0, height() - (border_ ? 2 : 0));
}

void DMSlider::RecomputeStep() {
    // A MaxValue of 0 has no step: the last one is kept.
    if (std::optional<double> s = SliderGeometry::Step(ClientWidth(), CurrentHandle().width(), maxValue_))
        step_ = *s;
}

// Places the handle by the step already held and schedules a paint. After a change of width or
// MaxValue the step must be renewed separately.
void DMSlider::UpdateSlider() {
    handleX_ = SliderGeometry::HandleX(value_, step_);
    handleY_ = SliderGeometry::HandleY(ClientHeight(), CurrentHandle().height());
    update();
}

void DMSlider::setValue(double v) {
    if (v < 0) v = 0;
    if (v > maxValue_) v = maxValue_;
    value_ = v;
    UpdateSlider();
    // Emitted on every call, even when the value is unchanged, so a listener that calls setValue
    // without a check of its own would recurse. It comes last, after the state is complete.
    emit Change(v);
}

void DMSlider::setMaxValue(double v) {
    // -1 and anything below is ignored. An accepted maximum leaves value_ as it is, even if that
    // is now larger, and emits no Change.
    if (v <= -1) return;
    maxValue_ = v;
    // A MaxValue of 0 has no step: the handle stays where it was.
    if (!SliderGeometry::Step(ClientWidth(), CurrentHandle().width(), v)) return;
    RecomputeStep();
    handleX_ = SliderGeometry::HandleX(value_, step_);
    update();
}

void DMSlider::setCaption(const QString& caption) {
    caption_ = caption;
    UpdateSlider();
}
void DMSlider::setBackColor(OleColor c) {
    backColor_ = c;
    UpdateSlider();
}
void DMSlider::setForeColor(OleColor c) {
    foreColor_ = c;
    UpdateSlider();
}
void DMSlider::setBorder(bool border) {
    border_ = border;
    UpdateSlider(); // the client area changed; the step waits for MaxValue or a show
}
void DMSlider::setPicture(const QPixmap& picture) {
    picture_ = picture;
    UpdateSlider();
}
void DMSlider::setHPicture(const QPixmap& picture) {
    // A null pixmap brings back the built-in handle. The new height takes effect at once through
    // handleY_, while the new width enters step_ only when that is next recomputed.
    handle_ = picture;
    UpdateSlider();
}
void DMSlider::setMaskPicture(const QPixmap& picture) {
    maskPicture_ = picture;
    UpdateSlider();
}
void DMSlider::setStrechPicture(bool strech) {
    strech_ = strech;
    UpdateSlider();
}
void DMSlider::setMask(bool mask) {
    mask_ = mask;
    UpdateSlider();
}

void DMSlider::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    UpdateSlider();
}

void DMSlider::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // ReadProperties stores MaxValue without computing a step, so a slider loaded before it is
    // shown gets its step here.
    RecomputeStep();
    handleX_ = SliderGeometry::HandleX(value_, step_);
    update();
}

// Shared by press, move and release: raises the given signal, then lets the left button set the
// value. The signal takes its arguments by reference, so a directly connected listener can change
// them, and the changed button and x are used below; setting button to 0 stops the handle from
// moving.
void DMSlider::PointerInput(void (DMSlider::*event)(int&, int&, float&, float&), int button, QMouseEvent* e) {
    const QPointer<DMSlider> self(this);
    const int inset = border_ ? 1 : 0;
    int shift = ShiftCode(e->modifiers());
    // Positions are relative to the client area: with a border, widget x 5 becomes 4.
    float x = float(e->position().x() - inset), y = float(e->position().y() - inset);
    emit(this->*event)(button, shift, x, y);
    // self becomes null if a listener deleted the slider, and no member may be touched after that.
    // A move with left and right held has code 3 and does not drag.
    if (!self || button != 1) return; // the left button alone
    // A zero step (MaxValue 0, or no room beside the handle) has no value
    // under the pointer: the handle stays.
    if (step_ == 0) return;
    const std::optional<double> v = SliderGeometry::ValueAt(x, ClientWidth(), maxValue_);
    if (!v) return;
    value_ = *v;
    emit Change(value_);
    if (!self) return;
    // Computed after Change from the current value_, so a value set by a listener decides where
    // the handle goes.
    handleX_ = SliderGeometry::ClampedHandleX(value_, step_, ClientWidth(), CurrentHandle().width());
    update();
}

void DMSlider::mousePressEvent(QMouseEvent* e) {
    const int button = ButtonCode(e->button());
    if (button == 1) leftPressed_ = true;
    PointerInput(&DMSlider::MouseDown, button, e);
}

void DMSlider::mouseMoveEvent(QMouseEvent* e) {
    // A move event has no button of its own, so the held buttons are used; several at once give a
    // combined code.
    PointerInput(&DMSlider::MouseMove, ButtonCode(e->buttons()), e);
}

void DMSlider::mouseReleaseEvent(QMouseEvent* e) {
    const QPointer<DMSlider> self(this);
    const int button = ButtonCode(e->button());
    // Decided before MouseUp is raised, since a listener may resize or delete the slider. A press
    // inside released outside raises MouseUp but no Click.
    const bool click = button == 1 && leftPressed_ && rect().contains(e->position().toPoint());
    if (button == 1) leftPressed_ = false;
    PointerInput(&DMSlider::MouseUp, button, e);
    if (self && click) emit Click();
}

// Paints back colour, picture, caption and handle in that order, so the handle covers the caption
// where they meet.
void DMSlider::PaintOnto(GdiCanvas& canvas) const {
    const SystemColours system = SystemColours::Current();
    canvas.SetBackColor(system.Resolve(backColor_));
    const int w = canvas.Width(), h = canvas.Height();
    if (!picture_.isNull()) {
        if (strech_)
            canvas.DrawImage(0, 0, picture_.toImage(), std::max(1, w), std::max(1, h));
        else
            canvas.DrawImage(0, 0, picture_.toImage());
    }
    // Print leaves '&' as it stands.
    const unsigned format = Gdi::DT_SINGLELINE | Gdi::DT_NOPREFIX;
    const GdiRect size = GdiCanvas::CalcText(caption_, {0, 0, 0, 0}, format, font());
    // With w = 100, a caption 40 wide starts at 30; one 120 wide starts at -10 and loses the same
    // amount at both ends.
    const int left = int(controls::RoundHalfEven(w / 2.0 - size.Width() / 2.0));
    const int top = int(controls::RoundHalfEven(h / 2.0 - size.Height() / 2.0));
    canvas.DrawText(caption_, {left, top, left + size.Width(), top + size.Height()}, format, font(),
                    system.Resolve(foreColor_));
    const QImage handle = CurrentHandle().toImage();
    if (mask_) {
        // The mask is white where the background shows and black under the
        // handle; the handle is black where it is transparent.
        if (!maskPicture_.isNull()) Blit(canvas, handleX_, handleY_, maskPicture_.toImage(), Rop::And);
        // The OR must follow the AND: black mask pixels have cleared the background to 0, so the
        // handle's colours come through unmixed, while black handle pixels leave the kept
        // background alone.
        Blit(canvas, handleX_, handleY_, handle, Rop::Or);
    } else {
        Blit(canvas, handleX_, handleY_, handle, Rop::Copy);
    }
}

// The picture covers the client area only; paintEvent draws the border itself and shifts the
// picture inside it.
QImage DMSlider::Render() const {
    GdiCanvas canvas(ClientWidth(), ClientHeight());
    PaintOnto(canvas);
    return canvas.Image();
}

void DMSlider::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int inset = border_ ? 1 : 0;
    if (border_) {
        p.setPen(Qt::black);
        // A one-pixel pen draws the right and bottom lines at x + width and y + height, so the
        // rectangle is made one smaller to stay inside the widget.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    p.drawImage(inset, inset, Render());
}

void DMSlider::ReadProperties(const PropertyRecord& r) {
    backColor_ = r.ReadProperty(QStringLiteral("BackColor"), QVariant::fromValue<uint>(OleColors::ButtonFace))
                     .toUInt();
    foreColor_ = r.ReadProperty(QStringLiteral("ForeColor"), QVariant::fromValue<uint>(OleColors::ButtonText))
                     .toUInt();
    setEnabled(r.ReadProperty(QStringLiteral("Enabled"), true).toBool());
    if (r.Contains(QStringLiteral("Font")))
        setFont(r.ReadProperty(QStringLiteral("Font"), font()).value<QFont>());
    border_ = r.ReadProperty(QStringLiteral("Border"), 0).toInt() != 0;
    caption_ = r.ReadProperty(QStringLiteral("Caption"), QStringLiteral("Slider")).toString();
    maskPicture_ = ReadPicture(r, "MaskPicture");
    picture_ = ReadPicture(r, "Picture");
    strech_ = r.ReadProperty(QStringLiteral("StrechPicture"), true).toBool();
    // Assigned directly: setValue would clamp to the maximum held before loading, cutting a stored
    // 50 to 10 under a maximum of 10, and would emit Change.
    value_ = r.ReadProperty(QStringLiteral("Value"), 5.0).toDouble();
    maxValue_ = r.ReadProperty(QStringLiteral("MaxValue"), 10.0).toDouble();
    handle_ = ReadPicture(r, "HPicture");
    mask_ = r.ReadProperty(QStringLiteral("Mask"), false).toBool();
    UpdateSlider();
}

// The defaults must equal those in ReadProperties, because a key missing from the record is read
// back as the default given there.
void DMSlider::WriteProperties(PropertyRecord& r) const {
    r.WriteProperty(QStringLiteral("BackColor"), QVariant::fromValue<uint>(backColor_),
                    QVariant::fromValue<uint>(OleColors::ButtonFace));
    r.WriteProperty(QStringLiteral("ForeColor"), QVariant::fromValue<uint>(foreColor_),
                    QVariant::fromValue<uint>(OleColors::ButtonText));
    r.WriteProperty(QStringLiteral("Enabled"), isEnabled(), true);
    // The attribute is set once the widget has been given a font of its own. An inherited font is
    // not saved, so it can go on following the parent after loading.
    if (testAttribute(Qt::WA_SetFont)) r.WriteProperty(QStringLiteral("Font"), font());
    r.WriteProperty(QStringLiteral("Border"), border_ ? 1 : 0, 0);
    r.WriteProperty(QStringLiteral("Caption"), caption_, QStringLiteral("Slider"));
    WritePicture(r, "MaskPicture", maskPicture_);
    WritePicture(r, "Picture", picture_);
    r.WriteProperty(QStringLiteral("StrechPicture"), strech_, true);
    r.WriteProperty(QStringLiteral("Value"), value_, 5.0);
    r.WriteProperty(QStringLiteral("MaxValue"), maxValue_, 10.0);
    WritePicture(r, "HPicture", handle_);
    r.WriteProperty(QStringLiteral("Mask"), mask_, false);
}
