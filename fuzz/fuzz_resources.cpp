// Opens arbitrary bytes as the game's only archive and attaches every file it
// yields, through the raw loaders and through resource factories that cache
// what they were given.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "engine/log.h"
#include "platform/test/test_platform.h"
#include "resources/resource_manager.h"

namespace {

// Fatal errors are expected from broken data; the code must carry on safely.
void IgnoreFatal(const char*) {}

class CFuzzItem : public CResourceItem {
 public:
  explicit CFuzzItem(int64_t size) : CResourceItem(size) {}
};

std::unique_ptr<CResourceBase> MakeResource(TResourceSource& source) {
  auto resource = std::make_unique<CResourceBase>(source.fileId, 2);
  if (source.archive) {
    uint8_t header[20];
    source.archive->ReadAt(source.offset, header, sizeof header);
  }
  if (source.bytes) {
    uint8_t sum = 0;
    for (int i = 0; i <= source.size; ++i) sum = static_cast<uint8_t>(sum + source.bytes[i]);
    ResourceCache().Put(*resource, sum & 1,
                        std::make_unique<CFuzzItem>(int64_t{source.size} * 4096));
  }
  return resource;
}

std::string& ArchiveFolder() {
  static std::string folder = [] {
    std::random_device rd;
    auto path = std::filesystem::temp_directory_path() / ("fuzz_resources-" + std::to_string(rd()));
    std::filesystem::create_directories(path);
    return path.string();
  }();
  static const bool cleanup = [] {
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(ArchiveFolder(), ec);
    });
    return true;
  }();
  (void)cleanup;
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  CTestPlatform& platform = InstallTestPlatform();
  platform.echoDebug = false;
  SetFatalHandler(IgnoreFatal);
  for (int type : {1, 2, 5, 6, 7, 9}) SetResourceFactory(type, MakeResource);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string folder = ArchiveFolder();
  {
    std::ofstream out(folder + "/resource.res", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  {
    CResourceCache cache(10000000);
    CResourceManager rm;
    int width = size > 0 ? data[0] * 8 : 800;
    rm.Open(folder, nullptr, 0, width, width * 3 / 4);
    for (int id = 0; id < rm.FileCount(); ++id) {
      int length = 0;
      if (rm.Attach(id, &length)) {
        rm.Attach(id, &length);
        rm.Detach(id);
        rm.Detach(id);
      }
      CArchiveFile* archive = nullptr;
      uint64_t offset = 0;
      rm.ReadRaw(id, &length, &archive, &offset);
      cache.AdvanceFrame();
    }
    rm.FindFile("\\Output\\Project.prj");
  }
  static_cast<CTestPlatform&>(Platform()).debugLines.clear();
  return 0;
}
