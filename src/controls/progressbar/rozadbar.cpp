#include "progressbar/rozadbar.h"

#include "common/propertyrecord.h"

#include <QLinearGradient>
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
    fill_ = BarGeometry::CalcFillRect(rect(), min_, max_, value_, orientation_);
    // Now, not at the next event-loop turn: callers update inside long loops.
    if (isVisible()) repaint();
}

QString RozadBar::BarText() const {
    if (scrolling_ == 2) return QStringLiteral("Searching..");
    return QString::number(fill_.Fraction * 100, 'g', 15) + QStringLiteral(" %");
}

void RozadBar::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // The box's corners are cut by three pixels each.
    const int w = width(), h = height();
    QRegion region(0, 0, w, h);
    const QPoint corners[4][3] = {{{0, 0}, {1, 0}, {0, 1}},
                                  {{w - 1, 0}, {w - 2, 0}, {w - 1, 1}},
                                  {{0, h - 1}, {1, h - 1}, {0, h - 2}},
                                  {{w - 1, h - 1}, {w - 2, h - 1}, {w - 1, h - 2}}};
    if (w > 4 && h > 4) {
        for (const auto& corner : corners)
            for (const QPoint& pt : corner)
                region -= QRegion(pt.x(), pt.y(), 1, 1);
        setMask(region);
    } else {
        clearMask();
    }
    fill_ = BarGeometry::CalcFillRect(rect(), min_, max_, value_, orientation_);
}

void RozadBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    fill_ = BarGeometry::CalcFillRect(rect(), min_, max_, value_, orientation_);
    Paint(p);
}

void RozadBar::Paint(QPainter& p) {
    const int W = width(), H = height();
    p.fillRect(rect(), Qt::white);
    const QColor body = OleColors::ToQColor(color_);
    auto light = [this](int a) { return OleColors::ToQColor(OleColors::BlendWithWhite(color_, a)); };
    const QRect f = fill_.FillRect;
    auto band = [&p](const QRect& r, const QColor& a, const QColor& b, bool vertical) {
        if (r.width() <= 0 || r.height() <= 0) return;
        QLinearGradient g(r.topLeft(), vertical ? r.bottomLeft() : r.topRight());
        g.setColorAt(0, a);
        g.setColorAt(1, b);
        p.fillRect(r, g);
    };
    if (scrolling_ == 2) {
        // Three fading blocks at the value's place.
        for (int i = 0; i < 3; ++i) {
            const QColor edge = light(220 - 40 * i), mid = light(200 - 40 * i);
            if (orientation_ == 0) {
                const int x = f.left() + f.width() + 12 * i;
                band(QRect(x, 3, 10, 6), edge, mid, true);
                p.fillRect(QRect(x, 8, 10, H - 14), mid);
                band(QRect(x, H - 8, 10, 6), mid, edge, true);
            } else {
                const int y = f.top() + 12 * i;
                band(QRect(2, y, 6, 10), edge, mid, true);
                p.fillRect(QRect(8, y, W - 16, 10), mid);
                band(QRect(W - 8, y, 6, 10), mid, edge, true);
            }
        }
    } else if (orientation_ == 0) {
        const int fr = f.left() + f.width();
        band(QRect(2, 3, fr - 2, 6), light(150), body, true);
        p.fillRect(QRect(2, 8, fr - 2, H - 14), body);
        band(QRect(2, H - 8, fr - 2, 6), body, light(150), true);
        if (scrolling_ == 0)
            for (int gx : BarGeometry::GapLefts(fill_))
                p.fillRect(QRect(gx, 0, 2, H), Qt::white);
    } else {
        band(QRect(2, f.top(), 6, H), light(150), body, false);
        p.fillRect(QRect(7, f.top(), W - 15, H - f.top()), body);
        band(QRect(W - 8, f.top(), 6, H), body, light(150), false);
        if (scrolling_ == 0)
            for (int y = H; y >= f.top() + 8; y -= 10)
                p.fillRect(QRect(0, y - 2, W, 2), Qt::white);
    }
    if (showText_) {
        p.setPen(Qt::black);
        p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, BarText());
    }
    // Frame: two light inner lines, a dark outer one and the cut corners.
    p.setPen(QColor(0xBE, 0xBE, 0xBE));
    p.drawRect(QRect(1, 1, W - 2, H - 2));
    p.setPen(QColor(0xEF, 0xEF, 0xEF));
    p.drawRect(QRect(1, 2, W - 3, H - 4));
    p.setPen(QColor(0x68, 0x68, 0x68));
    p.drawRect(QRect(0, 0, W - 1, H - 1));
    p.drawPoint(1, 1);
    p.drawPoint(W - 2, 1);
    p.drawPoint(1, H - 2);
    p.drawPoint(W - 2, H - 2);
}

void RozadBar::ReadProperties(const PropertyRecord& r) {
    setColor(
        r.ReadProperty(QStringLiteral("Color"), QVariant::fromValue<uint>(OleColors::Highlight)).toUInt());
    max_ = r.ReadProperty(QStringLiteral("Max"), 100).toInt();
    min_ = r.ReadProperty(QStringLiteral("Min"), 0).toInt();
    orientation_ = r.ReadProperty(QStringLiteral("Orientation"), 0).toInt();
    scrolling_ = r.ReadProperty(QStringLiteral("Scrolling"), 0).toInt();
    setShowText(r.ReadProperty(QStringLiteral("ShowText"), false).toBool());
    setValue(r.ReadProperty(QStringLiteral("Value"), 0).toInt());
}

void RozadBar::WriteProperties(PropertyRecord& r) const {
    r.WriteProperty(QStringLiteral("Color"), QVariant::fromValue<uint>(color_),
                    QVariant::fromValue<uint>(OleColors::Highlight));
    r.WriteProperty(QStringLiteral("Max"), max_, 100);
    r.WriteProperty(QStringLiteral("Min"), min_, 0);
    r.WriteProperty(QStringLiteral("Orientation"), orientation_, 0);
    r.WriteProperty(QStringLiteral("Scrolling"), scrolling_, 0);
    r.WriteProperty(QStringLiteral("ShowText"), showText_, false);
    r.WriteProperty(QStringLiteral("Value"), value_, 0);
}
