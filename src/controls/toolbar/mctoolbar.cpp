#include "toolbar/mctoolbar.h"

#include "common/plaintooltip.h"
#include "common/propertyrecord.h"

#include <qdrawutil.h>
#include <QHelpEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace {

// The toolbar's gradient directions: 1 left to right, 2 mirrored across the
// width, 3 top to bottom, 4 mirrored across the height, 5 top-left to
// bottom-right, 6 bottom-left to top-right. start is at the start edge.
void FillGradient(QPainter& p, const QRect& r, OleColor base, OleColor start, int direction) {
    if (direction == 0 || r.isEmpty()) return;
    const QColor a = OleColors::ToQColor(start);
    const QColor b = OleColors::ToQColor(base);
    if (base == start) {
        p.fillRect(r, b);
        return;
    }
    QLinearGradient g;
    switch (direction) {
    case 1:
    case 2:
        g = QLinearGradient(r.topLeft(), r.topRight());
        break;
    case 3:
    case 4:
        g = QLinearGradient(r.topLeft(), r.bottomLeft());
        break;
    case 5:
        g = QLinearGradient(r.topLeft(), r.bottomRight());
        break;
    case 6:
        g = QLinearGradient(r.bottomLeft(), r.topRight());
        break;
    default:
        p.fillRect(r, Qt::black);
        return;
    }
    g.setColorAt(0, a);
    if (direction == 2 || direction == 4) {
        g.setColorAt(0.5, b);
        g.setColorAt(1, a);
    } else {
        g.setColorAt(1, b);
    }
    p.fillRect(r, g);
}

} // namespace

McToolBar::McToolBar(QWidget* parent) : QWidget(parent) {
    items_.resize(1);
    data_.resize(1);
    data_[0].ToolTipIcon = 0;
    setMouseTracking(true);
    Relayout();
}

void McToolBar::Changed(const QString& name) {
    emit PropertyChanged(name);
}

void McToolBar::Relayout() {
    const ToolBarLayoutResult r = ToolBarLayout::Layout(items_, metrics_, width(), true);
    if (r.Placed) {
        chevronItems_ = r.ChevronItems;
        if (height() != r.Height || minimumHeight() != r.Height) setFixedHeight(r.Height);
    }
    update();
}

void McToolBar::setButton_Count(int n) {
    if (n < 1 || n == items_.size()) return;
    const int old = int(items_.size());
    items_.resize(n);
    data_.resize(n);
    for (int i = old; i < n; ++i) {
        items_[i] = ToolBarItem();
        data_[i] = ButtonData();
    }
    index_ = n;
    Changed(QStringLiteral("Button_Count"));
    Relayout();
}

bool McToolBar::setButton_Index(int i) {
    if (i < 1 || i > items_.size()) return false;
    if (i == index_) return true;
    index_ = i;
    Changed(QStringLiteral("Button_Index"));
    update();
    return true;
}

QString McToolBar::ButtonCaption() const {
    return Current() ? data_[index_ - 1].Caption : QString();
}
void McToolBar::setButtonCaption(const QString& caption) {
    if (!Current()) return;
    data_[index_ - 1].Caption = caption;
    Changed(QStringLiteral("ButtonCaption"));
    update();
}
QIcon McToolBar::ButtonIcon() const {
    return Current() ? data_[index_ - 1].Icon : QIcon();
}
void McToolBar::setButtonIcon(const QIcon& icon) {
    if (!Current()) return;
    data_[index_ - 1].Icon = icon;
    Changed(QStringLiteral("ButtonIcon"));
    update();
}
int McToolBar::Button_Type() const {
    return Current() ? items_[index_ - 1].Type : 0;
}
void McToolBar::setButton_Type(int type) {
    if (!Current()) return;
    items_[index_ - 1].Type = type;
    Changed(QStringLiteral("Button_Type"));
    Relayout();
}
QString McToolBar::ButtonToolTip() const {
    return Current() ? data_[index_ - 1].ToolTipText : QString();
}
void McToolBar::setButtonToolTip(const QString& text) {
    if (!Current()) return;
    data_[index_ - 1].ToolTipText = text;
    Changed(QStringLiteral("ButtonToolTip"));
}
int McToolBar::ButtonToolTipIcon() const {
    return Current() ? data_[index_ - 1].ToolTipIcon : 0;
}
void McToolBar::setButtonToolTipIcon(int icon) {
    if (!Current()) return;
    data_[index_ - 1].ToolTipIcon = icon;
    Changed(QStringLiteral("ButtonToolTipIcon"));
}
bool McToolBar::ButtonEnabled() const {
    return Current() ? items_[index_ - 1].Enabled : false;
}
void McToolBar::setButtonEnabled(bool enabled) {
    if (!Current()) return;
    items_[index_ - 1].Enabled = enabled;
    Changed(QStringLiteral("ButtonEnabled"));
    update();
}
bool McToolBar::ButtonPressed() const {
    return Current() ? data_[index_ - 1].Pressed : false;
}
void McToolBar::setButtonPressed(bool pressed) {
    if (!Current()) return;
    data_[index_ - 1].Pressed = pressed;
    Changed(QStringLiteral("ButtonPressed"));
    update();
}
int McToolBar::ButtonIconAllignment() const {
    return Current() ? data_[index_ - 1].IconAlignment : 0;
}
void McToolBar::setButtonIconAllignment(int alignment) {
    if (!Current()) return;
    data_[index_ - 1].IconAlignment = alignment;
    Changed(QStringLiteral("ButtonIconAllignment"));
    update();
}

