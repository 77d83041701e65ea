// Skins: INI files in the program folder's Skins folder whose section
// "Colors" holds the colours of the main window's areas, one decimal OLE
// colour value per key (red + 256 x green + 65536 x blue; a value with the
// top bit set names a system colour; see OleColors).
#pragma once

#include <cstdint>
#include <optional>
#include <QColor>
#include <QString>

class QObject;
class QWidget;

// The window that ApplySkinToForm colours and ApplyFontsToForm treats as the
// main window. Until one is registered, the top-level widget named "Form1".
void SetMainWindowForSkin(QWidget* mainWindow);
QWidget* MainWindowForSkin();

// Stores the skin file name as CurrentSkin, sets CurrentSkinPath and
// re-colours the main window from the file, whichever window calls it (the
// caller passes itself; its own controls are not coloured here). A key
// missing from the file (or a missing file) gives black; a key with a value
// that is not a number leaves that colour as it was.
void ApplySkinToForm(QWidget* form, const QString& skinFile);

// A colour value of a skin file read as a number: decimal (with an optional
// sign) or "&H" hexadecimal, blanks around it ignored; nothing when the
// text is not a 32-bit number.
std::optional<std::uint32_t> ParseColorValue(const QString& text);

// Background and text colours of any control: a custom control's
// "BackColor"/"ForeColor" property when it has one, else the widget's
// palette (Base/Text for lists, trees, grids and text boxes; Window with a
// filled background and WindowText for the others). False when the control
// has no such colour.
bool SetBackColor(QObject* control, std::uint32_t value);
std::optional<std::uint32_t> BackColor(const QObject* control);
bool SetForeColor(QObject* control, std::uint32_t value);
std::optional<std::uint32_t> ForeColor(const QObject* control);

// A named colour property of a control (QColor or an integer colour value).
bool SetColorProperty(QObject* control, const char* name, std::uint32_t value);
std::optional<std::uint32_t> ColorProperty(const QObject* control, const char* name);
