#include "controlnames.h"

#include <QMenu>
#include <QObject>
#include <QVariant>
#include <QWidget>

void SetControlIndex(QObject* control, int index) {
    if (control) control->setProperty(kControlIndexProperty, index);
}

std::optional<int> ControlIndex(const QObject* control) {
    if (!control) return std::nullopt;
    const QVariant v = control->property(kControlIndexProperty);
    if (!v.isValid()) return std::nullopt;
    bool ok = false;
    const int index = v.toInt(&ok);
    if (!ok) return std::nullopt;
    return index;
}

QString ControlKey(const QObject* form, const QObject* control) {
    QString key = form->objectName() + QLatin1Char('.') + control->objectName();
    if (const auto index = ControlIndex(control))
        key += QLatin1Char('(') + QString::number(*index) + QLatin1Char(')');
    return key;
}

namespace {

bool IsControlName(const QString& name) {
    return !name.isEmpty() && !name.startsWith(QLatin1String("qt_"));
}

// The program's own controls that are drawn from parts of their own: the
// parts are not controls of the window (ucGradContainer, a container, is
// not among them).
bool IsLeafControl(const QObject* object) {
    static const char* const kLeaves[] = {"eCombobox", "b8WinTabs", "b8WinTab",  "McToolBar",
                                          "DMSlider",  "RozadBar",  "TavButton", "RozadViewFolder"};
    for (const char* name : kLeaves)
        if (object->inherits(name)) return true;
    return false;
}

void CollectControls(QObject* parent, QList<QObject*>& out) {
    for (QObject* child : parent->children()) {
        // Another window parented to this one (a dialog) has its own
        // controls and its own keys; popup menus belong to the window.
        if (auto* w = qobject_cast<QWidget*>(child); w && w->isWindow() && !qobject_cast<QMenu*>(w)) continue;
        if (IsControlName(child->objectName())) out.append(child);
        if (!IsLeafControl(child)) CollectControls(child, out);
    }
}

} // namespace

QList<QObject*> FormControls(QWidget* form) {
    QList<QObject*> out;
    if (form) CollectControls(form, out);
    return out;
}

QObject* FindControl(QWidget* form, const QString& name, int index) {
    if (!form) return nullptr;
    for (QObject* control : FormControls(form)) {
        if (control->objectName() != name) continue;
        const auto own = ControlIndex(control);
        if (index < 0 ? !own.has_value() : (own.has_value() && *own == index)) return control;
    }
    return nullptr;
}

QWidget* FindControlWidget(QWidget* form, const QString& name, int index) {
    return qobject_cast<QWidget*>(FindControl(form, name, index));
}
