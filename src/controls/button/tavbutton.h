// TavButton: the program's push button. A caption (an ampersand marks the
// access key), an optional icon, and a face painted for its state: normal,
// hot (pointer over it), pressed and disabled. Click is raised when the left
// button is released over the button, when Space is released and for the
// access key.
#pragma once

#include "common/olecolor.h"

#include <QAbstractButton>
#include <QIcon>

class PropertyRecord;

class TavButton : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
public:
    explicit TavButton(QWidget* parent = nullptr);

    QString Caption() const { return text(); }
    void setCaption(const QString& caption);
    QIcon Icon() const { return icon(); }
    void setIcon(const QIcon& icon);
    // Look 0 to 10.
    int Style() const { return style_; }
    void setStyle(int look);
    int IconSize() const { return iconSize_; }
    void setIconSize(int pixels);
    // 0 centre, 1 left, 2 right, 3 top, 4 bottom.
    int CaptionAlign() const { return captionAlign_; }
    void setCaptionAlign(int align);
    int IconAlign() const { return iconAlign_; }
    void setIconAlign(int align);
    QString ToolTipText() const { return toolTipText_; }
    void setToolTipText(const QString& text);
    bool UseCustomColors() const { return useCustomColors_; }
    void setUseCustomColors(bool on);
    OleColor BackColor() const { return backColor_; }
    void setBackColor(OleColor c);
    OleColor HighlightColor() const { return highlightColor_; }
    void setHighlightColor(OleColor c);
    OleColor FontColor() const { return fontColor_; }
    void setFontColor(OleColor c);
    OleColor FontHighlightColor() const { return fontHighlightColor_; }
    void setFontHighlightColor(OleColor c);

    // Drawing state: 1 normal, 2 hot, 3 pressed, 4 disabled.
    int State() const;

    void ReadProperties(const PropertyRecord& record);
    void WriteProperties(PropertyRecord& record) const;

    QSize sizeHint() const override;

signals:
    void Click();
    void MouseEnter();
    void MouseLeave();

protected:
    void paintEvent(QPaintEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    int style_ = 3;
    int iconSize_ = 16;
    int captionAlign_ = 0;
    int iconAlign_ = 1;
    bool useCustomColors_ = false;
    OleColor backColor_ = OleColors::ButtonFace;
    OleColor highlightColor_ = OleColors::Highlight;
    OleColor fontColor_ = OleColors::ButtonText;
    OleColor fontHighlightColor_ = OleColors::ButtonText;
    QString toolTipText_;
    bool inside_ = false;
};