QVariant McToolBar::GetButtonValue(int ButtonIndex, int PropertyID) const {
    if (ButtonIndex < 1 || ButtonIndex > items_.size()) return QVariant();
    const ToolBarItem& item = items_[ButtonIndex - 1];
    const ButtonData& d = data_[ButtonIndex - 1];
    switch (PropertyID) {
    case 0:
        return item.Type;
    case 1:
        return d.Caption;
    case 2:
        return item.Enabled;
    case 3:
        return d.Icon;
    case 4:
        return d.IconAlignment;
    case 5:
        return d.Pressed;
    case 6:
        return d.ToolTipText;
    case 7:
        return d.ToolTipIcon;
    default:
        return QVariant();
    }
}

void McToolBar::SetButtonValue(int ButtonIndex, int PropertyID, const QVariant& NewValue) {
    if (ButtonIndex < 1 || ButtonIndex > items_.size()) return;
    ToolBarItem& item = items_[ButtonIndex - 1];
    ButtonData& d = data_[ButtonIndex - 1];
    switch (PropertyID) {
    case 0:
        item.Type = NewValue.toInt();
        break;
    case 1:
        d.Caption = NewValue.toString();
        break;
    case 2:
        item.Enabled = NewValue.toBool();
        break;
    case 3:
        d.Icon = NewValue.value<QIcon>();
        break;
    case 4:
        d.IconAlignment = NewValue.toInt();
        break;
    case 5:
        d.Pressed = NewValue.toBool();
        break;
    case 6:
        d.ToolTipText = NewValue.toString();
        break;
    case 7:
        d.ToolTipIcon = NewValue.toInt();
        break;
    default:
        break;
    }
    // Like the original: a Type set here takes its width at the next layout.
    update();
}

bool McToolBar::RemoveButton(int ButtonIndex) {
    if (ButtonIndex < 1 || ButtonIndex > items_.size()) return false;
    if (items_.size() == 1) return true; // the last button stays
    items_.remove(ButtonIndex - 1);
    data_.remove(ButtonIndex - 1);
    if (index_ > items_.size()) index_ = int(items_.size());
    Relayout();
    return true;
}

bool McToolBar::InsertButtonTo(int ButtonIndex, int NewIndex) {
    const int n = int(items_.size());
    if (ButtonIndex < 1 || ButtonIndex > n || NewIndex < 1 || NewIndex > n) return false;
    items_.move(ButtonIndex - 1, NewIndex - 1);
    data_.move(ButtonIndex - 1, NewIndex - 1);
    Relayout();
    return true;
}

bool McToolBar::MoveButtonTo(int ButtonIndex, int NewIndex) {
    const int n = int(items_.size());
    if (ButtonIndex < 1 || ButtonIndex > n || NewIndex < 1 || NewIndex > n) return false;
    std::swap(items_[ButtonIndex - 1], items_[NewIndex - 1]);
    std::swap(data_[ButtonIndex - 1], data_[NewIndex - 1]);
    Relayout();
    return true;
}

