// Qt's GStreamer back end (6.4) runs every player's pipeline on the system clock, to which the
// PulseAudio sink then slaves its own. After a flushing seek such a sink that has played can take
// the skew between the two clocks as hours and wait on it for good: the position stands still
// while the player says "playing". GStreamer's own players let the pipeline run on the clock its
// audio sink provides, so no slaving takes place and a seek plays on from its place at once.
//
// ClockPlayersBySink gives Qt's player pipelines back that automatic choice of clock. GStreamer is
// reached at run time (it is the library Qt's back end loads); where it is missing nothing is done.
#pragma once

namespace mci {

// Done once, before the first player is given its sound output; later calls do nothing. True when
// the player pipelines made from now on take their sink's clock. The first call starts GStreamer,
// which reads its plugins (seconds, with a new plugin list on a busy machine): it is made on a
// player's thread, never on the window's.
bool ClockPlayersBySink();

} // namespace mci
