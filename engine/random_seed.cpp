/*
 * Keeps one process-wide optional seed; without it every request reads the tick count anew, so two
 * requests can differ.
 */
#include "engine/random_seed.h"

#include "platform/platform.h"

namespace {
bool g_fixed = false;
uint32_t g_seed = 0;
}  // namespace

void SetFixedRandomSeed(uint32_t seed) {
  g_fixed = true;
  g_seed = seed;
}

void ClearFixedRandomSeed() { g_fixed = false; }

bool HasFixedRandomSeed() { return g_fixed; }

uint32_t EngineRandomSeed() { return g_fixed ? g_seed : Platform().GetTickCount(); }
