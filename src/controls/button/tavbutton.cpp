/*
 * A push button widget that connects an input state machine, a caption layout and a renderer. Qt
 * events are passed to input_, which answers with a list of effects, and Run carries these out in
 * order: repainting, tool tip changes, focus moves and signals. A changed property leads either to
 * Layout, which places the caption, sets the window mask and then refreshes, or straight to
 * Refresh, which settles the state and schedules a paint. Painting copies the fields into a
 * ButtonPaint, and the result feeds the state and background back into the button. The tip text
 * moves between the plain Qt tip and a balloon.
 */
#include "button/tavbutton.h"

#include "button/balloontip.h"
#include "button/buttonregions.h"
#include "button/buttonrenderer.h"
#include "button/iconpainter.h"
#include "common/gdicanvas.h"
#include "common/keycodes.h"
#include "common/mousepointers.h"
#include "common/plaintooltip.h"
#include "common/propertyrecord.h"
#include "common/systemcolours.h"
#include "documents.h"

#include <QBuffer>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>

namespace {

// Colours go into the record as uint, the type ReadProperties takes back with toUInt, so a value
// and its default have the same type.
QVariant U(OleColor c) {
    return QVariant::fromValue<uint>(c);
}

// Buttons other than these three become 0, and that 0 is still handed to input_.
int MouseButtonCode(Qt::MouseButton b) {
    switch (b) {
    case Qt::LeftButton:
        return ButtonInput::LeftButton;
    case Qt::RightButton:
        return ButtonInput::RightButton;
    case Qt::MiddleButton:
        return ButtonInput::MiddleButton;
    default:
        return 0;
    }
}

// The icon is stored as a single PNG picture in base64, taken at the given size. Other sizes the
// icon may hold do not survive saving and loading.
QString IconToText(const QIcon& icon, int size) {
    if (icon.isNull()) return QString(QLatin1String(""));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    icon.pixmap(QSize(size, size), 1.0).toImage().save(&buffer, "PNG");
    return QString::fromLatin1(png.toBase64());
}

// Text that does not decode to a PNG gives a null icon, so a damaged entry loads as a button
// without an icon.
QIcon IconFromText(const QString& text) {
    if (text.isEmpty()) return QIcon();
    QImage image;
    if (!image.loadFromData(QByteArray::fromBase64(text.toLatin1()), "PNG")) return QIcon();
    return QIcon(QPixmap::fromImage(image));
}

} // namespace

TavButton::TavButton(QWidget* parent) : QWidget(parent) {
    // A button loaded from an empty record: its defaults are the record's.
    const SystemColours sys = SystemColours::Current();
    backColor_ = sys.ButtonFace;
    highlightColor_ = sys.Highlight;
    fontColor_ = sys.ButtonText;
    fontHighlightColor_ = sys.ButtonText;
    toolTipBackColor_ = sys.InfoBack;
    toolTipForeColor_ = sys.InfoText;
    // Serves as the canvas background until the first paint replaces it with the colour the canvas
    // reports.
    surfaceBack_ = sys.ButtonFace;
    QFont f(QStringLiteral("Verdana"));
    f.setPointSizeF(8.25);
    setFont(f);
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, Qt sends moves only while a mouse button is held, and input_ would miss
    // plain pointer movement.
    setMouseTracking(true);
    // 300 twips each way at least.
    setMinimumSize(20, 20);
    GrabAccessKey();
}

TavButton::~TavButton() = default;

BalloonTip* TavButton::ToolTipWindow() const {
    return tip_;
}

// The size parameters come height first, while QSize takes the width first; keep the two apart
// when changing a call.
bool TavButton::PaintIconGrayscale(GdiCanvas& canvas, const QIcon& icon, int Dest_X, int Dest_Y,
                                   int Dest_Height, int Dest_Width) {
    if (icon.isNull()) return false;
    const QImage image = icon.pixmap(QSize(Dest_Width, Dest_Height), 1.0).toImage();
    return IconPainter::PaintIconGrayscale(canvas, image, Dest_X, Dest_Y, Dest_Height, Dest_Width);
}

// The state is settled from style, mode, type, value and enabled state before the paint is
// requested. update() only schedules, so several refreshes in a row usually end in one paint.
void TavButton::Refresh() {
    input_.SetState(ButtonRenderer::SettleState(input_.State(), style_, !userMode_, input_.ButtonType,
                                                input_.Value, isEnabled()));
    update();
}

