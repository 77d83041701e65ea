// Qt Multimedia's PulseAudio sink (6.4) drains its stream at each underflow, and the answer to
// that drain is handed the sink itself, which then says it stands idle (a state change, a signal).
// Closing the sink clears its stream's callbacks but not that answer: when the server has already
// answered as the sink closes its stream, Qt's PulseAudio thread calls the sink after it is gone
// (Qt's ffmpeg back end deletes a player's sink as the player goes or changes its file), and the
// program ends. It happens at a track's end, where every underflow starts such a drain.
//
// The program's own pa_stream_drain and pa_stream_disconnect stand before the client library's
// (the executable's symbols come first: the linker exports them from the program because Qt
// Multimedia's library, which the program links, calls them): a drain Qt Multimedia asks is handed
// to the library with a note of the stream in place of the sink, and an answer that comes after the
// stream was disconnected (by the sink's close, under the library's lock) is dropped. Nothing
// waits. A drain is Qt Multimedia's when its answer's function lies in the library that holds Qt
// Multimedia's own classes (QAudioSink's), whatever that library's file is called; other clients
// of the client library (GStreamer's sink among them) are left as they are.
//
// When the guard can go: Qt 6.4.2, the version this is built against, leaves the drain under way as
// its sink closes. Upstream mended the race later: its sink keeps the drain's operation and cancels
// it as it closes its stream. Which release first did is not confirmed here; to check a release,
// read its src/multimedia/pulseaudio/qpulseaudiosink.cpp (close() cancels the drain's operation,
// pa_operation_cancel, before pa_stream_disconnect); its library then calls pa_operation_cancel,
// which 6.4.2's does not (`nm -D libQt6Multimedia.so.6 | grep pa_operation_cancel`). From that
// release on the guard does nothing Qt does not, and can go with its test
// (Process.TheProgramsOwnBinaryGuardsTheSinksDrains).
#pragma once

namespace mci {

// True when the drains Qt Multimedia asks of the client library go through this guard: the
// library is there, the program's own functions stand before it, and Qt Multimedia's library is
// found apart from the program (its drains' answers are told by it).
bool SinkDrainsGuarded();

// Whether `function` (a drain's answer) lies in Qt Multimedia's library: such a drain is guarded.
bool IsQtMultimediaCode(const void* function);

} // namespace mci
