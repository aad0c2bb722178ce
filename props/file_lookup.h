#pragma once
// How the property manager asks the resource index whether an archive file
// name exists, without loading it. The resource manager installs the look-up
// when it opens its archives; until then every name counts as present.

// Returns the file id of `name`, or -1 when the archives do not hold it.
using TFileIdLookup = int (*)(const char* name);

void SetFileIdLookup(TFileIdLookup lookup);  // nullptr removes it
TFileIdLookup GetFileIdLookup();