void McToolBar::setBackColor(OleColor c) {
    backColor_ = c;
    Changed(QStringLiteral("BackColor"));
    update();
}
void McToolBar::setBackGradientCol(OleColor c) {
    backGradientCol_ = c;
    Changed(QStringLiteral("BackGradientCol"));
    update();
}
void McToolBar::setBackGradient(int direction) {
    backGradient_ = direction;
    Changed(QStringLiteral("BackGradient"));
    update();
}
void McToolBar::setForeColor(OleColor c) {
    foreColor_ = c;
    Changed(QStringLiteral("ForeColor"));
    update();
}
void McToolBar::setHoverColor(OleColor c) {
    hoverColor_ = c;
    Changed(QStringLiteral("HoverColor"));
    update();
}
void McToolBar::setButtonsBackColor(OleColor c) {
    buttonsBackColor_ = c;
    Changed(QStringLiteral("ButtonsBackColor"));
    update();
}
void McToolBar::setButtonsGradientCol(OleColor c) {
    buttonsGradientCol_ = c;
    Changed(QStringLiteral("ButtonsGradientCol"));
    update();
}
void McToolBar::setButtonsGradient(int direction) {
    buttonsGradient_ = direction;
    Changed(QStringLiteral("ButtonsGradient"));
    update();
}
void McToolBar::setBorderStyle(int style) {
    metrics_.BorderStyle = style;
    Changed(QStringLiteral("BorderStyle"));
    Relayout();
}
void McToolBar::setButtonsWidth(int w) {
    metrics_.ButtonsWidth = w;
    Changed(QStringLiteral("ButtonsWidth"));
    Relayout();
}
void McToolBar::setButtonsHeight(int h) {
    metrics_.ButtonsHeight = h;
    Changed(QStringLiteral("ButtonsHeight"));
    Relayout();
}
void McToolBar::setButtonsPerRow(int n) {
    metrics_.ButtonsPerRow = n;
    Changed(QStringLiteral("ButtonsPerRow"));
    Relayout();
}
void McToolBar::setButtonsPerRow_Chev(int n) {
    metrics_.ButtonsPerRow_Chev = n;
    Changed(QStringLiteral("ButtonsPerRow_Chev"));
    Relayout();
}
void McToolBar::setButtonsSeperatorWidth(int w) {
    metrics_.ButtonsSeperatorWidth = w;
    Changed(QStringLiteral("ButtonsSeperatorWidth"));
    Relayout();
}
void McToolBar::setShowChevron(bool show) {
    metrics_.ShowChevron = show; // takes effect at the next layout
    Changed(QStringLiteral("ShowChevron"));
}
void McToolBar::setShowSeperator(bool show) {
    showSeperator_ = show;
    Changed(QStringLiteral("ShowSeperator"));
    update();
}

void McToolBar::setButtonsMode(int mode) {
    buttonsMode_ = mode;
    // Each look brings its own frame and colours; fields set directly.
    switch (mode) {
    case 0:
    case 1:
    case 2:
    case 3:
        backColor_ = OleColors::ButtonFace;
        metrics_.BorderStyle = mode >= 2 ? 1 : 0;
        backGradient_ = 0;
        buttonsGradient_ = 0;
        break;
    case 4:
        backColor_ = OleColors::ButtonFace;
        metrics_.BorderStyle = 0;
        backGradient_ = 0;
        buttonsGradient_ = 0;
        hoverColor_ = 0xFF8080;
        break;
    case 5:
        backColor_ = OleColors::ButtonFace;
        metrics_.BorderStyle = 0;
        backGradient_ = 0;
        buttonsGradient_ = 3;
        buttonsBackColor_ = 0xE1F2F2;
        buttonsGradientCol_ = 0xFFFFFF;
        hoverColor_ = 0x80C0FF;
        break;
    case 6:
        backColor_ = OleColors::ButtonFace;
        metrics_.BorderStyle = 1;
        backGradient_ = 0;
        buttonsGradient_ = 3;
        buttonsBackColor_ = OleColors::Menu;
        buttonsGradientCol_ = OleColors::ButtonFace;
        hoverColor_ = 0x800000;
        break;
    default:
        break;
    }
    Changed(QStringLiteral("ButtonsMode"));
    Relayout();
}

QRect McToolBar::ButtonRect(int ButtonIndex) const {
    if (ButtonIndex < 1 || ButtonIndex > items_.size()) return QRect();
    const ToolBarItem& item = items_[ButtonIndex - 1];
    if (item.InChevron) return QRect();
    return QRect(item.Left, item.Top, ToolBarLayout::ItemWidth(items_, metrics_, ButtonIndex),
                 metrics_.ButtonsHeight);
}

