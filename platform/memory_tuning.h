#pragma once
// The C allocator's settings for a long-running game.

// Large blocks (decode buffers, pictures on their way to the GL) go straight
// to the system and back when freed, instead of staying in the allocator's
// heap: with the default adaptive threshold a game kept several hundred MB
// of freed pictures resident. Call once at start, before the first picture.
void TuneAllocatorForLongRuns();
