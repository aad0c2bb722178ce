// tgvideo: writes video clips from PNG pictures and a WAV sound, prints what a
// clip holds, and decodes the picture shown at a time the way the player does.

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "audio/wav_file.h"
#include "platform/video_codec.h"

namespace {

// Goes to stderr so that output on stdout stays free for results. Callers write "return Usage(),
// 2": exit code 2 means a wrong command line, 1 means that the work itself failed.
void Usage() {
  fputs(
      "usage:\n"
      "  tgvideo encode OUT.wmv FRAME.png[:COUNT]... [--fps N] [--audio IN.wav] [--kbps K]\n"
      "  tgvideo info FILE\n"
      "  tgvideo decode FILE OUT.png --time MS\n",
      stderr);
}

// Reads through libpng's simplified API, which converts whatever the file holds to 8-bit RGBA. The
// output arguments count only when the result is true; a failure in the second step leaves width,
// height and a resized buffer behind.
bool ReadPng(const std::string& path, std::vector<uint8_t>& rgba, int& width, int& height) {
  png_image image;
  memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  // Must be set before PNG_IMAGE_SIZE, which takes the bytes per pixel from the format: 640x480 in
  // RGBA gives 1,228,800 bytes.
  image.format = PNG_FORMAT_RGBA;
  width = int(image.width);
  height = int(image.height);
  rgba.resize(PNG_IMAGE_SIZE(image));
  return png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr) != 0;
}

// The rows are written without padding, so rgba must hold at least width * height * 4 bytes;
// nothing here checks it.
bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height) {
  png_image image;
  memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(width);
  image.height = png_uint_32(height);
  image.format = PNG_FORMAT_RGBA;
  return png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr) != 0;
}

// Accepts a whole decimal number within low..high and leaves value untouched otherwise. Empty text
// and trailing characters such as "12x" are refused, and since strtol clamps a number that is too
// large, that one fails the range test.
bool ParseCount(const char* text, int low, int high, int& value) {
  char* end = nullptr;
  long n = strtol(text, &end, 10);
  if (!*text || *end || n < low || n > high) return false;
  value = int(n);
  return true;
}

// 16-bit samples of a PCM WAV file (8-bit ones widened).
bool ReadWav(const std::string& path, TClipEncodeSpec& spec) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  TWavInfo info;
  if (!ParseWav(bytes.data(), bytes.size(), info)) return false;
  if (info.channels < 1 || info.channels > 2) return false;
  spec.channels = info.channels;
  spec.sampleRate = info.sampleRate;
  const uint8_t* data = bytes.data() + info.dataOffset;
  if (info.bitsPerSample == 16) {
    // The size is halved because a sample takes two bytes; an odd last byte is dropped.
    spec.samples.resize(info.dataSize / 2);
    memcpy(spec.samples.data(), data, spec.samples.size() * 2);
  } else if (info.bitsPerSample == 8) {
    spec.samples.resize(info.dataSize);
    // 8-bit WAV samples are unsigned with silence at 128. Taking 128 off and shifting by 8 maps 0
    // to -32768, 128 to 0 and 255 to 32512.
    for (size_t i = 0; i < info.dataSize; ++i) spec.samples[i] = int16_t((data[i] - 128) << 8);
  } else {
    return false;
  }
  return true;
}

