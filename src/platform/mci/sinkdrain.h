// Qt Multimedia's PulseAudio sink (6.4) drains its stream at each underflow, and the answer to
// that drain is handed the sink itself, which then says it stands idle (a state change, a signal).
// Closing the sink clears its stream's callbacks but not that answer: when the server has already
// answered as the sink closes its stream, Qt's PulseAudio thread calls the sink after it is gone
// (Qt's ffmpeg back end deletes a player's sink as the player goes or changes its file), and the
// program ends. It happens at a track's end, where every underflow starts such a drain.
//
// The program's own pa_stream_drain and pa_stream_disconnect stand before the client library's
// (the executable's symbols come first): a drain Qt Multimedia asks is handed to the library with
// a note of the stream in place of the sink, and an answer that comes after the stream was
// disconnected (by the sink's close, under the library's lock) is dropped. Nothing waits.
#pragma once

namespace mci {

// True when the drains Qt Multimedia asks of the client library go through this guard (the
// library is there and the program's own functions stand before it).
bool SinkDrainsGuarded();

} // namespace mci
