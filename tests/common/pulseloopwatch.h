// Watches PulseAudio's threaded main loops in this process while armed: a loop locked while it is
// being freed (the lock came through the library's own call) is counted, and each free waits
// `delayMs` first, so that a lock that could come in the moment before the free comes inside it.
// Linked into a test program, its two functions stand in front of the client library's.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

void pulseloopwatch_arm(int delayMs);
void pulseloopwatch_disarm(void);
// Locks of a loop taken while that loop was being freed, since the watch was armed.
int pulseloopwatch_overlaps(void);
// Loops freed since the watch was armed.
int pulseloopwatch_frees(void);

#ifdef __cplusplus
}
#endif
