// The program's windows by name. Each window exists once: it is loaded
// (made) on first use, reached by name while loaded, and unloaded (closed
// and destroyed) when done. Windows register how they are made; a name no
// one has registered yet is simply not available, so commands that open it
// do nothing.
#pragma once

#include <functional>
#include <QString>
#include <QStringList>

class QWidget;

namespace Forms {

using Factory = std::function<QWidget*()>;

// Makes `name` available; replaces an earlier registration. The window is
// made by the factory when first used; its objectName is set to `name`.
void Register(const QString& name, Factory factory);
void Unregister(const QString& name);
bool IsRegistered(const QString& name);
// A new window made by the registered factory, not loaded here: for a window that keeps
// its own single instance (see SetUnloader) but is made by whoever registered it, so it
// gets what it needs (its host) when it is made. nullptr when the name is not registered.
QWidget* Make(const QString& name);

bool IsLoaded(const QString& name);
// The loaded window, loading it first; nullptr when the name is not registered.
QWidget* Load(const QString& name);
// The loaded window or nullptr; never loads.
QWidget* Loaded(const QString& name);

// Shows the window modally (loading it first) and returns when it is closed
// or hidden. False when the window is not available.
bool ShowModal(const QString& name, QWidget* owner = nullptr);
// Shows the window without blocking. False when it is not available.
bool Show(const QString& name, QWidget* owner = nullptr);

// Closes and destroys the window if it is loaded. The window's close
// request is asked with the mark "unloading by code" set (see IsUnloading).
// A window that keeps its own single instance instead of being made here
// gives its own unload procedure, which Unload then calls.
void Unload(const QString& name);
void SetUnloader(const QString& name, std::function<void()> unload);

// True while Unload is closing that window: windows whose close request
// only hides them let an unload by code through.
bool IsUnloading(const QWidget* window);

// Names of the windows that are loaded now.
QStringList LoadedNames();

} // namespace Forms
