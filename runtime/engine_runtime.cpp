#include "runtime/engine_runtime.h"

#include <memory>
#include <vector>

#include "audio/audio_output.h"
#include "audio/resource_sound_source.h"
#include "audio/sounds.h"
#include "characters/character_2d.h"
#include "characters/character_3d.h"
#include "characters/character_virt.h"
#include "characters/character_world.h"
#include "commands/script_commands.h"
#include "crash/crash_report.h"
#include "engine/engine_clock.h"
#include "engine/engine_hooks.h"
#include "engine/engine_tick.h"
#include "engine/engine_values.h"
#include "engine/event_queue.h"
#include "engine/init_engine.h"
#include "engine/log.h"
#include "engine/project_file.h"
#include "engine/random_seed.h"
#include "episode/episode_start.h"
#include "episode/registrations.h"
#include "persist/save_file.h"
#include "persist/save_picture.h"
#include "persist/settings.h"
#include "platform/platform.h"
#include "props/props_manager.h"
#include "render/cp1250.h"
#include "render/draw_list.h"
#include "render/font.h"
#include "render/font_project.h"
#include "render/frame_picture.h"
#include "render/model_resource.h"
#include "render/picture_tables.h"
#include "render/scene_3d_state.h"
#include "render/shadow.h"
#include "render/skinned.h"
#include "render/texture.h"
#include "resources/resource_cache.h"
#include "resources/resource_manager.h"
#include "runtime/demo_adventure.h"
#include "runtime/demo_patrol.h"
#include "scene/object_2d.h"
#include "scene/object_3d.h"
#include "scene/object_text.h"
#include "scene/scene.h"
#include "scene/scene_loader.h"
#include "script/script_registry.h"
#include "script/script_threads.h"
#include "ui/adv_interface.h"
#include "ui/ui_manager.h"
#include "video/clip_player.h"

