/*
 * Turns a theme state number into style option flags and has the style paint its button bevel
 * straight into the canvas image.
 */
#include "button/themelook.h"

#include "common/gdicanvas.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>

bool ThemeLook::DrawThemedBackground(GdiCanvas& canvas, const QStyle* style, int themeState,
                                     const QWidget* widget) {
    if (!style) return false;
    QStyleOptionButton option;
    if (widget) option.initFrom(widget);
    option.rect = QRect(0, 0, canvas.Width(), canvas.Height());
    // initFrom copies the widget's live hover, focus and enabled state; resetting these flags lets
    // themeState alone decide them, so state 1 comes out raised and enabled even for a disabled
    // widget.
    option.state &= ~(QStyle::State_MouseOver | QStyle::State_Sunken | QStyle::State_HasFocus);
    option.state |= QStyle::State_Enabled | QStyle::State_Raised;
    switch (themeState) {
    case 2:
        option.state |= QStyle::State_MouseOver;
        break;
    case 3:
        option.state |= QStyle::State_Sunken;
        option.state &= ~QStyle::State_Raised;
        break;
    case 4:
        option.state &= ~QStyle::State_Enabled;
        break;
    case 5:
        option.features |= QStyleOptionButton::DefaultButton;
        break;
    default:
        break;
    }
    QPainter p(&canvas.Image());
    style->drawControl(QStyle::CE_PushButtonBevel, &option, &p, widget);
    return true;
}
