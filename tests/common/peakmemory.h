// The process's peak resident memory, for tests that show a transfer or a load
// holds only so much, whatever it is fed.
#pragma once

#include <fstream>
#include <string>

// The peak resident memory in KiB, counted anew from now on when `reset` is set.
inline long PeakMemoryKb(bool reset) {
    if (reset) std::ofstream("/proc/self/clear_refs") << "5";
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}
