#include "platform/memory_tuning.h"

#include <malloc.h>

namespace {
// Blocks from 128 kB on are mapped on their own; freed heap tops beyond
// 4 MB go back to the system. Setting the mmap threshold also stops glibc
// from raising it each time such a block is freed.
constexpr int kMmapThreshold = 128 * 1024;
constexpr int kTrimThreshold = 4 * 1024 * 1024;
}  // namespace

void TuneAllocatorForLongRuns() {
  mallopt(M_MMAP_THRESHOLD, kMmapThreshold);
  mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
}
