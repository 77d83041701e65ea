// The play panel's and play list's controls, made on one plain window as the main window makes
// them: shared by the playback tests and the seek bench.
#pragma once

#include "playback/playbackcommands.h"

class QWidget;

namespace playbackfixture {

struct Panel {
    explicit Panel(QWidget* window);
    PlaybackControls controls;
};

} // namespace playbackfixture
