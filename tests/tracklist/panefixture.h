// A track list pane as the main window makes it, for the tests of the pane and of the
// commands over its grid: every control and stand-in panels on a plain window, its data
// controls on a catalogue, the grid filled with every track.
#pragma once

#include <QList>
#include <QString>

class QWidget;
class TrackListPane;
namespace dao {
class DataControl;
}

namespace trackfixture {

// Makes the pane's controls on `window`, opens its data controls on the catalogue at `path`
// and fills the grid from the MediaFiles table with the current VisibleFields.
void BuildPane(TrackListPane& pane, QWidget& window, const QString& path);
// The pane's data controls, to close before the catalogue goes.
QList<dao::DataControl*> DataControls(TrackListPane& pane);

} // namespace trackfixture