QSize McToolBar::sizeHint() const {
    int right = 0;
    for (int n = 1; n <= items_.size(); ++n)
        right = qMax(right, ButtonRect(n).right() + 1);
    const int rows = metrics_.ButtonsPerRow > 0 ? (int(items_.size()) - 1) / metrics_.ButtonsPerRow + 1 : 1;
    return QSize(right + (metrics_.BorderStyle ? 2 : 0),
                 rows * metrics_.ButtonsHeight + (metrics_.BorderStyle ? 7 : 0));
}

// --- saved record -----------------------------------------------------------

namespace {

QVariant U(OleColor c) {
    return QVariant::fromValue<uint>(c);
}

} // namespace

void McToolBar::ReadProperties(const PropertyRecord& r) {
    auto color = [&r](const char* key, OleColor def) {
        return OleColor(r.ReadProperty(QLatin1String(key), U(def)).toUInt());
    };
    auto integer = [&r](const char* key, int def) { return r.ReadProperty(QLatin1String(key), def).toInt(); };
    auto boolean = [&r](const char* key, bool def) {
        return r.ReadProperty(QLatin1String(key), def).toBool();
    };
    appearance_ = integer("Appearance", 0);
    backColor_ = color("BackColor", OleColors::ButtonFace);
    metrics_.BorderStyle = integer("BorderStyle", 0);
    setEnabled(boolean("Enabled", true));
    foreColor_ = color("ForeColor", 0);
    const int count = qMax(1, integer("Button_Count", 1));
    metrics_.ButtonsWidth = integer("ButtonsWidth", 32);
    metrics_.ButtonsHeight = integer("ButtonsHeight", 32);
    metrics_.ButtonsPerRow = integer("ButtonsPerRow", 3);
    hoverColor_ = color("HoverColor", OleColors::ButtonFace);
    tooTipStyle_ = integer("TooTipStyle", 2);
    toolTipBackCol_ = color("ToolTipBackCol", 0xE6FDFD);
    toolTipForeCol_ = color("ToolTipForeCol", 0);
    backGradient_ = integer("BackGradient", 0);
    backGradientCol_ = color("BackGradientCol", 0xFFFFFF);
    buttonsMode_ = integer("ButtonsMode", 3);
    metrics_.ButtonsSeperatorWidth = integer("ButtonsSeperatorWidth", 10);
    showSeperator_ = boolean("ShowSeperator", true);
    buttonsBackColor_ = color("ButtonsBackColor", OleColors::ButtonFace);
    buttonsGradientCol_ = color("ButtonsGradientCol", 0xFFFFFF);
    buttonsGradient_ = integer("ButtonsGradient", 0);
    metrics_.ButtonsPerRow_Chev = integer("ButtonsPerRow_Chev", 3);
    metrics_.ShowChevron = boolean("ShowChevron", false);
    if (r.Contains(QStringLiteral("Font")))
        setFont(r.ReadProperty(QStringLiteral("Font"), font()).value<QFont>());

    items_.resize(count);
    data_.resize(count);
    for (int n = 1; n <= count; ++n) {
        const QString s = QString::number(n);
        ButtonData& d = data_[n - 1];
        ToolBarItem& item = items_[n - 1];
        d.Caption = r.ReadProperty(QStringLiteral("ButtonCaption") + s, QStringLiteral("B")).toString();
        d.Icon = QIcon();
        d.ToolTipText = r.ReadProperty(QStringLiteral("ButtonToolTipText") + s, QString()).toString();
        d.ToolTipIcon = r.ReadProperty(QStringLiteral("ButtonToolTipIcon") + s, 0).toInt();
        item.Enabled = r.ReadProperty(QStringLiteral("ButtonEnabled") + s, true).toBool();
        d.Pressed = r.ReadProperty(QStringLiteral("ButtonPressed") + s, false).toBool();
        d.IconAlignment = r.ReadProperty(QStringLiteral("ButtonIconAllignment") + s, 4).toInt();
        item.Type = r.ReadProperty(QStringLiteral("Button_Type") + s, 0).toInt();
    }
    index_ = -1; // running: nothing is hot until the pointer comes
    Relayout();
}

