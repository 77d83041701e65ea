// b8WinTab: one tab of a tab strip. Three looks: normal (light grey),
// selected (white, Value set) and hover (pale blue, pointer over it). The
// tab is always 24 pixels high; its caption is centred.
#pragma once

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
    OleColor ForeColor() const { return foreColor_; }
    void setForeColor(OleColor c);
    bool Value() const { return value_; }
    void setValue(bool value);

    // 1 selected, 2 normal, 3 hover.
    int Look() const { return look_; }

    void ReadProperties(const PropertyRecord& record);
    void WriteProperties(PropertyRecord& record) const;

    QSize sizeHint() const override { return QSize(133, TabHeight); }

signals:
    void Click();

protected:
    void paintEvent(QPaintEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void ShowLook(int look);

    QString caption_ = QStringLiteral("b8WinTab");
    OleColor foreColor_ = 0x808080;
    bool value_ = false;
    bool pressed_ = false;
    int look_ = 2;
};
