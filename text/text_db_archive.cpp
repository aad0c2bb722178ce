// The text database and voice files as the archives hold them.

#include <cstring>
#include <memory>

#include "resources/resource_manager.h"
#include "text/text_db.h"

void LoadTextDatabase(const char* textLang, const char* voiceLang) {
  if (!textLang || !voiceLang || std::strlen(textLang) != 3 || std::strlen(voiceLang) != 3) return;
  std::string name = TextDatabaseFileName(textLang);
  std::unique_ptr<uint8_t[]> bytes;
  int size = 0;
  if (HasResourceManager()) {
    CResourceManager& manager = ResourceManager();
    int fileId = manager.FindFile(name.c_str(), true);  // a missing database is reported there
    // The loader copies the texts, so the bytes need not stay attached.
    if (fileId >= 0) bytes = manager.ReadRaw(fileId, &size);
  }
  LoadTextDatabaseFromData(textLang, voiceLang, bytes.get(), bytes ? static_cast<size_t>(size) : 0,
                           name.c_str());
}

int GetVoiceFile(int textId) {
  if (textId < 0 || !HasResourceManager()) return -1;
  return ResourceManager().FindFile(GetVoiceFileName(textId).c_str());
}
