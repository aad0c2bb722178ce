#pragma once
// The start-up parameter record, filled by the start-up and read by the
// window layer and the engine initialisation, and the initialisation itself.

struct TArchiveEntry {
  const char* name;
  int flag;
};

struct TInitEngine {
  int reserved = 0;
  const char* gameDir = nullptr;               // game folder, ending in '/'
  const char* userDir = nullptr;               // per-user folder, ending in '/'
  const char* language = nullptr;              // "CZE", "GER" or "ENG"
  const TArchiveEntry* archiveList = nullptr;  // read only when archiveCount > 0
  int archiveCount = 0;                        // 0: the default archives
  int width = 1920;  // client size; windowed: fitted, full screen: the screen
  int height = 1200;
  int textMargin = 30;
  int useArtResolution = 0;
  int reservedFlag = 0;
  int cacheMaxMemory = 150000000;
  int autoQuality = 1;
};

// The initialisation steps that belong to subsystems built on top of the
// core, in the order InitEngine runs them (the step numbers are the
// positions in that order). The core cannot call those subsystems itself,
// since they link against it: the program installs their steps first
// (InstallEngineRuntime). A step left empty is skipped.
struct TEngineInitSteps {
  // 1: the property manager's shared store and the picture decoder's tables.
  void (*createStores)() = nullptr;
  // 5: the resource manager mounts the archives and picks the art resolution.
  void (*openResources)(const TInitEngine& init) = nullptr;
  // 6: "\Output\Project.prj", kept until releaseProject.
  void (*openProject)() = nullptr;
  // 8, and again at 17: the resource cache with this byte budget, unless
  // one exists.
  void (*createCache)(int budget) = nullptr;
  // 9: the project's logical size; false keeps the current one.
  bool (*projectLogicalSize)(int& width, int& height) = nullptr;
  // 10: the registry of scene object types with every type and loader.
  void (*registerObjectTypes)() = nullptr;
  // 11: the sound manager.
  void (*createSounds)() = nullptr;
  // 12: the character mapping tables of the text renderer.
  void (*buildTextTables)() = nullptr;
  // 14: the texture border in pixels.
  void (*setTextureBorder)(int border) = nullptr;
  // 15: what the GL probe found.
  void (*applyGlCaps)(int maxTextureSize, bool nonPowerOfTwo) = nullptr;
  // 16: the 3D view (camera, lights, fog).
  void (*create3DView)() = nullptr;
  // 18: the character registry with its placeholder "__Invalid" and the
  // default position (logicalWidth / 2, logicalHeight - 5).
  void (*createCharacters)(int logicalWidth, int logicalHeight) = nullptr;
  // 19: an empty font table of 20 slots (fonts loaded before are released).
  void (*resetFontTable)() = nullptr;
  // 20: the root of the user-interface tree.
  void (*createUiRoot)() = nullptr;
  // 22: the ten script-thread slots and the main thread's event.
  void (*createScriptThreads)() = nullptr;
  // 23: the list of scheduled scripts.
  void (*createScheduledScripts)() = nullptr;
  // 24 (only with useArtResolution): the art resolution.
  bool (*artResolution)(int& width, int& height) = nullptr;
  // 25: the project's fonts, in file order.
  void (*loadFonts)() = nullptr;
  // 26: the sound-group table from the project.
  void (*buildSoundGroups)() = nullptr;
  // 27: the project file's data are released.
  void (*releaseProject)() = nullptr;
  // 28: the episode's start script, which creates the adventure interface
  // and shows the first scene.
  void (*enterEpisode)() = nullptr;
};
TEngineInitSteps& EngineInitSteps();

// Runs the engine initialisation once the window and its GL context exist.
// May write the art resolution into width and height (useArtResolution).
void InitEngine(TInitEngine& init);

// The language code of the record: three characters upper-cased, else "ENG".
const char* EngineLanguageCode(const char* language, char (&code)[4]);
