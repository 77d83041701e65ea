// Rename Files' planned names read from any text: whatever is read, written again and read back,
// gives the same entries.
#include "renameplanner.h"

#include <cstdint>
#include <cstdlib>
#include <QString>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::vector<RenamePlanner::Planned> read = RenamePlanner::ParsePlan(text);
    const std::vector<RenamePlanner::Planned> again = RenamePlanner::ParsePlan(RenamePlanner::PlanText(read));
    if (again.size() != read.size()) std::abort();
    for (size_t i = 0; i < read.size(); ++i)
        if (again[i].id != read[i].id || again[i].id < 1 || again[i].folder != read[i].folder ||
            again[i].oldName != read[i].oldName || again[i].newName != read[i].newName ||
            again[i].device != read[i].device || again[i].inode != read[i].inode ||
            (again[i].inode == 0 && again[i].device != 0))
            std::abort();
    return 0;
}
