/*
 * Gives the tests their files and processes. The first BuiltCase call runs asfbuild.py into the
 * scratch folder, and later calls just look cases up there. The folder is made on first use and
 * removed at program exit, so paths handed out must not be used after that. Set-up failures are
 * thrown as exceptions, which fail the test that asked.
 */
#include "testfiles.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace asftest {

namespace {

struct Scratch {
    std::string path;
    Scratch() {
        const char* base = std::getenv("TMPDIR");
        std::string templ = std::string(base && *base ? base : "/tmp") + "/asf-tests-XXXXXX";
        // mkdtemp writes the final name over the X's, so it needs a writable, terminated buffer.
        std::vector<char> buf(templ.begin(), templ.end());
        buf.push_back('\0');
        if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
        path = buf.data();
    }
    ~Scratch() {
        // With an error code a failed removal is not thrown out of the destructor, which would end
        // the program.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

} // namespace

const std::string& ScratchDir() {
    static Scratch scratch;
    return scratch.path;
}

// A quote closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string Quote(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

bool Run(const std::string& command) {
    return std::system(command.c_str()) == 0;
}

// The exit status is dropped, so a command that fails and one that prints nothing both give "".
std::string Capture(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    std::array<char, 4096> buf;
    std::size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0)
        out.append(buf.data(), n);
    pclose(p);
    return out;
}

bool HaveProgram(const std::string& name) {
    return Run("command -v " + Quote(name) + " >/dev/null 2>&1");
}

bool HaveMutagen() {
    return Run("/usr/bin/python3 -c 'import mutagen.asf' >/dev/null 2>&1");
}

std::string BuiltCase(const std::string& name) {
    // If the build throws, the static stays unset and the next call tries again.
    static const std::string dir = [] {
        const std::string d = ScratchDir() + "/cases";
        if (!Run("/usr/bin/python3 " + Quote(std::string(ASF_TEST_DIR) + "/asfbuild.py") + " " + Quote(d)))
            throw std::runtime_error("asfbuild.py failed");
        return d;
    }();
    const std::string path = dir + "/" + name + ".asf";
    if (!std::filesystem::exists(path)) throw std::runtime_error("no such built case: " + name);
    return path;
}

std::string FreshDir(const std::string& name) {
    // Shared by all names, so a repeated name still gets a new folder: a-1, then a-2.
    static int counter = 0;
    const std::string dir = ScratchDir() + "/" + name + "-" + std::to_string(++counter);
    std::filesystem::create_directories(dir);
    return dir;
}

std::string CopyCase(const std::string& caseName, const std::string& dir, const std::string& fileName) {
    const std::string path = dir + "/" + fileName;
    std::filesystem::copy_file(BuiltCase(caseName), path, std::filesystem::copy_options::overwrite_existing);
    return path;
}

std::vector<std::string> Entries(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    // Directory iteration has no fixed order.
    std::sort(names.begin(), names.end());
    return names;
}

// A file that cannot be opened gives an empty vector.
std::vector<std::uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

} // namespace asftest
