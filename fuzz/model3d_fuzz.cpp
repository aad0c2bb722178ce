// Bytes as a 3D file: the chunk walk, the model resource with every morph
// frame's buffers built through the cache, the matrix track evaluated at a
// few times by the renderer (GL off), and the walk's records read back.
// Fatal errors of the data are recorded and the code goes on along its
// failure path.

#include <cstdint>
#include <cstring>

#include "engine/log.h"
#include "platform/test/test_platform.h"
#include "render/draw_list.h"
#include "render/model_resource.h"
#include "render/render_3d.h"
#include "resources/resource_cache.h"

namespace {
void IgnoreFatal(const char*) {}

void Setup() {
  static bool done = false;
  if (done) return;
  done = true;
  InstallTestPlatform();
  SetFatalHandler(IgnoreFatal);
  DrawList().SetGlEnabled(false);
  new CResourceCache(20000000);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Setup();
  static_cast<CTestPlatform&>(Platform()).debugLines.clear();  // the platform keeps every line
  TModelFile file;
  ReadModelFile(data, size, file);
  size_t checksum = 0;
  for (const TModelMaterial& m : file.materials)
    checksum += size_t(m.firstIndex) + size_t(m.indexCount);
  for (uint16_t index : file.mesh.indices) checksum += index;
  {
    CResource3D model(-1, data, size);
    for (int f = 0; f < model.FrameCount() && f < 64; ++f) model.GetFrameBuffers(f);
    model.GetFrameBuffers(0);
    CRender3D render(&model, ShadowNone);
    if (file.hasTrack) render.LoadMatrixTrack(file.track);
    TMatrix4 matrix;
    for (int t : {0, 1, 17, 999, 100000, 5000000}) checksum += render.EvaluateTrack(t, matrix);
  }
  ResourceCache().FlushReleaseQueue();
  return checksum == 0xFFFFFFFF;
}
