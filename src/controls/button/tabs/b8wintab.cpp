#include "button/tabs/b8wintab.h"

#include "common/propertyrecord.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

b8WinTab::b8WinTab(QWidget* parent) : QWidget(parent) {
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    setFixedHeight(TabHeight);
    setMouseTracking(true);
}

void b8WinTab::setCaption(const QString& caption) {
    caption_ = caption;
    update();
}

void b8WinTab::setForeColor(OleColor c) {
    foreColor_ = c;
    update();
}

void b8WinTab::setValue(bool value) {
    value_ = value;
    ShowLook(value ? 1 : 2);
}

void b8WinTab::ShowLook(int look) {
    if (look == look_) return;
    look_ = look;
    update();
}

void b8WinTab::enterEvent(QEnterEvent* e) {
    if (!pressed_) {
        ShowLook(3);
        setCursor(Qt::PointingHandCursor);
    }
    QWidget::enterEvent(e);
}

void b8WinTab::mouseMoveEvent(QMouseEvent* e) {
    if (!pressed_) ShowLook(3);
    QWidget::mouseMoveEvent(e);
}

void b8WinTab::leaveEvent(QEvent* e) {
    if (!pressed_) {
        ShowLook(value_ ? 1 : 2);
        unsetCursor();
    }
    QWidget::leaveEvent(e);
}

void b8WinTab::mousePressEvent(QMouseEvent*) {
    ShowLook(2);
    pressed_ = true;
}

void b8WinTab::mouseReleaseEvent(QMouseEvent* e) {
    if (!pressed_) return;
    pressed_ = false;
    const bool inside = rect().contains(e->position().toPoint());
    ShowLook(inside ? 3 : (value_ ? 1 : 2));
    if (inside) emit Click();
}

void b8WinTab::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect r = rect();
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    QColor edge;
    if (look_ == 1) {
        g.setColorAt(0, Qt::white);
        g.setColorAt(1, Qt::white);
        edge = QColor(0xB9, 0xB9, 0xB9);
    } else if (look_ == 3) {
        g.setColorAt(0, QColor(0xFC, 0xFD, 0xFE));
        g.setColorAt(1, QColor(0xD0, 0xDD, 0xF2));
        edge = QColor(0xA8, 0xAE, 0xB7);
    } else {
        g.setColorAt(0, QColor(0xDF, 0xDF, 0xDF));
        g.setColorAt(1, QColor(0xFE, 0xFE, 0xFE));
        edge = QColor(0xD1, 0xD1, 0xD1);
    }
    p.fillRect(r, g);
    p.setPen(edge);
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.drawLine(r.topRight(), r.bottomRight());
    if (look_ == 2) {
        // The normal look keeps the strip's line along its top edge.
        p.setPen(QColor(0xB9, 0xB9, 0xB9));
        p.drawLine(r.topLeft(), r.topRight());
    }
    p.setPen(look_ == 1 ? QColor(0xC7, 0xC7, 0xC7)
                        : (look_ == 3 ? QColor(0x88, 0x96, 0xAB) : QColor(0xE1, 0xE1, 0xE1)));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.setPen(OleColors::ToQColor(foreColor_));
    p.setFont(font());
    // A caption wider than the tab starts just inside its left end.
    const int tw = p.fontMetrics().horizontalAdvance(caption_);
    const int left = qMax(6, (r.width() - tw) / 2);
    p.drawText(QRect(left, 0, r.width() - left, r.height()),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, caption_);
}

void b8WinTab::ReadProperties(const PropertyRecord& r) {
    value_ = r.ReadProperty(QStringLiteral("Value"), false).toBool(); // the look follows the next Value
    caption_ = r.ReadProperty(QStringLiteral("Caption"), QStringLiteral("b8WinTab")).toString();
    if (r.Contains(QStringLiteral("Font")))
        setFont(r.ReadProperty(QStringLiteral("Font"), font()).value<QFont>());
    foreColor_ = r.ReadProperty(QStringLiteral("ForeColor"), QVariant::fromValue<uint>(OleColors::ButtonText))
                     .toUInt();
    update();
}

void b8WinTab::WriteProperties(PropertyRecord& r) const {
    r.WriteProperty(QStringLiteral("Caption"), caption_, QStringLiteral("b8WinTab"));
    if (testAttribute(Qt::WA_SetFont)) r.WriteProperty(QStringLiteral("Font"), font());
    r.WriteProperty(QStringLiteral("ForeColor"), QVariant::fromValue<uint>(foreColor_),
                    QVariant::fromValue<uint>(OleColors::ButtonText));
    r.WriteProperty(QStringLiteral("Value"), value_, false);
}
