// A sound server slow to take its clients' first connections, as a loaded or far server is: while
// armed, the first connection to a local socket made on a thread of the program's own sound check
// ("Sound check") waits `checkMs` before it is made, and the first made on any other thread but the
// main one (the program's first question to the server, asked on a thread of its own) waits
// `firstMs`. The server itself answers as ever. Linked into a test program, its connect stands in
// front of the C library's for the client library.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

void slowsoundserver_arm(int firstMs, int checkMs);
// The connections held back so far that have been made since.
int slowsoundserver_made(void);

#ifdef __cplusplus
}
#endif
