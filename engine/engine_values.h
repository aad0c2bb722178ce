#pragma once
// Engine-wide values the initialisation sets and the subsystems read. The
// logical and client sizes live in the view state of the event queue.

#include <string>

struct TEngineValues {
  std::string language = "ENG";  // three upper-case letters
  std::string saveFolder;        // the user folder, ending in '/'
  int textMargin = 0;            // subtitle margin in logical units
  bool autoQuality = false;
  // Effective flags after the quality reduction; on until it first acts.
  bool realShadows = true;
  bool outlines = true;
  // GL: the largest texture side and whether any side is allowed.
  int maxTextureSize = 0;
  bool nonPowerOfTwo = false;
  // Skinned meshes: extra bytes per vertex and the bone palette of a batch.
  int skinExtraVertexBytes = 0;
  int skinBonePaletteLimit = 200;
};
TEngineValues& EngineValues();
