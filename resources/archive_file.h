#pragma once
// One open archive file: positional reads for the file table and for
// textures that stream their frames straight from the archive.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

class CArchiveFile {
 public:
  // nullptr when the file cannot be opened for reading.
  static std::unique_ptr<CArchiveFile> Open(const std::string& path);
  ~CArchiveFile();
  CArchiveFile(const CArchiveFile&) = delete;
  CArchiveFile& operator=(const CArchiveFile&) = delete;

  // Reads exactly `size` bytes at `offset`; false on a short read.
  bool ReadAt(uint64_t offset, void* destination, size_t size);
  // Whether `size` bytes starting at `offset` lie inside the file.
  bool Contains(uint64_t offset, uint64_t size) const {
    return offset <= size_ && size <= size_ - offset;
  }

  const std::string& Path() const { return path_; }
  uint64_t Size() const { return size_; }

 private:
  CArchiveFile(FILE* file, std::string path, uint64_t size);
  FILE* file_;
  std::string path_;
  uint64_t size_;
};
