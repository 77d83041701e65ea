#pragma once

struct sqlite3;

namespace dao {

// An index keeps its rows in the order of the collation it was built under; under another
// order (another rule, language or ICU version) it is a damaged index. The catalogue keeps
// the mark of the order its indexes were built under (TextOrder::mark, in the hidden table
// __dao_collation): when a connection finds another mark, or none, the indexes that use
// JETNOCASE are rebuilt once and the mark is brought up to date. Returns true when it
// rebuilt; false when the mark was current or the file could not be written (a read-only
// file, another process writing: the next open tries again).
bool RefreshTextOrder(sqlite3* db);

} // namespace dao
