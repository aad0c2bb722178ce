// Arbitrary bytes as a video clip, as the game meets one: written as
// "Fuzz.wmv" in a folder of this process's own, opened by the clip decoder,
// whose pictures and sounds are taken until it ends, then played by the
// video player on the test platform's clock with a sound device that takes
// every byte. Each picture must have the clip's size.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "engine/log.h"
#include "engine/main_loop.h"
#include "platform/audio_device.h"
#include "platform/test/test_platform.h"
#include "platform/video_codec.h"
#include "video/clip_player.h"

namespace {

class CSinkVoice : public IAudioVoice {
 public:
  bool SetData(const void*, size_t) override { return true; }
  bool Queue(const void*, size_t bytes) override {
    queued_ += bytes;
    return true;
  }
  void SetGain(float) override {}
  void Play(bool) override { playing_ = true; }
  void Stop() override { playing_ = false; }
  bool IsPlaying() override { return playing_; }
  // Plays as fast as it is fed.
  uint64_t PlayedBytes() override { return queued_; }

 private:
  bool playing_ = false;
  uint64_t queued_ = 0;
};

class CSinkDevice : public IAudioDevice {
 public:
  std::unique_ptr<IAudioVoice> CreateVoice(const TAudioFormat& format, bool) override {
    if (format.channels < 1 || format.channels > 2 || format.sampleRate <= 0) return nullptr;
    return std::make_unique<CSinkVoice>();
  }
};

const std::filesystem::path& Folder() {
  static const std::filesystem::path dir = [] {
    std::filesystem::path d = std::filesystem::temp_directory_path() /
                              ("tg_fuzz_video." + std::to_string(std::random_device()()));
    std::filesystem::create_directories(d);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(Folder(), ignored);
    });
    return d;
  }();
  return dir;
}

void CheckPicture(const IClipDecoder& decoder, const TVideoPicture& picture) {
  if (picture.rgba.size() != size_t(decoder.Width()) * size_t(decoder.Height()) * 4) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InstallTestPlatform();
  SetFatalHandler([](const char*) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CTestPlatform& platform = static_cast<CTestPlatform&>(Platform());
  platform.debugLines.clear();  // the platform keeps every line
  const std::string path = (Folder() / "Fuzz.wmv").string();
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), std::streamsize(size));

  // The decoder on its own: everything it gives, until it ends.
  std::string error;
  if (std::unique_ptr<IClipDecoder> decoder = OpenClipDecoder(path, error)) {
    for (int round = 0; round < 200; ++round) {
      decoder->WaitForData(20);
      TVideoPicture picture;
      TVideoSound sound;
      bool took = false;
      while (decoder->NextPicture(picture)) CheckPicture(*decoder, picture), took = true;
      while (decoder->NextSound(sound)) took = true;
      if (!took && decoder->Finished()) break;
    }
    decoder->Failed(&error);
  }

  // The player, as the main loop hands the window to it.
  CSinkDevice device;
  CVideoPlayer player(Folder().string() + "/");
  player.SetAudioDevice(&device);
  RequestVideo("Fuzz");
  if (player.StartVideo()) {
    for (int poll = 0; poll < 300 && player.PollVideo(); ++poll) {
      player.WaitForDecoder(20);
      platform.now += 40;
    }
    player.SkipVideo();
    player.PollVideo();
  }
  RequestVideo("");
  return 0;
}
