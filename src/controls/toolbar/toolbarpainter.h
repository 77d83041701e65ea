// DrawToolBar: the toolbar's one paint pass over a GdiCanvas (the bar or its
// chevron pop-up): background, border, separators, the buttons in the look
// ButtonsMode chooses and in their hot, down and disabled states, and the
// chevron button. Pure drawing from the state handed in.
#pragma once

#include "common/gdicanvas.h"
#include "common/systemcolours.h"
#include "toolbar/toolbarlayout.h"

#include <QFont>
#include <QImage>
#include <QString>
#include <QVector>

// What the painter needs of one button beside its layout record.
struct ToolBarFace {
    QString Caption = QStringLiteral("B");
    QImage Icon; // at its own size; null for none
    bool Pressed = false;
    int IconAlignment = 4;
};

struct ToolBarPaintState {
    QVector<ToolBarItem> Items;
    QVector<ToolBarFace> Faces; // parallel to Items
    ToolBarMetrics Metrics;
    QVector<int> ChevronItems;
    int ButtonIndex = -1; // the hot item
    bool MouseDown = false;
    bool Enabled = true;
    bool UserMode = true; // false while the holder is designed: numbers drawn
    bool ShowSeperator = true;
    int ButtonsMode = 3;
    OleColor BackColor = 0x8000000Fu;
    OleColor BackGradientCol = 0xFFFFFF;
    int BackGradient = 0;
    QImage BackGround;
    OleColor ForeColor = 0;
    OleColor HoverColor = 0x8000000Fu;
    OleColor ButtonsBackColor = 0x8000000Fu;
    OleColor ButtonsGradientCol = 0xFFFFFF;
    int ButtonsGradient = 0;
    QFont Font;
};

class ToolBarPainter {
public:
    ToolBarPainter(const ToolBarPaintState& state, const SystemColours& sys) : s_(state), sys_(sys) {}

    // The background alone (gradient, tiled picture or plain BackColor), for
    // the cache the widget keeps between passes.
    void DrawBackground(GdiCanvas& canvas) const;
    // The whole pass over a canvas that already holds the background. popup
    // paints the chevron pop-up's buttons instead of the bar's.
    void DrawToolBar(GdiCanvas& canvas, bool popup) const;

    void DrawToolBarButton(GdiCanvas& c, int index, const QImage& icon, const QString& caption, bool down,
                           bool enabled) const;
    void DrawSeparator(GdiCanvas& c, int index) const;
    void Draw3DFrame(GdiCanvas& c, OleColor color, int x, int y, int w, int h, bool sunken,
                     int frameMode) const;
    void DrawHoverBox(GdiCanvas& c, OleColor color, int x, int y, int w, int h, bool down) const;
    void DrawRoundButton(GdiCanvas& c, OleColor color, int x, int y, int w, int h, bool hot, bool down) const;
    void DrawRoundButtonAlt(GdiCanvas& c, int x, int y, int w, int h, bool hot, bool down) const;
    // The picture centred in the box: in colour, lifted over a grey shadow
    // (lift > 0), or grey when not enabled.
    void DrawButtonIcon(GdiCanvas& c, const QImage& icon, int x, int y, int w, int h, bool enabled,
                        int lift) const;
    // The caption as centred lines; lineShift 1 raises the block by half a
    // line (picture above), -1 lowers it.
    void DrawButtonCaption(GdiCanvas& c, const QString& caption, int x, int y, int w, int h, bool enabled,
                           int lineShift) const;

private:
    const ToolBarPaintState& s_;
    const SystemColours& sys_;
};
