// Whether another process has a file open, as the kernel tells, whatever locks it holds or does
// not hold: a program that has opened a file and not read it yet takes no lock, but keeps its
// descriptor of that very file, and goes on writing through it after the name has been given to
// another file. Standard library and POSIX only, as the writer beside it.
#pragma once

#include <string>
#include <sys/types.h>

namespace files {

// A process other than this one that has the file at `path` open (a descriptor of it, in
// /proc/<pid>/fd) or mapped (/proc/<pid>/maps), and the same of the engine's log files beside it
// (`path` followed by "-wal" and "-shm"): its process ID, 0 when none is seen. The file is known
// by its device and inode, so a process that opened it by another name counts too. Processes
// whose tables this user may not read (another user's, when not run as root) are not seen. Only
// the kernel's tables are read, and only a descriptor of the file's own file system (through any
// of its mounts, those of another mount namespace too) is looked at through its link: one on
// another file system, a share that has stopped answering among them, is never asked about.
pid_t OpenedByAnotherProcess(const std::string& path);

} // namespace files
