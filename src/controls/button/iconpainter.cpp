/*
 * Offers two independent ways to draw an icon that is not simply copied. DrawPictureMasked
 * flattens the picture onto a mask colour and combines it with the canvas one pixel at a time
 * through ComposePixel, so the face must already be painted. PaintIconGrayscale instead recolours
 * a copy through GrayscaleBitmap and GrayPixel and draws it in one call, leaving transparency to
 * the alpha channel.
 */
#include "button/iconpainter.h"

#include "common/colourmath.h"
#include "common/gdicanvas.h"
#include "common/rounding.h"

#include <QPainter>

using ColourMath::Blue;
using ColourMath::Green;
using ColourMath::Red;

OleColor IconPainter::ComposePixel(OleColor pic, OleColor bg, const Masked& how) {
    const int r = Red(pic), g = Green(pic), b = Blue(pic);
    // The modes do not combine: a shadow wins over grey, and grey over blending.
    if (how.ShadowColor >= 0) {
        // The limit itself counts as light: a sum of 384 is shadowed, 385 leaves the background.
        if (how.DarkOnly && r + g + b >= 385) return bg;
        return OleColor(how.ShadowColor) & 0xFFFFFF;
    }
    if (how.GrayScale) {
        // Rounding red early can change the result: (8, 0, 1) gives 2 + 0.11, so 2, where the
        // unrounded sum 2.51 would give 3.
        const double red = double(controls::RoundHalfEven(0.3 * r));
        const int v = int(controls::RoundHalfEven(red + 0.59 * g + 0.11 * b));
        return OleColors::Rgb(v, v, v);
    }
    if (how.Blend)
        return OleColors::Rgb((2 * r + Red(bg)) / 3, (2 * g + Green(bg)) / 3, (2 * b + Blue(bg)) / 3);
    return pic;
}

void IconPainter::DrawPictureMasked(GdiCanvas& canvas, int x, int y, int width, int height,
                                    const QImage& picture, const Masked& how) {
    if (width == 0 || height == 0 || picture.isNull()) return;
    if (width < 0) width = picture.width();
    if (height < 0) height = picture.height();
    // The picture over the mask colour: its own transparent pixels take that colour.
    QImage source(width, height, QImage::Format_RGB32);
    source.fill(ColourMath::ToQRgb(how.MaskColor));
    {
        QPainter p(&source);
        p.drawImage(0, 0, picture);
    }
    for (int row = 0; row < height; ++row) {
        for (int col = 0; col < width; ++col) {
            const OleColor bg = canvas.Pixel(x + col, y + row);
            if (bg == Gdi::CLR_INVALID) continue;
            const OleColor pic = ColourMath::FromQRgb(source.pixel(col, row));
            // The match is exact. Partly transparent edge pixels were blended with the mask colour
            // above, so they usually differ from it and are drawn.
            if (how.TransparentColor >= 0 && pic == (OleColor(how.TransparentColor) & 0xFFFFFF)) continue;
            canvas.SetPixel(x + col, y + row, ComposePixel(pic, bg, how));
        }
    }
}

OleColor IconPainter::GrayPixel(OleColor c) {
    // These greys are returned early because the weights below would lighten them: 192 would
    // become 198.
    switch (c & 0xFFFFFF) {
    case 0x000000:
    case 0x101010:
    case 0x202020:
    case 0x303030:
    case 0x404040:
    case 0x505050:
    case 0x606060:
    case 0x707070:
    case 0x808080:
    case 0xA0A0A0:
    case 0xB0B0B0:
    case 0xC0C0C0:
    case 0xD0D0D0:
    case 0xE0E0E0:
    case 0xF0F0F0:
    case 0xFFFFFF:
        return c & 0xFFFFFF;
    default:
        break;
    }
    int v = int(controls::RoundHalfEven(0.59 * Green(c) + 0.33 * Red(c) + 0.11 * Blue(c)));
    // A grey of 252 comes to 259.56, rounds to 260 and is capped here.
    if (v > 255) v = 255;
    return OleColors::Rgb(v, v, v);
}

void IconPainter::GrayscaleBitmap(QImage& image) {
    // The loop reads each line as 32-bit pixels, and this format stores colours not multiplied by
    // alpha, so they can be replaced with alpha left alone.
    if (image.format() != QImage::Format_ARGB32) image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const OleColor grey = GrayPixel(ColourMath::FromQRgb(line[x]));
            const int v = Red(grey);
            line[x] = qRgba(v, v, v, qAlpha(line[x]));
        }
    }
}

// Height comes before width here, the reverse of DrawImage.
bool IconPainter::PaintIconGrayscale(GdiCanvas& canvas, const QImage& icon, int x, int y, int height,
                                     int width) {
    if (icon.isNull()) return false;
    QImage grey = icon.convertToFormat(QImage::Format_ARGB32);
    // Works on the local image, so the caller's icon keeps its colours.
    GrayscaleBitmap(grey);
    canvas.DrawImage(x, y, grey, width, height);
    return true;
}
