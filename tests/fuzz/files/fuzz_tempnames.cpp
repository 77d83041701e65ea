// Feeds arbitrary folder entries (any bytes but '/' and NUL can name a file) to the safe writer's
// reading of its temporaries' names: the first byte cuts the rest into an entry and a target
// name. A name the writer makes for a target is read back as that target's, and an entry read
// as a target's temporary is one by the other test too.
#include "safefile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 600) return 0;
    const std::size_t cut = std::size_t(data[0]) * (size - 1) / 255;
    std::string entry(reinterpret_cast<const char*>(data + 1), cut);
    std::string target(reinterpret_cast<const char*>(data + 1 + cut), size - 1 - cut);
    for (std::string* s : {&entry, &target})
        for (char& c : *s)
            if (c == '/' || c == '\0') c = '_';
    const std::string of = files::SafeFile::TargetOfTemporary(entry);
    // A folder entry holds at most 255 bytes.
    if (!of.empty() && entry.size() <= 255 && !files::SafeFile::IsTemporaryName(entry, of)) std::abort();
    files::SafeFile::IsTemporaryName(entry, target, "-journal");
    if (target.empty() || target.size() > 200) return 0;
    std::string made = files::SafeFile::TemporaryTemplate("d/" + target).substr(2);
    made.replace(made.size() - 6, 6, "Ab12Cd");
    if (!files::SafeFile::IsTemporaryName(made, target) || files::SafeFile::TargetOfTemporary(made) != target)
        std::abort();
    return 0;
}