void McToolBar::WriteProperties(PropertyRecord& r) const {
    auto color = [&r](const char* key, OleColor v, OleColor def) {
        r.WriteProperty(QLatin1String(key), U(v), U(def));
    };
    auto integer = [&r](const char* key, int v, int def) { r.WriteProperty(QLatin1String(key), v, def); };
    auto boolean = [&r](const char* key, bool v, bool def) { r.WriteProperty(QLatin1String(key), v, def); };
    integer("Appearance", appearance_, 0);
    color("BackColor", backColor_, OleColors::ButtonFace);
    integer("BorderStyle", metrics_.BorderStyle, 0);
    boolean("Enabled", isEnabled(), true);
    if (testAttribute(Qt::WA_SetFont)) r.WriteProperty(QStringLiteral("Font"), font());
    color("ForeColor", foreColor_, 0);
    integer("Button_Count", Button_Count(), 1);
    integer("Button_Index", index_, 1);
    integer("ButtonsWidth", metrics_.ButtonsWidth, 32);
    integer("ButtonsHeight", metrics_.ButtonsHeight, 32);
    integer("ButtonsPerRow", metrics_.ButtonsPerRow, 3);
    color("HoverColor", hoverColor_, OleColors::ButtonFace);
    integer("TooTipStyle", tooTipStyle_, 2);
    color("ToolTipBackCol", toolTipBackCol_, 0xE6FDFD);
    color("ToolTipForeCol", toolTipForeCol_, 0);
    integer("BackGradient", backGradient_, 0);
    color("BackGradientCol", backGradientCol_, 0xFFFFFF);
    integer("ButtonsMode", buttonsMode_, 3);
    integer("ButtonsSeperatorWidth", metrics_.ButtonsSeperatorWidth, 10);
    boolean("ShowSeperator", showSeperator_, true);
    color("ButtonsBackColor", buttonsBackColor_, OleColors::ButtonFace);
    color("ButtonsGradientCol", buttonsGradientCol_, 0xFFFFFF);
    integer("ButtonsGradient", buttonsGradient_, 0);
    integer("ButtonsPerRow_Chev", metrics_.ButtonsPerRow_Chev, 3);
    boolean("ShowChevron", metrics_.ShowChevron, false);
    for (int n = 1; n <= items_.size(); ++n) {
        const QString s = QString::number(n);
        const ButtonData& d = data_[n - 1];
        const ToolBarItem& item = items_[n - 1];
        r.WriteProperty(QStringLiteral("ButtonCaption") + s, d.Caption, QStringLiteral("B"));
        r.WriteProperty(QStringLiteral("ButtonToolTipText") + s, d.ToolTipText, QString());
        r.WriteProperty(QStringLiteral("ButtonToolTipIcon") + s, d.ToolTipIcon, 0);
        r.WriteProperty(QStringLiteral("ButtonEnabled") + s, item.Enabled, true);
        r.WriteProperty(QStringLiteral("ButtonPressed") + s, d.Pressed, false);
        r.WriteProperty(QStringLiteral("ButtonIconAllignment") + s, d.IconAlignment, 4);
        r.WriteProperty(QStringLiteral("Button_Type") + s, item.Type, 0);
    }
}

// --- input ------------------------------------------------------------------

void McToolBar::PointerAt(const QPoint& pos) {
    if (!mouseInside_) {
        mouseInside_ = true;
        emit MouseEnter();
    }
    const int hot =
        ToolBarLayout::HotIndexAt(items_, metrics_, chevronItems_, width(), height(), pos.x(), pos.y());
    if (hot > 0)
        setCursor(Qt::PointingHandCursor);
    else if (hot < 0)
        unsetCursor();
    if (hot == index_) return;
    index_ = hot;
    QToolTip::hideText();
    update();
    if (index_ > 0) emit Hover(index_);
}

void McToolBar::mouseMoveEvent(QMouseEvent* e) {
    PointerAt(e->position().toPoint());
}

void McToolBar::mousePressEvent(QMouseEvent* e) {
    // A press always comes where the pointer is, even without a move before it
    // (touch screens, a window that just appeared under the pointer).
    PointerAt(e->position().toPoint());
    pressSeen_ = e->button() == Qt::LeftButton;
    if (index_ != -1) {
        mouseDown_ = true;
        update();
    }
}

void McToolBar::mouseReleaseEvent(QMouseEvent* e) {
    mouseDown_ = false;
    const bool click =
        pressSeen_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    pressSeen_ = false;
    if (index_ != -1) update();
    // The click goes to the button that was hot; its index is not taken again
    // from the release position.
    if (click && index_ > 0) emit Click(index_);
}

void McToolBar::mouseDoubleClickEvent(QMouseEvent* e) {
    // The second press of a double click: no second Click on its release.
    PointerAt(e->position().toPoint());
    pressSeen_ = false;
    mouseDown_ = true;
    update();
    if (e->button() == Qt::LeftButton && index_ > 0) emit DblClick(index_);
}

