// RozadBar: a progress bar. Value between Min and Max fills a box with
// grey frame and cut corners from the left (or the bottom), in whole 8-pixel
// blocks with 2-pixel gaps; Scrolling 1 draws it without gaps, Scrolling 2 as
// three fading blocks at the value's place.
//
// Setting Value repaints at once, so a loop that never yields still shows
// progress; Min, Max and the looks show at the next Value or repaint.
#pragma once

#include "common/olecolor.h"
#include "progressbar/bargeometry.h"
#include "progressbar/barpainter.h"

#include <QImage>
#include <QWidget>

class PropertyRecord;

class RozadBar : public QWidget {
    Q_OBJECT
public:
    explicit RozadBar(QWidget* parent = nullptr);

    qint32 Min() const { return min_; }
    void setMin(qint32 v) { min_ = v; }
    qint32 Max() const { return max_; }
    void setMax(qint32 v) { max_ = v; }
    qint32 Value() const { return value_; }
    // Stored as given (not clamped) and drawn at once.
    void setValue(qint32 v);

    OleColor color() const { return color_; }
    // A system colour is resolved when set.
    void setColor(OleColor c) { color_ = OleColors::Translate(c); }
    int Orientation() const { return orientation_; }
    void setOrientation(int o) { orientation_ = o; }
    int Scrolling() const { return scrolling_; }
    void setScrolling(int s) { scrolling_ = s; }
    bool ShowText() const { return showText_; }
    void setShowText(bool show);

    // The fill of the last drawing.
    BarFill LastFill() const { return fill_; }
    // The text the bar shows when ShowText is set ("40 %", "Searching..").
    QString BarText() const;

    void DrawProgressBar();
    // One drawing of the whole bar; also what the screen shows.
    QImage Render();

    void ReadProperties(const PropertyRecord& record);
    void WriteProperties(PropertyRecord& record) const;

    QSize sizeHint() const override { return QSize(200, 17); }

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    BarState State() const;

    qint32 min_ = 0;
    qint32 max_ = 100;
    qint32 value_ = 0;
    OleColor color_;
    int orientation_ = 0;
    int scrolling_ = 0;
    bool showText_ = false;
    BarFill fill_;
};
