// Feeds arbitrary bytes, ill-formed UTF-8 included (a catalogue file or a shell user can hold
// any), to the catalogue's text order and to Jet's LIKE: the first byte cuts the rest into two
// texts. The order must stay an order: a comparison turned round gives the opposite sign, and
// the sort keys compare as the texts do.
#include "dao/jetlike.h"
#include "dao/textorder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

int sign(int v) {
    return v < 0 ? -1 : v > 0 ? 1 : 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 4096) return 0;
    const std::size_t cut = std::size_t(data[0]) * (size - 1) / 255;
    const std::string a(reinterpret_cast<const char*>(data + 1), cut);
    const std::string b(reinterpret_cast<const char*>(data + 1 + cut), size - 1 - cut);
    const dao::TextOrder& order = dao::TextOrder::instance();
    const int ab = sign(order.compare(a.data(), a.size(), b.data(), b.size()));
    const int ba = sign(order.compare(b.data(), b.size(), a.data(), a.size()));
    if (ab != -ba) std::abort();
    const int keys = sign(order.sortKey(a.data(), a.size()).compare(order.sortKey(b.data(), b.size())));
    if (keys != ab) std::abort();
    if (order.compare(a.data(), a.size(), a.data(), a.size()) != 0) std::abort();
    // The first text as a pattern over the second, and over itself with its wildcards taken as
    // they come.
    dao::JetPattern pattern(a);
    pattern.matches(b);
    pattern.matches(a);
    return 0;
}
