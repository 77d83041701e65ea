#pragma once

// Brings a catalogue of an older layout to the current one each time it is opened: widens
// the MediaFiles columns of kWideColumns, makes the date columns dates, adds IDAudioCD, writes the Options
// marker, and when IDAudioCD had to be added rebuilds the catalogue by copying its rows into a
// copy of the template.

#include "upgradeprogress.h"

#include <QString>

namespace catalogue {

// The MediaFiles columns an older layout has narrower, widened to Text(kWideTextSize), in the
// order they are checked (and counted on the progress window's bar).
inline constexpr const char* kWideColumns[] = {"Artist", "Album", "Composer", "OriginalArtist", "Genre"};

struct UpgradeResult {
    enum Status {
        Current,   // already of the current layout; only the marker row was rewritten
        Widened,   // columns widened in place; no rebuild
        Rebuilt,   // copied into a template copy; the previous file is now also <catalogue>.old
        Created,   // the file was missing and is now an empty copy of the template
        NotOpened, // the file exists but cannot be opened: it is left as it was
        Failed     // the rebuild or the creation failed; the catalogue file is left as it was
    };
    Status status = Current;
    int skippedRows = 0;   // rows that could not be copied during a rebuild
    int skippedValues = 0; // single values that could not be copied into a copied row
    int skippedTables = 0; // tables that could not be opened or had no partner in the template
    int undatedValues = 0; // Date Added / Date Modified texts that are no date: kept as written
    int errorNumber = 0;   // for NotOpened and Failed: the engine's error
    QString errorDescription;

    // True when the catalogue can now be opened with the current layout.
    bool ok() const { return status != NotOpened && status != Failed; }
    // Rows or values were lost in the copy (they remain in <catalogue>.old).
    bool incomplete() const { return skippedRows + skippedValues + skippedTables > 0; }
};

// `catalogue` is the full path of the catalogue; `programFolder` holds default.dat. The file
// upgraded (C) is the one behind the catalogue's name (CatalogueFileBehind): a name that is a link
// stays that link, and leads to the upgraded file. The rebuild's copy (and a missing catalogue's)
// is a CatalogueCopy: a marked temporary beside C that no file of the user's is named as, which
// takes C's name in one step once whole; <C>.old lies beside C too.
// A missing catalogue is created from the template, unless an interrupted upgrade left it beside
// its name; one that exists but cannot be opened (another password, damage, a lock) is never
// replaced. A rebuild whose copy fails for lack of space or a disk error stops, keeps the
// catalogue as it is and reports Failed with that error.
// Date Added and Date Modified kept as text are read with `dateFormat` (the setting in force)
// first, then with the other formats; the texts that are no date are kept as written and counted
// in undatedValues.
UpgradeResult CheckDatabaseVersionForUpgrade(const QString& catalogue, const QString& programFolder,
                                             UpgradeProgress& progress,
                                             const QString& dateFormat = QStringLiteral("mm/dd/yyyy"));

// A catalogue missing from its name after an upgrade was stopped between its renames (a crash
// of an earlier version of the program): puts back <catalogue>.old when it is a catalogue. True
// when the catalogue is there afterwards. The upgrade check does this itself before it would make
// a missing catalogue from the template.
bool RestoreInterruptedUpgrade(const QString& catalogue);

// The splash label's text for a value between 0 and 1: "Upgrading Database .... 08 %".
QString UpgradeSplashText(double fraction);

} // namespace catalogue
