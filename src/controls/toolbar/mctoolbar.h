// McToolBar: the main window's command toolbar. A row (or grid) of equally
// sized buttons and separators; the button under the pointer is hot and a
// click raises Click(ButtonIndex) with its 1-based index.
//
// Per-button properties (ButtonCaption, ButtonIcon, ...) address the button
// Button_Index names. While the pointer moves over the toolbar Button_Index
// follows it (the hot index: a button, 0 for the chevron glyph, -1 for none),
// so the holder sets Button_Index before each per-button property.
#pragma once

#include "common/olecolor.h"
#include "toolbar/toolbarlayout.h"
#include "toolbar/toolbarpointer.h"

#include <QIcon>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVariant>
#include <QWidget>

class BalloonTip;
class ChevronPopup;
class PropertyRecord;
class GdiCanvas;

class McToolBar : public QWidget {
    Q_OBJECT
public:
    // Error number and text of an index outside 1..Button_Count.
    static constexpr int ErrIndexOutOfRange = 33;
    static QString ErrIndexOutOfRangeText() { return QStringLiteral("Index out or range!!"); }

    explicit McToolBar(QWidget* parent = nullptr);

    int Button_Count() const { return int(items_.size()); }
    // Below 1 or unchanged: ignored. Otherwise resizes, keeping the first
    // records; new buttons are "B", enabled, centred icon. Button_Index
    // becomes the last button.
    void setButton_Count(int n);

    int Button_Index() const { return pointer_.Hot(); }
    // False (error 33, "Index out or range!!") when i is outside 1..Button_Count.
    bool setButton_Index(int i);

    // Per-button properties of the button Button_Index names. Reading gives an
    // empty value and writing does nothing while it names no button.
    QString ButtonCaption() const;
    void setButtonCaption(const QString& caption);
    QIcon ButtonIcon() const;
    void setButtonIcon(const QIcon& icon);
    int Button_Type() const;
    void setButton_Type(int type);
    QString ButtonToolTip() const;
    void setButtonToolTip(const QString& text);
    int ButtonToolTipIcon() const;
    void setButtonToolTipIcon(int icon);
    bool ButtonEnabled() const;
    void setButtonEnabled(bool enabled);
    bool ButtonPressed() const;
    void setButtonPressed(bool pressed);
    int ButtonIconAllignment() const;
    void setButtonIconAllignment(int alignment);

    // One field of button ButtonIndex by number: 0 Type, 1 Caption, 2 Enabled,
    // 3 Icon, 4 IconAlignment, 5 Pressed, 6 ToolTipText, 7 ToolTipIcon. An
    // unknown number or index gives an invalid QVariant / stores nothing.
    QVariant GetButtonValue(int ButtonIndex, int PropertyID) const;
    void SetButtonValue(int ButtonIndex, int PropertyID, const QVariant& NewValue);

    // Editing the button list; false (error 33) for an index out of range.
    bool RemoveButton(int ButtonIndex);
    bool InsertButtonTo(int ButtonIndex, int NewIndex);
    bool MoveButtonTo(int ButtonIndex, int NewIndex);
    // Editing through properties (read -1): 1 removes the current button;
    // n swaps it with button n, or moves it to place n, and n becomes current.
    int ButtonRemove() const { return -1; }
    void setButtonRemove(int value);
    int ButtonMoveTo() const { return -1; }
    void setButtonMoveTo(int n);
    int ButtonInsertTo() const { return -1; }
    void setButtonInsertTo(int n);

    OleColor BackColor() const { return backColor_; }
    void setBackColor(OleColor c);
    OleColor BackGradientCol() const { return backGradientCol_; }
    void setBackGradientCol(OleColor c);
    int BackGradient() const { return backGradient_; }
    void setBackGradient(int direction);
    OleColor ForeColor() const { return foreColor_; }
    void setForeColor(OleColor c);
    OleColor HoverColor() const { return hoverColor_; }
    void setHoverColor(OleColor c);
    OleColor ButtonsBackColor() const { return buttonsBackColor_; }
    void setButtonsBackColor(OleColor c);
    OleColor ButtonsGradientCol() const { return buttonsGradientCol_; }
    void setButtonsGradientCol(OleColor c);
    int ButtonsGradient() const { return buttonsGradient_; }
    void setButtonsGradient(int direction);
    int BorderStyle() const { return metrics_.BorderStyle; }
    void setBorderStyle(int style);
    int ButtonsWidth() const { return metrics_.ButtonsWidth; }
    void setButtonsWidth(int w);
    int ButtonsHeight() const { return metrics_.ButtonsHeight; }
    void setButtonsHeight(int h);
    int ButtonsPerRow() const { return metrics_.ButtonsPerRow; }
    void setButtonsPerRow(int n);
    int ButtonsPerRow_Chev() const { return metrics_.ButtonsPerRow_Chev; }
    void setButtonsPerRow_Chev(int n);
    int ButtonsSeperatorWidth() const { return metrics_.ButtonsSeperatorWidth; }
    void setButtonsSeperatorWidth(int w);
    bool ShowChevron() const { return metrics_.ShowChevron; }
    void setShowChevron(bool show);
    bool ShowSeperator() const { return showSeperator_; }
    void setShowSeperator(bool show);
    int ButtonsMode() const { return buttonsMode_; }
    // Also applies the look's preset colours and frame (values 0 to 6).
    void setButtonsMode(int mode);
    int Appearance() const { return appearance_; }
    void setAppearance(int appearance);
    // 1 a rectangular tip, any other value a balloon.
    int TooTipStyle() const { return tooTipStyle_; }
    void setTooTipStyle(int style);
    OleColor ToolTipBackCol() const { return toolTipBackCol_; }
    void setToolTipBackCol(OleColor c);
    OleColor ToolTipForeCol() const { return toolTipForeCol_; }
    void setToolTipForeCol(OleColor c);
    // Tiled over the background while BackGradient is 0.
    QImage BackGround() const { return backGround_; }
    void setBackGround(const QImage& picture);

