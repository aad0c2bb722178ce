#pragma once
// Builds archive files for the resource tests with the archive tool's writer.

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/tgpack/archive_writer.h"

inline std::vector<uint8_t> Bytes(const std::string& s) {
  return std::vector<uint8_t>(s.begin(), s.end());
}

// An entry whose variants hold the given texts.
inline TArchiveEntry Entry(const std::string& name, int type,
                           const std::vector<std::string>& variants, bool packed = true) {
  TArchiveEntry e;
  e.name = name;
  e.type = type;
  for (const std::string& v : variants) e.variants.push_back({Bytes(v), packed});
  return e;
}

// Appends `more` to `out` (spelled out: g++ 12 warns falsely on insert here).
inline void Append(std::vector<uint8_t>& out, const std::vector<uint8_t>& more) {
  size_t n = out.size();
  out.resize(n + more.size());
  if (!more.empty()) memcpy(&out[n], more.data(), more.size());
}

inline void WriteTo(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::string error;
  if (!WriteFileBytes(path, bytes, error)) throw std::runtime_error(error);
}

inline void WriteArchiveTo(const std::string& path, const std::vector<TArchiveEntry>& entries,
                           const std::vector<TArchiveResolution>& resolutions = {}) {
  WriteTo(path, WriteArchive(resolutions, entries));
}

inline uint32_t GetU32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

inline void SetU32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// An archive whose index is `index` (inflated bytes) packed with zlib and
// announced with `groups` groups; the data region is `data`.
inline std::vector<uint8_t> ArchiveWithIndex(const std::vector<uint8_t>& index, uint32_t groups,
                                             const std::vector<uint8_t>& data = {}) {
  std::vector<uint8_t> out(20, 0);
  Append(out, data);
  std::vector<uint8_t> packed = PackBytes(index);
  SetU32(out, 4, static_cast<uint32_t>(packed.size()));
  SetU32(out, 8, static_cast<uint32_t>(index.size()));
  SetU32(out, 12, static_cast<uint32_t>(out.size()));
  SetU32(out, 16, groups);
  Append(out, packed);
  return out;
}
