// Feeds arbitrary bytes to the reading of a compaction's record (a file beside the catalogue that
// names the copy to remove after a kill): whatever it accepts names a plain file of the folder and
// is written back as the same bytes.
#include "dao/dbengine.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    const QByteArray text(reinterpret_cast<const char*>(data), int(size));
    const std::optional<dao::CompactRecord> read = dao::ReadCompactRecord(text);
    if (!read) return 0;
    const QByteArray& name = read->copyName;
    if (name.isEmpty() || name.contains('/') || name.contains('\0') || name == "." || name == "..") std::abort();
    if (dao::CompactRecordText(*read) != text) std::abort();
    return 0;
}