// Property setters: store, then lay out or repaint as the property needs.

void TavButton::setStyle(int NewStyle) {
    style_ = NewStyle;
    Layout();
}

void TavButton::setCaption(const QString& NewCaption) {
    caption_ = NewCaption;
    // The access key is taken from the caption, so a new caption needs a new grab. The size hint
    // depends on the caption as well, hence updateGeometry.
    GrabAccessKey();
    updateGeometry();
    Layout();
}

void TavButton::setIcon(const QIcon& NewIcon) {
    icon_ = NewIcon;
    Layout();
}

void TavButton::setIconAlign(int NewIconAlign) {
    iconAlign_ = NewIconAlign;
    Layout();
}

void TavButton::setIconSize(int NewIconSize) {
    // Narrowed to 16 bits, so 40000 turns into -25536. PaintOnto draws no icon for a size that is
    // not above zero.
    iconSize_ = qint16(NewIconSize);
    updateGeometry();
    Layout();
}

void TavButton::setCaptionAlign(int NewCaptionAlign) {
    captionAlign_ = NewCaptionAlign;
    Layout();
}

void TavButton::setNonThemeStyle(int NewNonThemeStyle) {
    nonThemeStyle_ = NewNonThemeStyle;
    Layout();
}

void TavButton::setShowFocus(bool bShowFocus) {
    showFocus_ = bShowFocus;
    Refresh();
}

void TavButton::setUseCustomColors(bool bUseCustomColors) {
    useCustomColors_ = bUseCustomColors;
    Refresh();
}

void TavButton::setBackColor(OleColor lBackColor) {
    backColor_ = lBackColor;
    Refresh();
}

void TavButton::setHighlightColor(OleColor lHighlightColor) {
    highlightColor_ = lHighlightColor;
    Refresh();
}

void TavButton::setFontColor(OleColor lFontColor) {
    fontColor_ = lFontColor;
    Refresh();
}

void TavButton::setFontHighlightColor(OleColor lFontHighlightColor) {
    fontHighlightColor_ = lFontHighlightColor;
    Refresh();
}

void TavButton::setToolTipText(const QString& sToolTipText) {
    // The value given is the tip: the holder's plain tip and the balloon alike.
    toolTipText_ = sToolTipText;
    // CreateToolTip then moves this text from the plain tip to the balloon. It takes over only
    // text that is not empty, so toolTipText_ has to be set beforehand or clearing the tip would
    // leave the old text in place.
    SetHolderTip(sToolTipText);
    CreateToolTip();
    Refresh();
}

void TavButton::setToolTipTitle(const QString& sTooltipTitle) {
    // Only stored here: the balloon receives it the next time CreateToolTip runs. The same holds
    // for the icon, type and colours of the tip below.
    toolTipTitle_ = sTooltipTitle;
    Refresh();
}

void TavButton::setToolTipIcon(int lTooltipIcon) {
    toolTipIcon_ = lTooltipIcon;
    Refresh();
}

void TavButton::setToolTipType(int lNewTTType) {
    toolTipType_ = lNewTTType;
    Refresh();
}

void TavButton::setToolTipBackColor(OleColor lToolTipBackColor) {
    toolTipBackColor_ = lToolTipBackColor;
    Refresh();
}

void TavButton::setToolTipForeColor(OleColor lToolTipForeColor) {
    toolTipForeColor_ = lToolTipForeColor;
    Refresh();
}

void TavButton::setButtonType(int newType) {
    input_.ButtonType = newType;
    Refresh();
}

void TavButton::setMousePointer(int lCursor) {
    mousePointer_ = qint16(lCursor);
    bool known = false;
    // A number with no known shape removes the button's own cursor, and Qt then shows that of the
    // parent widget.
    const Qt::CursorShape shape = MousePointers::ShapeFor(mousePointer_, &known);
    if (known)
        setCursor(shape);
    else
        unsetCursor();
}

void TavButton::setValue(bool NewValue) {
    input_.Value = NewValue;
    Refresh();
}

void TavButton::setMaskColor(OleColor c) {
    maskColor_ = c;
    Refresh();
}

void TavButton::setUseMaskColor(bool on) {
    useMaskColor_ = on;
    Refresh();
}

void TavButton::setRoundedBordersByTheme(bool on) {
    roundedBordersByTheme_ = on;
    Refresh();
}

