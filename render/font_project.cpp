/*
 * Reads the project file out of the archives and fills the font table from the names it lists.
 */
#include "render/font_project.h"

#include "render/font.h"
#include "resources/resource_manager.h"

bool ReadProjectFileFromArchives(TProjectFile& project) {
  CResourceManager& manager = ResourceManager();
  int fileId = manager.FindFile(kProjectFileName, true);
  if (fileId < 0) return false;
  int size = 0;
  const uint8_t* bytes = static_cast<const uint8_t*>(manager.Attach(fileId, &size));
  bool ok = bytes && ReadProjectFile(bytes, static_cast<size_t>(size > 0 ? size : 0), project);
  if (bytes) manager.Detach(fileId);
  return ok;
}

// The numbers match the list only when the table starts empty, as each font is appended after
// those already there.
void LoadProjectFonts(const TProjectFile& project) {
  for (const std::string& name : project.fonts) {
    int fileId = ResourceManager().FindFile(name.c_str(), true);
    if (fileId >= 0)
      LoadFont(fileId);
    else
      FontTable().LoadFromData(nullptr, 0, name.c_str());
  }
}
