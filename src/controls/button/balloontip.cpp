/*
 * Draws a small tip window with an optional title, icon and wrapped text, as a balloon or a plain
 * rectangle. Set stores the contents and sizes the window to them; ShowAt then places it near a
 * screen point, so Set comes first for the clamping to use the right size. TitleRect and TextRect
 * compute the layout afresh from the stored fields for both Set and paintEvent, which keeps the
 * measured size and the painting in step.
 */
#include "button/balloontip.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QStyle>

namespace {

constexpr int kPad = 6;
constexpr int kTail = 10; // height of the balloon's pointer
constexpr int kIcon = 16;
constexpr int kMaxTextWidth = 320;

} // namespace

BalloonTip::BalloonTip(QWidget* owner) : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setObjectName(QStringLiteral("BalloonTip"));
    Set(QString(), QString(), 0, true, 0, 0);
}

void BalloonTip::Set(const QString& text, const QString& title, int icon, bool balloon, OleColor backColor,
                     OleColor foreColor) {
    text_ = text;
    title_ = title;
    icon_ = icon;
    balloon_ = balloon;
    const QPalette pal = QApplication::palette();
    back_ = backColor != 0 ? OleColors::ToQColor(backColor) : pal.color(QPalette::ToolTipBase);
    fore_ = foreColor != 0 ? OleColors::ToQColor(foreColor) : pal.color(QPalette::ToolTipText);
    // Measured only after the fields above are assigned, since both functions read them.
    // QRect::right() is left + width - 1, hence the + 1 below: a text 100 wide ends at 105 and
    // gives a window 112 wide.
    const QRect titleBox = TitleRect(), textBox = TextRect();
    const int w = std::max(titleBox.right(), textBox.right()) + kPad + 1;
    const int h = textBox.bottom() + kPad + 1 + (balloon_ ? kTail : 0);
    resize(std::max(w, 2 * kPad + 1), h);
    update();
}

QRect BalloonTip::TitleRect() const {
    const int top = kPad + (balloon_ ? kTail : 0);
    // The zero height tells TextRect and paintEvent that there is no title row; the top still
    // marks where the text starts.
    if (title_.isEmpty() && icon_ == 0) return QRect(kPad, top, 0, 0);
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics fm(bold);
    const int textLeft = kPad + (icon_ != 0 ? kIcon + 4 : 0);
    const int width = fm.horizontalAdvance(title_);
    return QRect(kPad, top, textLeft - kPad + width, std::max(fm.height(), icon_ != 0 ? kIcon : 0));
}

QRect BalloonTip::TextRect() const {
    const QRect title = TitleRect();
    const int top = title.height() > 0 ? title.bottom() + 1 + 4 : title.top();
    const QFontMetrics fm(font());
    // The width limit makes the text wrap; the huge height only leaves room for any number of
    // lines.
    const QRect box = fm.boundingRect(QRect(0, 0, kMaxTextWidth, 100000), Qt::TextWordWrap, text_);
    return QRect(kPad, top, box.width(), text_.isEmpty() ? 0 : box.height());
}

void BalloonTip::ShowAt(const QPoint& globalPos) {
    // The balloon's tip is drawn at x = kPad + 4, so shifting left by that amount puts it right
    // under the point.
    QPoint at = balloon_ ? globalPos + QPoint(-kPad - 4, 2) : globalPos + QPoint(2, 16);
    if (const QScreen* screen = QGuiApplication::screenAt(globalPos)) {
        const QRect area = screen->availableGeometry();
        // The inner max keeps the upper bound from falling below the lower one, which std::clamp
        // requires, when the tip is wider than the screen.
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - width())));
        at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - height())));
    }
    move(at);
    show();
    raise();
}

void BalloonTip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int top = balloon_ ? kTail : 0;
    // The half-pixel inset centres the one-pixel outline on whole pixels.
    const QRectF body = QRectF(0.5, top + 0.5, width() - 1, height() - top - 1);
    QPainterPath path;
    if (balloon_) {
        path.addRoundedRect(body, 6, 6);
        QPainterPath tail;
        // The tail's base reaches slightly into the body, so united() yields one outline with no
        // line between them.
        tail.moveTo(kPad + 4, top + 1);
        tail.lineTo(kPad + 4, 0.5);
        tail.lineTo(kPad + 4 + kTail, top + 1);
        tail.closeSubpath();
        path = path.united(tail);
    } else {
        path.addRect(body);
    }
    p.fillPath(path, back_);
    p.setPen(fore_);
    p.drawPath(path);
    p.setRenderHint(QPainter::Antialiasing, false);

    const QRect title = TitleRect();
    if (title.height() > 0) {
        int x = title.left();
        if (icon_ != 0) {
            // Any non-zero icon other than 2 or 3 gets the information picture.
            QStyle::StandardPixmap which = QStyle::SP_MessageBoxInformation;
            if (icon_ == 2) which = QStyle::SP_MessageBoxWarning;
            if (icon_ == 3) which = QStyle::SP_MessageBoxCritical;
            style()->standardIcon(which).paint(&p, QRect(x, title.top(), kIcon, kIcon));
            x += kIcon + 4;
        }
        QFont bold = font();
        bold.setBold(true);
        p.setFont(bold);
        p.drawText(QRect(x, title.top(), title.right() - x + 1, title.height()),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title_);
        p.setFont(font());
    }
    p.drawText(TextRect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text_);
}
