// The program font: one face chosen in the Settings window, shown at 10
// points in every control of the windows that apply it.
#pragma once

#include <optional>
#include <QFont>
#include <QStringList>

class QWidget;

// Gives every control of the window the program font (Font_lf* values) at
// 10 points; menus, actions and controls without a font are passed over,
// and a value that does not convert leaves that one attribute as it was.
// The character set has no counterpart: Qt fonts cover every script.
// On the main window (MainWindowForSkin()) six controls then get their
// fixed sizes: Label5 18, Label1(0) and Label1(1) 7, ListView1 9, Label8 12
// and Label9 8 points.
void ApplyFontsToForm(QWidget* form);

// The main window's service that gives the track grid RozadGrid1 and the
// category tree vbalTreeView1 the font of Picture9, which ApplyFontsToForm
// has set to the program font. Call it after ApplyFontsToForm on the main
// window.
void UpdateFonts();

// The program font applied to a base font (the base's other attributes
// kept).
QFont ProgramFont(const QFont& base);

// A font flag as the settings store holds it: "True"/"False" or a number
// (0 is off); nothing for any other text.
std::optional<bool> FontFlagValue(const QString& text);

// The faces the windows' sizes were made for: "Tahoma" (the default program
// font) and "MS Sans Serif" (the restored default). A desktop without them
// falls back to wider faces that cut the captions, so the program adds
// metric-compatible copies as application fonts: for each face the desktop
// lacks, its files (tahoma.ttf and tahomabd.ttf, ms_sans_serif.ttf) are
// looked for in the folders, in order. Returns the faces added.
// Where those files are found: Wine's fonts (Debian's fonts-wine).
QStringList ProgramFaceFolders();
QStringList AddMissingProgramFaces(const QStringList& folders = ProgramFaceFolders());

// Start-up: adds the missing faces, and makes Tahoma 8 points, the font the
// windows were drawn with, the font of every control that no window sets a
// font for (when the face is there).
void UseProgramFaces();
