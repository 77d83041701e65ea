// clsTrans: shapes a widget by its background colour. Every pixel of the
// widget's current drawing that has exactly that colour is cut out, so only
// the other pixels stay visible and clickable.
#pragma once

class QWidget;

class clsTrans {
public:
    // The key is the widget's "BackColor" property when it has one (an OLE
    // colour or a QColor), else the colour of its background role. False,
    // with the widget unchanged, for no widget, a black key or a widget of no
    // size. A widget drawn entirely in its key colour is cut out completely.
    bool DoIT(QWidget* obj);
};
