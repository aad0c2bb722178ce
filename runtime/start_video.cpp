/*
 * Plays one named video at startup and writes screenshots of it at chosen clip times.
 * SetStartVideo stores the request and must come first; StartVideoAfterFirstFrame then acts on it
 * once. TakeShots runs from the clip player's presented hook and works through the stored shots.
 */
#include "runtime/start_video.h"

#include <cstdint>

#include "commands/play_video.h"
#include "engine/log.h"
#include "engine/main_loop.h"
#include "scene/scene.h"
#include "scene/scene_node.h"
#include "scene/scene_object.h"
#include "script/script_threads.h"
#include "ui/adv_interface.h"
#include "video/clip_player.h"

namespace {
std::string g_name;
std::vector<TVideoShot> g_shots;
bool g_started = false;
bool g_firstClipEnded = false;
bool (*g_readFrame)(std::vector<uint8_t>&, int&, int&) = nullptr;
bool (*g_writePng)(const std::string&, const std::vector<uint8_t>&, int, int) = nullptr;

// The scene on screen: the adventure's current one.
CScene* SceneOnScreen() { return AdvInterface() ? AdvInterface()->CurrentScene() : nullptr; }

void TakeShots(int64_t clipMs) {
  if (g_firstClipEnded) return;
  for (TVideoShot& shot : g_shots) {
    // An empty path marks a shot as dealt with. A shot for 500 ms is skipped at 480 and taken at
    // 520, the first presented time that reaches it.
    if (shot.path.empty() || clipMs < shot.clipMs) continue;
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    if (g_readFrame && g_writePng && g_readFrame(rgba, width, height) &&
        g_writePng(shot.path, rgba, width, height))
      Log(LogInfo, "Video shot at %lld ms: %s", static_cast<long long>(clipMs), shot.path.c_str());
    else
      Log(LogWarning, "Video shot at %i ms not written: %s", shot.clipMs, shot.path.c_str());
    // Cleared after a failure as well, so a shot is tried once and warns once.
    shot.path.clear();
  }
}

void PlayStartVideo(ScriptThreadSlot* slot) {
  PlayVideo(slot, SceneOnScreen(), g_name.c_str());
  // Set once PlayVideo returns, so clips played later take no shots.
  g_firstClipEnded = true;
}
}  // namespace

void SetStartVideo(const std::string& name, std::vector<TVideoShot> shots,
                   bool (*readFrame)(std::vector<uint8_t>&, int&, int&),
                   bool (*writePng)(const std::string&, const std::vector<uint8_t>&, int, int)) {
  g_name = name;
  g_shots = std::move(shots);
  g_readFrame = readFrame;
  g_writePng = writePng;
  g_started = g_firstClipEnded = false;
}

void StartVideoAfterFirstFrame() {
  if (g_name.empty() || g_started) return;
  g_started = true;
  // Hooked up before the video is started, so its first frames can be caught.
  if (CVideoPlayer* player = ClipPlayer()) player->SetPresentedHook(TakeShots);
  CScene* scene = SceneOnScreen();
  CSceneNode* node = scene ? scene->FindNode(g_name.c_str()) : nullptr;
  if (node && node->GetObject(ObjectTypeVideo)) {
    StartScriptThread(PlayStartVideo);
  } else {
    // Also reached when there is no current scene or the node has no video object.
    RequestVideo(g_name.c_str());
  }
}
