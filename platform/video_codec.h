#pragma once
// Video clips behind the platform door: a decoder that turns a clip file into
// RGBA pictures and 16-bit interleaved PCM with presentation times, on a
// thread of its own, and an encoder that writes clips (for the clip tool,
// tests and benchmarks). platform/ffmpeg implements both on FFmpeg.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct TVideoPicture {
  int64_t timeMs = 0;         // presentation time in the clip
  std::vector<uint8_t> rgba;  // Width() x Height() pixels, rows packed
};

struct TVideoSound {
  int64_t timeMs = 0;
  std::vector<int16_t> samples;  // interleaved, Channels() per frame
};

class IClipDecoder {
 public:
  virtual ~IClipDecoder() = default;
  virtual bool HasVideo() const = 0;
  virtual bool HasAudio() const = 0;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual int SampleRate() const = 0;  // 0 without audio
  virtual int Channels() const = 0;    // 1 or 2; 0 without audio
  virtual int64_t DurationMs() const = 0;
  // The presentation time of the next picture; false when none is decoded
  // yet, or none is left.
  virtual bool PeekPictureTime(int64_t& timeMs) = 0;
  virtual bool NextPicture(TVideoPicture& picture) = 0;
  virtual bool NextSound(TVideoSound& sound) = 0;
  // Blocks until a picture or a sound is waiting, the decoder has ended, or
  // `timeoutMs` have passed. The decoder waits while a queue is full, so a
  // reader takes from both queues.
  virtual void WaitForData(int timeoutMs) = 0;
  // The decoder thread has ended: at the end of the clip or after an error.
  // What it decoded before can still be taken.
  virtual bool Finished() const = 0;
  // A decode error ended it; the message is for the log.
  virtual bool Failed(std::string* message) const = 0;
};

// Opens a clip file and starts decoding its first video and first audio
// stream. nullptr with `error` set when the file is missing, holds neither
// stream, or its picture is 0 wide or high or larger than 4096 x 4096.
std::unique_ptr<IClipDecoder> OpenClipDecoder(const std::string& path, std::string& error);

// What the encoder writes: an ASF file with WMV2 video (each picture
// `count` frames) and, when `samples` is not empty, WMA v2 sound.
struct TClipEncodeSpec {
  struct TPicture {
    std::vector<uint8_t> rgba;  // width x height, all pictures one size
    int count = 1;
  };
  std::vector<TPicture> pictures;
  int width = 0, height = 0;
  int fps = 25;
  std::vector<int16_t> samples;  // interleaved PCM
  int sampleRate = 44100;
  int channels = 2;
  int kbps = 2000;  // video bit rate
};

// Writes `spec` to `path` with bit-exact flags, so the same input gives the
// same bytes. False with `error` set on failure.
bool EncodeClip(const TClipEncodeSpec& spec, const std::string& path, std::string& error);

// What a clip file holds, for the clip tool's info view.
struct TClipStreamInfo {
  bool video = false;
  std::string codec;
  int width = 0, height = 0;
  double framesPerSecond = 0;
  int sampleRate = 0, channels = 0;
};
bool ProbeClip(const std::string& path, int64_t& durationMs, std::vector<TClipStreamInfo>& streams,
               std::string& error);
