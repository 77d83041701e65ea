// What the Edit Track window needs of the main window: the open catalogue,
// the date format, the message boxes, the track grid (for previous/next and for running a web
// look-up on the shown track only) and the four web look-ups. The main
// window implements it and hands it to the window when it is made (the
// factory it registers as "Form3"); tests use a fake.
//
// Grid rows are counted from 1, as the grid counts them.
#pragma once

#include "opencatalogue.h"
#include "trackselection.h"
#include "usermessages.h"

#include <QIcon>
#include <QString>
#include <QtGlobal>

class EditTrackHost : public virtual OpenCatalogue,
                      public virtual TrackSelection,
                      public virtual UserMessages {
public:
    virtual ~EditTrackHost() = default;

    // The open catalogue and its date format (for DateModified) come from OpenCatalogue; the
    // main grid's rows and current row from TrackSelection; the window's message boxes go
    // through UserMessages.

    // The window icon: the picture of toolbar button 4 (Track Info).
    virtual QIcon TrackInfoIcon() const { return {}; }

    // The web look-ups, as the main window's menu entries run them on the
    // ticked rows. A look-up whose menu entry's tag is "close" works on the
    // grid's current row alone, leaving the ticks as they are, and ends by
    // closing its wait window instead of reloading the grid. Until the web
    // look-ups are built they do nothing.
    virtual void SetMenuTag(const QString& menuName, const QString& tag) {
        Q_UNUSED(menuName);
        Q_UNUSED(tag);
    }
    // The artist's photo, the biography, the lyrics and the album's cover, looked up for the
    // ticked rows (or the current row, as above).
    virtual void LookUpArtistPhotos() {}
    virtual void LookUpBiography() {}
    virtual void LookUpLyrics() {}
    virtual void LookUpAlbumCovers() {}
};
