// What the track list needs of the program around it: the open catalogue,
// the settings, messages to the user (UserMessages), the status bar, the menus and the other
// windows. The main window implements it and hands it to TrackListPane;
// the list reaches nothing of the application except through here.
#pragma once

#include "opencatalogue.h"
#include "usermessages.h"

#include <QString>
#include <QStringList>
#include <vector>

class QAction;
class QMenu;
namespace dao {
class DataControl;
}

class TrackListHost : public virtual OpenCatalogue, public virtual UserMessages {
public:
    virtual ~TrackListHost() = default;

    // ---- The open catalogue (its file and the view shown: OpenCatalogue)
    // The open catalogue's picture folder (its Covers and Artists folders are below it).
    virtual QString CataloguePictureFolder() const = 0;
    // The current track's record (the main window's Data1), pointed at the row a command works on.
    virtual dao::DataControl& CurrentTrackRecord() = 0;

    // ---- Settings
    virtual QString ReadSetting(const QString& name, const QString& defaultValue) const = 0;
    // The setting read as a number and rounded to a whole one (half to even); the default
    // when it is missing or not a number.
    virtual int ReadWholeSetting(const QString& name, int defaultValue) const = 0;
    virtual void WriteSetting(const QString& name, const QString& value) = 0;
    // The fixed nodes' texts of the category tree, in node order, as read from the language file.
    virtual QStringList TreeCaptions() const = 0;
    // The status bar's word before the filter ("Filter:"), as read from the language file.
    virtual QString StatusFilterCaption() const { return QStringLiteral("Filter:"); }
    // The words the tree's fixed node of a filter shows, as read from the language file, for
    // the filter's English name ("Entire Database", "Last 200 tracks added", "Tracks Without
    // Artist", "Tracks Without Album"); any other text as it is.
    virtual QString FixedFilterCaption(const QString& display) const { return display; }
    // The lines of the search history file; false when it cannot be read.
    virtual bool ReadSearchHistory(QStringList* lines) const = 0;
    virtual void WriteSearchHistory(const QStringList& entries) = 0;

    // ---- The status bar (messages to the user: UserMessages)
    // Panels 1 to 4 of the main window's status bar.
    virtual void SetStatusText(int panel, const QString& text) = 0;

    // ---- Menus and windows
    // A menu entry by design name (and index for arrays); nullptr when there is none.
    virtual QAction* MenuAction(const QString& name, int index) const = 0;
    virtual QMenu* Menu(const QString& name) const = 0;
    // Shows another window by name, modally.
    virtual void ShowFormModal(const QString& name) = 0;
    // Asks for the name of a view to save (Save Current View As); empty when cancelled.
    virtual QString AskNewViewName() = 0;
    // Shows the track in the Edit Track window, modally, on the page `tab` (`tabIndex`);
    // returns the track the window showed last (its previous and next buttons may have
    // moved on), 0 before any. A host without that window shows nothing.
    virtual qint32 EditTrack(qint32 trackId, const QString& tab, int tabIndex) {
        Q_UNUSED(trackId);
        Q_UNUSED(tab);
        Q_UNUSED(tabIndex);
        return 0;
    }
    // These tracks went from the catalogue: what else of the program lists them (the play
    // list) lets them go at once.
    virtual void TracksDeleted(const std::vector<qint32>& ids) = 0;
    // Starts the bulk edit of the ticked tracks that the Mass Edit item Index names.
    virtual void MassEdit(int Index) = 0;
    // The main window places its panels again (a panel was shown or hidden).
    virtual void PlacePanels() = 0;
};
