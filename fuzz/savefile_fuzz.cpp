// Hostile bytes as savegame and settings files on disk, read the way the
// game reads them: the header from the open file, the slot label between
// header and data (as the save and load screens show it), LoadGame with a
// host that knows some scenes, and the settings file. A load that fails
// must leave the game map as it was; no fatal error is expected.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "engine/log.h"
#include "persist/adv_save.h"
#include "persist/save_file.h"
#include "persist/save_game.h"
#include "persist/settings.h"
#include "platform/test/test_platform.h"

namespace {

void FatalIsABug(const char* message) {
  std::fprintf(stderr, "fatal error while reading: %s\n", message);
  std::abort();
}

CSaveInt g_sceneValue("L.Doma.JePivo", 0);
CSaveInt g_episodeValue("G.Stav", -1);
CAdvSave g_advSave;

// Knows the scenes whose names begin with an upper-case letter.
class CHost : public ISaveGameHost {
 public:
  bool CanSave() override { return true; }
  int CaptureSave(CAdvSave&) override { return -1; }
  bool HasScene(const char* name) override { return name && *name >= 'A' && *name <= 'Z'; }
  void SetReturnScene(const char*, const TSavedPos&) override { ++returns; }
  void EnterSavedScene(const char* name, const TSavedPos&) override {
    if (!HasScene(name)) std::abort();  // only a scene that exists is entered
    ++entered;
  }
  int returns = 0, entered = 0;
};

std::string GameSnapshot() {
  std::string state;
  for (CSaveItem* item : SaveRegistry().MapOf(SaveMapGame)) {
    CSaveWriter out;
    item->Write(out);
    state += item->Name();
    state.append(out.Bytes().begin(), out.Bytes().end());
  }
  return state;
}

// A folder of its own, removed at exit (the string is never destroyed, so
// the exit handler can still read it).
const std::string& Folder() {
  static const std::string* folder = [] {
    std::random_device rd;
    auto path = std::filesystem::temp_directory_path() / ("fuzz_savefile-" + std::to_string(rd()));
    std::filesystem::create_directories(path);
    auto* name = new std::string(path.string());
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(Folder(), ec);
    });
    return name;
  }();
  return *folder;
}

void Write(const char* baseName, const uint8_t* data, size_t size) {
  std::ofstream out(SaveFilePath(baseName), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InstallTestPlatform();
  SetFatalHandler(FatalIsABug);
  SetSaveFolder(Folder());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static_cast<CTestPlatform&>(Platform()).debugLines.clear();  // the platform keeps every line
  (void)MusicVol;                                              // links the settings keys
  Write("Dorno7Save1", data, size);
  Write("Dorno7Save0", data, size);
  Write(kSettingsFileName, data, size);

  if (std::FILE* file = std::fopen(SaveFilePath("Dorno7Save1").c_str(), "rb")) {
    TSaveHeader header;
    ReadSaveHeader(file, header);
    std::fclose(file);
  }
  std::u16string label;
  if (!ReadSlotLabel("Dorno7Save1", false, label) && !label.empty()) std::abort();
  ReadSlotLabel("Dorno7Save0", true, label);
  SaveSlotLabel("Dorno7", 1);
  SaveSlotLabel("Dorno7", 0);

  CHost host;
  const std::string before = GameSnapshot();
  if (LoadGame("Dorno7Save1", g_advSave, host) != 0 && GameSnapshot() != before) {
    std::fprintf(stderr, "a failed load changed the game map\n");
    std::abort();
  }
  LoadSettings();
  ResetSettings();
  return 0;
}
