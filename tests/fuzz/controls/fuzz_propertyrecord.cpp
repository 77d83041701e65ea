// Any bytes as a saved settings file: parsing, reading every key as each
// kind of value and writing the record back must never crash, and the text
// form must read back to the same record.
#include "common/propertyrecord.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <QImage>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const PropertyRecord rec = PropertyRecord::FromText(bytes);
    for (const QString& key : rec.Keys()) {
        (void)rec.ReadProperty(key, 0);
        (void)rec.ReadProperty(key, QVariant::fromValue<uint>(0));
        (void)rec.ReadProperty(key, true);
        (void)rec.ReadProperty(key, 1.5);
        (void)rec.ReadProperty(key, QString());
        (void)rec.ReadProperty(key, QImage());
    }
    const PropertyRecord again = PropertyRecord::FromText(rec.ToText());
    if (again != rec) abort();
    return 0;
}
