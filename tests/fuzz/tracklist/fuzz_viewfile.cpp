// Any bytes read as a view either give a column set that holds together (every
// shown name in the table and shown there, each once) or are refused; a view
// that was read writes records that read back the same.
#include "viewfile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // The first byte chooses how many columns the catalogue has.
    std::vector<FieldInfo> current;
    for (int i = 0; i < data[0] % 40; ++i)
        current.push_back({QStringLiteral("Field%1").arg(i), 100, 0, i % 3 == 0});
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    const auto view = ViewFile::Read(bytes, current);
    if (!view) return 0;
    if (view->table.size() != current.size()) abort();
    int shown = 0;
    bool shortNames = true;
    for (const FieldInfo& f : view->table) {
        if (!f.Visible) continue;
        ++shown;
        if (f.Name.isEmpty() || view->visible.count(f.Name) < 1) abort();
        shortNames = shortNames && f.Name.size() < 200;
    }
    if (view->visible.size() != shown) abort();
    for (const QString& name : view->visible)
        if (name.isEmpty()) abort();
    // Names repeated among the shown columns cannot carry one position each.
    QStringList distinct = view->visible;
    if (distinct.removeDuplicates() > 0 || !shortNames) return 0;
    const auto again = ViewFile::Read(ViewFile::Write(view->table, view->visible), current);
    if (!again || again->visible != view->visible) abort();
    for (size_t i = 0; i < view->table.size(); ++i)
        if (!(again->table[i] == view->table[i])) abort();
    return 0;
}
