// tgsound: writes the engine's sound files (cue header + Ogg Vorbis or WAV
// audio), finds speech stretches for lip-sync cues, and encodes WAV to Ogg.
//   tgsound build OUT IN.(ogg|wav) [--cues MS,MS,...|--detect-speech]
//   tgsound encode IN.wav OUT.ogg [--quality Q]
//   tgsound info FILE
//   tgsound decode FILE OUT.wav   (the audio of a sound file as 16-bit PCM)

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/tgsound/ogg_encoder.h"

namespace {

// Upper limit for the count field in a cue header. Info and Decode treat a count outside 1 to 999
// as "no cue times", so the audio then follows the four count bytes directly.
constexpr int kMaxCues = 999;

// Never returns, so callers can go on after a failed check without an error path of their own.
// Exit code 1 marks a failed run, while Usage exits with 2 for a malformed command line.
[[noreturn]] void Fail(const std::string& message) {
  fprintf(stderr, "tgsound: %s\n", message.c_str());
  exit(1);
}

[[noreturn]] void Usage() {
  fputs(
      "usage: tgsound build OUT IN.(ogg|wav) [--cues MS,MS,...|--detect-speech]\n"
      "       tgsound encode IN.wav OUT.ogg [--quality Q]\n"
      "       tgsound info FILE\n"
      "       tgsound decode FILE OUT.wav\n",
      stderr);
  exit(2);
}

std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail("cannot read '" + path + "'");
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  if (!out) Fail("cannot write '" + path + "'");
}

void PutLe32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
uint32_t Le32(const uint8_t* p) {
  // The top byte is widened to unsigned first: as a plain int, a value of 128 or more shifted by
  // 24 would run into the sign bit.
  return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24);
}
uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

// Decoded audio in the form that both readers produce and the encoder, the speech detector and the
// WAV writer consume. A frame is one sample for each channel, so 6 samples in stereo are 3 frames.
struct TPcm {
  int channels = 0;
  int rate = 0;
  std::vector<float> samples;  // interleaved, -1..1
  size_t Frames() const { return channels ? samples.size() / channels : 0; }
};

bool IsOgg(const std::vector<uint8_t>& b) {
  return b.size() >= 4 && memcmp(b.data(), "OggS", 4) == 0;
}
// Twelve bytes are needed because the "WAVE" tag sits behind the four-byte RIFF size.
bool IsWav(const std::vector<uint8_t>& b) {
  return b.size() >= 12 && memcmp(b.data(), "RIFF", 4) == 0 && memcmp(b.data() + 8, "WAVE", 4) == 0;
}

// Plain PCM WAV (8 or 16 bits); chunks are word-aligned as RIFF writers pad
// them, which is also how every WAV this tool is given was written.
TPcm ReadWav(const std::vector<uint8_t>& b, const std::string& name) {
  if (!IsWav(b)) Fail("'" + name + "' is not a WAV file");
  TPcm pcm;
  int bits = 0, format = 0;
  const uint8_t* data = nullptr;
  size_t dataSize = 0;
  size_t pos = 12;
  // Walks the chunks and only notes what it finds. The samples are converted after the loop, so
  // the order of the "fmt " and "data" chunks does not matter.
  while (pos + 8 <= b.size()) {
    uint32_t size = Le32(b.data() + pos + 4);
    size_t body = pos + 8;
    // Limited to the bytes really present, so a data chunk that claims more than the file holds is
    // read up to the end of the file.
    size_t avail = std::min<size_t>(size, b.size() - body);
    if (memcmp(b.data() + pos, "fmt ", 4) == 0 && avail >= 16) {
      format = Le16(b.data() + body);
      pcm.channels = Le16(b.data() + body + 2);
      pcm.rate = static_cast<int>(Le32(b.data() + body + 4));
      bits = Le16(b.data() + body + 14);
    } else if (memcmp(b.data() + pos, "data", 4) == 0) {
      data = b.data() + body;
      dataSize = avail;
    }
    pos = body + size + (size & 1);
  }
  // Besides choosing the supported formats, this keeps bits and channels from being zero in the
  // divisions below.
  if (!data || (format != 1 && format != 0xfffe) || (bits != 8 && bits != 16) || pcm.channels < 1 ||
      pcm.channels > 2 || pcm.rate <= 0)
    Fail("'" + name + "' is not 8- or 16-bit PCM with one or two channels");
  size_t count = dataSize / (bits / 8);
  // Drops an incomplete last frame: 7 bytes of 16-bit stereo hold 3 whole samples, of which 2 are
  // kept.
  count -= count % pcm.channels;
  pcm.samples.resize(count);
  // 16-bit samples are signed and 8-bit ones unsigned around 128, so -32768 and 0 respectively
  // both become -1.0.
  for (size_t i = 0; i < count; ++i)
    pcm.samples[i] = bits == 16 ? int16_t(Le16(data + 2 * i)) / 32768.0f : (data[i] - 128) / 128.0f;
  return pcm;
}

