#pragma once
// tgdump: one subcommand per file format. A subcommand is a function taking
// its arguments (after the subcommand's name) and returning the exit code;
// add one by writing dump_<format>.cpp and a line in the table of main.cpp.

#include <cstdint>
#include <string>
#include <vector>

int DumpSave(int argc, char** argv);
int DumpTextDb(int argc, char** argv);
int DumpScene(int argc, char** argv);
int DumpCheck(int argc, char** argv);
int DumpCrash(int argc, char** argv);
int DumpModel(int argc, char** argv);

// Helpers shared by the subcommands.
bool ReadWholeFile(const char* path, std::vector<uint8_t>& bytes);
uint32_t LoadLe32(const uint8_t* p);
// UTF-16LE code units to UTF-8; stops at a 0 unit or after `units` units.
std::string Utf16LeToUtf8(const uint8_t* data, size_t units, size_t* consumedUnits = nullptr);
// A text as a tgtext table writes it: \n, \t, \r and \\ escaped.
std::string EscapeText(const std::string& text);
