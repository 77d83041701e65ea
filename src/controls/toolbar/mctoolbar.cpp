/*
 * Runs a toolbar whose buttons live in two parallel lists, items_ for type, enabled state and
 * place and data_ for the rest, numbered from 1 by callers and from 0 inside. Relayout recomputes
 * the places, the height and the pop-up's size, and drops the cached background. Mouse events from
 * the bar and from its chevron pop-up meet in the Surface methods, which let pointer_ work out the
 * current button and collect events, ask for a repaint and raise the collected signals last.
 * PaintSurface draws either surface from a snapshot of the same state.
 */
#include "toolbar/mctoolbar.h"

#include "button/balloontip.h"
#include "common/colourmath.h"
#include "common/gdicanvas.h"
#include "common/keycodes.h"
#include "common/propertyrecord.h"
#include "common/systemcolours.h"
#include "toolbar/chevronpopup.h"
#include "toolbar/toolbargraphics.h"
#include "toolbar/toolbarpainter.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Qt reports NoButton for a plain move, so a move over the bar yields 0; buttons other than these
// three yield 0 as well.
int ButtonCode(Qt::MouseButton b) {
    switch (b) {
    case Qt::LeftButton:
        return 1;
    case Qt::RightButton:
        return 2;
    case Qt::MiddleButton:
        return 4;
    default:
        return 0;
    }
}

