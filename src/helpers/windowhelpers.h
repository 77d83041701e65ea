// Window helpers: centring on the screen and one-line boxes as tall as their font.
#pragma once

#include <QString>
#include <QStringList>

class QAbstractItemView;
class QFont;
class QWidget;

// Centres the window (its frame) on its screen; with no screen it goes to
// the top-left corner at 8, 8 pixels.
void CenterForm(QWidget* window);

// The height of the ink of accented capitals ("ÄÉÖÅ") and descenders in the font, or of the
// font's line where that is higher.
int InkHeight(const QFont& font);

// The height a one-line text box needs for its font: the font's line, or the ink of accented
// capitals ("ÄÉÖÅ") where that reaches higher, with the box's own frame and margins.
int LineBoxHeight(const QWidget* box);

// The rows of the list are at least as high as the ink of accented capitals ("ÄÉÖÅ") and
// descenders in the list's font, so the marks above the capitals are drawn.
void FitRowsToFont(QAbstractItemView* view);

// The rows of every drop-down list in `root` (itself included) draw the marks of accented
// capitals and the descenders whole, in the look the list had.
void FitDropDownRowsToFont(QWidget* root);

// Every one-line text box in `root` (itself included) lower than LineBoxHeight grows to it,
// about its middle, so its text is drawn whole; taller boxes stay as they are. Every one, those
// inside combo and spin boxes too, draws the marks of accented capitals whole while its text is
// selected.
void FitLineBoxesToFont(QWidget* root);

// The width a window needs for its title to show whole in a window manager's title bar: the
// title in a bold face, the wider of the program's and the desktop's (window managers draw
// titles in the desktop's face), and room for the bar's icon and buttons.
int TitleBarWidth(const QString& title);
