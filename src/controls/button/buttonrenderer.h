// One paint of the push button, without a widget: the surface cleared to
// its background colour, the drawing state settled, the face of the look,
// the icon and last the caption. TavButton paints through it; tests render
// with fixed system colours and compare pixels.
#pragma once

#include "button/captionlayout.h"
#include "button/faceinput.h"

#include <QFont>
#include <QImage>
#include <QString>

class GdiCanvas;
class QStyle;
class QWidget;

// Everything a paint reads.
struct ButtonPaint {
    int Style = 3;
    // Face input; Face.State is the state the input handlers left (1, 2 or 3).
    FaceInput Face;
    bool Enabled = true;
    // The holder is being designed: every look but 5 is drawn hot.
    bool DesignTime = false;
    int ButtonType = 0;
    bool Value = false;
    // The icon drawn at IconSize by IconSize; null for none.
    QImage Icon;
    int IconSize = 16;
    int IconAlign = 1;
    bool UseMaskColor = false;
    OleColor MaskColor = 0xC0C0C0;
    QString Caption;
    CaptionPlacement CaptionAt;
    QFont Font;
    OleColor FontColor = 0;
    OleColor FontHighlightColor = 0;
    // The desktop style for the themed look (6); none draws no themed face.
    const QStyle* Theme = nullptr;
    const QWidget* Widget = nullptr;
};

struct ButtonPaintResult {
    int State = 1;            // the settled state, written back to the button
    int Margin = 3;           // the caption margin of the look
    bool ThemeFailed = false; // look 6 drew nothing: the button takes its NonThemeStyle
};

class ButtonRenderer {
public:
    // The state drawn: hot at design time (all looks but 5), pressed for a
    // set check button, disabled when not enabled, each over the one before.
    static int SettleState(int state, int style, bool designTime, int buttonType, bool value, bool enabled);
    // The caption colour for the settled state.
    static OleColor CaptionColour(const ButtonPaint& in, int state);
    // Paints the whole button onto canvas, whose background colour is the one
    // the last paint left.
    static ButtonPaintResult Render(GdiCanvas& canvas, const ButtonPaint& in);
};
