#pragma once
// The start of a drawn frame, shared by the draw list and the frame tick's
// fallback when nothing draws; it needs only the view state, so the
// renderer does not depend on the tick that drives it.

// Clears the frame over the viewport (computed again after a resize).
void BeginFrame();
