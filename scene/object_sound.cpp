/*
 * Picks a random item of a sound record on Show, resolves it to a file id and plays it through a
 * replaceable player. Show, Hide and IsDone share fileId_: 0 or more is a held sound, while the
 * negative constants tell never started from stopped. With no player set, calls go to an adapter
 * over the sound manager.
 */
#include "scene/object_sound.h"

#include <cstdint>
#include <cstdlib>

#include "audio/sounds.h"
#include "engine/engine_clock.h"

namespace {

// Without a sound manager a lookup gives -1, nothing counts as playing, and Play and Stop do
// nothing.
class CSoundManagerPlayer : public ISceneSoundPlayer {
 public:
  int FindSound(const char* name, int type) override {
    return HasSounds() ? Sounds().FindSound(name, type) : -1;
  }
  void Play(int fileId, bool loop, int group, float volume) override {
    if (HasSounds()) Sounds().Play(fileId, loop, group, volume);
  }
  void Stop(int fileId) override {
    if (HasSounds()) Sounds().Stop(fileId);
  }
  bool IsPlaying(int fileId) override { return HasSounds() && Sounds().IsPlaying(fileId); }
};

// Never destroyed: scenes registered as static objects unload their sounds
// while the process ends, after namespace-scope objects may be gone.
ISceneSoundPlayer& ManagerPlayer() {
  static ISceneSoundPlayer* player = new CSoundManagerPlayer;
  return *player;
}
ISceneSoundPlayer* g_player = nullptr;

}  // namespace

ISceneSoundPlayer* SetSceneSoundPlayer(ISceneSoundPlayer* player) {
  ISceneSoundPlayer* previous = g_player;
  g_player = player;
  return previous;
}

ISceneSoundPlayer& SceneSoundPlayer() { return g_player ? *g_player : ManagerPlayer(); }

CSceneObjectSound::CSceneObjectSound(CSceneObjectLoader* loader) : CSceneObject(loader) {}

CSceneObjectSound::~CSceneObjectSound() { Hide(); }

void CSceneObjectSound::Show(int) {
  const TPropsSound* rec = PropsSound();
  if (!rec) return;
  ISceneSoundPlayer& player = SceneSoundPlayer();
  if (fileId_ >= 0 && rec->Reset == 0 && player.IsPlaying(fileId_)) return;
  int32_t now = EngineClock();
  // Hide leaves kStopped, not kNeverStarted, so hiding the node does not lift the wait.
  if (rec->Type == 1 && fileId_ != kNeverStarted && now < noRestartUntil_) return;
  int n = rec->Items.count;
  if (n <= 0) return;
  int r = 0;
  if (n > 1) {
    r = std::rand() % n;
    // With three items, drawing 2 after 2 gives 1, and drawing 0 after 0 gives 1.
    if (r == lastItem_) r = r == 0 ? 1 : r - 1;  // never the same item twice in a row
  }
  lastItem_ = r;
  const TPropsSoundItem& item = rec->Items.begin()[r];
  int id = player.FindSound(item.Sound ? item.Sound : "", rec->Type);
  if (id < 0) return;  // missing: the fatal error was raised
  fileId_ = id;
  // Volume is in thousandths: 750 plays at 0.75.
  player.Play(id, rec->Loop != 0, rec->Type, static_cast<float>(item.Volume) / 1000.0f);
  if (rec->Type == 1 && rec->MusicTimeout != 0) {
    int64_t until =
        int64_t(now) + int64_t(rec->MusicTimeout) * 60000;  // minutes from data: no overflow
    // A timeout of 40000 minutes is 2400000000 ms, above INT32_MAX, so it is clamped.
    noRestartUntil_ = until > INT32_MAX   ? INT32_MAX
                      : until < INT32_MIN ? INT32_MIN
                                          : static_cast<int32_t>(until);
  }
}

void CSceneObjectSound::Hide() {
  // Both negative states return here, so a second Hide, or the destructor after Hide, stops
  // nothing.
  if (fileId_ < 0) return;
  SceneSoundPlayer().Stop(fileId_);
  fileId_ = kStopped;
}

bool CSceneObjectSound::IsDone(int) {
  return !(fileId_ >= 0 && SceneSoundPlayer().IsPlaying(fileId_));
}

CSceneObject* CSceneObjectSoundPlayLoader::CreateObject() { return new CSceneObjectSound(this); }
