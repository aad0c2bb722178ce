/*
 * Turns the bytes of a project file into the logical size, font names and sound groups. The file
 * starts as a table of little-endian 32-bit integers: four header values, one name offset per
 * font, then three values per sound group. Offsets count bytes from the start of the file. Reads
 * go through a bounds-checking reader, and a failed one ends in a fatal log and false, with the
 * project possibly part filled.
 */
#include "engine/project_file.h"

#include <cstring>

#include "engine/log.h"

namespace {

class CProjectReader {
 public:
  CProjectReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  bool Int(size_t index, int& value) const {
    // The first test keeps the multiplication from overflowing on a huge index. With 16 bytes,
    // index 3 passes and index 4 would need 20.
    if (index > (size_ / 4) || (index + 1) * 4 > size_) return false;
    const uint8_t* p = data_ + index * 4;
    value = static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                                 (static_cast<uint32_t>(p[2]) << 16) |
                                 (static_cast<uint32_t>(p[3]) << 24));
    return true;
  }

  // The NUL-terminated string at `offset`; false when it does not end
  // inside the file. `offset` moves past its terminator.
  bool String(int64_t& offset, std::string& out) const {
    if (offset < 0 || static_cast<uint64_t>(offset) >= size_) return false;
    const void* end = std::memchr(data_ + offset, 0, size_ - static_cast<size_t>(offset));
    if (!end) return false;
    const char* begin = reinterpret_cast<const char*>(data_ + offset);
    out.assign(begin, static_cast<const char*>(end));
    offset += static_cast<int64_t>(out.size()) + 1;
    return true;
  }

 private:
  const uint8_t* data_;
  size_t size_;
};

bool Broken(const char* what) {
  Log(LogFatal, "Broken project file: %s", what);
  // Reached when the fatal handler returns, so the caller still learns of the failure.
  return false;
}

}  // namespace

bool ReadProjectFile(const uint8_t* data, size_t size, TProjectFile& project) {
  project = TProjectFile();
  // Null data counts as an empty file and fails at the header.
  CProjectReader r(data, data ? size : 0);
  int fontCount = 0, groupCount = 0;
  if (!r.Int(0, project.logicalWidth) || !r.Int(1, project.logicalHeight) || !r.Int(2, fontCount) ||
      !r.Int(3, groupCount))
    return Broken("header");
  if (fontCount < 0 || fontCount > kProjectMaxFonts) return Broken("font count");
  if (groupCount < 0) return Broken("sound group count");
  for (int i = 0; i < fontCount; ++i) {
    int offset = 0;
    if (!r.Int(4 + static_cast<size_t>(i), offset)) return Broken("font table");
    int64_t at = offset;
    std::string name;
    if (!r.String(at, name)) return Broken("font name");
    project.fonts.push_back(name);
  }
  const size_t groupTable = 4 + static_cast<size_t>(fontCount);
  // Turns away an absurd count before the loop, at 12 bytes per record; the 64-bit product cannot
  // overflow.
  if (static_cast<uint64_t>(groupCount) * 12 > size) return Broken("sound group table");
  for (int g = 0; g < groupCount; ++g) {
    TProjectSoundGroup group;
    int variants = 0, namesOffset = 0;
    // With 2 fonts the table starts at integer 6, so group 1 starts at 9.
    size_t record = groupTable + static_cast<size_t>(g) * 3;
    if (!r.Int(record, group.groupId) || !r.Int(record + 1, variants) ||
        !r.Int(record + 2, namesOffset))
      return Broken("sound group table");
    // An out-of-range group is skipped without reading its names, and the file still loads.
    if (group.groupId < 0 || group.groupId > kProjectMaxGroupId || variants > kProjectMaxVariants)
      continue;
    int64_t at = namesOffset;
    for (int v = 0; v < variants; ++v) {
      std::string name;
      // A group's names lie back to back: String moves `at` on, so "ab" at 10 puts the next name
      // at 13.
      if (!r.String(at, name)) return Broken("sound group names");
      group.names.push_back(name);
    }
    project.soundGroups.push_back(std::move(group));
  }
  return true;
}
