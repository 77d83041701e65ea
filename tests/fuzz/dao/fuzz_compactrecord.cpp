// Feeds arbitrary bytes to the reading of a compaction's record (a file beside the catalogue that
// tells the copy to remove after a kill): whatever it accepts is written back as the same bytes;
// an older build's record names a plain file of the folder, whole (spaces and all).
#include "dao/dbengine.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    const QByteArray text(reinterpret_cast<const char*>(data), int(size));
    const std::optional<dao::CompactRecord> read = dao::ReadCompactRecord(text);
    if (!read) return 0;
    if (dao::CompactRecordText(*read) != text) std::abort();
    if (read->complete) {
        if (!read->copyName.isEmpty() || read->changeNanoseconds >= 1000000000) std::abort();
        return 0;
    }
    const QByteArray& name = read->copyName;
    if (name.isEmpty() || name.contains('/') || name.contains('\0') || name == "." || name == "..")
        std::abort();
    if (!text.endsWith(name)) std::abort();
    return 0;
}
