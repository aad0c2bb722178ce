// Opens arbitrary bytes as the game's only archive and attaches every file it
// yields, through the raw loaders and through resource factories that cache
// what they were given. An input whose first byte is odd is taken apart
// instead: byte 1 sizes the data region, bytes 2..21 are the header and the
// rest after the region is the index, which is packed here, so that mutations
// reach the walk over the index's groups. An even first byte with its top
// bit set (a resolution count no archive has) makes a main archive and a
// patch archive together: the first
// byte 1 x 16 bytes after byte 1 are "resource.res", the rest "patch000.res",
// which overrides it file by file.
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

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
  std::vector<uint8_t> archive(data, data + size);
  std::vector<uint8_t> patch;
  if (size >= 2 && (data[0] & 0x81) == 0x80) {
    const size_t split = std::min<size_t>(data[1] * 16u, size - 2);
    archive.assign(data + 2, data + 2 + split);
    patch.assign(data + 2 + split, data + size);
  }
  if (size >= 22 && (data[0] & 1)) {
    size_t region = std::min<size_t>(data[1] * 4u, size - 22);
    std::vector<uint8_t> index(data + 22 + region, data + size);
    uLongf packedSize = compressBound(static_cast<uLong>(index.size()));
    std::vector<uint8_t> packed(packedSize);
    compress(packed.data(), &packedSize, index.data(), static_cast<uLong>(index.size()));
    packed.resize(packedSize);
    archive.assign(data + 2, data + 22 + region);
    auto put = [&](size_t at, uint32_t v) {
      for (int i = 0; i < 4; ++i) archive[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    put(4, static_cast<uint32_t>(packed.size()));
    put(8, static_cast<uint32_t>(index.size()));
    put(12, static_cast<uint32_t>(archive.size()));
    archive.insert(archive.end(), packed.begin(), packed.end());
  }
  {
    std::ofstream out(folder + "/resource.res", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(archive.data()),
              static_cast<std::streamsize>(archive.size()));
  }
  const std::string patchPath = folder + "/patch000.res";
  if (patch.empty()) {
    std::remove(patchPath.c_str());
  } else {
    std::ofstream out(patchPath, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(patch.data()),
              static_cast<std::streamsize>(patch.size()));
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