void TavButton::setRightToLeft(bool on) {
    rtl_ = on ? -1 : 0;
    Refresh();
}

// Returns 42 when the address was opened and 2 otherwise, so a caller cannot tell a refused
// address from one that failed to open. Text without a scheme, such as a bare host name or a
// relative path, is refused.
int TavButton::OpenLink(const QString& sLink) {
    // Only addresses the desktop opens in a browser or mail program: a path
    // handed on could start a program.
    const QUrl url(sLink.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https") &&
                           scheme != QLatin1String("mailto")))
        return 2;
    return shell::OpenAddress(url) ? 42 : 2;
}

void TavButton::setUserMode(bool on) {
    userMode_ = on;
    Refresh();
}

void TavButton::setDisplayAsDefault(bool on) {
    if (displayAsDefault_ == on) return;
    displayAsDefault_ = on;
    Refresh();
}

// Layout and painting.

void TavButton::Layout() {
    const int W = width(), H = height();
    // DT_CALCRECT measures without drawing. The caption wraps inside a margin of 4 pixels on each
    // side, so a button 100 wide leaves 92 for a line.
    const unsigned measure = Gdi::DT_CALCRECT | Gdi::DT_WORDBREAK | (rtl_ ? Gdi::DT_RTLREADING : 0u);
    const GdiRect measured = GdiCanvas::CalcText(caption_, {4, 4, W - 4, H - 4}, measure, font());
    // The format of the previous layout is passed back in, so captionAt_ has to keep its value
    // between calls; InitProperties sets a starting format.
    captionAt_ = CaptionLayout::Place(W, H, measured, captionAlign_, CaptionLayout::MarginForStyle(style_),
                                      rtl_ != 0, captionAt_.Format);
    ApplyWindowRegion();
    Refresh();
}

// The mask limits both what is drawn and where the mouse hits. Clearing it matters when the style
// changes from a shaped one to another, as the old outline would otherwise remain.
void TavButton::ApplyWindowRegion() {
    const int W = width(), H = height();
    if (style_ == 5 || (style_ >= 7 && style_ <= 10))
        setMask(ButtonRegions::ForStyle(style_, W, H));
    else
        clearMask();
}

// Besides drawing, this writes the state, the background and sometimes the style back into the
// button, so it is not a pure query.
QImage TavButton::PaintOnto(GdiCanvas& canvas) {
    ButtonPaint in;
    in.Style = style_;
    in.Face.State = input_.State();
    in.Face.HasFocus = input_.HasFocus();
    in.Face.IsDefault = displayAsDefault_;
    in.Face.UseCustomColors = useCustomColors_;
    in.Face.ShowFocus = showFocus_;
    in.Face.BackColor = backColor_;
    in.Face.HighlightColor = highlightColor_;
    in.Face.System = SystemColours::Current();
    in.Enabled = isEnabled();
    in.DesignTime = !userMode_;
    in.ButtonType = input_.ButtonType;
    in.Value = input_.Value;
    // QIcon may return a pixmap smaller than asked for, so the picture is scaled to exactly
    // iconSize_ on both sides.
    if (!icon_.isNull() && iconSize_ > 0)
        in.Icon = icon_.pixmap(QSize(iconSize_, iconSize_), 1.0)
                      .toImage()
                      .scaled(iconSize_, iconSize_, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    in.IconSize = iconSize_;
    in.IconAlign = iconAlign_;
    in.UseMaskColor = useMaskColor_;
    in.MaskColor = maskColor_;
    in.Caption = caption_;
    in.CaptionAt = captionAt_;
    in.Font = font();
    in.FontColor = fontColor_;
    in.FontHighlightColor = fontHighlightColor_;
    // style() is the QStyle of the widget, whereas style_ is the button's own look number.
    in.Theme = style();
    in.Widget = this;
    const ButtonPaintResult out = ButtonRenderer::Render(canvas, in);
    // input_ goes on from the state that was really drawn, not from the one it had before the
    // paint.
    input_.SetState(out.State);
    surfaceBack_ = canvas.BackColor();
    if (out.ThemeFailed) {
        // No themed face could be drawn: the button takes its other look from
        // the next paint on.
        style_ = nonThemeStyle_;
        // The layout is queued because it changes the window mask and asks for another paint,
        // which should not happen in the middle of painting. With this as the context object, Qt
        // drops the call if the button is deleted first.
        QMetaObject::invokeMethod(
            this, [this] { Layout(); }, Qt::QueuedConnection);
    }
    return canvas.Image();
}

// Gives the picture without showing it, but with the same side effects as a real paint, including
// the switch to the other style when theming fails.
QImage TavButton::Render() {
    GdiCanvas canvas(width(), height(), surfaceBack_);
    return PaintOnto(canvas);
}

void TavButton::paintEvent(QPaintEvent*) {
    GdiCanvas canvas(width(), height(), surfaceBack_);
    PaintOnto(canvas);
    QPainter p(this);
    p.drawImage(0, 0, canvas.Image());
}

void TavButton::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    Layout();
}

