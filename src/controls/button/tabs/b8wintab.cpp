/*
 * Implements a single tab that tracks the pointer, switches between three picture looks and
 * reports clicks to its holder. Pointer events and setValue go through ShowLook, which repaints on
 * a change, while caption, font and size changes go through Layout, whose stored parts paintEvent
 * uses. The pressed flag freezes hover handling from press to release. A click does not select the
 * tab; the holder does that by setting Value.
 */
#include "button/tabs/b8wintab.h"

#include "button/tabs/tabskin.h"
#include "common/propertyrecord.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

namespace {

QVariant U(OleColor c) {
    return QVariant::fromValue<uint>(c);
}

} // namespace

b8WinTab::b8WinTab(QWidget* parent) : QWidget(parent) {
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSizeF(8.25);
    setFont(f);
    setFixedHeight(TabHeight);
    // Without tracking, Qt sends moves only while a button is held, and a tab under a resting
    // pointer could not regain its hover look on the next move.
    setMouseTracking(true);
    Layout();
}

void b8WinTab::setCaption(const QString& caption) {
    caption_ = caption;
    Layout();
    update();
}

void b8WinTab::setForeColor(OleColor c) {
    foreColor_ = c;
    update();
}

void b8WinTab::setValue(bool value) {
    // Setting Value also replaces a hover look, until the next move over the tab brings it back.
    value_ = value;
    ShowLook(value ? TabSkin::Selected : TabSkin::Normal);
}

void b8WinTab::ShowLook(int look) {
    // HoverStart runs on every move inside the tab, so this check avoids a repaint each time.
    if (look == look_) return;
    look_ = look;
    update();
}

QSize b8WinTab::CaptionSize() const {
    const QFontMetrics fm(font());
    return QSize(fm.horizontalAdvance(caption_), fm.height());
}

void b8WinTab::Layout() {
    const TabParts parts = TabLayout::Place(width(), TabHeight, CaptionSize());
    // A tab narrower than its two end pieces keeps the centre it had.
    const int centre = parts.CentreWidth >= 0 ? parts.CentreWidth : parts_.CentreWidth;
    parts_ = parts;
    parts_.CentreWidth = centre;
}

void b8WinTab::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // The caption's size depends on the font, so its centred position has to be worked out again.
    if (e->type() == QEvent::FontChange) {
        Layout();
        update();
    }
}

void b8WinTab::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    Layout();
}

void b8WinTab::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, TabSkin::Left(look_));
    if (parts_.CentreWidth > 0)
        p.drawImage(QRect(TabSkin::PieceWidth, 0, parts_.CentreWidth, TabHeight), TabSkin::Centre(look_));
    p.drawImage(parts_.Right, TabSkin::Right(look_));
    p.setFont(font());
    p.setPen(OleColors::ToQColor(foreColor_));
    const QSize size = CaptionSize();
    p.drawText(QRect(parts_.Caption, size), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, caption_);
}

void b8WinTab::HoverStart() {
    // While a button is held, moves and enter events must not bring the hover look back.
    if (pressed_) return;
    ShowLook(TabSkin::Hover);
    // The holder shows the hand as well, so it does not flicker between tabs.
    if (QWidget* holder = parentWidget()) holder->setCursor(Qt::PointingHandCursor);
    setCursor(Qt::PointingHandCursor);
}

void b8WinTab::Rest() {
    ShowLook(value_ ? TabSkin::Selected : TabSkin::Normal);
    unsetCursor();
    if (QWidget* holder = parentWidget()) holder->unsetCursor();
}

void b8WinTab::enterEvent(QEnterEvent* e) {
    QWidget::enterEvent(e);
    HoverStart();
}

void b8WinTab::mouseMoveEvent(QMouseEvent* e) {
    QWidget::mouseMoveEvent(e);
    // During a drag Qt keeps delivering moves from outside the tab, so the position has to be
    // checked.
    if (rect().contains(e->position().toPoint())) HoverStart();
}

void b8WinTab::leaveEvent(QEvent* e) {
    QWidget::leaveEvent(e);
    // While a button is held the tab keeps its look; the release settles it.
    if (!pressed_) Rest();
}

void b8WinTab::mousePressEvent(QMouseEvent*) {
    ShowLook(TabSkin::Normal);
    pressed_ = true;
    // Painted now, without letting other handlers run in between.
    repaint();
}

void b8WinTab::mouseReleaseEvent(QMouseEvent* e) {
    // Ignores a release whose press this tab did not see.
    if (!pressed_) return;
    pressed_ = false;
    const bool inside = rect().contains(e->position().toPoint());
    ShowLook(TabSkin::Hover);
    if (!inside) {
        // The leave during the press was ignored, so the look and both cursors are put back here.
        Rest();
        return;
    }
    // Comes last, with the look and the flag already settled, because the holder's handler may set
    // Value or hide this tab.
    emit Click();
}

QFont b8WinTab::AmbientFont() const {
    return parentWidget() ? parentWidget()->font() : QApplication::font();
}

void b8WinTab::ReadProperties(const PropertyRecord& r) {
    value_ = r.ReadProperty(QStringLiteral("Value"), false).toBool(); // the look follows the next Value
    caption_ = r.ReadProperty(QStringLiteral("Caption"), QStringLiteral("b8WinTab")).toString();
    setFont(r.ReadProperty(QStringLiteral("Font"), AmbientFont()).value<QFont>());
    // A missing entry means ButtonText, not the grey a new tab starts with. WriteProperties leaves
    // out the same default, so the two must change together.
    foreColor_ = r.ReadProperty(QStringLiteral("ForeColor"), U(OleColors::ButtonText)).toUInt();
    Layout();
    update();
}

void b8WinTab::WriteProperties(PropertyRecord& r) const {
    r.WriteProperty(QStringLiteral("Caption"), caption_, QStringLiteral("b8WinTab"));
    // A font equal to the ambient one is not stored, so on reading the tab takes the font of the
    // parent it has then.
    if (font() != AmbientFont()) r.WriteProperty(QStringLiteral("Font"), font());
    r.WriteProperty(QStringLiteral("ForeColor"), U(foreColor_), U(OleColors::ButtonText));
    r.WriteProperty(QStringLiteral("Value"), value_, false);
}
