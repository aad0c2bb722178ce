#pragma once
// The project file "\Output\Project.prj": the logical size, the font files
// and the sound groups. Little-endian int32: logicalWidth, logicalHeight,
// fontCount (at most 20), soundGroupCount, fontCount offsets of the fonts'
// NUL-terminated resource names, then soundGroupCount records {groupId,
// variantCount, namesOffset}, each pointing at variantCount NUL-terminated
// names stored back to back. Offsets are from the start of the file.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr char kProjectFileName[] = "\\Output\\Project.prj";
constexpr int kProjectMaxFonts = 20;
constexpr int kProjectMaxGroupId = 65000;
constexpr int kProjectMaxVariants = 1000;

struct TProjectSoundGroup {
  int groupId = 0;
  std::vector<std::string> names;  // variant names under "\Sounds\", without ".ogg"
};

struct TProjectFile {
  int logicalWidth = 0;
  int logicalHeight = 0;
  std::vector<std::string> fonts;  // resource names, in font-number order
  // Groups with a negative id, an id above 65000 or more than 1000 variants
  // are left out.
  std::vector<TProjectSoundGroup> soundGroups;
};

// Reads the project file's bytes. A header, table or name that lies outside
// the file, or more than 20 fonts, is the fatal error "Broken project file:
// %s" (with what is wrong); returns false then.
bool ReadProjectFile(const uint8_t* data, size_t size, TProjectFile& project);
