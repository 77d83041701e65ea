// The parts the maintenance windows are made of: the drawn push button, a
// plain-text label, the gradient container behind the controls, and the
// dressing every window gets when it loads (skin, fonts, language, centred).
#pragma once

#include <QRect>
#include <QString>

class QLabel;
class QWidget;
class TavButton;
class ucGradContainer;

namespace ToolWindowParts {

TavButton* Button(QWidget* parent, const char* name, const QString& caption, const QRect& geometry);
QLabel* Label(QWidget* parent, const char* name, const QString& caption, const QRect& geometry);
// Fills the window; no caption.
ucGradContainer* Background(QWidget* window);
// Skin, program font, language file, centring on the screen.
void Dress(QWidget* window, bool fonts = true);

} // namespace ToolWindowParts
