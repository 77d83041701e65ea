// Scratch folder, fixture builders and small process helpers for the ASF tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace asftest {

// A folder of this test run's own, removed when the program ends.
const std::string& ScratchDir();

// The path of a case written by asfbuild.py (built once per run).
std::string BuiltCase(const std::string& name);

// A new empty folder of this run's scratch folder, named after `name`.
std::string FreshDir(const std::string& name);
// Copies a built case into `dir` as `fileName`; returns the copy's path.
std::string CopyCase(const std::string& caseName, const std::string& dir, const std::string& fileName);
// The names in a folder, sorted.
std::vector<std::string> Entries(const std::string& dir);

std::vector<std::uint8_t> ReadAll(const std::string& path);
void WriteAll(const std::string& path, const std::vector<std::uint8_t>& bytes);

// Runs a shell command; true when it exits with 0.
bool Run(const std::string& command);
// Runs a shell command and returns what it printed on stdout.
std::string Capture(const std::string& command);
bool HaveProgram(const std::string& name);
bool HaveMutagen();

// Single-quoted for the shell.
std::string Quote(const std::string& text);

} // namespace asftest
