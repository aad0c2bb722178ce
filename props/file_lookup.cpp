/*
 * Holds the one process-wide file id look-up, null until set.
 */
#include "props/file_lookup.h"

namespace {
TFileIdLookup g_fileIdLookup = nullptr;
}

void SetFileIdLookup(TFileIdLookup lookup) { g_fileIdLookup = lookup; }
TFileIdLookup GetFileIdLookup() { return g_fileIdLookup; }