TPcm DecodeOgg(const std::vector<uint8_t>& b, const std::string& name) {
  OggVorbis_File vf;
  // With no callbacks and no data source, the decoder works purely from the bytes passed in as
  // initial data, which therefore have to be the whole file.
  ov_callbacks none = {nullptr, nullptr, nullptr, nullptr};
  if (ov_open_callbacks(nullptr, &vf, reinterpret_cast<const char*>(b.data()), long(b.size()),
                        none) != 0)
    Fail("'" + name + "' is not an Ogg Vorbis stream");
  vorbis_info* vi = ov_info(&vf, -1);
  TPcm pcm;
  pcm.channels = vi->channels;
  pcm.rate = static_cast<int>(vi->rate);
  for (;;) {
    float** channels = nullptr;
    int link = 0;
    long n = ov_read_float(&vf, &channels, 4096, &link);
    // A hole is a gap in the stream, not the end of it. Decoding goes on behind the gap, and other
    // negative results are fatal.
    if (n == OV_HOLE) continue;
    if (n < 0) Fail("'" + name + "': Ogg Vorbis decoding failed");
    if (n == 0) break;
    // n counts frames, and the decoder returns one array per channel, so the samples are
    // interleaved here.
    for (long i = 0; i < n; ++i)
      for (int c = 0; c < pcm.channels; ++c) pcm.samples.push_back(channels[c][i]);
  }
  ov_clear(&vf);
  return pcm;
}

// Speech stretches from the short-time energy: 10 ms frames are voiced when
// their RMS lies above a threshold between the noise floor and the peak;
// pauses under 150 ms are bridged and blips under 60 ms dropped. Returns
// start and end times, alternating.
std::vector<int> DetectSpeech(const TPcm& pcm) {
  // Sample frames in one 10 ms step, 441 at 44100 Hz. The minimum of 1 keeps the loop below
  // advancing at rates under 100 Hz.
  const size_t frame = std::max(1, pcm.rate / 100);
  std::vector<float> rms;
  // A last piece shorter than one step is not measured. Audio shorter than a single step therefore
  // gives no cues.
  for (size_t f = 0; f + frame <= pcm.Frames(); f += frame) {
    double sum = 0;
    for (size_t i = f * pcm.channels; i < (f + frame) * pcm.channels; ++i)
      sum += double(pcm.samples[i]) * pcm.samples[i];
    rms.push_back(float(std::sqrt(sum / double(frame * pcm.channels))));
  }
  std::vector<int> cues;
  if (rms.empty()) return cues;
  std::vector<float> sorted = rms;
  std::sort(sorted.begin(), sorted.end());
  // The noise floor is the level at the 10% position of the sorted values, which a few silent
  // steps cannot pull down as they would a plain minimum.
  float floor = sorted[sorted.size() / 10];
  float peak = sorted.back();
  // The largest of the three wins. A floor of 0.01 and a peak of 0.5 give max(0.05, 0.03, 0.003) =
  // 0.05. The fixed 0.003 keeps near silence from counting as speech.
  float threshold = std::max({0.1f * peak, 3.0f * floor, 0.003f});
  // Indices of 10 ms steps, with end one past the last voiced step.
  struct TStretch {
    size_t first, end;
  };
  std::vector<TStretch> stretches;
  for (size_t i = 0; i < rms.size(); ++i) {
    if (rms[i] <= threshold) continue;
    // The difference is the number of quiet steps in between. If a stretch ends at 20 and step 34
    // is voiced, the gap is 14 and the stretch grows to 35; at step 35 a new one starts.
    if (!stretches.empty() && i - stretches.back().end < 15)
      stretches.back().end = i + 1;
    else
      stretches.push_back({i, i + 1});
  }
  // Lengths are judged only now, after bridging, so short bursts close together can survive as one
  // stretch.
  for (const TStretch& s : stretches) {
    if (s.end - s.first < 6) continue;
    // Cues go in as pairs, so a start never lacks its end. The limit of 999 leaves room for 499
    // pairs, or 998 cues.
    if (cues.size() + 2 > size_t(kMaxCues)) break;
    cues.push_back(int(s.first * 10));
    cues.push_back(int(s.end * 10));
  }
  return cues;
}

