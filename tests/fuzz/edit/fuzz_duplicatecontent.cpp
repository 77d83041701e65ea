// The byte comparison of Duplicate Files over two files of the fuzzer's bytes (split where the
// first byte says), a copy of the first and a copy of the second: the copies are always proven,
// the second file exactly when its bytes are the first's, and the second's copy as a copy of the
// first file then, else of the second.
#include "duplicatecontent.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// A folder in the temporary folder for the whole run, removed with its files when the run ends.
struct ScratchFolder {
    std::string path;
    ScratchFolder() {
        const char* tmp = std::getenv("TMPDIR");
        std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/fuzz_duplicatecontent_XXXXXX";
        if (mkdtemp(folder.data())) path = folder;
    }
    ~ScratchFolder() {
        if (path.empty()) return;
        for (const char* name : {"first", "other", "copy", "othercopy"})
            unlink((path + "/" + name).c_str());
        rmdir(path.c_str());
    }
};

std::string scratch(const char* name) {
    static const ScratchFolder folder;
    return (folder.path.empty() ? std::string("/tmp") : folder.path) + "/" + name;
}

bool write(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool whole = size == 0 || std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && whole;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string first = scratch("first"), other = scratch("other"), copy = scratch("copy"),
                             otherCopy = scratch("othercopy");
    static DuplicateContent content;
    const std::uint8_t* rest = size ? data + 1 : data;
    const std::size_t restSize = size ? size - 1 : 0;
    const std::size_t split = size ? std::min<std::size_t>(data[0] * 4u, restSize) : 0;
    // The halves, and the first half again when the split leaves the rest the same length.
    const std::uint8_t* a = rest;
    const std::size_t aSize = split;
    const std::uint8_t* b = rest + split;
    const std::size_t bSize = restSize - split;
    if (!write(first, a, aSize) || !write(other, b, bSize) || !write(copy, a, aSize) ||
        !write(otherCopy, b, bSize))
        return 0;
    DuplicateContent::Job job;
    job.tag = 1;
    job.first = first;
    job.others = {{1, other}, {2, copy}, {3, otherCopy}};
    content.Queue(job);
    bool provenOther = false, provenCopy = false, provenOtherCopy = false;
    std::string otherCopyOf;
    for (;;) {
        const bool idle = content.Idle();
        for (const DuplicateContent::Proof& p : content.Take()) {
            (p.member == 1 ? provenOther : p.member == 2 ? provenCopy : provenOtherCopy) = true;
            if (p.member == 2 && p.firstPath != first) std::abort();
            if (p.member == 3) otherCopyOf = p.firstPath;
        }
        if (idle) break;
        content.Wait(100);
    }
    const bool same = aSize == bSize && (aSize == 0 || std::memcmp(a, b, aSize) == 0);
    if (provenOther != same || !provenCopy || !provenOtherCopy) std::abort();
    if (otherCopyOf != (same ? first : other)) std::abort();
    return 0;
}
