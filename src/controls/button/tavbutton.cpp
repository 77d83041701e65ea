#include "button/tavbutton.h"

#include "common/plaintooltip.h"
#include "common/propertyrecord.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

namespace {

QVariant U(OleColor c) {
    return QVariant::fromValue<uint>(c);
}

} // namespace

TavButton::TavButton(QWidget* parent) : QAbstractButton(parent) {
    setText(QStringLiteral("TavButton"));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    connect(this, &QAbstractButton::clicked, this, [this] { emit Click(); });
}

void TavButton::setCaption(const QString& caption) {
    setText(caption);
    updateGeometry();
    update();
}

void TavButton::setIcon(const QIcon& icon) {
    QAbstractButton::setIcon(icon);
    update();
}

void TavButton::setStyle(int look) {
    style_ = look;
    update();
}
void TavButton::setIconSize(int pixels) {
    iconSize_ = pixels;
    QAbstractButton::setIconSize(QSize(pixels, pixels));
    update();
}
void TavButton::setCaptionAlign(int align) {
    captionAlign_ = align;
    update();
}
void TavButton::setIconAlign(int align) {
    iconAlign_ = align;
    update();
}
void TavButton::setToolTipText(const QString& text) {
    toolTipText_ = text;
    setToolTip(PlainToolTip(text));
}
void TavButton::setUseCustomColors(bool on) {
    useCustomColors_ = on;
    update();
}
void TavButton::setBackColor(OleColor c) {
    backColor_ = c;
    update();
}
void TavButton::setHighlightColor(OleColor c) {
    highlightColor_ = c;
    update();
}
void TavButton::setFontColor(OleColor c) {
    fontColor_ = c;
    update();
}
void TavButton::setFontHighlightColor(OleColor c) {
    fontHighlightColor_ = c;
    update();
}

int TavButton::State() const {
    if (!isEnabled()) return 4;
    if (isDown()) return 3;
    if (inside_) return 2;
    return 1;
}

void TavButton::enterEvent(QEnterEvent* e) {
    inside_ = true;
    update();
    emit MouseEnter();
    QAbstractButton::enterEvent(e);
}

void TavButton::leaveEvent(QEvent* e) {
    inside_ = false;
    update();
    emit MouseLeave();
    QAbstractButton::leaveEvent(e);
}

QSize TavButton::sizeHint() const {
    const QFontMetrics fm(font());
    const QString shown = QString(text()).remove(QLatin1Char('&'));
    int w = fm.horizontalAdvance(shown) + 16;
    if (!icon().isNull()) w += iconSize_ + 4;
    return QSize(qMax(75, w), qMax(25, qMax(fm.height(), iconSize_) + 8));
}

void TavButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int state = State();
    const QPalette pal = palette();
    QColor face = useCustomColors_ ? OleColors::ToQColor(backColor_) : pal.color(QPalette::Button);
    QColor hotFace = useCustomColors_ ? OleColors::ToQColor(highlightColor_) : pal.color(QPalette::Highlight);
    QColor textColor;
    if (state == 4)
        textColor = pal.color(QPalette::Disabled, QPalette::ButtonText);
    else if (useCustomColors_)
        textColor = OleColors::ToQColor(state == 1 ? fontColor_ : fontHighlightColor_);
    else
        textColor = pal.color(QPalette::ButtonText);

    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(r, 3, 3);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    if (state == 3) {
        g.setColorAt(0, face.darker(115));
        g.setColorAt(1, face.darker(105));
    } else if (state == 2) {
        g.setColorAt(0, face.lighter(110));
        g.setColorAt(1, face);
    } else {
        g.setColorAt(0, face.lighter(106));
        g.setColorAt(1, face.darker(104));
    }
    p.fillPath(path, g);
    QColor frame = state == 2 || (hasFocus() && state == 1) ? hotFace : pal.color(QPalette::Mid);
    if (state == 4) frame = pal.color(QPalette::Disabled, QPalette::Mid);
    p.setPen(frame);
    p.drawPath(path);
    p.setRenderHint(QPainter::Antialiasing, false);

    // Icon beside or above the caption, as IconAlign says; the pair is centred.
    const QFontMetrics fm(font());
    QRect content = rect().adjusted(4, 4, -4, -4);
    if (state == 3) content.translate(1, 1);
    const bool hasIcon = !icon().isNull() && iconSize_ > 0;
    const QString shown = text();
    if (hasIcon) {
        QRect iconRect(0, 0, iconSize_, iconSize_);
        const bool captionShown = !shown.trimmed().isEmpty();
        switch (captionShown ? iconAlign_ : 0) {
        case 1:
            iconRect.moveCenter(QPoint(content.left() + iconSize_ / 2, content.center().y()));
            content.setLeft(iconRect.right() + 4);
            break;
        case 2:
            iconRect.moveCenter(QPoint(content.right() - iconSize_ / 2, content.center().y()));
            content.setRight(iconRect.left() - 4);
            break;
        case 3:
            iconRect.moveCenter(QPoint(content.center().x(), content.top() + iconSize_ / 2));
            content.setTop(iconRect.bottom() + 2);
            break;
        case 4:
            iconRect.moveCenter(QPoint(content.center().x(), content.bottom() - iconSize_ / 2));
            content.setBottom(iconRect.top() - 2);
            break;
        default:
            iconRect.moveCenter(content.center());
            break;
        }
        icon().paint(&p, iconRect, Qt::AlignCenter, state == 4 ? QIcon::Disabled : QIcon::Normal);
    }
    int align = Qt::AlignVCenter | Qt::AlignHCenter;
    if (captionAlign_ == 1) align = Qt::AlignVCenter | Qt::AlignLeft;
    if (captionAlign_ == 2) align = Qt::AlignVCenter | Qt::AlignRight;
    if (captionAlign_ == 3) align = Qt::AlignTop | Qt::AlignHCenter;
    if (captionAlign_ == 4) align = Qt::AlignBottom | Qt::AlignHCenter;
    p.setPen(textColor);
    p.drawText(content, align | Qt::TextShowMnemonic | Qt::TextWordWrap, shown);
}

