// tgproject: writes the project file "\Output\Project.prj" (logical size,
// font files, sound groups) and prints one for inspection.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/project_file.h"
#include "platform/test/test_platform.h"

namespace {

// Printed to stdout for --help, and to stderr when there are no arguments or after an error caught
// in main.
const char kUsage[] =
    "usage:\n"
    "  tgproject build OUT.prj --logical W H [--font NAME ...] [--sound-group ID NAME ...]\n"
    "      --font may be given up to 20 times (font numbers in order); a sound group\n"
    "      takes its variant names up to the next option\n"
    "  tgproject info FILE.prj\n";

// One --sound-group option: its id and the names that followed it, in command-line order. Build
// adds a group to its list only if the id is new and at least one name was given.
struct TGroup {
  int id = 0;
  std::vector<std::string> names;
};

// The whole string has to be a number: strtol leaves end at the first character it cannot use, so
// "12x" is refused. The empty string needs its own test because there end already points at the
// terminator. Both bounds are inclusive.
int ParseInt(const std::string& s, int low, int high, const char* what) {
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 10);
  if (s.empty() || *end || v < low || v > high)
    throw std::runtime_error(std::string(what) + " must be " + std::to_string(low) + " to " +
                             std::to_string(high));
  return static_cast<int>(v);
}

void PutInt(std::vector<uint8_t>& out, size_t index, int v) {
  uint32_t u = static_cast<uint32_t>(v);
  // Low byte first on any host, so 640 (0x280) becomes 80 02 00 00. The index counts 32-bit slots,
  // not bytes, and the slot must already exist in the vector.
  for (int i = 0; i < 4; ++i) out[index * 4 + i] = static_cast<uint8_t>(u >> (8 * i));
}

// Header, font offsets, group records, then the font names and each
// group's names back to back.
std::vector<uint8_t> Write(int width, int height, const std::vector<std::string>& fonts,
                           const std::vector<TGroup>& groups) {
  // Four header integers, one offset per font and three integers per group. Two fonts and one
  // group make 9 integers, so the first name starts at byte 36.
  const size_t ints = 4 + fonts.size() + groups.size() * 3;
  // The integer area gets its full size before any name is appended. From then on out.size() is
  // the file offset at which the next name will land.
  std::vector<uint8_t> out(ints * 4);
  PutInt(out, 0, width);
  PutInt(out, 1, height);
  PutInt(out, 2, static_cast<int>(fonts.size()));
  PutInt(out, 3, static_cast<int>(groups.size()));
  auto append = [&](const std::string& s) {
    out.insert(out.end(), s.begin(), s.end());
    out.push_back(0);
  };
  for (size_t i = 0; i < fonts.size(); ++i) {
    // The offset has to be taken before the append, which moves the end past this name and its
    // terminating zero.
    PutInt(out, 4 + i, static_cast<int>(out.size()));
    append(fonts[i]);
  }
  for (size_t g = 0; g < groups.size(); ++g) {
    size_t record = 4 + fonts.size() + g * 3;
    PutInt(out, record, groups[g].id);
    PutInt(out, record + 1, static_cast<int>(groups[g].names.size()));
    // Only the first name's offset is stored. The others follow directly, so a reader needs the
    // count in the slot before and steps over the zero bytes.
    PutInt(out, record + 2, static_cast<int>(out.size()));
    for (const std::string& name : groups[g].names) append(name);
  }
  return out;
}

// Catches an option written where a name belongs, as in "--font --logical 640 480", which would
// otherwise swallow "--logical" as the font name.
void CheckName(const std::string& name, const char* what) {
  if (name.empty() || name.rfind("--", 0) == 0)
    throw std::runtime_error(std::string(what) + " needs a name");
}

int Build(const std::vector<std::string>& args) {
  const std::string out = args[1];
  int width = 0, height = 0;
  std::vector<std::string> fonts;
  std::vector<TGroup> groups;
  // Each branch leaves i on the last argument it consumed, and the loop's own step then moves to
  // the next option. Nothing is written until all arguments have passed, so a bad option leaves an
  // existing output file as it was.
  for (size_t i = 2; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--logical") {
      if (i + 2 >= args.size()) throw std::runtime_error("--logical needs W and H");
      width = ParseInt(args[i + 1], 1, 32767, "the logical width");
      height = ParseInt(args[i + 2], 1, 32767, "the logical height");
      i += 2;
    } else if (a == "--font") {
      if (i + 1 >= args.size()) throw std::runtime_error("--font needs a name");
      CheckName(args[++i], "--font");
      // Tested before the push, so the list can reach the limit but not pass it.
      if (fonts.size() == static_cast<size_t>(kProjectMaxFonts))
        throw std::runtime_error("at most 20 fonts");
      fonts.push_back(args[i]);
    } else if (a == "--sound-group") {
      if (i + 1 >= args.size()) throw std::runtime_error("--sound-group needs an id");
      TGroup g;
      g.id = ParseInt(args[++i], 0, kProjectMaxGroupId, "a sound group id");
      for (const TGroup& other : groups)
        if (other.id == g.id)
          throw std::runtime_error("sound group " + std::to_string(g.id) + " given twice");
      while (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) g.names.push_back(args[++i]);
      // The loop above stops in front of the next word that begins with "--". For "--sound-group 7
      // a b --font x" it takes a and b and leaves i on b.
      if (g.names.empty())
        throw std::runtime_error("sound group " + std::to_string(g.id) + " has no names");
      if (g.names.size() > static_cast<size_t>(kProjectMaxVariants))
        throw std::runtime_error("a sound group has at most 1000 names");
      groups.push_back(std::move(g));
    } else {
      throw std::runtime_error("unknown option '" + a + "'");
    }
  }
  // Zero can only mean that the option was absent, since ParseInt accepts no width below 1.
  if (!width) throw std::runtime_error("--logical is required");
  std::vector<uint8_t> bytes = Write(width, height, fonts, groups);
  std::ofstream f(out, std::ios::binary);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!f) throw std::runtime_error("cannot write '" + out + "'");
  return 0;
}

int Info(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) throw std::runtime_error("cannot open '" + path + "'");
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  TProjectFile project;
  if (!ReadProjectFile(bytes.data(), bytes.size(), project)) return 1;
  std::printf("logical %d x %d\n", project.logicalWidth, project.logicalHeight);
  for (size_t i = 0; i < project.fonts.size(); ++i)
    std::printf("font %zu %s\n", i, project.fonts[i].c_str());
  for (const TProjectSoundGroup& g : project.soundGroups) {
    std::printf("sound-group %d", g.groupId);
    for (const std::string& name : g.names) std::printf(" %s", name.c_str());
    std::printf("\n");
  }
  return 0;
}

// Installed as the engine's fatal handler in main. It exits the process, so control does not
// return to the engine code that reported the error.
void PrintFatal(const char* message) {
  std::fprintf(stderr, "tgproject: %s\n", message);
  std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  InstallTestPlatform();
  SetFatalHandler(PrintFatal);
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || args[0] == "--help" || args[0] == "-h") {
    std::fputs(kUsage, args.empty() ? stderr : stdout);
    return args.empty() ? 1 : 0;
  }
  try {
    // A known command with the wrong number of arguments matches neither line and ends up as
    // "unknown command".
    if (args[0] == "build" && args.size() >= 2) return Build(args);
    if (args[0] == "info" && args.size() == 2) return Info(args[1]);
    throw std::runtime_error("unknown command");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tgproject: %s\n%s", e.what(), kUsage);
    return 1;
  }
}