namespace {

// Engine singletons live until the process ends and are never destroyed:
// at exit no static destructor can then reach one that has gone (a scene's
// sound objects stop their sounds through the sound manager, for one).
CResourceManager* g_resources = nullptr;
CResourceCache* g_cache = nullptr;
CResourceSoundSource* g_soundSource = nullptr;
CSounds* g_sounds = nullptr;
CScene* g_scene = nullptr;
TProjectFile g_project;
bool g_projectRead = false;
std::string g_startScene;
std::string g_defaultScene;

void CreateStores() {
  Props();
  InitPictureTables();
  RegisterTextureFactories();
  Register3DFactories();
  RegisterSkinnFactory();
}

void OpenResources(const TInitEngine& init) {
  std::vector<TArchiveSpec> archives;
  for (int i = 0; init.archiveList && i < init.archiveCount; ++i)
    archives.push_back({init.archiveList[i].name, init.archiveList[i].flag});
  delete g_resources;  // only when the engine is initialised again
  g_resources = new CResourceManager();
  g_resources->Open(init.gameDir ? init.gameDir : "", archives.data(), int(archives.size()),
                    init.width, init.height);
  // The window keeps the ratio of the art resolution while the user resizes it.
  if (g_resources->ArtWidth() > 0 && g_resources->ArtHeight() > 0) {
    ViewState().artWidth = g_resources->ArtWidth();
    ViewState().artHeight = g_resources->ArtHeight();
  }
  InstallVideoPlayer(init.gameDir ? init.gameDir : "");
}

void OpenProject() {
  g_project = TProjectFile();
  g_projectRead = ReadProjectFileFromArchives(g_project);
}

void CreateCache(int budget) {
  if (!HasResourceCache()) g_cache = new CResourceCache(budget);
}

// The logical size also becomes the scene's screen, which places root nodes
// and keeps nodes on screen; without a project the current size stands.
bool ProjectLogicalSize(int& width, int& height) {
  if (g_projectRead) {
    width = g_project.logicalWidth;
    height = g_project.logicalHeight;
  }
  SceneView().screenWidth = float(width);
  SceneView().screenHeight = float(height);
  return g_projectRead;
}

// The character registry, and the script waits on animations, sounds and
// hidden nodes that the command library answers.
void CreateCharactersAndWaits(int logicalWidth, int logicalHeight) {
  CreateCharacterWorld(logicalWidth, logicalHeight);
  RegisterCommandWaitTests();
}

// The registry with every built-in loader, and the loaders whose objects
// draw, write, sound and create characters.
void RegisterObjectTypes() {
  SceneObjectLoaders();
  RegisterObject2DAndSoundLoaders();
  Register3DObjectLoaders();
  RegisterTextLoader();
  RegisterChar2DLoader();
  RegisterChar3DLoader();
  RegisterVirtCharacterLoader();
}

void CreateSounds() {
  delete g_sounds;
  delete g_soundSource;
  g_soundSource = new CResourceSoundSource();
  g_sounds = new CSounds(AudioOutput(), g_soundSource);
  // Variants of sound groups differ from run to run, like every other random choice.
  g_sounds->SeedRandom(EngineRandomSeed());
}

// A fresh 3D view: no camera, no lights, no fog; the aspect-ratio flag the
// menu handed over stays.
void Create3DView() {
  TScene3DState& state = Scene3DState();
  const bool aspectRatio = state.aspectRatio;
  state = TScene3DState();
  state.aspectRatio = aspectRatio;
  for (TLightSlot& slot : state.lights) slot.changed = true;
  TRenderHooks& hooks = RenderHooks();
  hooks.pushLights = PushLights;
  hooks.setupFog = SetupFog;
  hooks.shadowOverlay = DrawShadowOverlay;
  hooks.loadCameraMatrices = LoadCameraMatrices;
}

void SetTextureBorder(int border) { TextureCaps().border = border; }

void ApplyGlCaps(int maxTextureSize, bool nonPowerOfTwo) {
  // Without a current context GL reports nothing; the textures keep their
  // conservative default then.
  if (maxTextureSize > 0) TextureCaps().maxTextureSize = maxTextureSize;
  TextureCaps().nonPowerOfTwo = nonPowerOfTwo;
}

bool ArtResolution(int& width, int& height) {
  if (!g_resources) return false;
  width = g_resources->ArtWidth();
  height = g_resources->ArtHeight();
  return width > 0 && height > 0;
}

void LoadFonts() {
  if (g_projectRead) LoadProjectFonts(g_project);
}

void BuildSoundGroups() {
  if (!g_projectRead || !g_sounds) return;
  std::vector<TSoundGroupDef> groups;
  for (const TProjectSoundGroup& group : g_project.soundGroups)
    groups.push_back({group.groupId, group.names});
  g_sounds->SetSoundGroups(groups);
}

void ReleaseProject() {
  g_project = TProjectFile();
  g_projectRead = false;
}

// Archives with the episode's hero scene start the episode: its menu, or
// the episode's scene named on the command line. Any other scene is played
// through the demo's adventure when an interface scene lies beside it, else
// loaded on its own, without interface or scripts.
void EnterStartScene() {
  LoadTextsForSettings(EngineValues().language.c_str());
  const bool episode = g_resources && g_resources->FindFile(kHeroSceneFile) >= 0;
  CScriptScene* direct = EpisodeSceneOfFile(g_startScene.c_str());
  if (episode && (g_startScene.empty() || direct)) {
    StartEpisode(direct);
    return;
  }
  const std::string& file = g_startScene.empty() ? g_defaultScene : g_startScene;
  if (file.empty() || StartDemoAdventure(file)) return;
  delete g_scene;
  g_scene = new CScene(file.c_str());
  g_scene->Load();
}

// Before a video takes the window: every cached GL texture goes while its
// context is still current; pictures are decoded again when next drawn.
void ReleaseGpuResources() {
  if (HasResourceCache()) ResourceCache().ReleaseAll(true);
}

void QualitySettings(int& realShadows, int& wantOutlines) {
  realShadows = RealShadows;
  wantOutlines = WantOutlines;
}

void LoadSettingsAtStart(const std::string& userDir, bool& fullScreen) {
  SetSaveFolder(userDir);
  LoadSettings();
  fullScreen = FullScreen != 0;
}

// The play time first (its copy is a setting), then the settings file, then
// the automatic savegame while the interface exists.
void SaveAtExit() {
  if (CAdvInterface* adventure = AdvInterface())
    adventure->PlayTime().ProgramEnds(static_cast<uint32_t>(EngineClock()));
  SaveSettings();
  if (CAdvInterface* adventure = AdvInterface()) adventure->SaveAtExit();
}

void StartAudio() { AudioOutput().Init(); }

// The frame, and while a game scene is shown its small picture, read before
// the frame is presented: the savegames written after the next scene change
// show it.
void DrawSceneKeepingItsPicture() {
  DrawScene();
  CAdvInterface* adventure = AdvInterface();
  if (!adventure || !adventure->WantsFramePicture()) return;
  TRgbaPicture picture;
  if (GrabFramePicture(kSavePictureWidth, kSavePictureHeight, picture))
    adventure->KeepFramePicture(std::move(picture));
}

}  // namespace

