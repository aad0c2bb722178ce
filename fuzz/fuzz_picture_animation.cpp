// Reads arbitrary bytes as an animation file: header, packed index, frame
// table, event words and sound names, then decodes the first frames over one
// buffer as a delta animation does.
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/log.h"
#include "platform/test/test_platform.h"
#include "render/picture_animation.h"
#include "render/picture_codec.h"

namespace {
void IgnoreFatal(const char*) {}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InstallTestPlatform();
  SetFatalHandler(IgnoreFatal);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static_cast<CTestPlatform&>(Platform()).debugLines.clear();  // the platform keeps every line
  std::vector<uint8_t> file(data, data + size);
  CAnimationFile anim;
  if (!anim.OpenMemory(file.data(), file.size())) return 0;
  // The buffer follows frame 0's header, clamped to keep runs fast.
  int w = anim.FirstFrame().pixelWidth, h = anim.FirstFrame().pixelHeight;
  w = w < 1 ? 1 : w > 256 ? 256 : w;
  h = h < 1 ? 1 : h > 256 ? 256 : h;
  size_t pitch = static_cast<size_t>(w + 20) * 4;
  std::vector<uint8_t> buffer(pitch * static_cast<size_t>(h + 20));
  size_t start = (pitch + 4) * 10;
  std::vector<uint8_t> picture;
  int frames = anim.FrameCount() < 8 ? anim.FrameCount() : 8;
  size_t names = 0;
  for (int f = 0; f < frames; ++f) {
    if (anim.ReadFrame(f, picture))
      DecodePicture(picture.data(), picture.size(), buffer.data() + start, pitch,
                    buffer.size() - start);
    const char* name = anim.EventSound(anim.FrameEvent(f));
    if (name) names += std::strlen(name);
  }
  return static_cast<int>(names & 0);
}
