// tgdump FORMAT FILE...: prints a data file of the engine in readable form.

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "tools/tgdump/tgdump.h"

namespace {

// Looks up the first argument in a table of subcommands, runs the matching function with the
// arguments after the name and returns its result as the exit code. The byte and text helpers that
// the subcommands share are defined here too. Adding a table row is enough for both the dispatch
// in main and the usage text, because both loop over the same table.
struct TCommand {
  const char* name;
  int (*run)(int argc, char** argv);
  const char* help;
};

const TCommand kCommands[] = {
    {"save", DumpSave, "save FILE     savegame or settings file: header, label, records"},
    {"textdb", DumpTextDb, "textdb FILE   text database: entries as a tgtext table"},
    {"crash", DumpCrash, "crash FILE    crash dump: signal, registers, named frames, log tail"},
    {"model", DumpModel, "model [--anim] FILE    3D file: chunks, materials, meshes, bones, frames, track; --anim: an animation file"},
    {"scene", DumpScene,
     "scene GAMEDIR SCENEFILE   scene of the archives: node tree, objects, warnings"},
    {"check", DumpCheck,
     "check GAMEDIR   the episode's data held to its inventory; exit code 1 on any problem"},
};

int Usage() {
  std::fprintf(stderr, "usage: tgdump FORMAT FILE\n");
  for (const TCommand& command : kCommands) std::fprintf(stderr, "  tgdump %s\n", command.help);
  return 2;
}

}  // namespace

// Replaces the contents of `bytes`. When the file cannot be opened the vector keeps its old
// contents; an empty file counts as success, so callers have to check the size themselves.
bool ReadWholeFile(const char* path, std::vector<uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

uint32_t LoadLe32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

std::string Utf16LeToUtf8(const uint8_t* data, size_t units, size_t* consumedUnits) {
  std::string out;
  size_t i = 0;
  for (; i < units; ++i) {
    uint32_t c = data[2 * i] | data[2 * i + 1] << 8;
    if (c == 0) {
      // The 0 unit counts as consumed, so a caller can go on reading right behind the terminator.
      ++i;
      break;
    }
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units) {
      uint32_t low = data[2 * i + 2] | data[2 * i + 3] << 8;
      if (low >= 0xDC00 && low <= 0xDFFF) {
        // Each half of a surrogate pair carries 10 bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200
        // = 0x1F600. The extra step of `i` passes the low half, which would otherwise be read
        // again as a unit of its own.
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        ++i;
      }
    }
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | c >> 6));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | c >> 12));
      out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | c >> 18));
      out.push_back(static_cast<char>(0x80 | (c >> 12 & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  if (consumedUnits) *consumedUnits = i;
  return out;
}

// The backslash is escaped as well; without that, a text holding a backslash followed by n would
// look the same as one holding a line break.
std::string EscapeText(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\\':
        out += "\\\\";
        break;
      default:
        out.push_back(c);
    }
  }
  return out;
}

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  // The subcommand sees its first own argument as argv[0], and argc is 0 when nothing follows the
  // name.
  for (const TCommand& command : kCommands)
    if (std::strcmp(argv[1], command.name) == 0) return command.run(argc - 2, argv + 2);
  std::fprintf(stderr, "tgdump: unknown format '%s'\n", argv[1]);
  return Usage();
}
