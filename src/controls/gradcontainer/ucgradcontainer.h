// ucGradContainer: a panel that holds other controls and paints itself as a
// framed box: a two-colour background gradient (mirrored about its middle
// when BackMiddleOut is set), an optional header band with a caption and
// icon, a border ring, and corners cut to quarter ellipses, which clip the
// controls it holds as well.
#pragma once

#include "common/olecolor.h"

#include <QImage>

#include <QFont>
#include <QIcon>
#include <QWidget>

class GdiCanvas;
class PropertyRecord;

class ucGradContainer : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
public:
    explicit ucGradContainer(QWidget* parent = nullptr);

    OleColor BackColor1() const { return backColor1_; }
    void setBackColor1(OleColor c);
    OleColor BackColor2() const { return backColor2_; }
    void setBackColor2(OleColor c);
    // Degrees anticlockwise from pointing right; kept within 0..360.
    float BackAngle() const { return backAngle_; }
    void setBackAngle(float degrees);
    bool BackMiddleOut() const { return backMiddleOut_; }
    void setBackMiddleOut(bool on);
    bool HeaderVisible() const { return headerVisible_; }
    void setHeaderVisible(bool on);
    OleColor HeaderColor1() const { return headerColor1_; }
    void setHeaderColor1(OleColor c);
    OleColor HeaderColor2() const { return headerColor2_; }
    void setHeaderColor2(OleColor c);
    float HeaderAngle() const { return headerAngle_; }
    void setHeaderAngle(float degrees);
    bool HeaderMiddleOut() const { return headerMiddleOut_; }
    void setHeaderMiddleOut(bool on);
    int HeaderHeight() const { return headerHeight_; }
    void setHeaderHeight(int pixels);
    QString Caption() const { return caption_; }
    void setCaption(const QString& caption);
    // Without a caption font no header is drawn at all.
    bool HasCaptionFont() const { return hasCaptionFont_; }
    QFont CaptionFont() const { return captionFont_; }
    void setCaptionFont(const QFont& font);
    void clearCaptionFont();
    OleColor CaptionColor() const { return captionColor_; }
    void setCaptionColor(OleColor c);
    // 0 left, 1 right, 2 centre.
    int CaptionAlignment() const { return captionAlignment_; }
    void setCaptionAlignment(int a);
    QIcon HeaderIcon() const { return headerIcon_; }
    void setHeaderIcon(const QIcon& icon);
    int IconSize() const { return iconSize_; }
    void setIconSize(int size);
    int BorderWidth() const { return borderWidth_; }
    void setBorderWidth(int pixels);
    OleColor BorderColor() const { return borderColor_; }
    void setBorderColor(OleColor c);
    int CurveTopLeft() const { return curves_[0]; }
    void setCurveTopLeft(int r) { setCurve(0, r); }
    int CurveTopRight() const { return curves_[1]; }
    void setCurveTopRight(int r) { setCurve(1, r); }
    int CurveBottomLeft() const { return curves_[2]; }
    void setCurveBottomLeft(int r) { setCurve(2, r); }
    int CurveBottomRight() const { return curves_[3]; }
    void setCurveBottomRight(int r) { setCurve(3, r); }

    // The outline with its corners cut (also the region the panel clips to).
    static QRegion CornerRegion(const QRect& r, int topLeft, int topRight, int bottomLeft, int bottomRight);

    // Fills (x, y, width, height) of canvas with the panel's gradient:
    // color1 at the trailing side of the direction angle (degrees
    // anticlockwise from pointing right), color2 at the leading one; with
    // middleOut, color2 runs through the middle and both sides take color1.
    // The colours are RGB values; system colours are not translated here.
    static void PaintGradient(GdiCanvas& canvas, int x, int y, int width, int height, OleColor color1,
                              OleColor color2, float angle, bool middleOut);

    // One paint pass: background, header, border ring. Returns the picture.
    QImage Render() const;
    // The window shape of the last pass (the full rectangle for square corners).
    QRegion WindowRegion() const { return windowRegion_; }

    // The saved "Enabled" value: stored only; it neither repaints nor
    // changes input (QWidget::setEnabled is left as it is).
    bool Enabled() const { return enabled_; }
    void setEnabledValue(bool on) { enabled_ = on; }

    void ReadProperties(const PropertyRecord& record);
    void WriteProperties(PropertyRecord& record) const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void setCurve(int corner, int r);
    void Redraw();
    void UpdateShape();
    void PaintOnto(GdiCanvas& canvas) const;
    void DrawHeader(GdiCanvas& canvas) const;
    void DrawBorder(GdiCanvas& canvas) const;
    QImage IconImage() const;

    OleColor backColor1_ = 0xFAE8DC;
    OleColor backColor2_ = 0xFCF4EF;
    float backAngle_ = 90;
    bool backMiddleOut_ = true;
    bool headerVisible_ = true;
    OleColor headerColor1_ = 0xEDC5A7;
    OleColor headerColor2_ = 0xF7E0D3;
    float headerAngle_ = 90;
    bool headerMiddleOut_ = true;
    int headerHeight_ = 25;
    QString caption_ = QStringLiteral("Gradient Container");
    bool hasCaptionFont_ = true;
    QFont captionFont_;
    OleColor captionColor_ = 0x7B2D02;
    int captionAlignment_ = 0;
    QIcon headerIcon_;
    int iconSize_ = 0;
    int borderWidth_ = 1;
    OleColor borderColor_ = 0xDCC1AD;
    int curves_[4] = {0, 0, 0, 0};
    bool enabled_ = false;
    QRegion windowRegion_;
};
