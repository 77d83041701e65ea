// Any bytes decode and split into lines without line ends, and the lines
// written back the program's way read back unchanged.
#include "textlines.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QStringList lines = SplitTextLines(DecodeTextBytes(bytes));
    QString written;
    for (const QString& line : lines) {
        if (line.contains(QLatin1Char('\r')) || line.contains(QLatin1Char('\n'))) abort();
        written += line + QStringLiteral("\r\n");
    }
    // A byte-order mark at the very start is taken as the file's mark.
    if (written.startsWith(QChar(0xFEFF))) return 0;
    if (SplitTextLines(DecodeTextBytes(written.toUtf8())) != lines) abort();
    return 0;
}
