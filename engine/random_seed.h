#pragma once
// The seed of the engine's random choices (sound variants, idle gestures,
// helper picks). Normally the tick count at initialisation, so choices differ
// from run to run; a fixed seed makes driven runs repeat exactly.

#include <cstdint>

// From now on the engine seeds its generators with `seed`.
void SetFixedRandomSeed(uint32_t seed);
// Back to the tick count.
void ClearFixedRandomSeed();
bool HasFixedRandomSeed();
// The fixed seed, or the platform's tick count when none is set.
uint32_t EngineRandomSeed();
