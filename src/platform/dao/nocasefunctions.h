#pragma once

struct sqlite3;

namespace dao {

// The function the text size checks in the file call first: 1 when the row in hand must be
// measured. Registered here as always 1; the program's connections answer 0 for the rows
// that the layer has measured already (Connection::CheckedWrite).
constexpr const char kUncheckedFunction[] = "__dao_unchecked";

// The size checks' measure: the characters of the whole text (the engine's length() stops at a
// NUL character), the bytes of a blob, Null for Null.
constexpr const char kTextLengthFunction[] = "__dao_length";

// Registers on a connection what the catalogue's schema and its text searches need: the
// collation JETNOCASE (TextOrder), LIKE with Jet wildcards and no letter case (JetPattern), and
// the size checks' kUncheckedFunction and kTextLengthFunction. The program registers them on every catalogue
// connection, and the loadable extension jetnocase.so registers the same in the sqlcipher
// shell. Returns an engine result code.
int registerNoCaseFunctions(sqlite3* db);

} // namespace dao
