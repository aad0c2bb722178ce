/*
 * Holds the one platform pointer; fetching it while unset aborts the process, so early code asks
 * HasPlatform first.
 */
#include <cstdio>
#include <cstdlib>

#include "platform/platform.h"

namespace {
IPlatform* g_platform = nullptr;
}

IPlatform& Platform() {
  if (!g_platform) {
    fputs("No platform set\n", stderr);
    abort();
  }
  return *g_platform;
}

void SetPlatform(IPlatform* platform) { g_platform = platform; }

bool HasPlatform() { return g_platform != nullptr; }
