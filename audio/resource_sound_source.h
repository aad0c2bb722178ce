#pragma once
// The sound manager's files from the resource manager's file table.

#include "audio/sound_source.h"

class CResourceManager;

class CResourceSoundSource : public ISoundSource {
 public:
  // nullptr: the process's resource manager at each call.
  explicit CResourceSoundSource(CResourceManager* manager = nullptr) : manager_(manager) {}
  int FileCount() const override;
  int FindFile(const char* name, bool reportMissing) const override;
  // The current variant, inflated; its load failures are the file table's
  // fatal errors.
  bool ReadFile(int fileId, std::vector<uint8_t>& bytes) override;

 private:
  CResourceManager& Manager() const;
  CResourceManager* manager_;
};
