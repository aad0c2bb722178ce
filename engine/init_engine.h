#pragma once
// The start-up parameter record, filled by the start-up and read by the
// window layer and the engine initialisation.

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

// Runs the engine initialisation once the window and its GL context exist.
void InitEngine(TInitEngine& init);
