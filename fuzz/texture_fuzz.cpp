// The game's own picture and animation resources with hostile bytes, through
// the real texture factory: byte 0 picks the file type (picture, skin or
// animation), whether the archive stores the file packed or in place (an
// animation stored in place is read from the archive file itself) and the
// driver's texture size (so that pictures are cut into tiles); the rest is
// the file. Every frame is selected, forwards and then out of order. No GL
// context is current: the driver's calls do nothing, the decoding is real.
// Pictures larger than 256 x 256 are left out to keep each run small.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/log.h"
#include "platform/test/test_platform.h"
#include "render/picture_header.h"
#include "render/texture.h"
#include "resources/resource_cache.h"
#include "resources/resource_manager.h"
#include "tools/tgpack/archive_writer.h"

namespace {

void IgnoreFatal(const char*) {}

// A folder of its own, removed at exit (the string is never destroyed, so
// the exit handler can still read it).
const std::string& Folder() {
  static const std::string* folder = [] {
    std::random_device rd;
    auto path = std::filesystem::temp_directory_path() / ("fuzz_texture-" + std::to_string(rd()));
    std::filesystem::create_directories(path);
    auto* name = new std::string(path.string());
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(Folder(), ec);
    });
    return name;
  }();
  return *folder;
}

bool SmallEnough(const TPictureHeader& header) {
  return header.pixelWidth <= 256 && header.pixelHeight <= 256;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InstallTestPlatform();
  SetFatalHandler(IgnoreFatal);
  RegisterTextureFactories();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static_cast<CTestPlatform&>(Platform()).debugLines.clear();  // the platform keeps every line
  if (size < 2) return 0;
  const int type = (data[0] & 3) == 0 ? 2 : (data[0] & 3) == 1 ? 5 : 1;
  const bool packed = (data[0] & 4) != 0;
  const int sizes[] = {1024, 64, 128, 40};
  TextureCaps().maxTextureSize = sizes[(data[0] >> 3) & 3];
  TextureCaps().nonPowerOfTwo = (data[0] & 0x20) != 0;
  std::vector<uint8_t> file(data + 1, data + size);

  // The texture takes its size from the picture header: the file's first
  // bytes, or for an animation the first frame's, after the file header.
  const size_t at = type == 1 ? 20 : 0;
  TPictureHeader header;
  if (file.size() > at && ReadPictureHeader(file.data() + at, file.size() - at, header) &&
      !SmallEnough(header))
    return 0;
  TArchiveEntry entry;
  entry.name = "\\Pics\\Fuzz.pic";
  entry.type = type;
  entry.variants.push_back({file, packed});
  std::string error;
  if (!WriteFileBytes(Folder() + "/resource.res", WriteArchive({}, {entry}), error)) return 0;

  {
    CResourceCache cache(20000000);
    CResourceManager manager;
    manager.Open(Folder(), nullptr, 0, 800, 600);
    const int id = manager.FindFile("\\Pics\\Fuzz.pic", false);
    auto* texture = id >= 0 ? dynamic_cast<CResourceTexture*>(manager.AttachResource(id)) : nullptr;
    if (texture) {
      const int frames = std::min(texture->FrameCount(), 12);
      const int tiles = std::min(texture->TileCount(), 6);
      for (int f = 0; f < frames; ++f)
        for (int t = 0; t < tiles; ++t) texture->Select(f, t);
      for (int f : {frames - 1, frames / 2, 0, frames / 2 + 1})
        if (f >= 0 && f < frames) texture->Select(f, 0);
      texture->FrameEvent(frames - 1);
      texture->FrameEventSound(frames - 1);
      cache.AdvanceFrame();
      texture->Reload();
      if (frames > 0) texture->Select(frames - 1, 0);
    }
    if (id >= 0 && manager.ReferenceCount(id) > 0) manager.Detach(id);
  }
  return 0;
}
