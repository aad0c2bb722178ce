#pragma once
// Saving and loading a game: the game map plus the adventure interface's
// entry "AdvInterface.Save". The interface itself supplies what only it
// knows (whether saving is allowed now, the hero's position, the scenes)
// through ISaveGameHost.

#include "persist/adv_save.h"

class ISaveGameHost {
 public:
  virtual ~ISaveGameHost() = default;
  // True while the interface is active and not in a modal state.
  virtual bool CanSave() = 0;
  // Fills `save` with the hero's position, the current scene's name and,
  // under an overlay scene, the scene and position to return to. Returns
  // the text id of the current scene's display name (the savegame label).
  virtual int CaptureSave(CAdvSave& save) = 0;
  // True when the scene map holds a scene of that name.
  virtual bool HasScene(const char* name) = 0;
  // The scene and position to return to after the overlay scene.
  virtual void SetReturnScene(const char* name, const TSavedPos& pos) = 0;
  // Enters the scene with the hero at `heroPos`.
  virtual void EnterSavedScene(const char* name, const TSavedPos& heroPos) = 0;
};

// Writes the game map to `baseName`; false when saving is not allowed now or
// the file could not be written. A negative label id stores its text.
bool SaveGame(const char* baseName, CAdvSave& save, ISaveGameHost& host);
// Reads the game map and enters the saved scene: 0 on success, 1 when the
// file is not readable or a saved scene no longer exists; the game map is
// then as it was.
int LoadGame(const char* baseName, const CAdvSave& save, ISaveGameHost& host);
