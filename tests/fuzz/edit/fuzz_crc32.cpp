// The file stream and the CRC-32 over a file holding the fuzzer's bytes, read
// in blocks of a size taken from the first byte: the checksum of the file must
// be the checksum of the bytes, whatever the block size.
#include "binaryfilestream.h"
#include "crc32.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One file in the temporary folder for the whole run, removed when the run ends.
    static const struct Scratch {
        std::string path;
        Scratch() {
            const char* tmp = std::getenv("TMPDIR");
            std::string name = std::string(tmp && *tmp ? tmp : "/tmp") + "/fuzz_crc32_XXXXXX";
            const int fd = mkstemp(name.data());
            if (fd >= 0) close(fd);
            path = name;
        }
        ~Scratch() { unlink(path.c_str()); }
    } scratch;
    const std::string& path = scratch.path;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);

    static const cCRC32 crc;
    cBinaryFileStream whole;
    whole.setFile(path);
    const std::uint32_t fromFile = crc.GetFileCrc32(whole);
    const std::uint32_t fromMemory = crc.Update(0xFFFFFFFFu, data, size) ^ 0xFFFFFFFFu;
    if (fromFile != fromMemory) std::abort();

    const std::int64_t block = size ? std::int64_t(data[0]) - 8 : 1; // some blocks below 1
    cBinaryFileStream stream;
    stream.setFile(path);
    std::vector<unsigned char> buffer;
    std::int64_t total = 0;
    for (int reads = 0; reads < 4096; ++reads) {
        const std::int64_t got = stream.Read(buffer, block);
        if (got <= 0) break;
        if (got > block) std::abort();
        total += got;
    }
    if (block >= 1 && size <= 4096 && total != std::int64_t(size)) std::abort();
    return 0;
}
