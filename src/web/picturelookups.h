// PictureLookups: the album-cover and artist-photo look-ups of the music
// information site, once per distinct album or artist of the ticked rows, on
// the steps every run shares (LookupRun). Run from the Edit Track window, the
// photo look-up lets the user choose among the photos of the page.
#pragma once

#include "lookupstate.h"

#include <QStringList>

class LookupRun;

class PictureLookups {
public:
    explicit PictureLookups(LookupRun& run) : run_(run) {}

    // Covers or Photos.
    void Run(LookupKind kind);

private:
    // The Edit Track window's choice among the photos of a page: the 0-based
    // index chosen, or one of the two ends below.
    static constexpr int kChoiceWindowClosed = -1;
    static constexpr int kChoiceCancelled = -2;
    int choosePhoto(const QStringList& candidates);

    LookupRun& run_;
};
