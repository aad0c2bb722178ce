/*
 * Brings the engine up in one fixed sequence, mixing work done here with optional steps called
 * through a table of function pointers. The program fills that table before it calls InitEngine,
 * and a null entry is passed over. Results go into the shared engine values and view state, which
 * later steps read: the client size is settled before the text margin, and the logical size before
 * the characters are created.
 */
#include "engine/init_engine.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "engine/engine_clock.h"
#include "engine/engine_tick.h"
#include "engine/engine_values.h"
#include "engine/event_queue.h"
#include "engine/gl_caps.h"
#include "engine/log.h"
#include "engine/random_seed.h"
#include "platform/platform.h"

TEngineInitSteps& EngineInitSteps() {
  static TEngineInitSteps steps;
  return steps;
}

TEngineValues& EngineValues() {
  static TEngineValues values;
  return values;
}

// The result points into the caller's buffer and lives only as long as that does. Only the length
// is checked: "fra" gives "FRA", while null or "en" gives "ENG".
const char* EngineLanguageCode(const char* language, char (&code)[4]) {
  if (language && std::strlen(language) == 3) {
    for (int i = 0; i < 3; ++i)
      code[i] = char(std::toupper(static_cast<unsigned char>(language[i])));
    code[3] = 0;
  } else {
    std::strcpy(code, "ENG");
  }
  return code;
}

void InitEngine(TInitEngine& init) {
  TEngineInitSteps& steps = EngineInitSteps();
  TEngineValues& values = EngineValues();
  TViewState& view = ViewState();

  if (steps.createStores) steps.createStores();  // 1

  values.saveFolder = init.userDir ? init.userDir : "";  // 2
  // The empty test must come first, since back() on an empty string is undefined. "saves" becomes
  // "saves/".
  if (values.saveFolder.empty() || values.saveFolder.back() != '/') values.saveFolder += '/';

  values.autoQuality = init.autoQuality != 0;  // 3
  ResetEngineClock();
  ResetEngineTick();

  char code[4];  // 4
  values.language = EngineLanguageCode(init.language, code);

  if (steps.openResources) steps.openResources(init);  // 5
  if (steps.openProject) steps.openProject();          // 6

  // The floor of 100 also keeps the text margin's division by clientHeight below from dividing by
  // zero.
  view.clientWidth = std::max(init.width, 100);  // 7
  view.clientHeight = std::max(init.height, 100);
  MarkViewportStale();

  if (steps.createCache) steps.createCache(init.cacheMaxMemory);  // 8

  // The step works on copies, so one that returns false cannot leave a half-changed size in the
  // view.
  int logicalWidth = view.logicalWidth, logicalHeight = view.logicalHeight;  // 9
  if (steps.projectLogicalSize && steps.projectLogicalSize(logicalWidth, logicalHeight)) {
    view.logicalWidth = logicalWidth;
    view.logicalHeight = logicalHeight;
  }
  // Converts the margin from client pixels to logical units, rounding toward zero: 30 with a
  // logical height of 600 and a client height of 1200 gives 15.
  values.textMargin = init.textMargin * view.logicalHeight / view.clientHeight;
  Log(LogInfo, "Display:%i,%i", view.logicalHeight, view.clientHeight);

  if (steps.registerObjectTypes) steps.registerObjectTypes();  // 10
  if (steps.createSounds) steps.createSounds();                // 11
  if (steps.buildTextTables) steps.buildTextTables();          // 12

  EventQueue().Reset();  // 13

  values.skinExtraVertexBytes = 0;  // 14
  values.skinBonePaletteLimit = 200;
  if (steps.setTextureBorder) steps.setTextureBorder(10);

  ProbeGlCaps(values.maxTextureSize, values.nonPowerOfTwo);  // 15
  if (steps.applyGlCaps) steps.applyGlCaps(values.maxTextureSize, values.nonPowerOfTwo);

  if (steps.create3DView) steps.create3DView();                   // 16
  if (steps.createCache) steps.createCache(init.cacheMaxMemory);  // 17
  if (steps.createCharacters)                                     // 18
    steps.createCharacters(view.logicalWidth, view.logicalHeight);
  if (steps.resetFontTable) steps.resetFontTable();  // 19
  if (steps.createUiRoot) steps.createUiRoot();      // 20

  std::srand(EngineRandomSeed());  // 21

  if (steps.createScriptThreads) steps.createScriptThreads();        // 22
  if (steps.createScheduledScripts) steps.createScheduledScripts();  // 23

  if (init.useArtResolution && steps.artResolution) {  // 24
    // Copies again, so the record changes only on success. The view's client size was taken
    // earlier and does not follow this change.
    int width = init.width, height = init.height;
    if (steps.artResolution(width, height)) {
      init.width = width;
      init.height = height;
    }
  }

  if (steps.loadFonts) steps.loadFonts();                // 25
  if (steps.buildSoundGroups) steps.buildSoundGroups();  // 26
  if (steps.releaseProject) steps.releaseProject();      // 27
  if (steps.enterEpisode) steps.enterEpisode();          // 28
}
