#pragma once
// One frame of the engine: called by the main loop in its running state and
// by the window procedure to redraw while the window is resized.

void TickEngine();
