// DMSlider: the play panel's position slider. A background picture, a handle
// picture placed at Value (0..MaxValue) and an optional centred caption. The
// left mouse button sets Value by clicking or dragging; Change is raised at
// every press, drag move and release and at every assignment of Value, and
// Click after a click.
#pragma once

#include "common/olecolor.h"

#include <functional>
#include <QImage>
#include <QPixmap>
#include <QWidget>

class GdiCanvas;
class PropertyRecord;

class DMSlider : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
public:
    explicit DMSlider(QWidget* parent = nullptr);

    double Value() const { return value_; }
    // Clamped to 0..MaxValue, drawn, then Change is raised (also when unchanged).
    void setValue(double v);
    double MaxValue() const { return maxValue_; }
    // A value of -1 or less is ignored. Value is not clamped again.
    void setMaxValue(double v);

    QString Caption() const { return caption_; }
    void setCaption(const QString& caption);
    OleColor BackColor() const { return backColor_; }
    void setBackColor(OleColor c);
    OleColor ForeColor() const { return foreColor_; }
    void setForeColor(OleColor c);
    bool Border() const { return border_; }
    void setBorder(bool border);
    QPixmap Picture() const { return picture_; }
    void setPicture(const QPixmap& picture);
    QPixmap HPicture() const { return handle_; }
    void setHPicture(const QPixmap& picture);
    QPixmap MaskPicture() const { return maskPicture_; }
    void setMaskPicture(const QPixmap& picture);
    bool StrechPicture() const { return strech_; }
    void setStrechPicture(bool strech);
    bool mask() const { return mask_; }
    void setMask(bool mask);

    // Recomputes the handle's place from Value and redraws.
    void UpdateSlider();
    // Shows the program's about box modally (through the installed handler,
    // given this slider's window as owner); returns when it is closed.
    void ShowAboutBox();
    // The application installs what ShowAboutBox opens; controls know no windows.
    static void SetAboutBoxHandler(std::function<void(QWidget* owner)> handler);

    // Where the handle was last placed.
    QPoint HandlePos() const { return QPoint(handleX_, handleY_); }
    double Step() const { return step_; }
    // The client area: the control less its single-line border when it has one.
    int ClientWidth() const;
    int ClientHeight() const;
    // One drawing of the client area (DrawSlider).
    QImage Render() const;

    void ReadProperties(const PropertyRecord& record);
    void WriteProperties(PropertyRecord& record) const;

    QSize sizeHint() const override { return QSize(197, 17); }

signals:
    void Click();
    // Button: 1 left, 2 right, 4 middle (the button pressed or released, or
    // for a move those held); Shift: 1 Shift, 2 Ctrl, 4 Alt; X, Y in client
    // pixels. By reference: what a handler leaves in Button and X is what
    // the slider goes on with.
    void MouseDown(int& Button, int& Shift, float& X, float& Y);
    void MouseMove(int& Button, int& Shift, float& X, float& Y);
    void MouseUp(int& Button, int& Shift, float& X, float& Y);
    void Change(double NewValue);

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void RecomputeStep();
    // One mouse message: raises event, then moves the handle for the left button alone.
    void PointerInput(void (DMSlider::*event)(int&, int&, float&, float&), int button, QMouseEvent* e);
    void PaintOnto(GdiCanvas& canvas) const;
    QPixmap CurrentHandle() const;

    double value_ = 5;
    double maxValue_ = 10;
    QString caption_ = QStringLiteral("Slider");
    OleColor backColor_ = OleColors::ButtonFace;
    OleColor foreColor_ = OleColors::ButtonText;
    bool border_ = false;
    QPixmap picture_;
    QPixmap handle_;
    QPixmap maskPicture_;
    bool strech_ = true;
    bool mask_ = false;
    double step_ = 0;
    int handleX_ = 0;
    int handleY_ = 0;
    bool leftPressed_ = false;
};
