// TavButton: the program's push button. A caption (an ampersand marks the
// access key), an optional icon, and a face painted for its state (normal,
// hot, pressed, disabled) in one of eleven looks: 0 to 4 plain, 5 the glass
// look of nearly every button, 6 the desktop style's own button, 7 to 10
// shaded and shaped looks. Click is raised when the left button is released
// over the button, when Space is released and for the access key; while the
// pointer rests over it the button shows its own balloon tool tip.
//
// The logic lives in plain classes: ButtonInput (states and events),
// CaptionLayout (caption and icon places), ButtonRenderer and the look
// painters (the pictures), ButtonRegions (the window shapes).
#pragma once

#include "button/buttoninput.h"
#include "button/captionlayout.h"
#include "common/olecolor.h"

#include <QIcon>
#include <QPointer>
#include <QWidget>

class BalloonTip;
class GdiCanvas;
class PropertyRecord;

class TavButton : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
public:
    explicit TavButton(QWidget* parent = nullptr);
    ~TavButton() override;

    // A grey copy of icon drawn at (Dest_X, Dest_Y), Dest_Width by
    // Dest_Height, on canvas; false for a null icon.
    static bool PaintIconGrayscale(GdiCanvas& canvas, const QIcon& icon, int Dest_X, int Dest_Y,
                                   int Dest_Height, int Dest_Width);
    // Settles the drawing state and repaints.
    void Refresh();
    static QString Version() { return QStringLiteral("3.7.0"); }

    // Look 0 to 10. A themed look (6) that cannot be drawn becomes NonThemeStyle.
    int Style() const { return style_; }
    void setStyle(int NewStyle);
    QString Caption() const { return caption_; }
    void setCaption(const QString& NewCaption);
    QIcon Icon() const { return icon_; }
    void setIcon(const QIcon& NewIcon);
    // 0 centre, 1 left, 2 right, 3 top, 4 bottom.
    int IconAlign() const { return iconAlign_; }
    void setIconAlign(int NewIconAlign);
    int IconSize() const { return iconSize_; }
    void setIconSize(int NewIconSize);
    // 0 centre, 1 left, 2 right, 3 top, 4 bottom.
    int CaptionAlign() const { return captionAlign_; }
    void setCaptionAlign(int NewCaptionAlign);
    int NonThemeStyle() const { return nonThemeStyle_; }
    void setNonThemeStyle(int NewNonThemeStyle);
    // Enabled is the widget's own: a disabled button takes no input.
    bool ShowFocus() const { return showFocus_; }
    void setShowFocus(bool bShowFocus);
    bool UseCustomColors() const { return useCustomColors_; }
    void setUseCustomColors(bool bUseCustomColors);
    OleColor BackColor() const { return backColor_; }
    void setBackColor(OleColor lBackColor);
    OleColor HighlightColor() const { return highlightColor_; }
    void setHighlightColor(OleColor lHighlightColor);
    OleColor FontColor() const { return fontColor_; }
    void setFontColor(OleColor lFontColor);
    OleColor FontHighlightColor() const { return fontHighlightColor_; }
    void setFontHighlightColor(OleColor lFontHighlightColor);
    // The balloon's text. Setting it makes it the button's tip at once.
    QString ToolTipText() const { return toolTipText_; }
    void setToolTipText(const QString& sToolTipText);
    QString ToolTipTitle() const { return toolTipTitle_; }
    void setToolTipTitle(const QString& sTooltipTitle);
    // 0 none, 1 information, 2 warning, 3 error.
    int ToolTipIcon() const { return toolTipIcon_; }
    void setToolTipIcon(int lTooltipIcon);
    // 1 balloon; any other value a plain rectangular tip.
    int ToolTipType() const { return toolTipType_; }
    void setToolTipType(int lNewTTType);
    // 0 keeps the system's tip colour.
    OleColor ToolTipBackColor() const { return toolTipBackColor_; }
    void setToolTipBackColor(OleColor lToolTipBackColor);
    OleColor ToolTipForeColor() const { return toolTipForeColor_; }
    void setToolTipForeColor(OleColor lToolTipForeColor);
    // 0 push button, 1 check button (a click toggles Value).
    int ButtonType() const { return input_.ButtonType; }
    void setButtonType(int newType);
    // The window's pointer shape as a number (0 default, 1 arrow, 2 cross,
    // 3 I-beam, 11 hourglass, ...).
    int MousePointer() const { return mousePointer_; }
    void setMousePointer(int lCursor);
    // A set check button is drawn pressed.
    bool Value() const { return input_.Value; }
    void setValue(bool NewValue);
    OleColor MaskColor() const { return maskColor_; }
    void setMaskColor(OleColor c);
    bool UseMaskColor() const { return useMaskColor_; }
    void setUseMaskColor(bool on);
    // Kept and saved; the desktop style offers no outline of its buttons, so
    // the themed look keeps the rectangle.
    bool RoundedBordersByTheme() const { return roundedBordersByTheme_; }
    void setRoundedBordersByTheme(bool on);
    // The caption's reading order; takes effect at the next layout.
    bool RightToLeft() const { return rtl_ != 0; }
    void setRightToLeft(bool on);
    // Opens a web or mail address with the desktop; 42 when handed over, 2
    // when refused (any other kind of address) or failed.
    int OpenLink(const QString& sLink);

    // What the holder tells its controls. Design time draws every look but 5
    // hot; DisplayAsDefault marks the window's default button.
    bool UserMode() const { return userMode_; }
    void setUserMode(bool on);
    bool DisplayAsDefault() const { return displayAsDefault_; }
    void setDisplayAsDefault(bool on);

    // Drawing state: 1 normal, 2 hot, 3 pressed, 4 disabled.
    int State() const { return input_.State(); }
    bool HasFocus() const { return input_.HasFocus(); }
    GdiRect CaptionRect() const { return captionAt_.Rect; }
    unsigned CaptionFormat() const { return captionAt_.Format; }
    // The tip window while one exists.
    BalloonTip* ToolTipWindow() const;
    // The plain tip the holder shows for the button while no balloon has
    // taken it over.
    QString HolderToolTip() const { return holderTip_; }
    // The button as it paints now (also while hidden), for checking pixels.
    QImage Render();

    void InitProperties();
    void ReadProperties(const PropertyRecord& record);
    void WriteProperties(PropertyRecord& record) const;

    QSize sizeHint() const override;

