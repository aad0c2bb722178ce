// Action keys of animation sets played through the real sound manager, on
// the audio output over a fake device, with sound files held in memory.

#include <map>
#include <memory>

#include "audio/audio_output.h"
#include "audio/sound_source.h"
#include "audio/sounds.h"
#include "tests/animset/anim_set_fixture.h"
#include "tests/audio/audio_fixtures.h"

namespace {

class CMemorySounds : public ISoundSource {
 public:
  void Add(const std::string& name) {
    // A sound file: cue count 0, then a short WAV.
    std::vector<uint8_t> bytes = {0, 0, 0, 0};
    // Static, so the tone is built once and shared by the sounds: 800 mono frames at 8000 Hz, a
    // tenth of a second.
    static const std::vector<uint8_t> wav = MakeWav(Tone(440, 800, 8000, 1, 0.5), 1, 8000);
    bytes.insert(bytes.end(), wav.begin(), wav.end());
    // Names and files grow together; the common index is the file id that FindFile returns and
    // ReadFile takes.
    names.push_back(name);
    files.push_back(bytes);
  }
  int FileCount() const override { return static_cast<int>(files.size()); }
  int FindFile(const char* name, bool reportMissing) const override {
    // Noted before the search, so a failed lookup counts too. The tests read this list to show
    // that a key never asked for a sound.
    lookups.push_back(name);
    for (size_t i = 0; i < names.size(); ++i)
      if (names[i] == name) return static_cast<int>(i);
    if (reportMissing) Log(LogFatal, "File '%s' does not exist!", name);
    return -1;
  }
  bool ReadFile(int fileId, std::vector<uint8_t>& bytes) override {
    // A read stands for a play in these tests. An id out of range throws from at() instead of
    // reading past the end.
    ++reads[names.at(fileId)];
    bytes = files.at(fileId);
    return true;
  }
  std::vector<std::string> names;
  std::vector<std::vector<uint8_t>> files;
  mutable std::vector<std::string> lookups;
  std::map<std::string, int> reads;  // plays per file name
};

class AnimSetSoundTest : public AnimSetTest {
 protected:
  void SetUp() override {
    AnimSetTest::SetUp();
    auto d = std::make_unique<CFakeAudioDevice>();
    // The raw pointer is taken before ownership moves to the output; the tests look at the voices
    // through it.
    device = d.get();
    output.Init(std::move(d), false);
    sounds = std::make_unique<CSounds>(output, &source);
    for (const char* name : {"Step", "Hum", "Bell"})
      source.Add(std::string("\\Sounds\\") + name + ".ogg");
  }
  // The sound manager goes first, while the output and the source it was built on still exist.
  void TearDown() override { sounds.reset(); }

  int Plays(const char* name) {
    // Looks up with find, so asking about a sound that never played adds no entry to the map.
    auto it = source.reads.find(std::string("\\Sounds\\") + name + ".ogg");
    return it == source.reads.end() ? 0 : it->second;
  }

  CAudioOutput output;
  CFakeAudioDevice* device = nullptr;
  CMemorySounds source;
  std::unique_ptr<CSounds> sounds;
};

std::string Action(const char* action, const char* sound, int volume) {
  return std::string("Action=") + action + "\nParS=" + sound + "\nParI=" + std::to_string(volume);
}

TEST_F(AnimSetSoundTest, AnActionKeyPlaysOncePerLoopAlsoAcrossALoopEnd) {
  CSceneObjectAnimSet* set = Load(AnimSetText(
      1000, 0,
      {NodeEntry("Target", {Track("Action", {Key(300, 1, Action("PlaySnd", "Step", 0))})})}));
  ASSERT_NE(set, nullptr);
  set->Show(kShowPlain);
  // The key lies at 300 ms of a 1000 ms loop. The step from 250 to 1200 passes it once and ends
  // 200 ms into the second loop; 1300 lands exactly on it again, and the step from 1900 to 2350
  // crosses a loop end and passes it a third time.
  struct TStep {
    int at, plays;
  } steps[] = {{250, 0}, {1200, 1}, {1250, 1}, {1300, 2}, {1900, 2}, {2350, 3}, {2400, 3}};
  for (const TStep& s : steps) {
    TickAt(set, s.at);
    EXPECT_EQ(Plays("Step"), s.plays) << "at " << s.at;
  }
  EXPECT_FALSE(device->voices.back()->loop);
}

TEST_F(AnimSetSoundTest, LoopedPlayStopAndVolume) {
  CSceneObjectAnimSet* set = Load(AnimSetText(
      1000, 1,
      {NodeEntry("Target", {Track("Action", {Key(0, 1, Action("PlaySndLoop", "Hum", 500)),
                                             Key(100, 1, Action("PlaySnd", "Bell", 0)),
                                             Key(200, 1, Action("PlaySnd", "Step", 1000)),
                                             Key(300, 1, Action("ScriptEvent", "Step", 0)),
                                             Key(400, 1, Action("None", "Step", 0)),
                                             Key(900, 1, Action("StopSnd", "Hum", 0))})})}));
  set->Show(kShowPlain);
  TickAt(set, 10);
  ASSERT_EQ(device->voices.size(), 1u);
  // Refers to the shared state and not to the vector's element, so it stays valid when later
  // voices make the vector grow.
  TFakeVoiceState& hum = *device->voices[0];
  EXPECT_TRUE(hum.loop);
  // Id 1 is Hum, the second name added in SetUp.
  EXPECT_TRUE(sounds->IsPlaying(1));
  // One tick passes the keys at 100 and 200 ms, and both fire, which brings the voices to three.
  TickAt(set, 250);
  ASSERT_EQ(device->voices.size(), 3u);
  EXPECT_FLOAT_EQ(device->voices[1]->gain, device->voices[2]->gain);  // ParI 0 counts as 1000
  // Hum was started with volume 500, the other with 1000.
  EXPECT_LT(hum.gain, device->voices[2]->gain);
  TickAt(set, 500);
  EXPECT_EQ(source.lookups.size(), 3u);  // ScriptEvent and None touch no sound
  // The last loop's final evaluation fires the keys it jumped over.
  TickAt(set, 1400);
  EXPECT_TRUE(set->IsDone(-1));
  // The StopSnd key at 900 ms was passed between the ticks at 500 and 1400, beyond the end of the
  // only loop, and still stopped the looped sound.
  EXPECT_FALSE(sounds->IsPlaying(1));
  EXPECT_EQ(Plays("Hum"), 1);
  // Three keys name Step, but just the PlaySnd key at 200 ms plays it.
  EXPECT_EQ(Plays("Step"), 1);
}

TEST_F(AnimSetSoundTest, HeldSetsPlayNothing) {
  CSceneObjectAnimSet* set = Load(AnimSetText(
      1000, 1,
      {NodeEntry("Target", {Track("Action", {Key(0, 1, Action("PlaySnd", "Bell", 0)),
                                             Key(300, 1, Action("PlaySnd", "Step", 0))})})}));
  // Holds the pose at 500 ms, past both keys, so a set that fired the keys before its held time
  // would be caught here.
  set->Show(500);
  TickAt(set, 100);
  set->Show(kShowEndState);
  TickAt(set, 200);
  EXPECT_TRUE(source.lookups.empty());
  // Playing starts over with the clock at 200, so the tick at 210 is 10 ms in: the key at 0 fires
  // although no tick fell on it, and the key at 300 is not yet reached.
  set->Show(kShowPlain);
  TickAt(set, 210);
  EXPECT_EQ(Plays("Bell"), 1);
  EXPECT_EQ(Plays("Step"), 0);
}

}  // namespace
