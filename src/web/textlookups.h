// TextLookups: the biography look-up (once per artist of the ticked rows, from
// the music information site) and the lyrics look-up (per ticked track, from
// the lyrics site), on the steps every run shares (LookupRun).
#pragma once

#include "lookupstate.h"

class LookupRun;

class TextLookups {
public:
    explicit TextLookups(LookupRun& run) : run_(run) {}

    // Biography or Lyrics.
    void Run(LookupKind kind);

private:
    LookupRun& run_;
};
