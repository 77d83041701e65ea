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

#include <QIcon>
#include <QString>
#include <QVariant>
#include <QWidget>

class PropertyRecord;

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

    int Button_Index() const { return index_; }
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

    // The button's rectangle on the toolbar (empty for a pop-up button or a bad index).
    QRect ButtonRect(int ButtonIndex) const;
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
    // A property was set (the name as the saved record knows it).
    void PropertyChanged(const QString& name);

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    struct ButtonData {
        QString Caption = QStringLiteral("B");
        QIcon Icon;
        QString ToolTipText;
        int ToolTipIcon = 1;
        bool Pressed = false;
        int IconAlignment = 4;
    };
    bool Current() const { return index_ > 0 && index_ <= items_.size(); }
    void Relayout();
    void Changed(const QString& name);
    void PointerAt(const QPoint& pos);
    void PaintBackground(class QPainter& p);
    void PaintButton(class QPainter& p, int n);

    QVector<ToolBarItem> items_;
    QVector<ButtonData> data_;
    ToolBarMetrics metrics_;
    QVector<int> chevronItems_;
    int index_ = -1;
    OleColor backColor_ = OleColors::ButtonFace;
    OleColor backGradientCol_ = 0xFFFFFF;
    int backGradient_ = 0;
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
    bool mouseInside_ = false;
    bool mouseDown_ = false;
    bool pressSeen_ = false;
};
