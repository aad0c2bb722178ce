#include "engine/engine_tick.h"

#include <GL/gl.h>

#include "engine/engine_clock.h"
#include "engine/event_queue.h"
#include "engine/process.h"

namespace {

// Start of the frame's drawing: the viewport (recomputed after a resize) and
// a cleared colour, depth and stencil buffer. The clear colour is whatever
// was set last (black unless someone set another).
void BeginFrame() {
  TViewState& view = ViewState();
  if (view.viewportLeft == -1) {
    view.viewportLeft = 0;
    view.viewportTop = 0;
    view.viewportWidth = view.clientWidth;
    view.viewportHeight = view.clientHeight;
  }
  glDepthMask(GL_TRUE);
  glViewport(view.viewportLeft, view.viewportTop, view.viewportWidth, view.viewportHeight);
  glClearStencil(0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

}  // namespace

void TickEngine() {
  AdvanceEngineClock();
  // Quality reduction from the frame times: arrives with the settings that
  // drive it.
  EventQueue().Take(DeliverEvent);
  TickProcesses();
  // Still to come with the scene issues: script threads, caret blink, the
  // node pass, characters, transforms, and the draw list.
  BeginFrame();
}
