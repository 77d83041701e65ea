/* Counts the process's conversions between its clock and local time, below Qt: linked into a test
 * program as a shared library, its mktime(), localtime_r() and tzset() take the place of the C
 * library's for the whole process and pass every call on. Each of them may make the C library look
 * at the time zone (a stat of /etc/localtime when TZ is unset), which is what a list of a million
 * rows must not do per cell. */
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

/* Calls of mktime, localtime_r and tzset made by the process so far. */
int tzcount_calls(void);

#ifdef __cplusplus
}
#endif
