/*
 * Forwards the sound manager's file lookups to a resource manager and returns a file's bytes,
 * either from the buffer ReadRaw hands back or, without one, by reading the archive at the place
 * ReadRaw reported.
 */
#include "audio/resource_sound_source.h"

#include "resources/resource_manager.h"

CResourceManager& CResourceSoundSource::Manager() const {
  return manager_ ? *manager_ : ResourceManager();
}

int CResourceSoundSource::FileCount() const { return Manager().FileCount(); }

int CResourceSoundSource::FindFile(const char* name, bool reportMissing) const {
  return Manager().FindFile(name, reportMissing);
}

bool CResourceSoundSource::ReadFile(int fileId, std::vector<uint8_t>& bytes) {
  int size = 0;
  CArchiveFile* archive = nullptr;
  uint64_t offset = 0;
  std::unique_ptr<uint8_t[]> data = Manager().ReadRaw(fileId, &size, &archive, &offset);
  if (data) {
    bytes.assign(data.get(), data.get() + size);
    return true;
  }
  // Entries read straight from the archive (stored data).
  const CResourceFile* file = Manager().File(fileId);
  // Only a negative packedSize marks an entry that may be copied as it is; any other entry without
  // data is a failure.
  if (!archive || !file || file->packedSize >= 0) return false;
  bytes.resize(file->unpackedSize);
  return archive->ReadAt(offset, bytes.data(), bytes.size());
}
