#include "engine/init_engine.h"

#include <algorithm>

#include "engine/engine_clock.h"
#include "engine/event_queue.h"

void InitEngine(TInitEngine& init) {
  // The singletons (properties, resources, project file, cache, object types,
  // sounds, fonts, 3D view, characters, UI root, script threads) and the
  // episode start arrive with the initialisation issue; this is the part the
  // clock, the input mapping and the frame already need.
  ResetEngineClock();
  TViewState& view = ViewState();
  view.clientWidth = std::max(init.width, 100);
  view.clientHeight = std::max(init.height, 100);
  MarkViewportStale();
  EventQueue().Reset();
}
