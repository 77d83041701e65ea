// The few message boxes the controls show themselves ("Denied",
// "Overflow check", ...). They go through one replaceable function so that
// tests and headless runs are never stopped by a modal box.
#pragma once

#include <functional>
#include <QString>

class QWidget;

namespace ControlMessage {

enum class Icon { Information, Warning, Critical, None };

using Handler = std::function<void(QWidget* parent, const QString& text, const QString& title, Icon icon)>;

// Shows a modal box with one OK button (or whatever the installed handler does).
void Show(QWidget* parent, const QString& text, const QString& title, Icon icon);

// Replaces the handler; an empty one restores the message box. Returns the old one.
Handler SetHandler(Handler handler);

} // namespace ControlMessage
