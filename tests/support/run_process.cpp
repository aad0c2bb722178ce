/*
 * Runs shell commands for tests, collecting output and exit code, and reads whole files.
 */
#include "tests/support/run_process.h"

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <iterator>

int RunTool(const std::string& command, std::string* output) {
  std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return -1;
  char buffer[4096];
  std::string text;
  // Drains the pipe before pclose waits, so a child with much output cannot block.
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
  int status = pclose(pipe);
  if (output) *output = text;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int RunShell(const std::string& command, std::string& output) {
  output.clear();
  // An export reaches all commands of a list, not just the first.
  return RunTool("export LSAN_OPTIONS=detect_leaks=0; " + command, &output);
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
