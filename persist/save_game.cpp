/*
 * Connects the host interface with the save file code: SaveGame lets the host fill `save` and then
 * writes the game map, while LoadGame reads the map and hands the saved scenes back to the host.
 */
#include "persist/save_game.h"

#include <cstdint>
#include <vector>

#include "persist/save_file.h"
#include "text/text_db.h"

bool SaveGame(const char* baseName, CAdvSave& save, ISaveGameHost& host) {
  if (!host.CanSave()) return false;
  save.Reset();
  int labelId = host.CaptureSave(save);
  if (labelId < 0) return WriteSaveFile(baseName, SaveMapGame, -1, GetText(labelId));
  return WriteSaveFile(baseName, SaveMapGame, labelId, nullptr);
}

int LoadGame(const char* baseName, const CAdvSave& save, ISaveGameHost& host) {
  // The running game's values, put back when the savegame names a scene
  // that no longer exists: a failed load changes nothing.
  const std::vector<uint8_t> running = BuildSaveFile(SaveMapGame, -1, nullptr);
  if (!ReadSaveFile(baseName, SaveMapGame)) return 1;
  // `save` has to be the item registered in the game map: ReadSaveFile fills it through the
  // registry, not through this reference.
  const bool scenesExist =
      host.HasScene(save.sceneName.c_str()) &&
      (save.returnSceneName.empty() || host.HasScene(save.returnSceneName.c_str()));
  if (!scenesExist) {
    ReadSaveData(running.data(), running.size(), SaveMapGame);
    return 1;
  }
  // Handed over before the saved scene is entered.
  if (!save.returnSceneName.empty())
    host.SetReturnScene(save.returnSceneName.c_str(), save.returnPos);
  host.EnterSavedScene(save.sceneName.c_str(), save.heroPos);
  return 0;
}
