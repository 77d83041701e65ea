// The few messages the controls give themselves ("Denied", "Overflow
// check", ...). The controls lie below the program's message boxes, so the
// program hands them its boxes at start-up (SetHandler); tests record them.
#pragma once

#include <functional>
#include <QString>

class QWidget;

namespace ControlMessage {

enum class Icon { Information, Warning, Critical, None };

using Handler = std::function<void(QWidget* parent, const QString& text, const QString& title, Icon icon)>;

// Hands the message to the installed handler (the program's box with one OK button); without
// one it is only logged.
void Show(QWidget* parent, const QString& text, const QString& title, Icon icon);

// Replaces the handler; an empty one leaves the messages logged only. Returns the old one.
Handler SetHandler(Handler handler);

} // namespace ControlMessage