void UnloadScenesAtExit() {
  for (CScriptScene* scene = SceneMap().First(); scene; scene = SceneMap().Next(scene))
    scene->Unload();
  if (g_scene) g_scene->Unload();
}

void SetStartScene(const std::string& archiveName) { g_startScene = archiveName; }
void SetDefaultScene(const std::string& archiveName) { g_defaultScene = archiveName; }
const std::string& StartScene() { return g_startScene; }
const TProjectFile& LoadedProject() { return g_project; }

void InstallEngineRuntime() {
  TEngineInitSteps& init = EngineInitSteps();
  init.createStores = CreateStores;
  init.openResources = OpenResources;
  init.openProject = OpenProject;
  init.createCache = CreateCache;
  init.projectLogicalSize = ProjectLogicalSize;
  init.registerObjectTypes = RegisterObjectTypes;
  init.createSounds = CreateSounds;
  init.buildTextTables = BuildCharacterTables;
  init.setTextureBorder = SetTextureBorder;
  init.applyGlCaps = ApplyGlCaps;
  init.createCharacters = CreateCharactersAndWaits;
  init.create3DView = Create3DView;
  init.resetFontTable = ResetFontTable;
  init.createUiRoot = ResetUI;
  init.createScriptThreads = InitScriptThreads;
  init.createScheduledScripts = ClearScheduledScripts;
  init.artResolution = ArtResolution;
  init.loadFonts = LoadFonts;
  init.buildSoundGroups = BuildSoundGroups;
  init.releaseProject = ReleaseProject;
  init.enterEpisode = EnterStartScene;
  EngineHooks().releaseGpuResources = ReleaseGpuResources;

  TEngineTickSteps& tick = EngineTickSteps();
  tick.qualitySettings = QualitySettings;
  tick.runScriptThreads = RunScriptThreads;
  tick.blinkCaret = UIBlinkCaret;
  tick.nodePass = RunNodePass;
  tick.updateCharacters = UpdateCharactersAndPatrols;
  tick.transformPass = RunTransformPass;
  tick.drawScene = DrawSceneKeepingItsPicture;

  TEngineHooks& hooks = EngineHooks();
  hooks.installCrashHandler = CrashHandlerAtStart;
  hooks.loadSettings = LoadSettingsAtStart;
  hooks.forwardLastCrash = ForwardLastCrashAtStart;
  hooks.startAudio = StartAudio;
  hooks.exitSave = SaveAtExit;
  hooks.uiEvent = UIHandleEvent;
}
