#include "commands/play_video.h"

#include <string>
#include <vector>

#include "commands/script_commands.h"
#include "engine/log.h"
#include "engine/main_loop.h"
#include "scene/object_schemas.h"
#include "scene/scene.h"
#include "scene/scene_node.h"
#include "scene/scene_object.h"
#include "video/clip_player.h"

namespace {
// A chain that leads back to itself ends after this many clips.
constexpr int kMaxChain = 64;

std::vector<TClipSubtitle> Subtitles(const TPropsVideo& video) {
  std::vector<TClipSubtitle> subtitles;
  for (const TPropsVideoSubtitle& s : video.Subtitles) {
    TClipSubtitle subtitle;
    subtitle.textId = s.Text;
    subtitle.startMs = s.StartTime;
    subtitle.endMs = s.EndTime;
    subtitle.yShift = s.YShift;
    subtitle.type = s.Type;
    subtitle.font = s.Font;
    subtitles.push_back(subtitle);
  }
  return subtitles;
}

bool HandOverDone() { return LoopState() == LoopRunning && PendingVideo()[0] == 0; }
}  // namespace

void PlayVideo(ScriptThreadSlot* slot, CScene* scene, const char* nodeName) {
  std::string name = nodeName ? nodeName : "";
  for (int clips = 0; !name.empty() && clips < kMaxChain; ++clips) {
    CSceneNode* node = scene ? scene->FindNode(name.c_str()) : nullptr;
    const auto* video =
        node ? static_cast<const TPropsVideo*>(node->GetObjectProps(ObjectTypeVideo)) : nullptr;
    if (!video || !video->VideoString || !*video->VideoString) {
      Log(LogWarning, "Video failed: '%s' is not a Video node with a clip", name.c_str());
      return;
    }
    if (CVideoPlayer* player = ClipPlayer()) player->SetPendingSubtitles(Subtitles(*video));
    RequestVideo(video->VideoString);
    std::string next = video->NextVideo ? video->NextVideo : "";
    // The frame ends, the main loop hands the window over and back; the
    // script goes on at the first frame drawn again.
    do {
      Yield(slot);
    } while (!HandOverDone());
    name = std::move(next);
  }
}
