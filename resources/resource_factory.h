#pragma once
// Who builds the resource object of an archive file of type 1, 2, 5, 6, 7 or
// 9. The texture code registers types 1, 2, 5 and 9, the 3D code 6 and 7; the
// resource manager calls the factory on a file's first attach.

#include <cstdint>
#include <memory>

class CArchiveFile;
class CResourceBase;

struct TResourceSource {
  int fileId = -1;
  int type = 0;
  // Types 2, 5, 6, 9: the inflated file, `size` bytes plus a terminating 0
  // byte. The factory may take it over (a 3D model keeps its data).
  std::unique_ptr<uint8_t[]> bytes;
  int size = 0;  // the unpacked size, for every type
  // Type 1: the open archive and the offset of the file's data in it (the
  // data is not read); valid until exit.
  CArchiveFile* archive = nullptr;
  uint64_t offset = 0;
  bool stored = false;  // type 1: the data lies in the archive uncompressed
};

using TResourceFactory = std::unique_ptr<CResourceBase> (*)(TResourceSource& source);

// Returns the factory registered before (nullptr none). Types outside 0..9
// are ignored.
TResourceFactory SetResourceFactory(int fileType, TResourceFactory factory);
TResourceFactory GetResourceFactory(int fileType);
