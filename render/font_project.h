#pragma once
// The project file's fonts through the resource manager: the file is read
// from the archives and each font it names becomes the next font number.

#include "engine/project_file.h"

// Reads "\Output\Project.prj" from the archives (a missing file is the
// resource manager's fatal error); false when it cannot be read.
bool ReadProjectFileFromArchives(TProjectFile& project);

// Loads the project's fonts in order; font i of the list is font number i.
// A font name the archives lack is fatal; with a fatal handler that returns,
// an empty font takes its number.
void LoadProjectFonts(const TProjectFile& project);
