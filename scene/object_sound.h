#pragma once
// The Sound scene object: plays one sound chosen at random from its list
// each time its node is shown, in the channel group of its type; music is
// not restarted for MusicTimeout minutes once started.

#include <cstdint>

#include "scene/object_schemas.h"
#include "scene/scene_loaders.h"
#include "scene/scene_object.h"

// The calls the object makes; the default goes to the engine's sound
// manager. Sounds are identified by file id.
class ISceneSoundPlayer {
 public:
  virtual ~ISceneSoundPlayer() = default;
  // The file id of the sound `name` of the given type (missing: fatal, -1).
  virtual int FindSound(const char* name, int type) = 0;
  virtual void Play(int fileId, bool loop, int group, float volume) = 0;
  // Stops and releases the sound of the file.
  virtual void Stop(int fileId) = 0;
  virtual bool IsPlaying(int fileId) = 0;
};
// Returns the player set before; nullptr restores the sound manager.
ISceneSoundPlayer* SetSceneSoundPlayer(ISceneSoundPlayer* player);
ISceneSoundPlayer& SceneSoundPlayer();

class CSceneObjectSound : public CSceneObject {
 public:
  static constexpr int kNeverStarted = -2;
  static constexpr int kStopped = -1;

  explicit CSceneObjectSound(CSceneObjectLoader* loader);
  // Stops the sound it holds.
  ~CSceneObjectSound() override;

  void Show(int argument) override;
  void Hide() override;
  bool IsDone(int limit) override;

  TPropsSound* PropsSound() const { return Record<TPropsSound>(); }
  int FileId() const { return fileId_; }
  int LastItem() const { return lastItem_; }
  int32_t NoRestartUntil() const { return noRestartUntil_; }
  // A time already passed lets the next show start the music again.
  void SetNoRestartUntil(int32_t time) { noRestartUntil_ = time; }

 private:
  int fileId_ = kNeverStarted;
  int32_t noRestartUntil_ = 0;
  int lastItem_ = -1;
};

// The Sound loader that makes CSceneObjectSound objects (Sound1..Sound5
// come from the base loader).
class CSceneObjectSoundPlayLoader : public CSceneObjectSoundLoader {
 public:
  CSceneObject* CreateObject() override;
};
