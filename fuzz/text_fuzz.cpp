// Loads arbitrary bytes as a text database and looks up every id it holds
// and a few it may not.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/log.h"
#include "platform/test/test_platform.h"
#include "text/text_db.h"

namespace {

void FatalIsABug(const char* message) {
  std::fprintf(stderr, "fatal error: %s\n", message);
  std::abort();
}

size_t Length(const char16_t* text) {
  size_t n = 0;
  while (text[n]) ++n;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    InstallTestPlatform();
    SetFatalHandler(FatalIsABug);
    return true;
  }();
  (void)ready;
  static_cast<CTestPlatform&>(Platform()).debugLines.clear();  // the platform keeps every line
  bool accepted = LoadTextDatabaseFromData("cze", "cze", data, size, "\\Output\\TextDB.cze");
  if (accepted != CheckTextDatabase(data, size) || accepted != IsTextDatabaseLoaded()) std::abort();
  size_t total = 0;
  if (accepted) {
    int32_t count;
    std::memcpy(&count, data + 16, 4);
    for (int32_t i = 0; i < count; ++i) {
      int32_t id;
      std::memcpy(&id, data + 20 + 8 * static_cast<size_t>(i), 4);
      const char16_t* text = GetText(id);
      if (!text) std::abort();
      total += Length(text);
    }
  }
  for (int id : {-1, 0, 1, 100019, 2147483647}) total += Length(GetText(id));
  return total == static_cast<size_t>(-1);
}
