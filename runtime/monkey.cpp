#include "runtime/monkey.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/event_queue.h"
#include "runtime/play_queries.h"
#include "script/script_threads.h"

int64_t PeakResidentMemoryKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) {
      std::istringstream words(line.substr(6));
      int64_t kb = 0;
      words >> kb;
      return kb;
    }
  }
  return 0;
}

CMonkey::CMonkey(int64_t frames, uint32_t seed, CInputDriver& input, int64_t firstFrame)
    : frames_(frames), seed_(seed), input_(input), random_(seed), firstFrame_(firstFrame) {
  startedThreads_ = ScriptThreadsStarted();
}

void CMonkey::FrameStarting(int64_t gameFrame) {
  if (finished_) return;
  const int64_t frame = gameFrame - firstFrame_ + 1;
  frame_ = frame;
  if (frame > 1) Check(frame - 1);
  if (!failure_.empty()) {
    finished_ = true;
    return;
  }
  for (int64_t at : kMonkeyMemoryReports)
    if (frame - 1 == at) {
      fprintf(stdout, "monkey: after %lld frames peak resident memory %lld kB\n",
              static_cast<long long>(at), static_cast<long long>(PeakResidentMemoryKb()));
      fflush(stdout);
    }
  if (frame > frames_) {
    finished_ = true;
    return;
  }
  Act();
}

void CMonkey::Check(int64_t frame) {
  std::string scene = CurrentSceneName();
  if (!scene.empty()) scenes_.insert(scene);
  std::string fault = HeroPlacementFault();
  if (fault.empty()) fault = InterfaceModeFault();
  if (fault.empty() && SceneNodeCount() > kMonkeyMaxSceneNodes)
    fault = std::to_string(SceneNodeCount()) + " scene nodes, more than " +
            std::to_string(kMonkeyMaxSceneNodes);
  if (fault.empty() && BusyThreadCount() > kScriptThreadSlots)
    fault = std::to_string(BusyThreadCount()) + " script threads";
  if (!fault.empty())
    failure_ = "monkey: frame " + std::to_string(frame) + ": " + fault + " (seed " +
               std::to_string(seed_) + ")";
}

// One action every few frames, so scripts, walks and slides get to run.
void CMonkey::Act() {
  if (Random(6) != 0) return;
  const TViewState& view = ViewState();
  int roll = Random(100);
  bool menu = MenuPageActive();
  if (menu && roll < 60) {
    std::vector<TPoint> buttons = MenuButtonPoints();
    if (!buttons.empty() && input_.ClickDue(kClickSpacingMs)) {
      TPoint p = buttons[size_t(Random(int(buttons.size())))];
      input_.Move(p.x, p.y);
      input_.Click(0);
    }
    return;
  }
  if (roll < 40) {
    std::vector<TPoint> points = InventoryOpen() ? InventoryCells() : HotspotPoints();
    if (points.empty()) points = HotspotPoints();
    if (!input_.ClickDue(kClickSpacingMs)) return;
    if (!points.empty()) {
      TPoint p = points[size_t(Random(int(points.size())))];
      input_.Move(p.x, p.y);
    } else if (!menu) {
      input_.Move(Random(view.logicalWidth), Random(view.logicalHeight));
    } else {
      return;  // a blind click in the menu might hit its quit button
    }
    input_.Click(0);
  } else if (roll < 55) {
    if (menu) return;
    if (!input_.ClickDue(kClickSpacingMs)) return;
    input_.Move(Random(view.logicalWidth), Random(view.logicalHeight));
    input_.Click(0);
  } else if (roll < 70) {
    input_.Click(1);
  } else if (roll < 80) {
    input_.Move(Random(view.logicalWidth), Random(view.logicalHeight));
  } else if (roll < 90) {
    input_.Wheel(Random(2) ? 1 : -1);
  } else if (roll < 95) {
    input_.Key(0);  // Escape
  } else {
    input_.Key(8);  // Space
    input_.Char(' ');
  }
}

std::string CMonkey::Summary() const {
  std::string names;
  for (const std::string& s : scenes_) names += (names.empty() ? "" : ", ") + s;
  std::ostringstream out;
  out << "monkey: seed " << seed_ << ", " << frames_ << " frames, " << scenes_.size()
      << " scenes visited (" << names << "), " << (ScriptThreadsStarted() - startedThreads_)
      << " events run, peak resident memory " << PeakResidentMemoryKb() << " kB";
  return out.str();
}
