// The shape left when every pixel of a key colour is cut out of a picture:
// one rectangle per horizontal run of other pixels.
#pragma once

#include <QImage>
#include <QRegion>

class ColorKeyRegion {
public:
    // Runs of pixels whose RGB (alpha ignored) differs from key, over the
    // first width x height pixels of image (pixels outside the image count as
    // key colour).
    static QRegion Build(const QImage& image, QRgb key, int width, int height);
    static QRegion Build(const QImage& image, QRgb key) {
        return Build(image, key, image.width(), image.height());
    }
};
