// Reaching a window's controls the way language files and skins do: by object
// name, and index for members of control arrays. The main window's track list
// is its child TrackListPane.
#pragma once

#include "controlnames.h"
#include "tracklistpane.h"

#include <QString>
#include <QWidget>

// The control of that name (and index), or nullptr when there is none of that type.
template <typename T> T* ControlOf(QWidget* window, const char* name, int index = -1) {
    return dynamic_cast<T*>(FindControl(window, QString::fromLatin1(name), index));
}

inline TrackListPane& TrackListOf(QWidget* mainWindow) {
    return *mainWindow->findChild<TrackListPane*>();
}
