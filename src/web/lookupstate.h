// What the web look-ups share from one run to the next: the run going on, what
// the last run did and the current item's names. WebLookupCommands holds it;
// each kind of look-up works on it through LookupRun.
#pragma once

#include <QString>
#include <QStringList>

// The four look-ups of the wait window.
enum class LookupKind { Covers, Photos, Biography, Lyrics };

struct LookupState {
    // What a run did: items looked up, found and stored, failed (a download,
    // a page or a store that did not succeed), one line per failure ("item:
    // reason (address)"), and whether it was cancelled.
    struct RunReport {
        int looked = 0;
        int found = 0;
        int failed = 0;
        QStringList failures;
        bool cancelled = false;
    };

    bool running = false;         // a look-up runs (a second one is refused meanwhile)
    // The Edit Track window runs the look-up: it works on the grid's current row, the window's
    // track, alone, whatever rows are ticked.
    bool editTrackRun = false;
    int editTrackRow = 0;
    bool updateRunning = false;   // the update check runs
    int requestTimeoutMs = 30000; // the wait for one page or picture
    RunReport lastRun;
    // The shared values of the current item.
    QString artist;
    QString album;
    QString fileName;
};
