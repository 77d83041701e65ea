#pragma once

struct sqlite3;

namespace dao {

// Registers on a connection what translated SQL calls: the collation JETNOCASE, LIKE with
// Jet wildcards and no letter case, jet_cat (the & operator) and the Jet functions
// (jet_left, jet_mid, jet_ucase, ...). Returns an engine result code.
int registerJetFunctions(sqlite3* db);

} // namespace dao
