// Icon drawing of the push button when plain painting is not enough:
// composing a picture over the face with a transparent mask colour, as a
// flat shadow, greyed or blended, and greying an icon through a grey copy of
// its colours. Pictures are QImages; their alpha channel is the icon's mask.
#pragma once

#include "common/olecolor.h"

#include <QImage>

class GdiCanvas;

class IconPainter {
public:
    struct Masked {
        // The colour that stays transparent: -1 for none (the button passes
        // its MaskColor only while UseMaskColor is set).
        qint64 TransparentColor = -1;
        // The colour an icon's own transparent pixels are laid on first (the
        // button's MaskColor), so that they match TransparentColor.
        OleColor MaskColor = 0xC0C0C0;
        // 0 or more: every other pixel becomes this colour (a silhouette).
        qint64 ShadowColor = -1;
        // With ShadowColor: only pixels darker than R + G + B = 385.
        bool DarkOnly = false;
        // Grey level 0.3 R + 0.59 G + 0.11 B (the red term rounded first).
        bool GrayScale = false;
        // (2 x picture + background) / 3 per channel.
        bool Blend = false;
    };

    // DrawPictureMasked: the picture (drawn at width by height over the mask
    // colour) composed pixel by pixel onto the canvas at (x, y). A width or
    // height of 0 draws nothing; a negative one takes the picture's own.
    static void DrawPictureMasked(GdiCanvas& canvas, int x, int y, int width, int height,
                                  const QImage& picture, const Masked& how);

    // GrayscaleBitmap: every pixel that is not one of sixteen kept greys
    // becomes grey v = 0.59 G + 0.33 R + 0.11 B, rounded, capped at 255 (the
    // weights add up to 1.03, so very light colours turn white). Alpha kept.
    static void GrayscaleBitmap(QImage& image);

    // PaintIconGrayscale: a grey copy of the icon (its mask kept) drawn at
    // (x, y), width by height. False, drawing nothing, for a null icon.
    static bool PaintIconGrayscale(GdiCanvas& canvas, const QImage& icon, int x, int y, int height,
                                   int width);

    // One pixel of DrawPictureMasked: the new background for a picture pixel.
    static OleColor ComposePixel(OleColor picture, OleColor background, const Masked& how);
    // One pixel of GrayscaleBitmap.
    static OleColor GrayPixel(OleColor c);
};