// Walks the arguments once, so options may stand before, between or after the pictures. Pictures
// keep the order of the command line.
int Encode(int argc, char** argv) {
  if (argc < 4) return Usage(), 2;
  TClipEncodeSpec spec;
  std::string out = argv[2];
  for (int i = 3; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--fps" || arg == "--kbps" || arg == "--audio") {
      if (i + 1 >= argc) return Usage(), 2;
      const char* value = argv[++i];
      if (arg == "--audio") {
        if (!ReadWav(value, spec)) {
          fprintf(stderr, "tgvideo: %s is not a PCM WAV file of one or two channels\n", value);
          return 1;
        }
      } else if (!ParseCount(value, 1, arg == "--fps" ? 120 : 100000,
                             arg == "--fps" ? spec.fps : spec.kbps)) {
        fprintf(stderr, "tgvideo: bad %s '%s'\n", arg.c_str(), value);
        return 2;
      }
      continue;
    }
    TClipEncodeSpec::TPicture picture;
    size_t colon = arg.rfind(':');
    std::string file = arg;
    // A count is split off only when nothing but digits follows the last colon. "a.png:12" gives
    // a.png with count 12, while "C:\a.png" stays a plain file name.
    if (colon != std::string::npos && colon + 1 < arg.size() &&
        arg.find_first_not_of("0123456789", colon + 1) == std::string::npos) {
      file = arg.substr(0, colon);
      if (!ParseCount(arg.c_str() + colon + 1, 1, 100000, picture.count)) return Usage(), 2;
    }
    int width = 0, height = 0;
    if (!ReadPng(file, picture.rgba, width, height)) {
      fprintf(stderr, "tgvideo: cannot read PNG '%s'\n", file.c_str());
      return 1;
    }
    // The first picture sets the clip size, and later ones must match it exactly because nothing
    // is scaled.
    if (spec.pictures.empty()) {
      spec.width = width;
      spec.height = height;
    } else if (width != spec.width || height != spec.height) {
      fprintf(stderr, "tgvideo: '%s' is %ix%i, the first picture %ix%i\n", file.c_str(), width,
              height, spec.width, spec.height);
      return 1;
    }
    spec.pictures.push_back(std::move(picture));
  }
  std::string error;
  if (!EncodeClip(spec, out, error)) {
    fprintf(stderr, "tgvideo: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

int Info(const char* path) {
  int64_t duration = 0;
  std::vector<TClipStreamInfo> streams;
  std::string error;
  if (!ProbeClip(path, duration, streams, error)) {
    fprintf(stderr, "tgvideo: %s: %s\n", path, error.c_str());
    return 1;
  }
  printf("duration %lld ms\n", static_cast<long long>(duration));
  for (const TClipStreamInfo& s : streams) {
    if (s.video)
      printf("video %s %dx%d %.3f fps\n", s.codec.c_str(), s.width, s.height, s.framesPerSecond);
    else
      printf("audio %s %d Hz %d channels\n", s.codec.c_str(), s.sampleRate, s.channels);
  }
  return 0;
}

// The picture shown at `time`: the last one whose presentation time has
// come, or the first one before any has.
int Decode(const char* path, const char* outPath, int time) {
  std::string error;
  std::unique_ptr<IClipDecoder> decoder = OpenClipDecoder(path, error);
  if (!decoder) {
    fprintf(stderr, "tgvideo: %s: %s\n", path, error.c_str());
    return 1;
  }
  TVideoPicture shown, next;
  TVideoSound sound;
  bool have = false;
  int64_t nextTime = 0;
  // Takes pictures in order until the next one lies after the wanted time. With pictures at 0, 40
  // and 80 ms and time 50, it takes 0 and 40, stops at 80 and keeps the one of 40.
  for (;;) {
    while (decoder->NextSound(sound)) {
    }
    if (decoder->PeekPictureTime(nextTime)) {
      if (have && nextTime > time) break;
      decoder->NextPicture(next);
      shown = std::move(next);
      have = true;
    } else if (decoder->Finished()) {
      // A picture may have arrived between the first look and the Finished() test, so the queue is
      // looked at once more before the loop ends.
      if (!decoder->PeekPictureTime(nextTime)) break;
    } else {
      decoder->WaitForData(100);
    }
  }
  // A decoding error is reported but does not end the command: a picture taken before it is still
  // written.
  if (decoder->Failed(&error)) fprintf(stderr, "tgvideo: %s: %s\n", path, error.c_str());
  if (!have) {
    fprintf(stderr, "tgvideo: %s holds no picture\n", path);
    return 1;
  }
  if (!WritePng(outPath, shown.rgba, decoder->Width(), decoder->Height())) {
    fprintf(stderr, "tgvideo: cannot write '%s'\n", outPath);
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage(), 2;
  std::string command = argv[1];
  if (command == "encode") return Encode(argc, argv);
  if (command == "info" && argc == 3) return Info(argv[2]);
  if (command == "decode" && argc == 6 && std::string(argv[4]) == "--time") {
    int time = 0;
    // The upper limit of 1 << 30 ms is about 12 days and keeps the time within an int.
    if (!ParseCount(argv[5], 0, 1 << 30, time)) return Usage(), 2;
    return Decode(argv[2], argv[3], time);
  }
  Usage();
  return 2;
}
