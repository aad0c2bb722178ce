#pragma once
// Running a built tool or dorno7 as a process from a test.

#include <cstdint>
#include <string>
#include <vector>

// Runs a shell command; its exit code (-1 when it did not exit normally),
// with stdout and stderr together in *output when given.
int RunTool(const std::string& command, std::string* output = nullptr);

// RunTool without the sanitizer's leak check in the child: SDL and the GL
// drivers keep allocations until exit.
int RunShell(const std::string& command, std::string& output);

// The whole file; empty when it cannot be read.
std::vector<uint8_t> ReadBytes(const std::string& path);
