/*
 * Holds the one hook table, built empty on first use.
 */
#include "engine/engine_hooks.h"

TEngineHooks& EngineHooks() {
  static TEngineHooks hooks;
  return hooks;
}
