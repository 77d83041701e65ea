#include "slider/dmslider.h"

#include "common/propertyrecord.h"
#include "slider/slidergeometry.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

std::function<void()>& AboutBoxHandler() {
    static std::function<void()> handler;
    return handler;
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
    for (int y = 9; y <= 19; y += 5)
        p.drawLine(4, y, 9, y);
    return pm;
}

} // namespace

DMSlider::DMSlider(QWidget* parent) : QWidget(parent) {}

QPixmap DMSlider::CurrentHandle() const {
    static const QPixmap builtIn = BuiltInHandle();
    return handle_.isNull() ? builtIn : handle_;
}

void DMSlider::SetAboutBoxHandler(std::function<void()> handler) {
    AboutBoxHandler() = std::move(handler);
}

void DMSlider::ShowAboutBox() {
    if (AboutBoxHandler()) AboutBoxHandler()();
}

void DMSlider::RecomputeStep() {
    if (std::optional<double> s = SliderGeometry::Step(width(), CurrentHandle().width(), maxValue_))
        step_ = *s;
}

void DMSlider::UpdateSlider() {
    handleX_ = SliderGeometry::HandleX(value_, step_);
    handleY_ = SliderGeometry::HandleY(height(), CurrentHandle().height());
    update();
}

void DMSlider::setValue(double v) {
    if (v < 0) v = 0;
    if (v > maxValue_) v = maxValue_;
    value_ = v;
    UpdateSlider();
    emit Change(v);
}

void DMSlider::setMaxValue(double v) {
    if (v <= -1) return;
    maxValue_ = v;
    // A MaxValue of 0 has no step: the handle stays where it was.
    if (!SliderGeometry::Step(width(), CurrentHandle().width(), v)) return;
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
    UpdateSlider();
}
void DMSlider::setPicture(const QPixmap& picture) {
    picture_ = picture;
    UpdateSlider();
}
void DMSlider::setHPicture(const QPixmap& picture) {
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
    RecomputeStep();
    handleX_ = SliderGeometry::HandleX(value_, step_);
    update();
}

void DMSlider::PointerInput(double x) {
    const std::optional<double> v = SliderGeometry::ValueAt(x, step_, maxValue_);
    if (!v) return; // no width to move in
    value_ = *v;
    emit Change(value_);
    handleX_ = SliderGeometry::ClampedHandleX(value_, step_, width(), CurrentHandle().width());
    update();
}

void DMSlider::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || e->buttons() != Qt::LeftButton) return;
    leftPressed_ = true;
    PointerInput(e->position().x());
}

void DMSlider::mouseMoveEvent(QMouseEvent* e) {
    if (e->buttons() != Qt::LeftButton) return; // the left button alone
    PointerInput(e->position().x());
}

void DMSlider::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || e->buttons() != Qt::NoButton) return;
    PointerInput(e->position().x());
    const bool click = leftPressed_ && rect().contains(e->position().toPoint());
    leftPressed_ = false;
    if (click) emit Click();
}

void DMSlider::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), OleColors::ToQColor(backColor_));
    if (!picture_.isNull()) {
        if (strech_)
            p.drawPixmap(rect(), picture_);
        else
            p.drawPixmap(0, 0, picture_);
    }
    p.setPen(OleColors::ToQColor(foreColor_));
    p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, caption_);
    const QPixmap handle = CurrentHandle();
    if (mask_ && !maskPicture_.isNull()) {
        // The mask is black where the handle shows and white where the
        // background shows through.
        QPixmap shaped = handle;
        shaped.setMask(maskPicture_.createMaskFromColor(Qt::white, Qt::MaskInColor));
        p.drawPixmap(handleX_, handleY_, shaped);
    } else {
        p.drawPixmap(handleX_, handleY_, handle);
    }
    if (border_) {
        p.setPen(Qt::black);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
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
    strech_ = r.ReadProperty(QStringLiteral("StrechPicture"), true).toBool();
    value_ = r.ReadProperty(QStringLiteral("Value"), 5.0).toDouble();
    maxValue_ = r.ReadProperty(QStringLiteral("MaxValue"), 10.0).toDouble();
    mask_ = r.ReadProperty(QStringLiteral("Mask"), false).toBool();
    UpdateSlider();
}

void DMSlider::WriteProperties(PropertyRecord& r) const {
    r.WriteProperty(QStringLiteral("BackColor"), QVariant::fromValue<uint>(backColor_),
                    QVariant::fromValue<uint>(OleColors::ButtonFace));
    r.WriteProperty(QStringLiteral("ForeColor"), QVariant::fromValue<uint>(foreColor_),
                    QVariant::fromValue<uint>(OleColors::ButtonText));
    r.WriteProperty(QStringLiteral("Enabled"), isEnabled(), true);
    if (testAttribute(Qt::WA_SetFont)) r.WriteProperty(QStringLiteral("Font"), font());
    r.WriteProperty(QStringLiteral("Border"), border_ ? 1 : 0, 0);
    r.WriteProperty(QStringLiteral("Caption"), caption_, QStringLiteral("Slider"));
    r.WriteProperty(QStringLiteral("StrechPicture"), strech_, true);
    r.WriteProperty(QStringLiteral("Value"), value_, 5.0);
    r.WriteProperty(QStringLiteral("MaxValue"), maxValue_, 10.0);
    r.WriteProperty(QStringLiteral("Mask"), mask_, false);
}