std::vector<int> ParseCues(const std::string& list) {
  std::vector<int> cues;
  size_t pos = 0;
  // The test includes pos equal to the length, so a trailing comma yields one more, empty item and
  // is refused, as is an empty list.
  while (pos <= list.size()) {
    size_t comma = list.find(',', pos);
    std::string item =
        list.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
    char* end = nullptr;
    long v = strtol(item.c_str(), &end, 10);
    if (item.empty() || *end || v < 0 || v > 0x7fffffff) Fail("bad cue time '" + item + "'");
    // Compares with the previous time only, which is enough to keep the whole list in order. Equal
    // neighbours pass.
    if (!cues.empty() && v < cues.back()) Fail("cue times must ascend");
    cues.push_back(int(v));
    if (comma == std::string::npos) break;
    pos = comma + 1;
  }
  if (cues.empty() || cues.size() > size_t(kMaxCues)) Fail("between 1 and 999 cues are allowed");
  return cues;
}

int Build(int argc, char** argv) {
  if (argc < 4 || argc > 6) Usage();
  std::string out = argv[2], in = argv[3];
  std::vector<uint8_t> audio = ReadAll(in);
  if (!IsOgg(audio) && !IsWav(audio)) Fail("'" + in + "' is neither Ogg Vorbis nor WAV");
  std::vector<int> cues;
  // "--cues" without a value falls through to Usage. If both kinds of option are given, the later
  // one replaces the cues of the earlier.
  for (int i = 4; i < argc; ++i) {
    std::string opt = argv[i];
    if (opt == "--cues" && i + 1 < argc) {
      cues = ParseCues(argv[++i]);
    } else if (opt == "--detect-speech") {
      cues = DetectSpeech(IsOgg(audio) ? DecodeOgg(audio, in) : ReadWav(audio, in));
    } else {
      Usage();
    }
  }
  std::vector<uint8_t> file;
  // The count is written even when it is 0, so the audio starts at byte 4 without cues and at byte
  // 12 with two. The input bytes are then copied unchanged.
  PutLe32(file, uint32_t(cues.size()));
  for (int c : cues) PutLe32(file, uint32_t(c));
  file.insert(file.end(), audio.begin(), audio.end());
  WriteAll(out, file);
  printf("%s: %zu cues, %zu bytes of %s\n", out.c_str(), cues.size(), audio.size(),
         IsOgg(audio) ? "Ogg Vorbis" : "WAV");
  return 0;
}

int Encode(int argc, char** argv) {
  if (argc != 4 && argc != 6) Usage();
  float quality = 0.4f;
  if (argc == 6) {
    if (strcmp(argv[4], "--quality") != 0) Usage();
    quality = strtof(argv[5], nullptr);
    // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
    if (!(quality >= -0.1f && quality <= 1.0f)) Fail("quality must lie in -0.1..1");
  }
  TPcm pcm = ReadWav(ReadAll(argv[2]), argv[2]);
  std::vector<uint8_t> out;
  // Fixed serial: the same input gives the same file.
  if (!EncodeOggVorbis(pcm.samples.data(), pcm.Frames(), pcm.channels, pcm.rate, quality, 0x7467,
                       out))
    Fail("the encoder refuses this format");
  size_t frames = pcm.Frames();
  WriteAll(argv[3], out);
  printf("%s: %zu frames, %d channels, %d Hz, %zu bytes\n", argv[3], frames, pcm.channels, pcm.rate,
         out.size());
  return 0;
}

