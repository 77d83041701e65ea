// Look 6 of the push button: the face of the desktop style's own push
// button (QStyle), for the theme states 1 normal, 2 hot, 3 pressed,
// 4 disabled and 5 defaulted.
#pragma once

class GdiCanvas;
class QStyle;
class QWidget;

class ThemeLook {
public:
    // Draws the style's push-button panel over the whole canvas. False, and
    // nothing drawn, without a style to draw with.
    static bool DrawThemedBackground(GdiCanvas& canvas, const QStyle* style, int themeState,
                                     const QWidget* widget = nullptr);
};
