// The toolbar's pointer state without pixels: which item is hot, whether a
// mouse button is down, when the pointer entered and left, how long it has
// rested (for the tool tip), and the events each step raises, in order.
//
// The hot index is a button index, 0 for the chevron glyph or -1 for nothing.
// A widget feeds it the surface's moves, presses, releases, double clicks,
// leaves and timer ticks, and raises the events it hands back.
#pragma once

#include <QVector>

struct ToolBarEvent {
    enum Kind { MouseEnter, MouseLeave, Hover, Click, DblClick, MouseUp, MouseDown, MouseMove };
    Kind What = MouseEnter;
    int ButtonIndex = 0;
    int Button = 0; // 1 left, 2 right, 4 middle; 999 for moves over the pop-up
    int Shift = 0;  // 1 Shift, 2 Ctrl, 4 Alt
    int X = 0;
    int Y = 0;
    bool operator==(const ToolBarEvent& o) const {
        return What == o.What && ButtonIndex == o.ButtonIndex && Button == o.Button && Shift == o.Shift &&
               X == o.X && Y == o.Y;
    }
};

class ToolBarPointer {
public:
    // Timer ticks of rest after which the hot button's tip is shown.
    static constexpr int TipTicks = 5;
    // The mouse-button code of moves over the pop-up.
    static constexpr int PopupButton = 999;

    int Hot() const { return hot_; }
    // The holder sets the current button (Button_Index) directly.
    void SetHot(int index) { hot_ = index; }
    bool MouseInside() const { return mouseInside_; }
    bool MouseDown() const { return mouseDown_; }
    int HoverTicks() const { return hoverTicks_; }
    // Whether (x, y) is where the last tracked move was.
    bool At(int x, int y) const { return tracked_ && x == lastX_ && y == lastY_; }
    bool TipTimerRunning() const { return timerRunning_; }

    // A pointer move reaching the surface at (x, y). Returns true when the
    // position is new: then the rest count restarts (and the caller removes
    // the tip); the first new position after the pointer was outside raises
    // MouseEnter. The same position again changes nothing.
    bool Track(int x, int y, QVector<ToolBarEvent>& out);

    // The surface's move after Track: newHot is the item under the pointer
    // after classification; keep (the pop-up with no button under the
    // pointer) leaves the hot index as it is. Returns true when the hot index
    // changed (the caller repaints). Hover is raised for a new hot button,
    // MouseMove whenever a button is hot afterwards.
    bool Move(int newHot, bool keep, int button, int shift, int x, int y, QVector<ToolBarEvent>& out);

    // A mouse button going down. Returns true when the toolbar is to be
    // repainted (something is hot).
    bool Press(int button, int shift, int x, int y, QVector<ToolBarEvent>& out);
    // A mouse button coming up. clickable says whether the hot item may be
    // clicked now (an enabled button of an enabled toolbar, no separator);
    // Click is raised for the left button only when the press went down on
    // the same hot button. Returns true when the toolbar is to be repainted.
    bool Release(int button, int shift, int x, int y, bool clickable, QVector<ToolBarEvent>& out);
    // The second press of a double click: pressed again, DblClick; its
    // release raises MouseUp but no second Click.
    void DoubleClick(int button, QVector<ToolBarEvent>& out);
    // The pointer left the surface: nothing hot, nothing pressed, MouseLeave.
    void Leave(QVector<ToolBarEvent>& out);

    // One tick of the rest timer. Returns true at the tick that should show
    // the tip (the pointer still inside); the timer stops at that tick.
    bool Tick();

private:
    int hot_ = -1;
    bool mouseInside_ = false;
    bool mouseDown_ = false;
    bool tracked_ = false;
    int lastX_ = 0;
    int lastY_ = 0;
    int hoverTicks_ = 0;
    bool timerRunning_ = false;
    int pressedOn_ = -1; // the hot button when the left button went down
};