void TavButton::ReadProperties(const PropertyRecord& r) {
    style_ = r.ReadProperty(QStringLiteral("Style"), 3).toInt();
    setText(r.ReadProperty(QStringLiteral("Caption"), QStringLiteral("TavButton")).toString());
    iconSize_ = r.ReadProperty(QStringLiteral("IconSize"), 16).toInt();
    QAbstractButton::setIconSize(QSize(iconSize_, iconSize_));
    captionAlign_ = r.ReadProperty(QStringLiteral("CaptionAlign"), 0).toInt();
    iconAlign_ = r.ReadProperty(QStringLiteral("IconAlign"), 1).toInt();
    setEnabled(r.ReadProperty(QStringLiteral("Enabled"), true).toBool());
    useCustomColors_ = r.ReadProperty(QStringLiteral("USeCustomColors"), false).toBool();
    backColor_ = r.ReadProperty(QStringLiteral("BackColor"), U(OleColors::ButtonFace)).toUInt();
    highlightColor_ = r.ReadProperty(QStringLiteral("HighlightColor"), U(OleColors::Highlight)).toUInt();
    fontColor_ = r.ReadProperty(QStringLiteral("FontColor"), U(OleColors::ButtonText)).toUInt();
    fontHighlightColor_ =
        r.ReadProperty(QStringLiteral("FontHighlightColor"), U(OleColors::ButtonText)).toUInt();
    setToolTipText(r.ReadProperty(QStringLiteral("ToolTipText"), QString()).toString());
    if (r.Contains(QStringLiteral("Font")))
        setFont(r.ReadProperty(QStringLiteral("Font"), font()).value<QFont>());
    update();
}

void TavButton::WriteProperties(PropertyRecord& r) const {
    r.WriteProperty(QStringLiteral("Style"), style_, 3);
    r.WriteProperty(QStringLiteral("Caption"), text(), QString());
    r.WriteProperty(QStringLiteral("IconSize"), iconSize_, 16);
    r.WriteProperty(QStringLiteral("IconAlign"), iconAlign_, 1);
    r.WriteProperty(QStringLiteral("CaptionAlign"), captionAlign_, 0);
    r.WriteProperty(QStringLiteral("Enabled"), isEnabled(), true);
    r.WriteProperty(QStringLiteral("USeCustomColors"), useCustomColors_, false);
    r.WriteProperty(QStringLiteral("BackColor"), U(backColor_), U(OleColors::ButtonFace));
    r.WriteProperty(QStringLiteral("HighlightColor"), U(highlightColor_), U(OleColors::Highlight));
    r.WriteProperty(QStringLiteral("FontColor"), U(fontColor_), U(OleColors::ButtonText));
    r.WriteProperty(QStringLiteral("FontHighlightColor"), U(fontHighlightColor_), U(OleColors::ButtonText));
    r.WriteProperty(QStringLiteral("ToolTipText"), ToolTipText());
    if (testAttribute(Qt::WA_SetFont)) r.WriteProperty(QStringLiteral("Font"), font());
}
