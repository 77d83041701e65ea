// Any bytes served as media.dat read as a version record or as none, never
// past the record's 128 bytes.
#include "versionfile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const webpages::VersionRecord record = webpages::ReadVersionRecord(bytes);
    if (!record.valid && !record.text.isEmpty()) abort();
    if (record.text.size() > 124) abort();
    return 0;
}