void TavButton::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // CreateToolTip makes no balloon while shown_ is false, so the flag follows the real
    // visibility of the widget.
    shown_ = true;
    Layout();
}

void TavButton::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    shown_ = false;
    // The text goes back to the plain tip, where the next CreateToolTip picks it up again. The
    // balloon is hidden but kept.
    SetHolderTip(toolTipText_);
    if (tip_) tip_->hide();
}

void TavButton::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() == QEvent::EnabledChange) {
        if (!isEnabled() && tip_) tip_->hide();
        // Runs on enabling as well as on disabling, so input_ starts afresh either way and keeps
        // no press or hover from before the change.
        Run(input_.Reset());
    } else if (e->type() == QEvent::FontChange) {
        updateGeometry();
        Layout();
    } else if (e->type() == QEvent::PaletteChange || e->type() == QEvent::StyleChange) {
        Refresh();
    }
}

// Input.

void TavButton::Run(const ButtonInput::Effects& effects) {
    // A handler of an event may close the window and delete the button.
    QPointer<TavButton> self(this);
    for (ButtonInput::Effect effect : effects) {
        switch (effect) {
        case ButtonInput::Effect::Paint:
            Refresh();
            break;
        case ButtonInput::Effect::CreateToolTip:
            CreateToolTip();
            break;
        case ButtonInput::Effect::RemoveToolTip:
            RemoveToolTip();
            break;
        case ButtonInput::Effect::FocusNext:
            focusNextChild();
            break;
        case ButtonInput::Effect::FocusPrevious:
            focusPreviousChild();
            break;
        case ButtonInput::Effect::MouseEnter:
            emit MouseEnter();
            break;
        case ButtonInput::Effect::MouseLeave:
            emit MouseLeave();
            break;
        case ButtonInput::Effect::Click:
            emit Click();
            break;
        }
        // Tested after every effect and not just after the signals, since moving the focus can
        // also run foreign code. Once the button is gone, no member may be touched, so the
        // remaining effects are dropped.
        if (!self) return;
    }
}

bool TavButton::event(QEvent* e) {
    switch (e->type()) {
    case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(e);
        // QWidget::event normally uses Tab to move the focus before keyPressEvent sees it, so
        // input_ has to be told here. The event then continues to QWidget::event, unless the
        // button was deleted meanwhile.
        if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
            QPointer<TavButton> self(this);
            Run(input_.KeyDown(ButtonInput::CodeTab));
            if (!self) return true;
        }
        break;
    }
    case QEvent::Shortcut: {
        auto* s = static_cast<QShortcutEvent*>(e);
        // An id of 0 means that no access key is grabbed, so such an event is left to the base
        // class.
        if (s->shortcutId() != accessKeyId_ || accessKeyId_ == 0) break;
        // When several widgets share the same key, the button only takes the focus and is not
        // activated; pressing the key again lets the user step through them.
        if (s->isAmbiguous()) {
            setFocus(Qt::ShortcutFocusReason);
        } else {
            if (tip_) tip_->hide();
            Run(input_.AccessKey());
        }
        return true;
    }
    case QEvent::ToolTip:
        // With a balloon the event ends here and Qt shows no plain tip. Without one, the base
        // class shows the text set by SetHolderTip.
        if (tip_) {
            tip_->ShowAt(static_cast<QHelpEvent*>(e)->globalPos());
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::event(e);
}

void TavButton::enterEvent(QEnterEvent* e) {
    QWidget::enterEvent(e);
    // Entering counts as a move, so input_ learns of the pointer even if it stops right at the
    // edge.
    if (isEnabled()) Run(input_.PointerMove());
}

void TavButton::leaveEvent(QEvent* e) {
    QWidget::leaveEvent(e);
    if (tip_) tip_->hide();
    // Asked first so that input_ gets no leave for a pointer it never took as inside.
    if (input_.PointerInside()) Run(input_.PointerLeave());
}

