/*
 * Lays out a resource archive in memory and writes byte buffers to disk. WriteArchive reserves the
 * header and resolution table, appends each variant's data while noting its offset and packed
 * size, then has BuildArchiveIndex turn those notes into the index, which it compresses and puts
 * last. The header is filled in at the end because the sizes and the index position are not known
 * earlier. All numbers are stored low byte first.
 */
#include "tools/tgpack/archive_writer.h"

#include <zlib.h>

#include <cstdio>

namespace {

// Overwrites bytes that must already exist in the buffer, unlike the Append functions, which grow
// it.
void PutU16(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  out[at] = static_cast<uint8_t>(v);
  out[at + 1] = static_cast<uint8_t>(v >> 8);
}

void PutU32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

void AppendU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void AppendU64(std::vector<uint8_t>& out, uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

}  // namespace

// An empty result means failure, since even empty input gives a non-empty zlib stream. compress2
// takes the capacity in `size` and replaces it with the real length, hence the final resize.
std::vector<uint8_t> PackBytes(const std::vector<uint8_t>& data) {
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::vector<uint8_t> packed(size);
  if (compress2(packed.data(), &size, data.data(), static_cast<uLong>(data.size()), 9) != Z_OK)
    return {};
  packed.resize(size);
  return packed;
}

// Both tables must have the same shape as the entries, as they are read by [e][v] without a check.
// A group takes 8 bytes, 24 more per variant, then the padded name: one variant and a 5-character
// name make 8 + 24 + 8 = 40.
std::vector<uint8_t> BuildArchiveIndex(const std::vector<TArchiveEntry>& entries,
                                       const std::vector<std::vector<uint64_t>>& offsets,
                                       const std::vector<std::vector<int32_t>>& packedSizes) {
  std::vector<uint8_t> index;
  for (size_t e = 0; e < entries.size(); ++e) {
    const TArchiveEntry& entry = entries[e];
    AppendU32(index, static_cast<uint32_t>(entry.type));
    AppendU32(index, static_cast<uint32_t>(entry.variants.size()));
    for (size_t v = 0; v < entry.variants.size(); ++v) {
      AppendU32(index, static_cast<uint32_t>(packedSizes[e][v]));
      AppendU32(index, static_cast<uint32_t>(entry.variants[v].data.size()));
      AppendU64(index, 0);
      AppendU64(index, offsets[e][v]);
    }
    index.insert(index.end(), entry.name.begin(), entry.name.end());
    // The NUL and the padding to a multiple of 4 counted from the name.
    size_t padded = (entry.name.size() + 1 + 3) & ~static_cast<size_t>(3);
    // A 3-character name gets one zero, a 4-character name four, so at least one always ends the
    // name.
    index.insert(index.end(), padded - entry.name.size(), 0);
  }
  return index;
}

std::vector<uint8_t> WriteArchive(const std::vector<TArchiveResolution>& resolutions,
                                  const std::vector<TArchiveEntry>& entries) {
  // Reserves 20 bytes per resolution, but the loop fills only 4 of them, packed at the front: two
  // resolutions reserve 40 bytes and use the first 8.
  std::vector<uint8_t> out(20 + resolutions.size() * 20, 0);
  for (size_t k = 0; k < resolutions.size(); ++k) {
    PutU16(out, 20 + 4 * k, static_cast<uint32_t>(resolutions[k].width));
    PutU16(out, 20 + 4 * k + 2, static_cast<uint32_t>(resolutions[k].height));
  }

  std::vector<std::vector<uint64_t>> offsets(entries.size());
  std::vector<std::vector<int32_t>> packedSizes(entries.size());
  for (size_t e = 0; e < entries.size(); ++e) {
    for (const TArchiveVariant& variant : entries[e].variants) {
      // Must be noted before the data is appended, while the buffer's size is still the variant's
      // start.
      offsets[e].push_back(out.size());
      if (variant.packed) {
        std::vector<uint8_t> packed = PackBytes(variant.data);
        packedSizes[e].push_back(static_cast<int32_t>(packed.size()));
        out.insert(out.end(), packed.begin(), packed.end());
      } else {
        packedSizes[e].push_back(-1);
        out.insert(out.end(), variant.data.begin(), variant.data.end());
      }
    }
  }

  std::vector<uint8_t> index = BuildArchiveIndex(entries, offsets, packedSizes);
  std::vector<uint8_t> packedIndex = PackBytes(index);
  // The index position goes into a 32-bit field. Returning nothing is a clear failure signal,
  // because a finished archive has at least its 20-byte header.
  if (out.size() > UINT32_MAX) return {};
  PutU32(out, 0, static_cast<uint32_t>(resolutions.size()));
  PutU32(out, 4, static_cast<uint32_t>(packedIndex.size()));
  PutU32(out, 8, static_cast<uint32_t>(index.size()));
  // out.size() is the index position only as long as the index has not been appended.
  PutU32(out, 12, static_cast<uint32_t>(out.size()));
  PutU32(out, 16, static_cast<uint32_t>(entries.size()));
  out.insert(out.end(), packedIndex.begin(), packedIndex.end());
  return out;
}

bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes,
                    std::string& error) {
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) {
    error = "cannot create '" + path + "'";
    return false;
  }
  bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose comes first in the expression so that the file is closed even after a short write. Its
  // result counts too, because buffered data may reach the disk only then.
  ok = fclose(f) == 0 && ok;
  if (!ok) error = "cannot write '" + path + "'";
  return ok;
}
