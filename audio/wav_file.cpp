/*
 * Checks a RIFF file held in memory and reports its sample format and where its samples lie,
 * without copying them. ParseWav walks the chunk headers first, then reads the format fields, and
 * last trims the sample range to whole blocks inside the file.
 */
#include "audio/wav_file.h"

#include <cstring>

namespace {

uint32_t U32(const uint8_t* p) {
  // The top byte is widened before the shift, since 128 or more shifted left by 24 does not fit an
  // int.
  return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24);
}
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

bool IsRiff(const uint8_t* data, size_t size) { return size >= 4 && memcmp(data, "RIFF", 4) == 0; }

bool ParseWav(const uint8_t* data, size_t size, TWavInfo& info) {
  if (!IsRiff(data, size)) return false;
  const uint8_t* fmt = nullptr;
  uint64_t fmtSize = 0;
  uint64_t dataPos = 0, dataSize = 0;
  bool haveData = false;
  uint64_t pos = 12;
  while (pos + 8 <= size) {
    const uint8_t* chunk = data + pos;
    uint32_t chunkSize = U32(chunk + 4);
    if (memcmp(chunk, "fmt ", 4) == 0) {
      fmt = chunk + 8;
      fmtSize = chunkSize;
    } else if (memcmp(chunk, "data", 4) == 0) {
      dataPos = pos + 8;
      dataSize = chunkSize;
      haveData = true;
    }
    // The sum is 64-bit so that a stated size near 4 GiB cannot wrap pos back into the file.
    pos += 8 + uint64_t(chunkSize);
  }
  // The format fields must lie inside the file and inside their chunk.
  if (!fmt || !haveData || fmtSize < 16 || size_t(fmt - data) + 16 > size) return false;
  // info is written before the checks below, so after a false result it may hold rejected values.
  info.channels = U16(fmt + 2);
  info.sampleRate = static_cast<int>(U32(fmt + 4) & 0x7fffffff);
  info.blockAlign = U16(fmt + 12);
  info.bitsPerSample = U16(fmt + 14);
  if (info.channels <= 0 || info.sampleRate <= 0 || info.blockAlign <= 0 ||
      int64_t(info.blockAlign) != int64_t(info.channels) * info.bitsPerSample / 8)
    return false;
  // A "data" size that runs past the file is cut to what is there.
  uint64_t available = dataPos <= size ? size - dataPos : 0;
  if (dataSize > available) dataSize = available;
  dataSize -= dataSize % info.blockAlign;
  info.dataOffset = static_cast<size_t>(dataPos);
  info.dataSize = static_cast<size_t>(dataSize);
  return true;
}
