#include "persist/save_game.h"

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
  if (!ReadSaveFile(baseName, SaveMapGame)) return 1;
  if (!host.HasScene(save.sceneName.c_str())) return 1;
  if (!save.returnSceneName.empty()) {
    if (!host.HasScene(save.returnSceneName.c_str())) return 1;
    host.SetReturnScene(save.returnSceneName.c_str(), save.returnPos);
  }
  host.EnterSavedScene(save.sceneName.c_str(), save.heroPos);
  return 0;
}
