#include "engine/frame.h"

#include <GL/gl.h>

#include "engine/event_queue.h"

// The clear colour is whatever was set last (black unless someone set another).
void BeginFrame() {
  TViewState& view = ViewState();
  ResolveStaleViewport(view);
  glDepthMask(GL_TRUE);
  glViewport(view.viewportLeft, view.viewportTop, view.viewportWidth, view.viewportHeight);
  glClearStencil(0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}
