/*
 * Keeps at most one window per name in a registry shared by the whole process. Load makes a
 * missing window through its factory and stores it, and Show and ShowModal both go through Load.
 * Unload closes the window, drops its entry and leaves the deletion to the event loop.
 */
#include "forms.h"

#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QWidget>

namespace {

struct Registry {
    QHash<QString, Forms::Factory> factories;
    // Guarded pointers turn null when a window is destroyed elsewhere, so a stale entry can be
    // told from a live one.
    QHash<QString, QPointer<QWidget>> loaded;
    QHash<QString, std::function<void()>> unloaders;
    QSet<const QWidget*> unloading;
};

Registry& registry() {
    static Registry r;
    return r;
}

// Keeps a modal window's loop running until it is hidden or destroyed.
class HideWatcher : public QObject {
public:
    HideWatcher(QWidget* w, QEventLoop* loop) : loop_(loop) { w->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Hide || e->type() == QEvent::Close) loop_->quit();
        // The event is only watched; returning false lets the window handle it as usual.
        return false;
    }

private:
    QEventLoop* loop_;
};

} // namespace

namespace Forms {

void Register(const QString& name, Factory factory) {
    registry().factories.insert(name, std::move(factory));
}

void Unregister(const QString& name) {
    registry().factories.remove(name);
}

bool IsRegistered(const QString& name) {
    return registry().factories.contains(name);
}

QWidget* Make(const QString& name) {
    auto f = registry().factories.find(name);
    // An empty factory counts as none at all.
    if (f == registry().factories.end() || !*f) return nullptr;
    QWidget* w = (*f)();
    if (w) w->setObjectName(name);
    return w;
}

bool IsLoaded(const QString& name) {
    return Loaded(name) != nullptr;
}

QWidget* Loaded(const QString& name) {
    auto it = registry().loaded.find(name);
    if (it == registry().loaded.end()) return nullptr;
    // The window was destroyed without Unload: its entry goes, so the next Load makes a new one.
    if (it->isNull()) {
        registry().loaded.erase(it);
        return nullptr;
    }
    return it->data();
}

QWidget* Load(const QString& name) {
    if (QWidget* w = Loaded(name)) return w;
    QWidget* w = Make(name);
    if (!w) return nullptr;
    registry().loaded.insert(name, w);
    return w;
}

bool ShowModal(const QString& name, QWidget* owner) {
    QWidget* w = Load(name);
    if (!w) return false;
    // The window may destroy itself while shown, so after show() it is reached through this guard.
    QPointer<QWidget> guard(w);
    if (owner && !w->parentWidget() && !w->isWindow()) w->setParent(owner, Qt::Window);
    // exec() brings its own modality and event loop; the rest of the method does the same for
    // plain widgets.
    if (auto* dialog = qobject_cast<QDialog*>(w)) {
        dialog->exec();
        return true;
    }
    w->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    HideWatcher watcher(w, &loop);
    QObject::connect(w, &QObject::destroyed, &loop, &QEventLoop::quit);
    w->show();
    // A window that hid or destroyed itself while being shown has already sent its event, and a
    // loop started now might never end.
    if (guard && w->isVisible()) loop.exec(QEventLoop::DialogExec);
    if (guard) guard->setWindowModality(Qt::NonModal);
    return true;
}

bool Show(const QString& name, QWidget* owner) {
    QWidget* w = Load(name);
    if (!w) return false;
    if (owner && !w->parentWidget() && !w->isWindow()) w->setParent(owner, Qt::Window);
    w->show();
    w->raise();
    return true;
}

void SetUnloader(const QString& name, std::function<void()> unload) {
    if (unload)
        registry().unloaders.insert(name, std::move(unload));
    else
        registry().unloaders.remove(name);
}

void Unload(const QString& name) {
    QWidget* w = Loaded(name);
    // A name not loaded here may belong to a window that keeps its own instance, so its unloader,
    // if set, does the work.
    if (!w) {
        auto u = registry().unloaders.find(name);
        if (u != registry().unloaders.end()) (*u)();
        return;
    }
    // The mark stands just for the length of close(), whose handler can ask IsUnloading.
    registry().unloading.insert(w);
    w->close();
    registry().unloading.remove(w);
    registry().loaded.remove(name);
    // The window may be unloaded from one of its own handlers.
    w->hide();
    w->deleteLater();
}

bool IsUnloading(const QWidget* window) {
    return registry().unloading.contains(window);
}

QStringList LoadedNames() {
    QStringList names;
    for (auto it = registry().loaded.begin(); it != registry().loaded.end(); ++it)
        if (!it->isNull()) names.append(it.key());
    // A hash has no fixed order; sorting makes the result repeatable.
    names.sort();
    return names;
}

} // namespace Forms
