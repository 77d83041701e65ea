// Feeds arbitrary bytes (a catalogue file can hold any text in a date column) to the reader of
// the form dates are stored in. A text it takes is exactly that form: the date and time it gives
// are valid and written back give the same bytes.
#include "dao/recordset.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 64) return 0;
    const char* text = reinterpret_cast<const char*>(data);
    QDate date;
    QTime time;
    if (!dao::Recordset::ReadStoredDate(text, qsizetype(size), date, time)) return 0;
    if (size != 10 && size != 19) std::abort();
    if (!date.isValid() || !time.isValid()) std::abort();
    const QByteArray day = date.toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
    if (day.size() != 10 || std::memcmp(day.constData(), text, 10) != 0) std::abort();
    if (size == 10) {
        if (time != QTime(0, 0)) std::abort();
        return 0;
    }
    if (text[10] != ' ' && text[10] != 'T') std::abort();
    const QByteArray clock = time.toString(QStringLiteral("HH:mm:ss")).toLatin1();
    if (clock.size() != 8 || std::memcmp(clock.constData(), text + 11, 8) != 0) std::abort();
    return 0;
}
