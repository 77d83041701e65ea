// What the web look-ups and the update check need of the program around them:
// the open catalogue, the track grid's ticked rows, the menu entries' tags,
// settings (the sites), messages (UserMessages), the browser, the pause between requests and
// the Edit Track window's photo choice. The main window implements it
// (MainWindowWebHost); tests give their own.
//
// Grid rows are counted from 1, as the grid counts them.
#pragma once

#include "opencatalogue.h"
#include "trackselection.h"
#include "usermessages.h"

#include <memory>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <QWidget>

class WebLookupHost : public virtual OpenCatalogue,
                      public virtual TrackSelection,
                      public virtual UserMessages {
public:
    virtual ~WebLookupHost() = default;

    // The open catalogue's connection (OpenCatalogue::CatalogueConnection) and the main grid's
    // ticked rows and current row (TrackSelection) come from the shared interfaces.
    // A setting of the program's settings store, and where the user sets one
    // (the file and its section, as a message can name them).
    virtual QString ReadSetting(const QString& name, const QString& defaultValue) const = 0;
    virtual QString SettingsLocation() const = 0;

    // Re-runs the list's query (refresh_database_Click), the rows still listed
    // keeping their ticks: the next look-up works on the same tracks.
    virtual void RefreshKeepingTicks() = 0;
    // The tag of a main-window menu entry ("close" while the Edit Track window runs its look-up).
    virtual QString MenuTag(const QString& menuName) const = 0;
    // The picture of a toolbar button, for the wait window's icon.
    virtual QIcon ToolbarButtonIcon(int index) {
        Q_UNUSED(index);
        return {};
    }

    // Opens an address in the default browser. False when no program could be started for it.
    virtual bool OpenAddress(const QString& address) = 0;
    // Waits that long, keeping windows painted (the pause between requests).
    virtual void Sleep(int milliseconds) = 0;
    // The mouse pointer: hourglass or default.
    virtual void SetBusyPointer(bool busy) { Q_UNUSED(busy); }

    // The Edit Track window's artist-photo choice: shows its choice panel at
    // once with a tile for each of `count` photos of the page and returns the
    // panel (the user's input reaches it while the previews come; nullptr when
    // there is none), puts each preview into its tile as it arrives, the 0-based
    // choice (-1 while none), whether the window is still open, and emptying and
    // hiding the panel.
    virtual QWidget* ShowPhotoChoice(int count) {
        Q_UNUSED(count);
        return nullptr;
    }
    virtual void SetPhotoPreview(int index, const QImage& preview) {
        Q_UNUSED(index);
        Q_UNUSED(preview);
    }
    virtual int PhotoChoice() const { return -1; }
    virtual bool EditTrackVisible() const { return false; }
    virtual void ClearPhotoChoice() {}
};