void TavButton::mouseMoveEvent(QMouseEvent* e) {
    QWidget::mouseMoveEvent(e);
    Run(input_.PointerMove());
}

void TavButton::mousePressEvent(QMouseEvent* e) {
    if (tip_) tip_->hide();
    // A press comes with the pointer over the button, even when no move told us so.
    QPointer<TavButton> self(this);
    Run(input_.PointerMove());
    if (!self) return;
    Run(input_.MouseDown(MouseButtonCode(e->button())));
}

void TavButton::mouseReleaseEvent(QMouseEvent* e) {
    // Qt sends the release to the widget that was pressed, even when the pointer has left it, so
    // input_ needs to know where it ended. On a button 100 wide, x = 99 is over it and x = 100 is
    // not.
    const bool over = rect().contains(e->position().toPoint());
    Run(input_.MouseUp(MouseButtonCode(e->button()), over));
}

void TavButton::mouseDoubleClickEvent(QMouseEvent* e) {
    // Qt sends this event in place of the second press, so without it input_ would miss every
    // other press of a fast series.
    if (e->button() == Qt::LeftButton) Run(input_.DoubleClick());
}

void TavButton::keyPressEvent(QKeyEvent* e) {
    const int code = KeyCodes::FromQtKey(e->key());
    const ButtonInput::Effects effects = input_.KeyDown(code);
    // Keys the button does not use go on to the window (Enter, Escape, ...).
    if (effects.isEmpty() || e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) {
        e->ignore();
        return;
    }
    Run(effects);
}

void TavButton::keyReleaseEvent(QKeyEvent* e) {
    // A held key makes Qt send repeated releases. Only the last, real one counts as letting go of
    // the space bar.
    if (e->isAutoRepeat() || KeyCodes::FromQtKey(e->key()) != ButtonInput::CodeSpace) {
        e->ignore();
        return;
    }
    Run(input_.KeyUp(ButtonInput::CodeSpace));
}

void TavButton::focusInEvent(QFocusEvent* e) {
    QWidget::focusInEvent(e);
    Run(input_.Focus(true));
}

void TavButton::focusOutEvent(QFocusEvent* e) {
    QWidget::focusOutEvent(e);
    Run(input_.Focus(false));
}

void TavButton::GrabAccessKey() {
    // The old key is released first, or it would stay grabbed after a caption change. A caption of
    // "&Save" gives Alt+S; one without a marked letter gives an empty sequence, and the id stays
    // 0.
    if (accessKeyId_ != 0) releaseShortcut(accessKeyId_);
    accessKeyId_ = 0;
    const QKeySequence key = QKeySequence::mnemonic(caption_);
    if (!key.isEmpty()) accessKeyId_ = grabShortcut(key);
}

// Tool tip.

void TavButton::SetHolderTip(const QString& text) {
    // The raw text is kept beside the converted one given to Qt, because CreateToolTip and
    // WriteProperties need it unconverted.
    holderTip_ = text;
    setToolTip(PlainToolTip(text));
}

void TavButton::CreateToolTip() {
    // Take over what the holder still shows; once taken, the text stays ours,
    // so a second creation does not lose it.
    if (!holderTip_.isEmpty()) toolTipText_ = holderTip_;
    // The plain tip is emptied even when no balloon is made below, so from here on toolTipText_ is
    // the only holder of the text.
    SetHolderTip(QString());
    if (!isEnabled() || !shown_) return;
    // Created once, as a child of the button, and then refilled on later calls until RemoveToolTip
    // drops it.
    if (!tip_) tip_ = new BalloonTip(this);
    tip_->hide();
    tip_->Set(toolTipText_, toolTipTitle_, toolTipIcon_, toolTipType_ == 1, toolTipBackColor_,
              toolTipForeColor_);
}

void TavButton::RemoveToolTip() {
    // The text returns to the plain tip before the balloon goes. deleteLater allows for a balloon
    // that is still handling an event, and clearing tip_ at once makes the next CreateToolTip
    // build a new one.
    SetHolderTip(toolTipText_);
    if (tip_) {
        tip_->hide();
        tip_->deleteLater();
        tip_ = nullptr;
    }
}

// Property record.

