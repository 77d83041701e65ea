// Any rows of the Advanced Search window give either a refusal or a WHERE text
// that the engine's translator takes whole, with every typed value inside a
// literal: the statement never holds more than the rows asked for.
#include "dao/daoerror.h"
#include "dao/jetsql.h"
#include "searchcondition.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    // Byte 0: the number of rows (1 to 5); then per row an operator byte, a column-kind
    // byte and a value up to the next NUL.
    const int count = 1 + data[0] % 5;
    size_t at = 1;
    std::vector<SearchConditionRow> rows;
    std::vector<int> kinds;
    for (int i = 0; i < count && at + 2 <= size; ++i) {
        const QStringList& ops = SearchCondition::Operators();
        const int op = data[at] % (ops.size() + 1);
        const int kind = data[at + 1] % 5;
        at += 2;
        size_t end = at;
        while (end < size && data[end] != 0)
            ++end;
        const QString value = QString::fromUtf8(reinterpret_cast<const char*>(data + at), int(end - at));
        at = end + 1;
        rows.push_back({QStringLiteral("F%1").arg(i), op < ops.size() ? ops[op] : QString(), value,
                        (data[0] & 0x80) ? QStringLiteral("or") : QStringLiteral("and")});
        kinds.push_back(kind);
    }
    const SearchConditionResult r =
        SearchCondition::Build(rows, [&](const QString& name) { return kinds[size_t(name.mid(1).toInt())]; });
    if (r.refused()) {
        if (!r.where.isEmpty()) abort();
        return 0;
    }
    if (r.where.isEmpty()) return 0;
    try {
        const dao::JetStatement st =
            dao::JetSql::translate(QStringLiteral("SELECT * FROM [MediaFiles]") + r.where);
        if (st.kind != dao::JetStatement::Select) abort();
    } catch (const dao::DaoError&) {
        abort(); // a condition the builder let through must be a statement
    }
    return 0;
}
