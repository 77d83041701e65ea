#pragma once

// The engine's file layer with one change: the frames that one commit appends to a
// write-ahead log reach the file in one write instead of two writes per page. A commit of a
// row with a dozen indexes writes a dozen pages; on a busy machine the system calls cost more
// than the pages. Everything else passes straight to the platform's own file layer.
//
// The frames of a commit are written out as soon as its last frame (the one that carries the
// commit mark) is complete, before the engine publishes the commit to readers, so a commit
// that returned is in the file as it was before: a killed process loses nothing, and other
// connections never see a commit whose frames are not there. Any other use of the log (a
// read, a sync, its size, a write elsewhere) writes out what is pending first. A write
// error is reported by the write that completes the commit, which then fails.
namespace dao {

class WalBatch {
public:
    // The name to open connections with (sqlite3_open_v2); registered on first use.
    static const char* vfsName();
};

} // namespace dao
