#include "colourkey/clstrans.h"
#include "colourkey/colorkeyregion.h"
#include "common/olecolor.h"

#include <gtest/gtest.h>
#include <QWidget>

namespace {

QImage Row(const QVector<QRgb>& pixels) {
    QImage img(int(pixels.size()), 1, QImage::Format_RGB32);
    for (int x = 0; x < pixels.size(); ++x)
        img.setPixel(x, 0, pixels[x]);
    return img;
}

QVector<QRect> Rects(const QRegion& r) {
    return QVector<QRect>(r.begin(), r.end());
}

} // namespace

TEST(ColorKeyRegion, RunsOfNonKeyPixels) {
    const QRgb k = qRgb(213, 228, 237), a = qRgb(10, 20, 30);
    EXPECT_EQ(Rects(ColorKeyRegion::Build(Row({k, k, a, a, k, a}), k)),
              QVector<QRect>({QRect(2, 0, 2, 1), QRect(5, 0, 1, 1)}));
    EXPECT_TRUE(ColorKeyRegion::Build(Row({k, k, k}), k).isEmpty());
    // The key is compared on all 24 colour bits, never on alpha.
    EXPECT_TRUE(ColorKeyRegion::Build(Row({k | 0xFF000000u}), k & 0x00FFFFFFu).isEmpty());
    EXPECT_EQ(ColorKeyRegion::Build(Row({qRgb(213, 228, 236)}), k), QRegion(0, 0, 1, 1));

    QImage block(4, 3, QImage::Format_RGB32);
    block.fill(a);
    EXPECT_EQ(ColorKeyRegion::Build(block, k), QRegion(0, 0, 4, 3));
    EXPECT_EQ(ColorKeyRegion::Build(block, k, 2, 2), QRegion(0, 0, 2, 2));
}

TEST(clsTrans, CutsTheBackgroundOutOfAWidget) {
    QWidget box;
    box.resize(20, 10);
    box.setAutoFillBackground(true);
    QPalette pal = box.palette();
    pal.setColor(QPalette::Window, QColor(213, 228, 237));
    box.setPalette(pal);
    QWidget mark(&box);
    mark.setGeometry(5, 2, 4, 3);
    mark.setAutoFillBackground(true);
    QPalette red = mark.palette();
    red.setColor(QPalette::Window, Qt::red);
    mark.setPalette(red);

    clsTrans trans;
    EXPECT_TRUE(trans.DoIT(&box));
    EXPECT_EQ(box.mask(), QRegion(5, 2, 4, 3));

    // A widget all in its key colour vanishes: nothing of it stays in the mask.
    QWidget plain;
    plain.resize(8, 8);
    plain.setAutoFillBackground(true);
    plain.setPalette(pal);
    EXPECT_TRUE(trans.DoIT(&plain));
    EXPECT_FALSE(plain.mask().isEmpty());
    EXPECT_FALSE(plain.mask().intersects(plain.rect()));

    // A "BackColor" property (an OLE colour) is the key when there is one.
    box.clearMask();
    box.setProperty("BackColor", QVariant::fromValue<uint>(OleColors::Rgb(255, 0, 0)));
    EXPECT_TRUE(trans.DoIT(&box));
    EXPECT_FALSE(box.mask().contains(QPoint(6, 3)));
    EXPECT_TRUE(box.mask().contains(QPoint(0, 0)));

    // Black cannot be a key; no widget, no shape.
    QWidget black;
    black.resize(5, 5);
    black.setProperty("BackColor", QVariant::fromValue<uint>(0));
    EXPECT_FALSE(trans.DoIT(&black));
    EXPECT_TRUE(black.mask().isEmpty());
    EXPECT_FALSE(trans.DoIT(nullptr));
}
