// How windows name their controls, so that language files, skins and fonts
// can find them.
//
// Every window and every control carries its design name as objectName:
//   - the window: "Form1", "Form3", "frmAbout", ...
//   - a control: "Label5", "Combo2", "play_menu", ... (QWidget, QAction or
//     QMenu alike; a menu's key is the QMenu's objectName).
// A member of a control array ("Label30(4)") is a separate object whose
// objectName is the array's name ("Label30") and which carries the dynamic
// property "index" (int) with its index: use SetControlIndex(). Members of
// one array share the name; objects without the property are not array
// members, so "Form1.Label30" never reaches Label30(4).
// Custom controls that show a caption expose it as the Qt property
// "Caption" (Q_PROPERTY), which translation sets generically.
// Objects with an empty objectName or one starting with "qt_" (Qt's own
// parts of composite widgets) are not controls of the window, nor are the
// parts of the program's own leaf controls (eCombobox, b8WinTabs, McToolBar,
// DMSlider, RozadBar, TavButton, ...); containers are searched through.
#pragma once

#include <optional>
#include <QList>
#include <QString>

class QObject;
class QWidget;

// The dynamic property that holds a control-array member's index.
inline constexpr char kControlIndexProperty[] = "index";

// Makes a control a member of the array named by its objectName.
void SetControlIndex(QObject* control, int index);

// The control's index in its array, or nothing when it is not a member.
std::optional<int> ControlIndex(const QObject* control);

// The language-file key of a control: "<form>.<control>" or
// "<form>.<control>(<index>)".
QString ControlKey(const QObject* form, const QObject* control);

// The controls of a window in a fixed order (depth first, in creation
// order): every named descendant, including actions and popup menus, but
// not the controls of other windows that happen to be its children.
QList<QObject*> FormControls(QWidget* form);

// The control of the window with that name, and index (an index below 0
// asks for a control that is not an array member); nullptr when none.
QObject* FindControl(QWidget* form, const QString& name, int index = -1);

// FindControl for widgets; nullptr when the control is not a widget.
QWidget* FindControlWidget(QWidget* form, const QString& name, int index = -1);
