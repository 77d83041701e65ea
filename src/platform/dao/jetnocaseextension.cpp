// The loadable extension jetnocase.so: the catalogue's collation and LIKE for the sqlcipher
// shell, from the same source as the program's (nocasefunctions.cpp), so that the shell can
// check, sort, search and export a catalogue:
//   PRAGMA key = '...';
//   .load /path/to/jetnocase
#include "nocasefunctions.h"

#include <sqlcipher/sqlite3ext.h>
SQLITE_EXTENSION_INIT1

extern "C" __attribute__((visibility("default"))) int
sqlite3_jetnocase_init(sqlite3* db, char** errorMessage, const sqlite3_api_routines* api) {
    SQLITE_EXTENSION_INIT2(api);
    const int rc = dao::registerNoCaseFunctions(db);
    if (rc != SQLITE_OK && errorMessage)
        *errorMessage = sqlite3_mprintf("jetnocase: cannot register (%d)", rc);
    return rc;
}
