// Loads arbitrary bytes as a scene file into a scene whose FileName keys are
// looked up in a small fixed archive (a picture, an animation, a sound), with every loader the
// game registers (2D objects and sounds, texts, 2D and virtual characters, 3D models and their
// animation sets), shows every node, runs
// node passes, character updates and transform passes, switches cameras and click levels, hides
// half the nodes and unloads.
// Fatal errors from data (duplicate object types, video nodes shown, too many lights) are recorded
// and the code goes on along its failure path.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "characters/character_2d.h"
#include "characters/character_3d.h"
#include "characters/character_virt.h"
#include "characters/character_world.h"
#include "engine/log.h"
#include "platform/test/test_platform.h"
#include "render/draw_list.h"
#include "render/model_resource.h"
#include "render/skinned.h"
#include "render/texture.h"
#include "resources/resource_manager.h"
#include "scene/object_2d.h"
#include "scene/object_3d.h"
#include "scene/object_text.h"
#include "scene/scene.h"
#include "scene/scene_loader.h"
#include "tools/tgpack/archive_writer.h"
#include "tools/tgpic/picture_encoder.h"

namespace {

void IgnoreFatal(const char*) {}

TArchiveEntry Entry(const char* name, int type, std::vector<uint8_t> bytes) {
  TArchiveEntry e;
  e.name = name;
  e.type = type;
  e.variants.push_back({std::move(bytes), true});
  return e;
}

TRgbaImage Solid(int w, int h, uint8_t red) {
  TRgbaImage image{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4, 200)};
  for (int i = 0; i < w * h; ++i) image.rgba[static_cast<size_t>(i) * 4] = red;
  return image;
}

CResourceManager* OpenArchive() {
  InstallTestPlatform();
  SetFatalHandler(IgnoreFatal);
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "tg_fuzz_scene";
  std::filesystem::create_directories(dir);
  std::string error;
  TPictureEncodeOptions options;
  options.crop = false;
  std::string ogg = "OggS";
  std::string scene = "<scene>\n</scene>\n";
  WriteFileBytes(
      (dir / "resource.res").string(),
      WriteArchive(
          {},
          {Entry("\\Pics\\Room.pic", 2, EncodePicture(Solid(12, 8, 40), options)),
           Entry("\\Pics\\Door.ani", 1,
                 EncodeAnimation({Solid(6, 6, 10), Solid(6, 6, 90), Solid(6, 6, 160)}, options,
                                 false, 80, {})),
           Entry("\\Sounds\\Door.ogg", 0, std::vector<uint8_t>(ogg.begin(), ogg.end())),
           Entry("\\Scenes\\Fuzz\\Fuzz.scn", 0, std::vector<uint8_t>(scene.begin(), scene.end()))}),
      error);
  auto* rm = new CResourceManager();  // lives for the whole run
  rm->Open(dir.string(), nullptr, 0, 800, 600);
  // Pictures and sounds as the game makes them, drawn without GL.
  DrawList().SetGlEnabled(false);
  RegisterTextureFactories();
  RegisterObject2DAndSoundLoaders();
  Register3DFactories();
  Register3DObjectLoaders();
  RegisterTextLoader();
  RegisterChar2DLoader();
  RegisterSkinnFactory();
  RegisterChar3DLoader();
  RegisterVirtCharacterLoader();
  CreateCharacterWorld(1920, 1200);
  return rm;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static CResourceManager* archive = OpenArchive();
  (void)archive;
  CTestPlatform& platform = static_cast<CTestPlatform&>(Platform());
  platform.debugLines.clear();

  CScene scene("\\Scenes\\Fuzz\\Fuzz.scn");
  scene.LoadFromMemory(data, size);
  std::vector<CSceneNode*> nodes;
  for (CSceneNode* node : scene.Nodes()) nodes.push_back(node);
  for (CSceneNode* node : nodes) {
    node->Show(kShowPlain);
    node->SetKeepOnScreen((node->Name()[0] & 1) != 0);
  }
  SceneView().scrollX = static_cast<float>(size % 97);
  for (int frame = 0; frame < 3; ++frame) {
    scene.NodePass(frame * 16);
    UpdateCharacters();
    scene.TransformPass();
  }
  scene.ShowCamera(1);
  scene.SetClickLevel(-1);
  for (size_t i = 0; i < nodes.size(); i += 2) nodes[i]->Hide();
  if (!nodes.empty()) nodes.back()->MoveTo(10, 20);
  scene.NodePass(100);
  UpdateCharacters();
  scene.TransformPass();
  scene.Unload();
  UpdateCharacters();  // characters of the unloaded scene are gone
  SceneView().scrollX = 0;
  return 0;
}
