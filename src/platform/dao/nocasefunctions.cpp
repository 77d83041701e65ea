#include "nocasefunctions.h"

#include "dao/jetlike.h"
#include "dao/textorder.h"

// Built into the program, this calls the engine directly; built into the shell extension,
// through the routines the loading engine hands over.
#ifdef JETNOCASE_EXTENSION
#include <sqlcipher/sqlite3ext.h>
SQLITE_EXTENSION_INIT3
#else
#include <sqlcipher/sqlite3.h>
#endif

#include <string_view>

namespace dao {
namespace {

int compareText(void*, int n1, const void* p1, int n2, const void* p2) {
    return TextOrder::instance().compare(static_cast<const char*>(p1), std::size_t(n1),
                                         static_cast<const char*>(p2), std::size_t(n2));
}

std::string_view text(sqlite3_value* v) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return p ? std::string_view(p, std::size_t(sqlite3_value_bytes(v))) : std::string_view();
}

void deletePattern(void* p) {
    delete static_cast<JetPattern*>(p);
}

// like(pattern, value[, escape]): "value LIKE pattern". The escape is not Jet's and is ignored.
void likeFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (argc < 2 || sqlite3_value_type(argv[0]) == SQLITE_NULL ||
        sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    // The pattern is the same for every row of a statement: compile it once.
    auto* pattern = static_cast<JetPattern*>(sqlite3_get_auxdata(ctx, 0));
    if (!pattern) {
        pattern = new JetPattern(text(argv[0]));
        sqlite3_set_auxdata(ctx, 0, pattern, deletePattern);
        pattern = static_cast<JetPattern*>(sqlite3_get_auxdata(ctx, 0));
        if (!pattern) { // the engine could not keep it: use a local one
            sqlite3_result_int(ctx, JetPattern::match(text(argv[0]), text(argv[1])) ? 1 : 0);
            return;
        }
    }
    sqlite3_result_int(ctx, pattern->matches(text(argv[1])) ? 1 : 0);
}

// Every row that reaches a size check from outside the program is measured.
void uncheckedFunction(sqlite3_context* ctx, int, sqlite3_value**) {
    sqlite3_result_int(ctx, 1);
}

void textLengthFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_value* v = argv[0];
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        sqlite3_result_null(ctx);
        return;
    case SQLITE_BLOB:
        sqlite3_result_int(ctx, sqlite3_value_bytes(v));
        return;
    default: {
        const auto* p = sqlite3_value_text(v);
        const int bytes = sqlite3_value_bytes(v);
        int characters = 0;
        for (int i = 0; i < bytes; ++i)
            characters += (p[i] & 0xC0) != 0x80; // every byte but a UTF-8 continuation byte
        sqlite3_result_int(ctx, characters);
    }
    }
}

} // namespace

int registerNoCaseFunctions(sqlite3* db) {
    int rc = sqlite3_create_collation(db, "JETNOCASE", SQLITE_UTF8, nullptr, compareText);
    for (int args : {2, 3})
        if (rc == SQLITE_OK)
            rc = sqlite3_create_function_v2(db, "like", args, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                            likeFunction, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(db, "jetlike", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                        likeFunction, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(db, kUncheckedFunction, 0, SQLITE_UTF8, nullptr, uncheckedFunction,
                                        nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(db, kTextLengthFunction, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                        nullptr, textLengthFunction, nullptr, nullptr, nullptr);
    return rc;
}

} // namespace dao
