/*
 * Opens an archive, measures it once by seeking to its end, and then serves reads at absolute
 * offsets checked against that size.
 */
#include "resources/archive_file.h"

#include <climits>

std::unique_ptr<CArchiveFile> CArchiveFile::Open(const std::string& path) {
  FILE* file = fopen(path.c_str(), "rb");
  if (!file) return nullptr;
  long size = -1;
  if (fseek(file, 0, SEEK_END) == 0) size = ftell(file);
  if (size < 0) {
    fclose(file);
    return nullptr;
  }
  return std::unique_ptr<CArchiveFile>(new CArchiveFile(file, path, static_cast<uint64_t>(size)));
}

CArchiveFile::CArchiveFile(FILE* file, std::string path, uint64_t size)
    : file_(file), path_(std::move(path)), size_(size) {}

CArchiveFile::~CArchiveFile() { fclose(file_); }

bool CArchiveFile::ReadAt(uint64_t offset, void* destination, size_t size) {
  // fseek takes a long, which can be 32 bits wide, so an offset it cannot hold is refused before
  // the cast.
  if (!Contains(offset, size) || offset > static_cast<uint64_t>(LONG_MAX)) return false;
  if (fseek(file_, static_cast<long>(offset), SEEK_SET) != 0) return false;
  return fread(destination, 1, size, file_) == size;
}