void TavButton::InitProperties() {
    const SystemColours sys = SystemColours::Current();
    // A new button starts with style 0, while a record without a Style entry loads as style 3.
    style_ = 0;
    caption_ = objectName();
    iconSize_ = 16;
    icon_ = QIcon();
    captionAt_.Format = 0x11;
    setEnabled(true);
    showFocus_ = false;
    useCustomColors_ = false;
    backColor_ = sys.ButtonFace;
    highlightColor_ = sys.Highlight;
    fontColor_ = sys.ButtonText;
    fontHighlightColor_ = sys.ButtonText;
    toolTipType_ = 1;
    captionAlign_ = 0;
    iconAlign_ = 1;
    // The fields above are set directly, not through their setters, so the access key and layout
    // are brought up to date here at the end.
    GrabAccessKey();
    Layout();
}

void TavButton::ReadProperties(const PropertyRecord& r) {
    const SystemColours sys = SystemColours::Current();
    // The state goes back to 1 before loading, so nothing of an earlier hover or press carries
    // over.
    input_.SetState(1);
    icon_ = IconFromText(r.ReadProperty(QStringLiteral("Icon"), QString()).toString());
    style_ = r.ReadProperty(QStringLiteral("Style"), 3).toInt();
    caption_ = r.ReadProperty(QStringLiteral("Caption"), QStringLiteral("TavButton")).toString();
    iconSize_ = qint16(r.ReadProperty(QStringLiteral("IconSize"), 16).toInt());
    captionAlign_ = r.ReadProperty(QStringLiteral("CaptionAlign"), 0).toInt();
    iconAlign_ = r.ReadProperty(QStringLiteral("IconAlign"), 1).toInt();
    nonThemeStyle_ = r.ReadProperty(QStringLiteral("iNonThemeStyle"), 5).toInt();
    // A button saved disabled is disabled: it takes no clicks until enabled.
    setEnabled(r.ReadProperty(QStringLiteral("Enabled"), true).toBool());
    showFocus_ = r.ReadProperty(QStringLiteral("ShowFocus"), false).toBool();
    // The spelling of this name is part of the saved record and has to match the one in
    // WriteProperties.
    useCustomColors_ = r.ReadProperty(QStringLiteral("USeCustomColors"), false).toBool();
    backColor_ = r.ReadProperty(QStringLiteral("BackColor"), U(sys.ButtonFace)).toUInt();
    highlightColor_ = r.ReadProperty(QStringLiteral("HighlightColor"), U(sys.Highlight)).toUInt();
    fontColor_ = r.ReadProperty(QStringLiteral("FontColor"), U(sys.ButtonText)).toUInt();
    fontHighlightColor_ = r.ReadProperty(QStringLiteral("FontHighlightColor"), U(sys.ButtonText)).toUInt();
    // Falls back to the text held so far, so it has to run before the next line overwrites
    // toolTipText_.
    SetHolderTip(r.ReadProperty(QStringLiteral("ToolTipText"), toolTipText_).toString());
    toolTipText_ = r.ReadProperty(QStringLiteral("ToolTipText"), QString()).toString();
    toolTipTitle_ = r.ReadProperty(QStringLiteral("Tooltiptitle"), QString()).toString();
    toolTipIcon_ = r.ReadProperty(QStringLiteral("ToolTipIcon"), 0).toInt();
    toolTipType_ = r.ReadProperty(QStringLiteral("ToolTipType"), 1).toInt();
    toolTipBackColor_ = r.ReadProperty(QStringLiteral("ttBackColor"), U(sys.InfoBack)).toUInt();
    toolTipForeColor_ = r.ReadProperty(QStringLiteral("ttForeColor"), U(sys.InfoText)).toUInt();
    // Changing the font triggers changeEvent and with it a layout while later fields still hold
    // old values; the Layout at the end puts that right.
    setFont(r.ReadProperty(QStringLiteral("Font"), font()).value<QFont>());
    input_.ButtonType = r.ReadProperty(QStringLiteral("ButtonType"), 0).toInt();
    input_.Value = r.ReadProperty(QStringLiteral("Value"), false).toBool();
    useMaskColor_ = r.ReadProperty(QStringLiteral("UseMaskColor"), false).toBool();
    maskColor_ = r.ReadProperty(QStringLiteral("MaskColor"), U(0xC0C0C0)).toUInt();
    setMousePointer(r.ReadProperty(QStringLiteral("MousePointer"), 0).toInt());
    roundedBordersByTheme_ = r.ReadProperty(QStringLiteral("RoundedBordersByTheme"), true).toBool();
    // Any number other than zero is brought to -1, the same value setRightToLeft stores.
    rtl_ = r.ReadProperty(QStringLiteral("bRTLText"), 0).toInt() != 0 ? -1 : 0;
    GrabAccessKey();
    updateGeometry();
    Layout();
}

