// The parts the small windows are made of: the drawn push button, a plain-text
// label, the gradient container behind the controls, and the dressing a window
// gets when it loads (skin, fonts, language, centred).
#pragma once

#include <QRect>
#include <QString>

class QLabel;
class QWidget;
class TavButton;
class ucGradContainer;

namespace DialogParts {

// The button style of the small windows; kOwnStyle leaves the button's own.
constexpr int kButtonStyle = 5;
constexpr int kOwnStyle = -1;

TavButton* Button(QWidget* parent, const char* name, const QString& caption, const QRect& geometry,
                  int style = kButtonStyle);
QLabel* Label(QWidget* parent, const char* name, const QString& caption, const QRect& geometry);
// Fills the window; no caption. Grey: the dark-to-light band of the small windows, else the
// container's own colours.
ucGradContainer* Background(QWidget* window, bool grey = true);
// Skin, program font, language file, centring on the screen.
void Dress(QWidget* window, bool fonts = true);

} // namespace DialogParts
