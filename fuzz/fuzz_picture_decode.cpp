// Decodes arbitrary bytes as a stored picture (header and data) with both
// codecs into a bordered buffer whose size the input picks independently of
// the header, so that clipping against the buffer is exercised too.
#include <cstdint>
#include <vector>

#include "engine/log.h"
#include "platform/test/test_platform.h"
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
  if (size < 2) return 0;
  // Byte 0: buffer shape. Low bits: width class, next bits: height class,
  // top bit: with the 10-pixel border.
  int w = 1 + (data[0] & 7) * 24, h = 1 + ((data[0] >> 3) & 7) * 24, b = (data[0] & 0x80) ? 10 : 0;
  size_t pitch = static_cast<size_t>(w + 2 * b) * 4;
  std::vector<uint8_t> buffer(pitch * static_cast<size_t>(h + 2 * b));
  size_t start = (pitch + 4) * static_cast<size_t>(b);
  // Copy so that reads past the input are caught exactly.
  std::vector<uint8_t> picture(data + 1, data + size);
  DecodePicture(picture.data(), picture.size(), buffer.data() + start, pitch,
                buffer.size() - start);
  return 0;
}
