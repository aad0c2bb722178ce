#pragma once
// Writes resource archives: header, resolution table, file data and the zlib
// index. Independent of the engine's reader, so each checks the other. The
// writer writes what it is given (tests also build damaged archives with it);
// tgpack checks a manifest before it gets here.

#include <cstdint>
#include <string>
#include <vector>

struct TArchiveResolution {
  int width = 0;
  int height = 0;
};

struct TArchiveVariant {
  std::vector<uint8_t> data;
  bool packed = true;  // zlib stream, else stored (negative packed size)
};

struct TArchiveEntry {
  std::string name;  // as the game refers to it, e.g. "\Output\Project.prj"
  int type = 0;
  std::vector<TArchiveVariant> variants;  // one per resolution, at least one
};

// The archive's bytes. Same input, same bytes: data follow the table in
// entry order, the index comes last, everything is packed at zlib level 9.
std::vector<uint8_t> WriteArchive(const std::vector<TArchiveResolution>& resolutions,
                                  const std::vector<TArchiveEntry>& entries);

// The inflated index alone, for the data offsets `offsets` (per entry, per
// variant) and the packed sizes `packedSizes` (negative for stored data).
std::vector<uint8_t> BuildArchiveIndex(const std::vector<TArchiveEntry>& entries,
                                       const std::vector<std::vector<uint64_t>>& offsets,
                                       const std::vector<std::vector<int32_t>>& packedSizes);

// zlib stream of `data` at level 9.
std::vector<uint8_t> PackBytes(const std::vector<uint8_t>& data);

// Writes `bytes` to `path`; false with `error` set on failure.
bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);
