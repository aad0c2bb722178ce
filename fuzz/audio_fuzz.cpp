// Arbitrary bytes as a sound file: the cue header, then the audio output's
// RIFF walk or Ogg open, decoder passes through top-ups to the end or the
// loop, and the release of the slot.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "audio/audio_output.h"
#include "audio/sound_file.h"
#include "engine/log.h"
#include "platform/audio_device.h"
#include "platform/test/test_platform.h"

namespace {

// Swallows the PCM; a streaming voice's cursor moves on by half the ring's
// look-ahead with every read, so that the passes top the stream up, queue
// decoded runs, and reach a clip's end (and its loop) as a player would.
class CSinkVoice : public IAudioVoice {
 public:
  explicit CSinkVoice(bool streaming) : streaming_(streaming) {}
  bool SetData(const void*, size_t bytes) override {
    size_ = bytes;
    return !streaming_;
  }
  bool Queue(const void*, size_t bytes) override {
    size_ += bytes;
    return streaming_;
  }
  void SetGain(float) override {}
  void Play(bool) override { playing_ = true; }
  void Stop() override { playing_ = false; }
  bool IsPlaying() override { return playing_; }
  uint64_t PlayedBytes() override {
    if (streaming_) played_ = std::min<uint64_t>(played_ + CAudioOutput::kAheadBytes / 2, size_);
    return played_;
  }

 private:
  bool streaming_;
  bool playing_ = false;
  uint64_t size_ = 0;
  uint64_t played_ = 0;
};

class CSinkDevice : public IAudioDevice {
 public:
  std::unique_ptr<IAudioVoice> CreateVoice(const TAudioFormat& format, bool streaming) override {
    if (format.channels < 1 || format.channels > 2 || format.sampleRate <= 0) return nullptr;
    return std::make_unique<CSinkVoice>(streaming);
  }
};

CAudioOutput& Output() {
  static CAudioOutput* output = [] {
    InstallTestPlatform();
    SetFatalHandler([](const char*) {});
    auto* o = new CAudioOutput;
    o->Init(std::make_unique<CSinkDevice>(), false);
    return o;
  }();
  return *output;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CAudioOutput& out = Output();
  static_cast<CTestPlatform&>(Platform()).debugLines.clear();  // the platform keeps every line
  TSoundFileHeader header;
  if (!ReadSoundFileHeader(data, size, header)) return 0;
  std::vector<uint8_t> audio(data + header.audioOffset, data + size);
  int handle = out.OpenMemory(std::move(audio));
  if (handle < 0) return 0;
  out.Play(handle, size % 2 == 0, -500);
  for (int pass = 0; pass < 12; ++pass) {
    out.DecoderPass();
    out.Position(handle);
  }
  out.Close(handle);
  out.DecoderPass();
  return 0;
}
