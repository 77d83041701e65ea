#pragma once

struct sqlite3;

namespace dao {

// Registers on a connection what the catalogue's schema and its text searches need: the
// collation JETNOCASE (TextOrder) and LIKE with Jet wildcards and no letter case (JetPattern).
// The program registers them on every catalogue connection, and the loadable extension
// jetnocase.so registers the same in the sqlcipher shell. Returns an engine result code.
int registerNoCaseFunctions(sqlite3* db);

} // namespace dao
