// FitPicture: a label that draws its picture whole, in the picture's own
// shape, as large as its box allows and centred in it (the cover and artist
// panels, whose boxes rarely have a picture's shape). Without a picture it is
// a plain label.
#pragma once

#include <QLabel>
#include <QRect>
#include <QSize>

// The rectangle a picture of `picture` size takes in `box`: as large as fits,
// its shape kept, centred. Empty when either is empty.
QRect FitPictureRect(const QSize& picture, const QRect& box);

class FitPicture : public QLabel {
    Q_OBJECT
public:
    explicit FitPicture(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
