// Bytes as a skinned body and an animation: a little-endian uint32 body
// length, the body's 3D file, then the animation file. The skinned item is
// built and skinned with the bones at a few times on every layer, and the
// shadow and outline resources are made from the body and driven by the
// same bones through a silhouette pass. Fatal errors of the data are
// recorded and the code goes on along its failure path.

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/engine_clock.h"
#include "engine/log.h"
#include "platform/test/test_platform.h"
#include "render/draw_list.h"
#include "render/outline.h"
#include "render/scene_3d_state.h"
#include "render/shadow.h"
#include "render/skinned.h"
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
  static_cast<CTestPlatform&>(Platform()).debugLines.clear();
  if (size < 4) return 0;
  uint32_t bodySize = 0;
  memcpy(&bodySize, data, 4);
  bodySize = uint32_t(std::min<size_t>(bodySize, size - 4));
  const uint8_t* body = data + 4;
  const uint8_t* anim = body + bodySize;
  const size_t animSize = size - 4 - bodySize;
  size_t checksum = 0;
  {
    CResourceSkinn skin(-1, body, bodySize);
    CRenderSkinn render(&skin);
    for (int layer = 0; layer < 3; ++layer)
      checksum += size_t(render.SetAnimationData(anim, animSize, layer != 1, layer));
    TModelFile file;
    ReadModelFileMeshes(body, bodySize, file);
    TBoneSource source;
    source.body = &render;
    CRenderShadow shadow(source, &file, &file, 2, (size & 1) != 0);
    CRenderOutline outline(source, &file, 3, &file, 0.2f, 0.1f);
    TScene3DState& state = Scene3DState();
    state.shadowX = 0.3f, state.shadowY = -0.2f, state.shadowZ = 1;
    for (int t : {0, 1, 17, 999, 100000, 5000000}) {
      state.shadowIsPoint = (t & 1) != 0;
      render.EvaluateBones(t);
      render.SkinAll();
      checksum += size_t(render.IsAnimationDone(0, -1)) + size_t(render.IsAnimationDone(2, t));
      checksum += size_t(shadow.BuildQuads(t)) + size_t(shadow.Quads().count);
      checksum += size_t(outline.Transform(t));
    }
  }
  ResourceCache().FlushReleaseQueue();
  return checksum == 0xFFFFFFFF;
}