    // Draws picture in grey levels ((r + g + b) / 3) into canvas at (left,
    // top), scaled to width by height (-1: the picture's own size).
    bool PaintGrayScale(GdiCanvas& canvas, const QImage& picture, int left, int top, int width = -1,
                        int height = -1) const;

    // The chevron pop-up (a tool window of its own) and whether it is open.
    QWidget* ChevronPopupWindow() const;
    bool ChevronPopupVisible() const;
    // The tip shown for the button the pointer rests on, if any.
    BalloonTip* ToolTipWindow() const { return tip_; }
    // Interval of the rest timer; the tip comes after ToolBarPointer::TipTicks ticks.
    static constexpr int HoverTickMs = 100;

    // The button's rectangle on the toolbar (empty for a pop-up button or a bad index).
    QRect ButtonRect(int ButtonIndex) const;
    // The button's rectangle inside the chevron pop-up (empty when it is on the bar).
    QRect PopupButtonRect(int ButtonIndex) const;
    // Indexes the last layout moved into the chevron pop-up.
    QVector<int> ChevronItems() const { return chevronItems_; }

    void ReadProperties(const PropertyRecord& record);
    void WriteProperties(PropertyRecord& record) const;

    QSize sizeHint() const override;

signals:
    void Click(int ButtonIndex);
    void DblClick(int ButtonIndex);
    void Hover(int ButtonIndex);
    void MouseEnter();
    void MouseLeave();
    // Button: 1 left, 2 right, 4 middle (999 for moves over the pop-up);
    // Shift: 1 Shift, 2 Ctrl, 4 Alt; X, Y in pixels of the surface.
    void MouseUp(int ButtonIndex, int Button, int Shift, int X, int Y);
    void MouseDown(int ButtonIndex, int Button, int Shift, int X, int Y);
    void MouseMove(int ButtonIndex, int Button, int Shift, int X, int Y);
    // A property was set (the name as the saved record knows it).
    void PropertyChanged(const QString& name);

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    friend class ChevronPopup;
    struct ButtonData {
        QString Caption = QStringLiteral("B");
        QIcon Icon;
        QString ToolTipText;
        int ToolTipIcon = 1;
        bool Pressed = false;
        int IconAlignment = 4;
    };
    bool Current() const { return index() > 0 && index() <= items_.size(); }
    int index() const { return pointer_.Hot(); }
    void Relayout();
    void Changed(const QString& name);
    void NewBackground();
    void Raise(const QVector<ToolBarEvent>& events);
    // The surfaces' events: the bar's own and the pop-up's.
    void SurfaceMove(bool popup, QMouseEvent* e);
    void SurfacePress(QMouseEvent* e);
    void SurfaceRelease(QMouseEvent* e);
    void SurfaceDoubleClick(QMouseEvent* e);
    void SurfaceLeave();
    void PaintSurface(QWidget* surface, bool popup);
    bool Clickable(int index) const;
    void ShowChevronMenu();
    void HideChevronMenu();
    void CreateToolTipWindow();
    void DestroyToolTipWindow();
    void HoverTick();

    QVector<ToolBarItem> items_;
    QVector<ButtonData> data_;
    ToolBarMetrics metrics_;
    QVector<int> chevronItems_;
    ToolBarPointer pointer_;
    int recordIndex_ = 1; // Button_Index as the holder last set it (saved in the record)
    OleColor backColor_ = OleColors::ButtonFace;
    OleColor backGradientCol_ = 0xFFFFFF;
    int backGradient_ = 0;
    QImage backGround_;
    OleColor foreColor_ = 0;
    OleColor hoverColor_ = OleColors::ButtonFace;
    OleColor buttonsBackColor_ = OleColors::ButtonFace;
    OleColor buttonsGradientCol_ = 0xFFFFFF;
    int buttonsGradient_ = 0;
    bool showSeperator_ = true;
    int buttonsMode_ = 3;
    int appearance_ = 0;
    int tooTipStyle_ = 2;
    OleColor toolTipBackCol_ = 0xE6FDFD;
    OleColor toolTipForeCol_ = 0;
    // The painted background of the bar, kept between passes.
    QImage background_;
    bool backgroundValid_ = false;
    QSize popupSize_;
    ChevronPopup* popup_ = nullptr;
    QPointer<QWidget> holder_; // the window whose moves close the pop-up
    QTimer hoverTimer_;
    BalloonTip* tip_ = nullptr;
};
