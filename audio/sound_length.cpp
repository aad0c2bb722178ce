/*
 * Works out the length of a sound in memory without decoding its samples: a WAV from its header
 * fields, a Vorbis stream from the total the decoder library finds by seeking through callbacks
 * over the bytes.
 */
#include "audio/sound_length.h"

#include <vorbis/vorbisfile.h>

#include <cstring>

#include "audio/wav_file.h"

namespace {

// A seekable view of bytes in memory, so the decoder can find the stream's
// last granule position without decoding it.
struct TMemory {
  const uint8_t* data;
  size_t size;
  size_t at;
};

size_t Read(void* out, size_t size, size_t count, void* source) {
  auto* m = static_cast<TMemory*>(source);
  if (size == 0) return 0;
  size_t n = (m->size - m->at) / size;
  if (n > count) n = count;
  memcpy(out, m->data + m->at, n * size);
  m->at += n * size;
  return n;
}

int Seek(void* source, ogg_int64_t offset, int whence) {
  auto* m = static_cast<TMemory*>(source);
  ogg_int64_t base = whence == SEEK_SET   ? 0
                     : whence == SEEK_CUR ? ogg_int64_t(m->at)
                                          : ogg_int64_t(m->size);
  ogg_int64_t to = base + offset;
  // The position just past the last byte is allowed, since the library seeks to the end to learn
  // the size.
  if (to < 0 || to > ogg_int64_t(m->size)) return -1;
  m->at = size_t(to);
  return 0;
}

long Tell(void* source) { return long(static_cast<TMemory*>(source)->at); }

}  // namespace

int DecodedLengthMs(const uint8_t* audio, size_t size) {
  if (!audio || size == 0) return -1;
  if (IsRiff(audio, size)) {
    TWavInfo info;
    if (!ParseWav(audio, size, info) || info.sampleRate <= 0 || info.blockAlign <= 0) return -1;
    // Whole frames only, multiplied in 64 bits: 88,200 bytes of 4-byte frames at 44,100 Hz are
    // 22,050 frames, or 500 ms.
    return int(int64_t(info.dataSize / size_t(info.blockAlign)) * 1000 / info.sampleRate);
  }
  TMemory memory{audio, size, 0};
  // No close callback: the bytes belong to the caller.
  ov_callbacks callbacks = {Read, Seek, nullptr, Tell};
  OggVorbis_File file;
  if (ov_open_callbacks(&memory, &file, nullptr, 0, callbacks) != 0) return -1;
  int ms = -1;
  const ogg_int64_t frames = ov_pcm_total(&file, -1);
  const vorbis_info* info = ov_info(&file, -1);
  if (frames >= 0 && info && info->rate > 0) ms = int(frames * 1000 / info->rate);
  ov_clear(&file);
  return ms;
}
