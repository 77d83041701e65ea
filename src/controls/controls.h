// The program's own controls, in one library (cantorra_controls).
//
// Conventions every control here follows, so that the windows can treat them
// alike:
//  - One QWidget subclass per control, named as the windows know it
//    (McToolBar, RozadBar, DMSlider, eCombobox, ucGradContainer, TavButton,
//    b8WinTab, b8WinTabs). Members keep the names the windows call
//    (Button_Index, ButtonCaption, ListIndex, CurIndex, ...).
//  - Events are Qt signals with the event's name (Click, Change, KeyDown, ...).
//  - Every control with a caption exposes it as the Qt property "Caption", so
//    that caption translation can set it without knowing the control's class:
//        widget->setProperty("Caption", text);
//    The property is plain text: captions are never interpreted as rich text.
//  - Colours are OLE colour values (OleColor: 0x00BBGGRR, or a system colour
//    with the high bit set), as the skin files and saved settings hold them.
//  - A control's saved settings are read from and written to a PropertyRecord
//    (ReadProperties / WriteProperties), a value equal to its default left out.
//  - Logic that needs no pixels lives in plain classes beside the widget
//    (ToolBarLayout, BarGeometry, BarPainter, SliderGeometry, GradientFill,
//    CornerRegion, ComboCompletion, TabTable, TabLayout, ButtonInput,
//    CaptionLayout, ColorKeyRegion) and is tested without a screen.
//  - Controls whose pictures are given pixel by pixel paint into a GdiCanvas
//    (common/gdicanvas.h): lines without end points, fills without right and
//    bottom edges, frames, edges, gradients by line and text with the Windows
//    drawing calls' rules, on a QImage; colour arithmetic is in
//    common/colourmath.h, window shapes in common/gdiregion.h, the system
//    colours of a paint in common/systemcolours.h. The push button's looks
//    (button/look*painter.h) are the worked examples.
//  - Message boxes the controls show go through ControlMessage, which tests
//    replace so that nothing modal blocks them.
#pragma once

#include "button/tabs/b8wintab.h"
#include "button/tabs/b8wintabs.h"
#include "button/tavbutton.h"
#include "colourkey/clstrans.h"
#include "combobox/ecombobox.h"
#include "common/controlmessage.h"
#include "common/olecolor.h"
#include "common/propertyrecord.h"
#include "gradcontainer/ucgradcontainer.h"
#include "picturebox/fitpicture.h"
#include "progressbar/rozadbar.h"
#include "slider/dmslider.h"
#include "toolbar/mctoolbar.h"
