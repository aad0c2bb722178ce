// The episode's generated texts and voices (<build>/episode_audio): every
// text id has a text in both databases, every spoken line a voice file with
// lip-sync cues, and a line played through OpenAL Soft's wave backend is
// loud speech where its cues say the mouth is open.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "audio/audio_output.h"
#include "audio/sound_file.h"
#include "audio/wav_file.h"
#include "tests/support/test_support.h"
#include "text/text_db.h"

namespace {

// An unset variable reads as an empty string, since a std::string must not be built from null.
std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

std::string AudioDir() { return Env("TG_BINARY_DIR") + "/episode_audio"; }

// A file that cannot be opened gives an empty vector and no error, so the failure shows in what
// the caller does with the bytes.
std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

struct TRole {
  int id;
  std::string speaker;
};

// content/episode_audio/text_roles.tsv: ID, role, speaker of a spoken line.
std::vector<TRole> Roles() {
  std::ifstream in(Env("TG_SOURCE_DIR") + "/content/episode_audio/text_roles.tsv");
  std::vector<TRole> roles;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    // The strings are new for each line, so a line without a third field leaves the speaker empty,
    // which marks a text that is not spoken. The role is read just to step over it.
    std::string id, role, speaker;
    std::getline(fields, id, '\t');
    std::getline(fields, role, '\t');
    std::getline(fields, speaker, '\t');
    roles.push_back({std::atoi(id.c_str()), speaker});
  }
  return roles;
}

std::string VoiceName(const char* lang, int id) {
  char name[64];
  // Id 89 in "cze" gives "\Sounds\Dubbing\cze\00089.ogg". Five digits is a minimum width, so a
  // longer id is not cut.
  std::snprintf(name, sizeof name, "\\Sounds\\Dubbing\\%s\\%05d.ogg", lang, id);
  return name;
}

struct TManifestFile {
  std::string how, source;  // "packed" or "stored", absolute source path
};

// The manifest's file statements by archive name.
std::map<std::string, TManifestFile> Manifest() {
  std::ifstream in(AudioDir() + "/manifest.txt");
  std::map<std::string, TManifestFile> files;
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("file ", 0) != 0) continue;
    std::vector<std::string> words;
    // Splits what follows "file " into words. Quotes are dropped and may enclose blanks, so "a b"
    // 2 stored /x gives four words: a b, 2, stored and /x.
    for (size_t pos = 5; pos < line.size();) {
      if (line[pos] == ' ') {
        ++pos;
      } else if (line[pos] == '"') {
        size_t end = line.find('"', pos + 1);
        words.push_back(line.substr(pos + 1, end - pos - 1));
        pos = end + 1;
      } else {
        size_t end = line.find(' ', pos);
        words.push_back(line.substr(pos, end == std::string::npos ? end : end - pos));
        pos = end == std::string::npos ? line.size() : end;
      }
    }
    // Words 0, 2 and 3 are the name, the way of storing and the source; word 1 is not used. Lines
    // with another number of words are skipped.
    if (words.size() == 4) files[words[0]] = {words[2], words[3]};
  }
  return files;
}

TEST(EpisodeAudio, every_text_id_has_a_text_in_both_databases) {
  std::vector<TRole> roles = Roles();
  ASSERT_EQ(roles.size(), 275u);
  for (const char* lang : {"cze", "eng"}) {
    SCOPED_TRACE(lang);
    std::vector<uint8_t> db = ReadBytes(AudioDir() + "/TextDB." + lang);
    ASSERT_TRUE(LoadTextDatabaseFromData(lang, lang, db.data(), db.size(), lang));
    // The equal count rules out texts without a role, and the loop below rules out roles without a
    // text.
    EXPECT_EQ(TextCount(), int(roles.size()));
    for (const TRole& r : roles) {
      std::u16string text = GetText(r.id);
      EXPECT_NE(text, u"Invalid text ID") << r.id;
      // Exits and inactive hotspots carry 100000, whose label is not drawn.
      EXPECT_EQ(text.empty(), r.id == 100000) << r.id;
    }
  }
}

TEST(EpisodeAudio, every_spoken_line_has_a_stored_voice_with_cue_pairs) {
  std::map<std::string, TManifestFile> manifest = Manifest();
  int spoken = 0;
  for (const TRole& r : Roles()) {
    if (r.speaker.empty()) continue;
    ++spoken;
    for (const char* lang : {"cze", "eng"}) {
      std::string name = VoiceName(lang, r.id);
      SCOPED_TRACE(name);
      auto it = manifest.find(name);
      ASSERT_NE(it, manifest.end());
      EXPECT_EQ(it->second.how, "stored");
      std::vector<uint8_t> file = ReadBytes(it->second.source);
      TSoundFileHeader header;
      ASSERT_TRUE(ReadSoundFileHeader(file.data(), file.size(), header));
      ASSERT_GE(header.cues.size(), 2u);
      EXPECT_EQ(header.cues.size() % 2, 0u);
      // Strictly rising cues with an even count can be read as pairs of start and end, which the
      // playback test below depends on.
      for (size_t i = 1; i < header.cues.size(); ++i) EXPECT_LT(header.cues[i - 1], header.cues[i]);
      // The Ogg stream starts at audioOffset, behind the header with the cues. The size is
      // asserted first so that the four bytes compared lie inside the file.
      ASSERT_GE(file.size(), header.audioOffset + 4);
      EXPECT_EQ(std::string(file.begin() + long(header.audioOffset),
                            file.begin() + long(header.audioOffset) + 4),
                "OggS");
    }
  }
  EXPECT_EQ(spoken, 112);
  for (const auto& [name, file] : manifest) {
    if (name.rfind("\\Sounds\\", 0) == 0) {
      EXPECT_EQ(file.how, "stored") << name;
    }
  }
}

