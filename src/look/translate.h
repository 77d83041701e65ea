// Language files: every caption of a window can be replaced by the text of
// an INI file in the program folder's Language folder (section "Language").
//
// Keys (matched without regard to case):
//   <form>.<control>           a control that is not an array member
//   <form>.<control>(<index>)  a member of a control array
//   <form>.<tabstrip>.<n>      the n-th tab (from 1) of a tab strip
// where <form> is the window's objectName and <control> the control's; see
// controlnames.h for how windows name their controls. A value containing
// "##" keeps the designed caption; a missing file or key does the same.
// Captions are always shown as plain text.
#pragma once

#include <QString>

class QObject;
class QWidget;

// Replaces the captions of the window's controls from the language file
// (a file name in the Language folder, e.g. Current_Language). Captions are
// those of labels, buttons, check and option boxes, group boxes, menus and
// menu entries, tab strips (QTabWidget, QTabBar) and of custom controls with
// a "Caption" property; text boxes, lists and the window title are left
// alone. For the main window ("Form1") the six rating entries always read
// "0" to "5" and its SetMenuIcons() (an invokable of the window) runs
// afterwards, so the menu icons survive the new captions.
void TranslateForm(QWidget* form, const QString& languageFile);

// A text read by name from section "Language" of the current language file
// (Current_Language), or the default when the file or key is missing. The
// text is returned as it stands ("##" is not special here).
QString ReadLanguageString(const QString& key, const QString& defaultValue);

// The caption of a control, or nothing when it has none (text boxes, lists,
// pictures). Used for the key template.
bool ControlCaption(const QObject* control, QString* caption);

// Sets a control's caption as plain text; false when the control has none.
bool SetControlCaption(QObject* control, const QString& caption);

// The Translate menu command: opens the English language file of the
// program folder with the program the desktop associates with it.
void translate_menu_Click();

// The file translate_menu_Click opens ("Language/english.ini", found without
// regard to case).
QString TranslationTemplateFile();

// The development command that writes a key template: appends one line
// "key=caption" for every control of the window that has a caption, in the
// window's control order, without a section heading. False when the file
// cannot be written, with the system's reason in `reason` (the file is then
// as it was).
bool WriteLanguageTemplate(QWidget* form, const QString& filePath, QString* reason = nullptr);

// Where the template command appends its lines: ENGLISH.INI in the program
// folder.
QString LanguageTemplatePath();
