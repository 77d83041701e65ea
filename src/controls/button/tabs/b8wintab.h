// b8WinTab: one tab of a tab strip, drawn from stored pictures: a left end
// piece, a stretched centre piece and a right end piece, with the caption
// centred on top. Three looks: selected (white, Value set), normal (light
// grey) and hover (pale blue, pointer over it, hand pointer on the tab and
// its holder). The tab is always 24 pixels high. Which tab is selected is
// the holder's business: it sets Value.
#pragma once

#include "button/tabs/tablayout.h"
#include "common/olecolor.h"

#include <QWidget>

class PropertyRecord;

class b8WinTab : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
public:
    static constexpr int TabHeight = 24;

    explicit b8WinTab(QWidget* parent = nullptr);

    QString Caption() const { return caption_; }
    void setCaption(const QString& caption);
    // The caption's font is the tab's font (setFont).
    OleColor ForeColor() const { return foreColor_; }
    void setForeColor(OleColor c);
    bool Value() const { return value_; }
    // Shows the selected look when true, the normal one when false.
    void setValue(bool value);

    // 1 selected, 2 normal, 3 hover.
    int Look() const { return look_; }
    bool Pressed() const { return pressed_; }
    // The parts as the last layout placed them.
    TabParts Parts() const { return parts_; }
    QSize CaptionSize() const;

    void ReadProperties(const PropertyRecord& record);
    void WriteProperties(PropertyRecord& record) const;

    QSize sizeHint() const override { return QSize(133, TabHeight); }

signals:
    void Click();

protected:
    void changeEvent(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void ShowLook(int look);
    void HoverStart();
    void Rest();
    void Layout();
    QFont AmbientFont() const;

    QString caption_ = QStringLiteral("b8WinTab");
    OleColor foreColor_ = 0x808080;
    bool value_ = false;
    bool pressed_ = false;
    int look_ = 2;
    TabParts parts_;
};
