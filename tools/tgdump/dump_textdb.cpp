// tgdump textdb FILE: the entries of a text database, printed as a tgtext
// table, so the output builds the same database again.

#include <cstdio>
#include <cstring>

#include "tools/tgdump/tgdump.h"

// Checks the 16-byte signature and the entry count behind it, then walks a table of 8-byte id and
// offset pairs from byte 20 on, printing each text as id, tab and escaped text. A bad header or
// count ends the run at once. A bad entry is only noted in a # line among the output, and the walk
// goes on so the rest can still be read; the exit code is then 1.
int DumpTextDb(int argc, char** argv) {
  if (argc != 1) {
    std::fprintf(stderr, "usage: tgdump textdb FILE\n");
    return 2;
  }
  std::vector<uint8_t> db;
  if (!ReadWholeFile(argv[0], db)) {
    std::fprintf(stderr, "tgdump: cannot read %s\n", argv[0]);
    return 1;
  }
  if (db.size() < 20 || std::memcmp(db.data(), "TGE text DB file", 16) != 0) {
    std::fprintf(stderr, "tgdump: %s: not a text database\n", argv[0]);
    return 1;
  }
  int32_t count = static_cast<int32_t>(LoadLe32(db.data() + 16));
  std::printf("# text database %s: %d entries, %zu bytes\n", argv[0], count, db.size());
  // The size is at least 20 here, so the subtraction cannot wrap, and the 64-bit product cannot
  // overflow.
  if (count <= 0 || static_cast<uint64_t>(count) * 8 > db.size() - 20) {
    std::fprintf(stderr, "tgdump: %s: bad entry count %d\n", argv[0], count);
    return 1;
  }
  int status = 0;
  int64_t previous = -1;
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t* entry = db.data() + 20 + 8 * static_cast<size_t>(i);
    int32_t id = static_cast<int32_t>(LoadLe32(entry));
    int32_t offset = static_cast<int32_t>(LoadLe32(entry + 4));
    if (id <= previous) {
      std::printf("# entry %d: id %d not above the previous id %lld\n", i, id,
                  static_cast<long long>(previous));
      status = 1;
    }
    previous = id;
    if (offset < 0 || static_cast<size_t>(offset) >= db.size()) {
      std::printf("# entry %d: id %d has offset %d outside the file\n", i, id, offset);
      status = 1;
      continue;
    }
    // An entry stores no length: the file's end is the limit, and a 0 unit normally stops the text
    // earlier.
    size_t units = (db.size() - static_cast<size_t>(offset)) / 2;
    std::string text = Utf16LeToUtf8(db.data() + offset, units);
    std::printf("%d\t%s\n", id, EscapeText(text).c_str());
  }
  return status;
}
