// Any bytes as mountinfo text: the parser never crashes, and every entry it gives has an
// absolute mount point without a closing "/" (except "/").
#include "mounttable.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const volume::MountEntry& m : volume::ParseMountInfo(bytes)) {
        if (!m.MountPoint.startsWith(QLatin1Char('/'))) abort();
        if (m.MountPoint.size() > 1 && m.MountPoint.endsWith(QLatin1Char('/'))) abort();
    }
    return 0;
}
