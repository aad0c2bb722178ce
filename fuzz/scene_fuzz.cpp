// Loads arbitrary bytes as a scene file into a scene whose FileName keys are
// looked up in a small archive made at start (a picture, an animation, a
// font, a plain model with a matrix track, a skinned body and its
// animation, a sound), with every loader the game registers (2D objects and
// sounds, texts, 2D and virtual characters, 3D models and their animation
// sets), shows every node, runs node passes, character updates, transform
// passes and draw-list passes (GL off), switches cameras and click levels,
// hides half the nodes and unloads. The archive lies in a folder of this
// process's own, so that runs side by side do not share it.
// Fatal errors from data (duplicate object types, video nodes shown, too
// many lights) are recorded and the code goes on along its failure path.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "characters/character_2d.h"
#include "characters/character_3d.h"
#include "characters/character_virt.h"
#include "characters/character_world.h"
#include "engine/log.h"
#include "fuzz_scene_font.h"  // kSceneFont: a seed of the font target
#include "platform/test/test_platform.h"
#include "render/draw_list.h"
#include "render/font.h"
#include "render/model_resource.h"
#include "render/skinned.h"
#include "render/texture.h"
#include "resources/resource_cache.h"
#include "resources/resource_manager.h"
#include "scene/object_2d.h"
#include "scene/object_3d.h"
#include "scene/object_text.h"
#include "scene/scene.h"
#include "scene/scene_loader.h"
#include "tools/tgmodel/model_writer.h"
#include "tools/tgpack/archive_writer.h"
#include "tools/tgpic/picture_encoder.h"
#include "tools/tgsound/ogg_encoder.h"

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

// A box of two triangles a side on a matrix track of two keys.
std::vector<uint8_t> Box() {
  TModelWriteSpec spec;
  spec.materials.resize(1);
  spec.hasMesh = true;
  const float corners[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                               {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  for (const auto& c : corners) AppendPlainVertex(spec.vertices, c[0], c[1], c[2], 0, 0, 1, 0, 0);
  spec.vertexCount = 8;
  spec.indices = {0, 1, 2, 0, 2, 3, 4, 6, 5, 4, 7, 6, 0, 4, 5, 0, 5, 1,
                  1, 5, 6, 1, 6, 2, 2, 6, 7, 2, 7, 3, 3, 7, 4, 3, 4, 0};
  spec.hasTrack = true;
  const float a[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
  const float b[3][4] = {{1, 0, 0, 5}, {0, 1, 0, 0}, {0, 0, 1, 2}};
  spec.track.times = {0, 40};
  spec.track.keys = {TrackKeyFromRows(a), TrackKeyFromRows(b)};
  return WriteModelFile(spec);
}

// A skinned body: a triangle of each influence count over bones 0..2.
std::vector<uint8_t> Body() {
  TModelWriteSpec spec;
  spec.materials.resize(1);
  spec.hasMesh = true;
  spec.meshKind = 2;
  const float n[3] = {0, 0, 1}, w[2] = {0.25f, 0};
  const int bones[3] = {0, 1, 2};
  const float points[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
  for (const auto& p : points) AppendSkinnedVertex(spec.vertices, 2, p, n, 0, 0, bones, 0, w);
  spec.vertexCount = 3;
  spec.indices = {0, 1, 2};
  return WriteModelFile(spec);
}

std::vector<uint8_t> BodyAnimation() {
  std::vector<TSkinAnimBone> bones(3);
  bones[0].keys = {{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, {1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0}};
  bones[1].keys = bones[0].keys;
  bones[2].parent = 0;  // linked
  return WriteSkinAnimation({0, 30}, bones);
}

// A quarter second of a 440 Hz tone.
std::vector<uint8_t> Tone() {
  std::vector<float> samples(5512);
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = 0.3f * float(std::sin(2 * 3.14159265 * 440 * double(i) / 22050));
  std::vector<uint8_t> ogg;
  EncodeOggVorbis(samples.data(), samples.size(), 1, 22050, 0.1f, 7, ogg);
  return ogg;
}

CResourceManager* OpenArchive() {
  InstallTestPlatform();
  SetFatalHandler(IgnoreFatal);
  static std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                     ("tg_fuzz_scene." + std::to_string(std::random_device()()));
  std::filesystem::create_directories(dir);
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  });
  std::string error;
  TPictureEncodeOptions options;
  options.crop = false;
  std::string scene = "<scene>\n</scene>\n";
  WriteFileBytes(
      (dir / "resource.res").string(),
      WriteArchive({}, {Entry("\\Pics\\Room.pic", 2, EncodePicture(Solid(12, 8, 40), options)),
                        Entry("\\Pics\\Door.ani", 1,
                              EncodeAnimation({Solid(6, 6, 10), Solid(6, 6, 90), Solid(6, 6, 160)},
                                              options, false, 80, {})),
                        Entry("\\Sounds\\Door.ogg", 0, Tone()),
                        Entry("\\Fonts\\Small.fnt", 0,
                              std::vector<uint8_t>(kSceneFont, kSceneFont + sizeof kSceneFont)),
                        Entry("\\Models\\Box.3d", 6, Box()), Entry("\\Models\\Body.skn", 7, Body()),
                        Entry("\\Models\\Walk.ani", 0, BodyAnimation()),
                        Entry("\\Scenes\\Fuzz\\Fuzz.scn", 0,
                              std::vector<uint8_t>(scene.begin(), scene.end()))}),
      error);
  new CResourceCache(64 << 20);       // as the game has one; lives for the whole run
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
  LoadFont(rm->FindFile("\\Fonts\\Small.fnt"));  // font 0 of text objects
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
    DrawScene();
  }
  scene.ShowCamera(1);
  scene.SetClickLevel(-1);
  for (size_t i = 0; i < nodes.size(); i += 2) nodes[i]->Hide();
  if (!nodes.empty()) nodes.back()->MoveTo(10, 20);
  scene.NodePass(100);
  UpdateCharacters();
  scene.TransformPass();
  DrawScene();
  scene.Unload();
  UpdateCharacters();  // characters of the unloaded scene are gone
  SceneView().scrollX = 0;
  return 0;
}