// OpenAL Soft's wave backend writes what the device plays into a WAV file.
TEST(EpisodeAudio, a_spoken_line_through_the_wave_backend_is_speech_inside_its_cues) {
  CTempDir dir;
  std::string mix = dir.path() + "/mix.wav", conf = dir.path() + "/alsoft.conf";
  // The unnamed stream is closed at the end of this statement, so the file is complete before
  // OpenAL Soft reads it.
  std::ofstream(conf) << "[general]\ndrivers = wave\nfrequency = 44100\nchannels = stereo\n"
                         "sample-type = int16\noutput-limiter = false\n[wave]\nfile = "
                      << mix << "\n";
  // Both variables must be set before Init, as OpenAL Soft reads its configuration when it is
  // first used.
  setenv("ALSOFT_CONF", conf.c_str(), 1);
  setenv("ALSOFT_DRIVERS", "wave", 1);

  std::vector<uint8_t> file = ReadBytes(Manifest()[VoiceName("cze", 89)].source);
  TSoundFileHeader header;
  ASSERT_TRUE(ReadSoundFileHeader(file.data(), file.size(), header));
  ASSERT_GE(header.cues.size(), 4u);  // words with pauses between them
  {
    // The output lives in its own block so that it is destroyed before the mix file is read.
    CAudioOutput out;
    out.Init();
    if (!out.HasDevice()) GTEST_SKIP() << "no OpenAL Soft wave device";
    int h =
        out.OpenMemory(std::vector<uint8_t>(file.begin() + long(header.audioOffset), file.end()));
    out.Play(h, false, 0);
    // Polls for at least five seconds in the worst case, then the check below fails if the line is
    // still playing.
    for (int t = 0; t < 5000 && out.IsPlaying(h); t += 10)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(out.IsPlaying(h));
  }
  std::vector<uint8_t> bytes = ReadBytes(mix);
  TWavInfo info;
  ASSERT_TRUE(ParseWav(bytes.data(), bytes.size(), info));
  ASSERT_EQ(info.channels, 2);
  std::vector<double> left;
  // Four bytes make one stereo frame, low byte first, and the left half is kept. The cast restores
  // the sign: 0x18, 0xFC is 64536 unsigned and becomes -1000.
  for (size_t i = info.dataOffset; i + 4 <= info.dataOffset + info.dataSize; i += 4)
    left.push_back(int16_t(bytes[i] | (bytes[i + 1] << 8)));
  // The line starts where the mix first gets loud, minus its first cue.
  size_t first = 0;
  while (first < left.size() && std::fabs(left[first]) < 1000) ++first;
  ASSERT_LT(first, left.size());
  // In milliseconds: a first loud sample at 22050 with a rate of 44100 is 500 ms, and with a first
  // cue of 120 the line began at 380. Cue times are added to this.
  double start = double(first) / info.sampleRate * 1000 - header.cues[0];
  // Mean power of 10 ms frames inside the cue stretches and outside them.
  double inside = 0, outside = 0;
  int inFrames = 0, outFrames = 0;
  for (int ms = header.cues[0] - 100; ms < header.cues.back() + 100; ms += 10) {
    if (start + ms < 0) continue;
    // One frame is a hundredth of the rate, 441 samples at 44100. With a start of 380, ms = 200
    // begins at sample 25578.
    size_t a = size_t((start + ms) * info.sampleRate / 1000), b = a + info.sampleRate / 100;
    if (b > left.size()) break;
    double power = 0;
    for (size_t i = a; i < b; ++i) power += left[i] * left[i] / double(b - a);
    bool open = false;
    // Frames close to a cue count for neither side, which allows for a small error in the start
    // time. For a pair 200 to 400, frames from 210 to 380 are open, and those up to 180 or from
    // 410 on are closed. Open needs one matching pair, closed must hold for all of them.
    for (size_t c = 0; c + 1 < header.cues.size(); c += 2)
      open |= ms >= header.cues[c] + 10 && ms + 10 <= header.cues[c + 1] - 10;
    bool closed = true;
    for (size_t c = 0; c + 1 < header.cues.size(); c += 2)
      closed &= ms + 10 <= header.cues[c] - 10 || ms >= header.cues[c + 1] + 10;
    if (open) inside += power, ++inFrames;
    if (closed) outside += power, ++outFrames;
  }
  // Enough frames on both sides keep the means meaningful and the divisions below away from zero.
  ASSERT_GT(inFrames, 20);
  ASSERT_GT(outFrames, 5);
  double rmsInside = std::sqrt(inside / inFrames), rmsOutside = std::sqrt(outside / outFrames);
  EXPECT_GT(rmsInside, 2000.0);  // clearly audible
  // Eight times the level is 64 times the mean power.
  EXPECT_GT(rmsInside, 8 * rmsOutside);
}

}  // namespace