void McToolBar::leaveEvent(QEvent* e) {
    mouseInside_ = false;
    mouseDown_ = false;
    index_ = -1;
    QToolTip::hideText();
    unsetCursor();
    update();
    emit MouseLeave();
    QWidget::leaveEvent(e);
}

bool McToolBar::event(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        auto* he = static_cast<QHelpEvent*>(e);
        if (index_ > 0 && index_ <= items_.size() && !data_[index_ - 1].ToolTipText.isEmpty()) {
            const ButtonData& d = data_[index_ - 1];
            QString text = d.ToolTipText;
            if (!d.Caption.trimmed().isEmpty()) text = d.Caption + QLatin1Char('\n') + text;
            QToolTip::showText(he->globalPos(), PlainToolTip(text), this, ButtonRect(index_));
        } else {
            QToolTip::hideText();
            e->ignore();
        }
        return true;
    }
    return QWidget::event(e);
}

void McToolBar::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    Relayout();
}

// --- painting ---------------------------------------------------------------

void McToolBar::PaintBackground(QPainter& p) {
    p.fillRect(rect(), OleColors::ToQColor(backColor_));
    FillGradient(p, rect(), backColor_, backGradientCol_, backGradient_);
    const QPalette pal = palette();
    if (metrics_.BorderStyle == 1)
        qDrawShadeRect(&p, rect(), pal, false, 1);
    else if (metrics_.BorderStyle == 2)
        qDrawShadeRect(&p, rect(), pal, true, 1);
}

void McToolBar::PaintButton(QPainter& p, int n) {
    const ToolBarItem& item = items_[n - 1];
    const ButtonData& d = data_[n - 1];
    const QRect r = ButtonRect(n);
    if (r.isEmpty()) return;
    if (item.Type != 0) {
        if (!showSeperator_) return;
        const int x = r.left() + r.width() / 2;
        p.setPen(OleColors::ToQColor(OleColors::Rgb(0x80, 0x80, 0x80)));
        p.drawLine(x, r.top() + 3, x, r.bottom() - 3);
        p.setPen(Qt::white);
        p.drawLine(x + 1, r.top() + 3, x + 1, r.bottom() - 3);
        return;
    }
    const bool enabled = item.Enabled && isEnabled();
    const bool hot = enabled && n == index_;
    const bool down = d.Pressed || (hot && mouseDown_);
    QRect face = r.adjusted(1, 1, -1, -1);
    if (buttonsGradient_ != 0)
        FillGradient(p, face, buttonsBackColor_, buttonsGradientCol_, buttonsGradient_);
    if (hot || down) {
        QColor fill = OleColors::ToQColor(hoverColor_);
        if (down) fill = fill.darker(115);
        p.fillRect(face, fill);
        p.setPen(fill.darker(160));
        p.drawRect(face.adjusted(0, 0, -1, -1));
    }
    const int iconSize = qMin(16, qMin(r.width(), r.height()) - 4);
    const bool caption = !d.Caption.trimmed().isEmpty();
    const QFontMetrics fm(font());
    int iconTop = r.top() + (r.height() - iconSize) / 2;
    if (caption && d.IconAlignment != 4)
        iconTop = r.top() + qMax(2, (r.height() - iconSize - fm.height()) / 2);
    QRect iconRect(r.left() + (r.width() - iconSize) / 2, iconTop, iconSize, iconSize);
    if (down) iconRect.translate(1, 1);
    if (!d.Icon.isNull())
        d.Icon.paint(&p, iconRect, Qt::AlignCenter, enabled ? QIcon::Normal : QIcon::Disabled);
    if (caption) {
        p.setPen(enabled ? OleColors::ToQColor(foreColor_)
                         : palette().color(QPalette::Disabled, QPalette::Text));
        QRect textRect = r;
        if (d.IconAlignment != 4 && !d.Icon.isNull()) textRect.setTop(iconRect.bottom() + 1);
        p.drawText(textRect, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextWordWrap, d.Caption);
    }
}

void McToolBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    PaintBackground(p);
    for (int n = 1; n <= items_.size(); ++n)
        PaintButton(p, n);
    if (!chevronItems_.isEmpty()) {
        p.setPen(OleColors::ToQColor(foreColor_));
        p.drawText(QRect(width() - 12, 0, 12, height()), Qt::AlignCenter, QStringLiteral("\u00BB"));
    }
}
