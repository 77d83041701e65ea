// Any pattern against any name: the matcher agrees with a plain table-driven
// matcher of the same rules ("*" any run, "?" one character, no letter case,
// "x.*" also finds names without a dot, "*.*" everything).
#include "scanpattern.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// match[i][j]: the first i pattern characters match the first j name characters.
bool table(const QString& p, const QString& s) {
    std::vector<std::vector<char>> match(p.size() + 1, std::vector<char>(s.size() + 1, 0));
    match[0][0] = 1;
    for (qsizetype i = 1; i <= p.size(); ++i) {
        const QChar c = p[i - 1];
        for (qsizetype j = 0; j <= s.size(); ++j) {
            if (c == QLatin1Char('*'))
                match[i][j] = match[i - 1][j] || (j > 0 && match[i][j - 1]);
            else
                match[i][j] = j > 0 && match[i - 1][j - 1] && (c == QLatin1Char('?') || c == s[j - 1]);
        }
    }
    return match[p.size()][s.size()];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const qsizetype cut = bytes.indexOf('\n');
    if (cut < 0) return 0;
    const QString pattern = QString::fromUtf8(bytes.left(cut)).left(64);
    const QString name = QString::fromUtf8(bytes.mid(cut + 1)).left(255);
    const bool got = scan::ScanPattern(pattern).Matches(name);

    const QString p = pattern.toCaseFolded(), s = name.toCaseFolded();
    bool want = false;
    if (!p.isEmpty() && !s.isEmpty()) {
        want = p == QLatin1String("*.*") || table(p, s) ||
               (p.endsWith(QLatin1String(".*")) && !s.contains(QLatin1Char('.')) && table(p.chopped(2), s));
    }
    if (got != want) abort();
    return 0;
}