signals:
    void Click();
    void MouseEnter();
    void MouseLeave();

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void changeEvent(QEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void Layout();
    void ApplyWindowRegion();
    void Run(const ButtonInput::Effects& effects);
    void CreateToolTip();
    void RemoveToolTip();
    void SetHolderTip(const QString& text);
    void GrabAccessKey();
    QImage PaintOnto(GdiCanvas& canvas);

    ButtonInput input_;
    int style_ = 3;
    int nonThemeStyle_ = 5;
    QString caption_ = QStringLiteral("TavButton");
    QIcon icon_;
    int iconSize_ = 16;
    int iconAlign_ = 1;
    int captionAlign_ = 0;
    bool showFocus_ = false;
    bool useCustomColors_ = false;
    OleColor backColor_;
    OleColor highlightColor_;
    OleColor fontColor_;
    OleColor fontHighlightColor_;
    QString toolTipText_;
    QString toolTipTitle_;
    int toolTipIcon_ = 0;
    int toolTipType_ = 1;
    OleColor toolTipBackColor_;
    OleColor toolTipForeColor_;
    int mousePointer_ = 0;
    OleColor maskColor_ = 0xC0C0C0;
    bool useMaskColor_ = false;
    bool roundedBordersByTheme_ = true;
    int rtl_ = 0;
    bool userMode_ = true;
    bool displayAsDefault_ = false;

    bool shown_ = false;
    CaptionPlacement captionAt_{{4, 4, 16, 16}, 0x15};
    // The surface's background colour as the last paint left it.
    OleColor surfaceBack_;
    QString holderTip_;
    QPointer<BalloonTip> tip_;
    int accessKeyId_ = 0;
};