QImage IconImage(const QIcon& icon) {
    if (icon.isNull()) return QImage();
    const QList<QSize> sizes = icon.availableSizes();
    // The first size the icon lists is used, not the best fit for the button; an icon that lists
    // no sizes is rendered at 16 x 16.
    const QSize size = sizes.isEmpty() ? QSize(16, 16) : sizes.first();
    return icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

McToolBar::McToolBar(QWidget* parent) : QWidget(parent) {
    // The lists start with one button and are not allowed to become empty later: the count setter,
    // RemoveButton and ReadProperties each keep at least one.
    items_.resize(1);
    data_.resize(1);
    data_[0].ToolTipIcon = 0;
    // Without tracking, Qt would send moves only while a button is held, and hovering could not
    // make a button hot.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The pop-up must exist before Relayout runs, because Relayout resizes, hides and repaints it.
    // As a child of the toolbar it is deleted with it.
    popup_ = new ChevronPopup(this);
    hoverTimer_.setInterval(HoverTickMs);
    connect(&hoverTimer_, &QTimer::timeout, this, &McToolBar::HoverTick);
    Relayout();
}

void McToolBar::Changed(const QString& name) {
    emit PropertyChanged(name);
}

// PaintSurface reuses background_ while backgroundValid_ is set, so a setter for anything drawn
// into the background has to come through here; update() alone would bring the old picture back.
void McToolBar::NewBackground() {
    backgroundValid_ = false;
    update();
}

void McToolBar::Relayout() {
    const ToolBarLayoutResult r = ToolBarLayout::Layout(items_, metrics_, width(), true);
    // When the layout reports that nothing was placed, the earlier chevron list, pop-up size and
    // height stay in force.
    if (r.Placed) {
        chevronItems_ = r.ChevronItems;
        if (r.PopupWidth > 0) {
            popupSize_ = QSize(r.PopupWidth, r.PopupHeight);
            popup_->resize(popupSize_);
        }
        // Setting the height can raise resizeEvent, which calls Relayout again. Comparing first
        // ends that recursion as soon as the height has settled.
        if (height() != r.Height || minimumHeight() != r.Height) setFixedHeight(r.Height);
    }
    // A pop-up with nothing left in it has nothing to show.
    if (chevronItems_.isEmpty()) HideChevronMenu();
    // Callers that end in Relayout need no NewBackground of their own, since the cache is dropped
    // here too.
    backgroundValid_ = false;
    update();
    if (popup_->isVisible()) popup_->update();
}

// Shrinking cuts buttons off the end and growing adds default ones. The last button then becomes
// current: going from 3 to 5 adds buttons 4 and 5 and selects 5. A count below 1 or equal to the
// present one is ignored without a signal.
void McToolBar::setButton_Count(int n) {
    if (n < 1 || n == items_.size()) return;
    const int old = int(items_.size());
    items_.resize(n);
    data_.resize(n);
    for (int i = old; i < n; ++i) {
        items_[i] = ToolBarItem();
        data_[i] = ButtonData();
    }
    pointer_.SetHot(n);
    recordIndex_ = n;
    Changed(QStringLiteral("Button_Count"));
    Relayout();
}

// Returns false only for a number outside 1..count. Choosing the button that is already current
// succeeds without a signal or a repaint.
bool McToolBar::setButton_Index(int i) {
    if (i < 1 || i > items_.size()) return false;
    if (i == index()) return true;
    pointer_.SetHot(i);
    // Kept apart from pointer_ because the current button also follows the mouse; WriteProperties
    // saves this number, not the one the pointer happens to be on.
    recordIndex_ = i;
    Changed(QStringLiteral("Button_Index"));
    update();
    return true;
}

// The Button properties from here on act on the current button, index(). With no current button
// the getters give an empty, zero or false value and the setters do nothing, not even signal.
QString McToolBar::ButtonCaption() const {
    return Current() ? data_[index() - 1].Caption : QString();
}
void McToolBar::setButtonCaption(const QString& caption) {
    if (!Current()) return;
    data_[index() - 1].Caption = caption;
    Changed(QStringLiteral("ButtonCaption"));
    update();
}
QIcon McToolBar::ButtonIcon() const {
    return Current() ? data_[index() - 1].Icon : QIcon();
}
void McToolBar::setButtonIcon(const QIcon& icon) {
    if (!Current()) return;
    data_[index() - 1].Icon = icon;
    Changed(QStringLiteral("ButtonIcon"));
    update();
}
int McToolBar::Button_Type() const {
    return Current() ? items_[index() - 1].Type : 0;
}
// The type can change a button's width and so move its neighbours, which is why this setter lays
// out again where the caption and icon setters only repaint.
void McToolBar::setButton_Type(int type) {
    if (!Current()) return;
    items_[index() - 1].Type = type;
    Changed(QStringLiteral("Button_Type"));
    Relayout();
}
QString McToolBar::ButtonToolTip() const {
    return Current() ? data_[index() - 1].ToolTipText : QString();
}
// The text is not part of the bar's picture, so no repaint is needed. A tip already on screen
// keeps its old text, as data_ is read when a tip is created.
void McToolBar::setButtonToolTip(const QString& text) {
    if (!Current()) return;
    data_[index() - 1].ToolTipText = text;
    Changed(QStringLiteral("ButtonToolTip"));
}
int McToolBar::ButtonToolTipIcon() const {
    return Current() ? data_[index() - 1].ToolTipIcon : 0;
}
void McToolBar::setButtonToolTipIcon(int icon) {
    if (!Current()) return;
    data_[index() - 1].ToolTipIcon = icon;
    Changed(QStringLiteral("ButtonToolTipIcon"));
}
bool McToolBar::ButtonEnabled() const {
    return Current() ? items_[index() - 1].Enabled : false;
}
void McToolBar::setButtonEnabled(bool enabled) {
    if (!Current()) return;
    items_[index() - 1].Enabled = enabled;
    Changed(QStringLiteral("ButtonEnabled"));
    update();
}
bool McToolBar::ButtonPressed() const {
    return Current() ? data_[index() - 1].Pressed : false;
}
void McToolBar::setButtonPressed(bool pressed) {
    if (!Current()) return;
    data_[index() - 1].Pressed = pressed;
    Changed(QStringLiteral("ButtonPressed"));
    update();
}
int McToolBar::ButtonIconAllignment() const {
    return Current() ? data_[index() - 1].IconAlignment : 0;
}
void McToolBar::setButtonIconAllignment(int alignment) {
    if (!Current()) return;
    data_[index() - 1].IconAlignment = alignment;
    Changed(QStringLiteral("ButtonIconAllignment"));
    update();
}

// Reads any button by number, without touching the current one. The numbers 0 to 7 must mean the
// same here as in SetButtonValue. A wrong button number or an unknown property gives an invalid
// QVariant, which a caller can tell from a stored 0 or false.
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

// Writes through references into both lists and raises no PropertyChanged, unlike the setters for
// the current button. A value that QVariant cannot convert is stored as 0, false or empty; a wrong
// button number changes nothing.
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

// True means the number was valid, not that a button went away: with one button left the call
// succeeds and removes nothing. The current index is not adjusted here; setButtonRemove does that
// for its own call.
bool McToolBar::RemoveButton(int ButtonIndex) {
    if (ButtonIndex < 1 || ButtonIndex > items_.size()) return false;
    if (items_.size() == 1) return true; // the last button stays
    // Both lists must lose the same position, or every later button would take on its neighbour's
    // caption and icon.
    items_.remove(ButtonIndex - 1);
    data_.remove(ButtonIndex - 1);
    Relayout();
    return true;
}

// Takes the button out and puts it back at NewIndex, shifting those in between: with A B C D,
// moving 1 to 3 gives B C A D. Either number outside 1..count returns false and changes nothing.
bool McToolBar::InsertButtonTo(int ButtonIndex, int NewIndex) {
    const int n = int(items_.size());
    if (ButtonIndex < 1 || ButtonIndex > n || NewIndex < 1 || NewIndex > n) return false;
    items_.move(ButtonIndex - 1, NewIndex - 1);
    data_.move(ButtonIndex - 1, NewIndex - 1);
    Relayout();
    return true;
}

// Exchanges two buttons and leaves the others in place: with A B C D, 1 and 3 give C B A D, where
// InsertButtonTo would give B C A D.
bool McToolBar::MoveButtonTo(int ButtonIndex, int NewIndex) {
    const int n = int(items_.size());
    if (ButtonIndex < 1 || ButtonIndex > n || NewIndex < 1 || NewIndex > n) return false;
    std::swap(items_[ButtonIndex - 1], items_[NewIndex - 1]);
    std::swap(data_[ButtonIndex - 1], data_[NewIndex - 1]);
    Relayout();
    return true;
}

// A property used as a command: only the value 1 acts, and only when a button is current, since
// RemoveButton refuses an index below 1.
void McToolBar::setButtonRemove(int value) {
    if (value != 1 || !RemoveButton(index())) return;
    // Removing the last of three buttons leaves index 3 with a count of 2, so the current button
    // is pulled back to 2 before anything uses it to address the lists.
    if (index() > Button_Count()) pointer_.SetHot(Button_Count());
    Relayout();
}

void McToolBar::setButtonMoveTo(int n) {
    if (!MoveButtonTo(index(), n)) return;
    // The current index follows the moved button to its new place, so further property calls still
    // reach the same button. setButtonInsertTo does likewise.
    pointer_.SetHot(n);
    update();
}

void McToolBar::setButtonInsertTo(int n) {
    if (!InsertButtonTo(index(), n)) return;
    pointer_.SetHot(n);
    update();
}

void McToolBar::setBackColor(OleColor c) {
    backColor_ = c;
    Changed(QStringLiteral("BackColor"));
    NewBackground();
}
void McToolBar::setBackGradientCol(OleColor c) {
    backGradientCol_ = c;
    Changed(QStringLiteral("BackGradientCol"));
    NewBackground();
}
void McToolBar::setBackGradient(int direction) {
    backGradient_ = direction;
    Changed(QStringLiteral("BackGradient"));
    NewBackground();
}
// Only a repaint: the cached background is kept, unlike after the back colour and gradient setters
// above.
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
// Values in metrics_ feed the layout, so this setter and the size setters after it place the
// buttons anew instead of just repainting.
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

// Applies a preset over the single properties, so values set earlier for the same fields are lost;
// set the mode first and adjust colours afterwards. One PropertyChanged, for ButtonsMode, covers
// them all. A mode outside 0..6 is stored but leaves the other fields alone.
void McToolBar::setButtonsMode(int mode) {
    buttonsMode_ = mode;
    // Each look brings its own frame and colours; fields set directly.
    switch (mode) {
    case 0:
    case 1:
    case 2:
    case 3:
        backColor_ = OleColors::ButtonFace;
        // Modes 0 and 1 get no border, 2 and 3 get one. The hover and button colours keep their
        // values in these four modes.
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

void McToolBar::setAppearance(int appearance) {
    // The value is narrowed to 16 bits, so 70000 is stored as 70000 - 65536 = 4464.
    appearance_ = qint16(appearance);
    Changed(QStringLiteral("Appearance"));
    update();
}
// The tip properties are read when the next tip is created, so neither the toolbar nor an open tip
// is redrawn.
void McToolBar::setTooTipStyle(int style) {
    tooTipStyle_ = style;
    Changed(QStringLiteral("TooTipStyle"));
}
void McToolBar::setToolTipBackCol(OleColor c) {
    toolTipBackCol_ = c;
    Changed(QStringLiteral("ToolTipBackCol"));
}
void McToolBar::setToolTipForeCol(OleColor c) {
    toolTipForeCol_ = c;
    Changed(QStringLiteral("ToolTipForeCol"));
}
void McToolBar::setBackGround(const QImage& picture) {
    backGround_ = picture;
    Changed(QStringLiteral("BackGround"));
    NewBackground();
}

// The counterpart of ButtonRect for buttons moved into the pop-up. For a given button at most one
// of the two returns a filled rectangle, depending on InChevron. Here the width is plain
// ButtonsWidth, without the per-item width used on the bar.
QRect McToolBar::PopupButtonRect(int ButtonIndex) const {
    if (ButtonIndex < 1 || ButtonIndex > items_.size()) return QRect();
    const ToolBarItem& item = items_[ButtonIndex - 1];
    if (!item.InChevron) return QRect();
    return QRect(item.Left, item.Top, metrics_.ButtonsWidth, metrics_.ButtonsHeight);
}

QWidget* McToolBar::ChevronPopupWindow() const {
    return popup_;
}

bool McToolBar::ChevronPopupVisible() const {
    return popup_->isVisible();
}

// A negative width or height stands for the picture's own: a 16 x 16 picture with width -1 and
// height 32 is drawn 16 x 32. A null picture draws nothing and returns false.
bool McToolBar::PaintGrayScale(GdiCanvas& canvas, const QImage& picture, int left, int top, int width,
                               int height) const {
    if (picture.isNull()) return false;
    canvas.DrawImage(left, top, ToolBarGraphics::GreyScale(picture), width < 0 ? picture.width() : width,
                     height < 0 ? picture.height() : height);
    return true;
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
    // Whole-number division rounded up: 7 buttons at 3 per row give (7 - 1) / 3 + 1 = 3 rows. The
    // test keeps a row length of 0 from dividing. With 32-pixel buttons and a border the height is
    // 3 * 32 + 7 = 103.
    const int rows = metrics_.ButtonsPerRow > 0 ? (int(items_.size()) - 1) / metrics_.ButtonsPerRow + 1 : 1;
    return QSize(right + (metrics_.BorderStyle ? 2 : 0),
                 rows * metrics_.ButtonsHeight + (metrics_.BorderStyle ? 7 : 0));
}

// --- saved record -----------------------------------------------------------

namespace {

// Wraps a colour as a plain uint, the type that ReadProperties takes back out with toUInt.
QVariant U(OleColor c) {
    return QVariant::fromValue<uint>(c);
}

} // namespace

// Fills the fields directly, without the setters, so loading raises no PropertyChanged from them
// and lays out once at the end. A missing key yields the default given here; these defaults match
// those in WriteProperties and must be changed in both places together.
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
    // Figures that would divide by zero or address no button are clamped.
    const int count = qMax(1, integer("Button_Count", 1));
    // Bounded by the count just read, so a saved index of 5 with 3 buttons becomes 3.
    recordIndex_ = qBound(1, integer("Button_Index", 1), count);
    metrics_.ButtonsWidth = qMax(1, integer("ButtonsWidth", 32));
    metrics_.ButtonsHeight = integer("ButtonsHeight", 32);
    metrics_.ButtonsPerRow = qMax(1, integer("ButtonsPerRow", 3));
    hoverColor_ = color("HoverColor", OleColors::ButtonFace);
    tooTipStyle_ = integer("TooTipStyle", 2);
    toolTipBackCol_ = color("ToolTipBackCol", 0xE6FDFD);
    toolTipForeCol_ = color("ToolTipForeCol", 0);
    backGradient_ = integer("BackGradient", 0);
    backGradientCol_ = color("BackGradientCol", 0xFFFFFF);
    // Assigned directly on purpose: setButtonsMode would overwrite the border, gradients and
    // colours read from the record with its presets.
    buttonsMode_ = integer("ButtonsMode", 3);
    metrics_.ButtonsSeperatorWidth = integer("ButtonsSeperatorWidth", 10);
    showSeperator_ = boolean("ShowSeperator", true);
    buttonsBackColor_ = color("ButtonsBackColor", OleColors::ButtonFace);
    buttonsGradientCol_ = color("ButtonsGradientCol", 0xFFFFFF);
    buttonsGradient_ = integer("ButtonsGradient", 0);
    metrics_.ButtonsPerRow_Chev = qMax(1, integer("ButtonsPerRow_Chev", 3));
    metrics_.ShowChevron = boolean("ShowChevron", false);
    // setFont marks the widget as having its own font. Calling it only for a saved font lets the
    // toolbar go on inheriting its parent's, and keeps WriteProperties from saving one.
    if (r.Contains(QStringLiteral("Font")))
        setFont(r.ReadProperty(QStringLiteral("Font"), font()).value<QFont>());

    // Buttons left from before are reused, so the loop has to assign each saved field again, or
    // old settings would show through.
    items_.resize(count);
    data_.resize(count);
    for (int n = 1; n <= count; ++n) {
        const QString s = QString::number(n);
        ButtonData& d = data_[n - 1];
        ToolBarItem& item = items_[n - 1];
        d.Caption = r.ReadProperty(QStringLiteral("ButtonCaption") + s, QStringLiteral("B")).toString();
        // The record holds no icons; clearing this one keeps a reused button from showing its
        // former picture.
        d.Icon = QIcon();
        d.ToolTipText = r.ReadProperty(QStringLiteral("ButtonToolTipText") + s, QString()).toString();
        d.ToolTipIcon = r.ReadProperty(QStringLiteral("ButtonToolTipIcon") + s, 0).toInt();
        item.Enabled = r.ReadProperty(QStringLiteral("ButtonEnabled") + s, true).toBool();
        d.Pressed = r.ReadProperty(QStringLiteral("ButtonPressed") + s, false).toBool();
        d.IconAlignment = r.ReadProperty(QStringLiteral("ButtonIconAllignment") + s, 4).toInt();
        item.Type = r.ReadProperty(QStringLiteral("Button_Type") + s, 0).toInt();
    }
    pointer_.SetHot(-1); // running: nothing is hot until the pointer comes
    backgroundValid_ = false;
    Relayout();
}

// Mirrors ReadProperties key by key and hands over each default beside the value. The font goes in
// only when one was set on this widget, not when it is inherited.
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
    // The chosen index is saved, not index(), which may be -1 or whichever button the mouse is
    // over.
    integer("Button_Index", recordIndex_, 1);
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

void McToolBar::Raise(const QVector<ToolBarEvent>& events) {
    // A handler may delete the toolbar, after which even the next emit would use a dead object.
    // The guard is tested before each event, and the event list belongs to the caller's stack, so
    // it outlives the toolbar.
    QPointer<McToolBar> alive(this);
    for (const ToolBarEvent& e : events) {
        if (!alive) return; // a handler closed the window that holds the toolbar
        switch (e.What) {
        case ToolBarEvent::MouseEnter:
            emit MouseEnter();
            break;
        case ToolBarEvent::MouseLeave:
            emit MouseLeave();
            break;
        case ToolBarEvent::Hover:
            emit Hover(e.ButtonIndex);
            break;
        case ToolBarEvent::Click:
            emit Click(e.ButtonIndex);
            break;
        case ToolBarEvent::DblClick:
            emit DblClick(e.ButtonIndex);
            break;
        case ToolBarEvent::MouseUp:
            emit MouseUp(e.ButtonIndex, e.Button, e.Shift, e.X, e.Y);
            break;
        case ToolBarEvent::MouseDown:
            emit MouseDown(e.ButtonIndex, e.Button, e.Shift, e.X, e.Y);
            break;
        case ToolBarEvent::MouseMove:
            emit MouseMove(e.ButtonIndex, e.Button, e.Shift, e.X, e.Y);
            break;
        }
    }
}

// The range test comes before the list accesses, so the values -1 (nothing) and 0 (the chevron)
// are turned away without addressing items_. Only an enabled button of type 0 on an enabled
// toolbar counts.
bool McToolBar::Clickable(int n) const {
    return isEnabled() && n >= 1 && n <= items_.size() && items_[n - 1].Enabled && items_[n - 1].Type == 0;
}

// Handles moves for both surfaces, with positions relative to the one that got the event. It finds
// what lies under the pointer, sets the cursor, lets pointer_ take over the new current button and
// finally raises what was collected.
void McToolBar::SurfaceMove(bool popup, QMouseEvent* e) {
    const QPoint pos = e->position().toPoint();
    QVector<ToolBarEvent> events;
    if (pointer_.Track(pos.x(), pos.y(), events)) {
        DestroyToolTipWindow();
        // Starting a running QTimer restarts it, so the wait for a tip begins anew.
        hoverTimer_.start();
    }
    QWidget* surface = popup ? static_cast<QWidget*>(popup_) : this;
    // A positive value is a button, 0 the chevron and -1 nothing.
    int hot = -1;
    bool keep = false;
    if (popup) {
        const int hit = ToolBarLayout::HitTestButton(items_, metrics_, pos.x(), pos.y(), true);
        // Between buttons of the pop-up the hit is negative, and keep then leaves the current
        // button as it was instead of clearing it.
        keep = hit < 0;
        if (!keep) hot = ToolBarLayout::ClassifyHit(items_, metrics_, hit, pos.x());
    } else {
        hot = ToolBarLayout::HotIndexAt(items_, metrics_, chevronItems_, width(), height(), pos.x(), pos.y());
    }
    // The cursor is left alone over the chevron and in the pop-up's gaps.
    if (!keep && hot != 0) {
        if (hot > 0)
            surface->setCursor(Qt::PointingHandCursor);
        else
            surface->unsetCursor();
    }
    const int button = popup ? ToolBarPointer::PopupButton : ButtonCode(e->button());
    const int shift = KeyCodes::ShiftMask(e->modifiers());
    if (pointer_.Move(hot, keep, button, shift, pos.x(), pos.y(), events)) {
        update();
        // Both surfaces are redrawn, because the button that was hot and the one that becomes hot
        // may lie on different ones.
        if (popup_->isVisible()) popup_->update();
        // Pointing at a button of the bar closes the pop-up.
        if (!popup && index() > 0 && !items_[index() - 1].InChevron) HideChevronMenu();
    }
    // Handlers run after the state is updated and the repaint requested, so they see the new
    // current button.
    Raise(events);
}

void McToolBar::SurfacePress(QMouseEvent* e) {
    const QPoint pos = e->position().toPoint();
    QVector<ToolBarEvent> events;
    if (pointer_.Press(ButtonCode(e->button()), KeyCodes::ShiftMask(e->modifiers()), pos.x(), pos.y(),
                       events)) {
        update();
        if (popup_->isVisible()) popup_->update();
        // Index 0 is the chevron, as set by the move before the press. The pop-up is opened before
        // the handlers run.
        if (index() == 0) ShowChevronMenu(); // the chevron drawn down opens the pop-up
    }
    Raise(events);
}

void McToolBar::SurfaceRelease(QMouseEvent* e) {
    const QPoint pos = e->position().toPoint();
    QVector<ToolBarEvent> events;
    // Whether the current button may be clicked is worked out beforehand and passed in, since
    // pointer_ gets no access to the button lists here.
    if (pointer_.Release(ButtonCode(e->button()), KeyCodes::ShiftMask(e->modifiers()), pos.x(), pos.y(),
                         Clickable(index()), events)) {
        update();
        if (popup_->isVisible()) popup_->update();
    }
    Raise(events);
}

// Qt delivers the second press of a double click as this event. The override does not pass it on
// to mousePressEvent, so SurfacePress does not run for that press.
void McToolBar::SurfaceDoubleClick(QMouseEvent* e) {
    QVector<ToolBarEvent> events;
    pointer_.DoubleClick(ButtonCode(e->button()), events);
    update();
    if (popup_->isVisible()) popup_->update();
    Raise(events);
}

// Shared by both surfaces, so leaving the pop-up also closes an open tip and lets pointer_ report
// the leave.
void McToolBar::SurfaceLeave() {
    QVector<ToolBarEvent> events;
    pointer_.Leave(events);
    DestroyToolTipWindow();
    unsetCursor();
    update();
    if (popup_->isVisible()) popup_->update();
    Raise(events);
}

void McToolBar::mouseMoveEvent(QMouseEvent* e) {
    SurfaceMove(false, e);
}

void McToolBar::mousePressEvent(QMouseEvent* e) {
    // A press with no move before it (a window that appeared under the
    // pointer, a touch) still goes to the button under the pointer.
    const QPoint pos = e->position().toPoint();
    if (!pointer_.MouseInside() || !pointer_.At(pos.x(), pos.y())) SurfaceMove(false, e);
    SurfacePress(e);
}

void McToolBar::mouseReleaseEvent(QMouseEvent* e) {
    SurfaceRelease(e);
}

void McToolBar::mouseDoubleClickEvent(QMouseEvent* e) {
    SurfaceDoubleClick(e);
}

void McToolBar::leaveEvent(QEvent* e) {
    SurfaceLeave();
    QWidget::leaveEvent(e);
}

// The pop-up is created with WindowDoesNotAcceptFocus; were it to take the focus when shown, the
// toolbar would lose it and close the pop-up here.
void McToolBar::focusOutEvent(QFocusEvent* e) {
    HideChevronMenu();
    QWidget::focusOutEvent(e);
}

// The pop-up is a window of its own and would not simply vanish with the toolbar as an ordinary
// child does, so it is closed explicitly.
void McToolBar::hideEvent(QHideEvent* e) {
    HideChevronMenu();
    DestroyToolTipWindow();
    QWidget::hideEvent(e);
}

bool McToolBar::event(QEvent* e) {
    // The toolbar shows its own tips after the pointer rests on a button.
    if (e->type() == QEvent::ToolTip) return true;
    // The top-level window can change when the toolbar is moved to another parent. Show is checked
    // too, because reparenting an ancestor sends this widget no ParentChange.
    if (e->type() == QEvent::ParentChange || e->type() == QEvent::Show) {
        QWidget* w = window();
        if (w != holder_) {
            if (holder_) holder_->removeEventFilter(this);
            // A toolbar that is itself the top-level window has no holder, and so does not filter
            // its own events.
            holder_ = w != this ? w : nullptr;
            if (holder_) holder_->installEventFilter(this);
        }
    }
    return QWidget::event(e);
}

bool McToolBar::eventFilter(QObject* watched, QEvent* e) {
    // Moving or resizing the holding window closes the pop-up.
    if (watched == holder_ && (e->type() == QEvent::Move || e->type() == QEvent::Resize)) HideChevronMenu();
    // The window's event is only observed here and goes on to the base class. The pop-up's
    // position is computed just once, on opening, so it would otherwise stay behind when the
    // window moves.
    return QWidget::eventFilter(watched, e);
}

void McToolBar::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // The width decides which buttons fit, so each resize lays them out again.
    Relayout();
}

// --- chevron pop-up -----------------------------------------------------------

void McToolBar::ShowChevronMenu() {
    if (chevronItems_.isEmpty() || popupSize_.isEmpty()) return;
    // Right-aligned with the toolbar, one pixel below it.
    const QPoint bottomRight = mapToGlobal(QPoint(width(), height()));
    // With the bar's bottom right corner at (300, 50) on the screen and a pop-up of 96 x 64, it is
    // placed at (204, 51). The geometry is set before show() so that it appears in its place.
    popup_->setGeometry(bottomRight.x() - popupSize_.width(), bottomRight.y() + 1, popupSize_.width(),
                        popupSize_.height());
    popup_->show();
    popup_->raise();
    popup_->update();
}

// Does nothing for a closed pop-up, so callers need not check first.
void McToolBar::HideChevronMenu() {
    if (popup_ && popup_->isVisible()) popup_->hide();
}

// --- tool tips ------------------------------------------------------------------

void McToolBar::HoverTick() {
    // The tick is counted before the timer is examined, since it may be the one that ends the
    // wait; the timer then stops and the tip appears.
    const bool show = pointer_.Tick();
    if (!pointer_.TipTimerRunning()) hoverTimer_.stop();
    if (show) CreateToolTipWindow();
}

void McToolBar::CreateToolTipWindow() {
    // Closing the former tip first keeps at most one open, and also removes it when the current
    // button turns out to have no text.
    DestroyToolTipWindow();
    if (!Current()) return;
    const ButtonData& d = data_[index() - 1];
    if (d.ToolTipText.isEmpty()) return;
    // The tip belongs to the surface that shows the button, so for a button in the pop-up its
    // parent is the pop-up, not the bar.
    QWidget* surface = items_[index() - 1].InChevron ? static_cast<QWidget*>(popup_) : this;
    tip_ = new BalloonTip(surface);
    // The caption serves as the title; one made up of blanks is replaced by an empty string.
    tip_->Set(d.ToolTipText, d.Caption.trimmed().isEmpty() ? QString() : d.Caption, d.ToolTipIcon,
              tooTipStyle_ != 1, OleColors::Translate(toolTipBackCol_),
              OleColors::Translate(toolTipForeCol_));
    tip_->ShowAt(QCursor::pos());
}

void McToolBar::DestroyToolTipWindow() {
    if (!tip_) return;
    // Deletion waits for the event loop, so the tip is hidden first to disappear at once. Clearing
    // tip_ makes a second call return early.
    tip_->hide();
    tip_->deleteLater();
    tip_ = nullptr;
}

// --- painting ---------------------------------------------------------------

void McToolBar::PaintSurface(QWidget* surface, bool popup) {
    // The painter works on this snapshot instead of on the toolbar, so a new property that affects
    // the picture must be copied here as well. Icons are turned into images on each paint.
    ToolBarPaintState s;
    s.Items = items_;
    s.Faces.reserve(data_.size());
    for (const ButtonData& d : data_) {
        ToolBarFace f;
        f.Caption = d.Caption;
        f.Icon = IconImage(d.Icon);
        f.Pressed = d.Pressed;
        f.IconAlignment = d.IconAlignment;
        s.Faces << f;
    }
    s.Metrics = metrics_;
    s.ChevronItems = chevronItems_;
    s.ButtonIndex = index();
    s.MouseDown = pointer_.MouseDown();
    s.Enabled = isEnabled();
    s.ShowSeperator = showSeperator_;
    s.ButtonsMode = buttonsMode_;
    s.BackColor = backColor_;
    s.BackGradientCol = backGradientCol_;
    s.BackGradient = backGradient_;
    s.BackGround = backGround_;
    s.ForeColor = foreColor_;
    s.HoverColor = hoverColor_;
    s.ButtonsBackColor = buttonsBackColor_;
    s.ButtonsGradientCol = buttonsGradientCol_;
    s.ButtonsGradient = buttonsGradient_;
    s.Font = font();
    const SystemColours sys = SystemColours::Current();
    const ToolBarPainter painter(s, sys);

    GdiCanvas canvas(surface->width(), surface->height());
    if (popup) {
        // The pop-up's background is drawn afresh each time; the cache holds only the bar's, at
        // the bar's size.
        painter.DrawBackground(canvas);
    } else {
        // The size is compared as well as the flag, so a picture made for another size is not
        // reused.
        if (!backgroundValid_ || background_.size() != surface->size()) {
            painter.DrawBackground(canvas);
            // The copy is taken before the buttons are drawn, so the cache holds the bare
            // background.
            background_ = canvas.Image().copy();
            backgroundValid_ = true;
        } else {
            // Copied again for use, so that drawing the buttons leaves the cached picture
            // untouched.
            canvas.Image() = background_.copy();
        }
    }
    painter.DrawToolBar(canvas, popup);
    // Qt allows painting on a widget only during its own paintEvent, so this method must be called
    // from there. The finished picture goes over in one step, which avoids flicker and fills the
    // whole surface, as WA_OpaquePaintEvent requires.
    QPainter p(surface);
    p.drawImage(0, 0, canvas.Image());
}

void McToolBar::paintEvent(QPaintEvent*) {
    PaintSurface(this, false);
}
