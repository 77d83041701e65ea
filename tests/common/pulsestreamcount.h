// Counts the PulseAudio streams this process makes, by the name of the thread that makes them (a
// sink of Qt's makes its stream on the thread that starts it). Linked into a test program, its
// functions stand in front of the client library's.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// Streams made since the program began on threads whose name is `thread`.
int pulsestreamcount_on(const char* thread);
// Streams made since the program began, on any thread.
int pulsestreamcount_all(void);

#ifdef __cplusplus
}
#endif
