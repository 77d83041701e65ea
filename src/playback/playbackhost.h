// What the playback commands need of the program around them: the open
// catalogue, the track grid, the menus, messages to the user (UserMessages),
// files and the window's layout. The main window implements it and hands it to PlaybackCommands.
#pragma once

#include "opencatalogue.h"
#include "trackselection.h"
#include "usermessages.h"

#include <QString>

class QAction;

class PlaybackHost : public virtual OpenCatalogue,
                     public virtual TrackSelection,
                     public virtual UserMessages {
public:
    virtual ~PlaybackHost() = default;

    // The open catalogue's file and connection (CatalogueConnection) come from OpenCatalogue,
    // the grid's rows, current row and ticks from TrackSelection.
    // A menu entry by design name (and index for arrays); nullptr when there is none.
    virtual QAction* MenuAction(const QString& name, int index) const = 0;
    // The main window places its panels again (a panel was shown or hidden).
    virtual void PlacePanels() = 0;

    // ---- The track grid's columns (rows and columns count from 1; the last column holds the ID)
    virtual int GridColumnCount() const = 0;
    virtual QString GridCellText(int row, int col) const = 0;
    // The track of a row: the ID its last column holds (0 when none).
    qint32 GridRowTrackId(int row) const override { return GridCellText(row, GridColumnCount()).toInt(); }
    // The artist panel shows the artist of the playing track; 0 when playback stops (the
    // panel then follows the grid's row). False when the panel could not read the catalogue.
    virtual bool ShowArtistInfoPanel(qint32 trackId) = 0;

    // ---- Files and the program around (messages to the user: UserMessages)
    // The open-file dialog (flags 0x80000: a new name may be typed); empty when cancelled.
    virtual QString ShowOpenFileDialog(const QString& filter, const QString& title, int flags) = 0;
    // Hands the file to the program the desktop opens it with; false when none took it.
    virtual bool OpenWithAssociatedProgram(const QString& path) = 0;
    // The program folder (playtemp.m3u is written there).
    virtual QString ProgramFolder() const = 0;
    // Panels 1 to 4 of the main window's status bar.
    virtual void SetStatusText(int panel, const QString& text) = 0;
    // The serial of the audio CD in the drive (a CD device or a disc image), as Add New AudioCD
    // stores it; empty when the drive holds no audio CD.
    virtual QString DriveSerialNumber(const QString& drive) = 0;
    // The audio-CD object's stopCD and closeAll (the latter closes every MCI device).
    virtual void StopAudioCD() = 0;
    // True when the computer has no sound output: files and CD tracks then play without sound.
    virtual bool SoundOutputMissing() const = 0;
};
