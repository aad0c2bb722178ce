#pragma once
// Where the sound manager gets its files: a file table addressed by file id.
// resource_sound_source.h adapts the resource manager; tests use their own.

#include <cstdint>
#include <vector>

class ISoundSource {
 public:
  virtual ~ISoundSource() = default;
  // Number of file ids; ids from 0 to FileCount() - 1 exist.
  virtual int FileCount() const = 0;
  // The id of an archive name, or -1; with reportMissing a missing name is
  // the fatal error "File '%s' does not exist!".
  virtual int FindFile(const char* name, bool reportMissing) const = 0;
  // The whole file; false when it cannot be read.
  virtual bool ReadFile(int fileId, std::vector<uint8_t>& bytes) = 0;
};