void TavButton::WriteProperties(PropertyRecord& r) const {
    // The colour defaults are the system colours at the time of the call, here as in
    // ReadProperties, so they follow the desktop settings.
    const SystemColours sys = SystemColours::Current();
    r.WriteProperty(QStringLiteral("Icon"), IconToText(icon_, iconSize_));
    r.WriteProperty(QStringLiteral("Style"), style_, 3);
    r.WriteProperty(QStringLiteral("Caption"), caption_, QString());
    r.WriteProperty(QStringLiteral("IconSize"), iconSize_, 16);
    r.WriteProperty(QStringLiteral("IconAlign"), iconAlign_, 1);
    r.WriteProperty(QStringLiteral("CaptionAlign"), captionAlign_, 0);
    r.WriteProperty(QStringLiteral("iNonThemeStyle"), nonThemeStyle_, 5);
    // Asks whether the button itself was disabled. isEnabled() would also be false under a
    // disabled parent, and the button would then be saved as disabled for good.
    r.WriteProperty(QStringLiteral("Enabled"), !testAttribute(Qt::WA_ForceDisabled), true);
    r.WriteProperty(QStringLiteral("ShowFocus"), showFocus_, false);
    r.WriteProperty(QStringLiteral("USeCustomColors"), useCustomColors_, false);
    r.WriteProperty(QStringLiteral("BackColor"), U(backColor_), U(sys.ButtonFace));
    r.WriteProperty(QStringLiteral("HighlightColor"), U(highlightColor_), U(sys.Highlight));
    r.WriteProperty(QStringLiteral("FontColor"), U(fontColor_), U(sys.ButtonText));
    r.WriteProperty(QStringLiteral("FontHighlightColor"), U(fontHighlightColor_), U(sys.ButtonText));
    // The holder's text is what the record keeps; while a balloon has taken
    // it over, that is the balloon's text.
    r.WriteProperty(QStringLiteral("ToolTipText"), holderTip_.isEmpty() ? toolTipText_ : holderTip_);
    r.WriteProperty(QStringLiteral("ToolTipTitle"), toolTipTitle_);
    r.WriteProperty(QStringLiteral("ToolTipIcon"), toolTipIcon_);
    r.WriteProperty(QStringLiteral("ToolTipType"), toolTipType_);
    r.WriteProperty(QStringLiteral("ttBackColor"), U(toolTipBackColor_), U(sys.InfoBack));
    r.WriteProperty(QStringLiteral("ttForeColor"), U(toolTipForeColor_), U(sys.InfoText));
    r.WriteProperty(QStringLiteral("Font"), font());
    r.WriteProperty(QStringLiteral("ButtonType"), input_.ButtonType, 0);
    r.WriteProperty(QStringLiteral("Value"), input_.Value, false);
    r.WriteProperty(QStringLiteral("MaskColor"), U(maskColor_), U(0xC0C0C0));
    r.WriteProperty(QStringLiteral("UseMaskColor"), useMaskColor_, false);
    // Written as a 16 bit value, the width to which setMousePointer narrows it.
    r.WriteProperty(QStringLiteral("MousePointer"), QVariant::fromValue<short>(qint16(mousePointer_)),
                    QVariant::fromValue<short>(0));
    r.WriteProperty(QStringLiteral("RoundedBordersByTheme"), roundedBordersByTheme_, true);
    r.WriteProperty(QStringLiteral("bRTLText"), rtl_, 0);
}

QSize TavButton::sizeHint() const {
    const QFontMetrics fm(font());
    const QString shown = QString(caption_).remove(QLatin1Char('&'));
    int w = fm.horizontalAdvance(shown) + 16;
    if (!icon_.isNull()) w += iconSize_ + 4;
    // Never below 75 by 25. An icon size of 16 with text 13 high needs 16 + 8 = 24 and so gets 25;
    // an icon size of 32 gets 40. The icon size counts towards the height even when no icon is
    // set.
    return QSize(qMax(75, w), qMax(25, qMax(fm.height(), iconSize_) + 8));
}