int Info(int argc, char** argv) {
  if (argc != 3) Usage();
  std::vector<uint8_t> b = ReadAll(argv[2]);
  if (b.size() < 4) Fail("shorter than a cue header");
  // Read as signed, so a field with its top bit set turns negative and falls outside the cue
  // range.
  int32_t count = int32_t(Le32(b.data()));
  size_t offset = 4;
  printf("cue count field: %d\n", count);
  if (count >= 1 && count <= kMaxCues) {
    if (b.size() < 4 + 4 * size_t(count)) Fail("the file ends inside its cues");
    for (int i = 0; i < count; ++i)
      printf("cue %d: %d ms\n", i + 1, int32_t(Le32(b.data() + 4 + 4 * i)));
    offset += 4 * size_t(count);
  }
  std::vector<uint8_t> audio(b.begin() + std::ptrdiff_t(offset), b.end());
  printf("audio at offset %zu: %zu bytes, %s\n", offset, audio.size(),
         IsOgg(audio)   ? "Ogg Vorbis"
         : IsWav(audio) ? "WAV"
                        : "unknown");
  return 0;
}

// The audio of an engine sound file (or a bare Ogg or WAV) as a 16-bit WAV,
// to listen to or measure what the game plays.
int Decode(int argc, char** argv) {
  if (argc != 4) Usage();
  std::vector<uint8_t> b = ReadAll(argv[2]);
  size_t offset = 0;
  // A bare file has to be recognised first: its signature read as a count lies outside 1 to 999,
  // so four bytes would be cut off and the audio no longer recognised.
  if (!IsOgg(b) && !IsWav(b)) {
    if (b.size() < 4) Fail("shorter than a cue header");
    int32_t count = int32_t(Le32(b.data()));
    offset = 4 + (count >= 1 && count <= kMaxCues ? 4 * size_t(count) : 0);
    if (offset > b.size()) Fail("the file ends inside its cues");
  }
  std::vector<uint8_t> audio(b.begin() + std::ptrdiff_t(offset), b.end());
  TPcm pcm = IsOgg(audio) ? DecodeOgg(audio, argv[2]) : ReadWav(audio, argv[2]);
  std::vector<uint8_t> out = {'R', 'I', 'F', 'F'};
  const uint32_t dataBytes = uint32_t(pcm.samples.size() * 2);
  // The RIFF size leaves out its own 8-byte prefix: the header has 44 bytes, so 36 of them count
  // along with the samples.
  PutLe32(out, 36 + dataBytes);
  for (char c : std::string("WAVEfmt ")) out.push_back(uint8_t(c));
  PutLe32(out, 16);
  out.push_back(1), out.push_back(0);
  out.push_back(uint8_t(pcm.channels)), out.push_back(0);
  PutLe32(out, uint32_t(pcm.rate));
  // Bytes per second, at two bytes per sample: 44100 Hz stereo gives 176400. The block size two
  // lines below is the same product without the rate.
  PutLe32(out, uint32_t(pcm.rate * pcm.channels * 2));
  out.push_back(uint8_t(pcm.channels * 2)), out.push_back(0);
  out.push_back(16), out.push_back(0);
  for (char c : std::string("data")) out.push_back(uint8_t(c));
  PutLe32(out, dataBytes);
  for (float v : pcm.samples) {
    // Clamped because lossy decoding can overshoot the range, and an overshoot would wrap to the
    // opposite sign in 16 bits. The ends map to 32767 and -32767.
    int s = int(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
    out.push_back(uint8_t(s & 0xff)), out.push_back(uint8_t((s >> 8) & 0xff));
  }
  WriteAll(argv[3], out);
  printf("%s: %zu frames, %d channels, %d Hz\n", argv[3], pcm.Frames(), pcm.channels, pcm.rate);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) Usage();
  std::string command = argv[1];
  if (command == "build") return Build(argc, argv);
  if (command == "encode") return Encode(argc, argv);
  if (command == "info") return Info(argc, argv);
  if (command == "decode") return Decode(argc, argv);
  Usage();
}
