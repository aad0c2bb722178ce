// Speech through the engine's sound manager on a fake audio device: the voice
// plays on the voice group with the character's multiplier, lip sync reads the
// sound file's cues at the play position, and the voice's end ends the line.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "audio/audio_output.h"
#include "audio/sound_source.h"
#include "audio/sounds.h"
#include "characters/character_base.h"
#include "characters/character_world.h"
#include "engine/log.h"
#include "persist/settings.h"
#include "scene/scene.h"
#include "tests/audio/audio_fixtures.h"
#include "tests/support/test_support.h"

namespace {

class CMemorySounds : public ISoundSource {
 public:
  int Add(const std::string& name, std::vector<uint8_t> bytes) {
    names.push_back(name);
    files.push_back(std::move(bytes));
    return static_cast<int>(files.size()) - 1;
  }
  int FileCount() const override { return static_cast<int>(files.size()); }
  int FindFile(const char* name, bool) const override {
    for (size_t i = 0; i < names.size(); ++i)
      if (names[i] == name) return static_cast<int>(i);
    return -1;
  }
  bool ReadFile(int fileId, std::vector<uint8_t>& bytes) override {
    bytes = files.at(fileId);
    return true;
  }
  std::vector<std::string> names;
  std::vector<std::vector<uint8_t>> files;
};

// Voice files by text id; everything else goes to the engine's sound manager.
class CTextVoices : public ICharacterVoices {
 public:
  explicit CTextVoices(ICharacterVoices& engine) : engine_(engine) {}
  int VoiceFile(int textId) override {
    auto it = files.find(textId);
    return it == files.end() ? -1 : it->second;
  }
  bool Play(int fileId, float volume) override { return engine_.Play(fileId, volume); }
  void Stop(int fileId) override { engine_.Stop(fileId); }
  bool IsPlaying(int fileId) override { return engine_.IsPlaying(fileId); }
  int Position(int fileId) override { return engine_.Position(fileId); }
  int Cues(int fileId, const int** cues) override { return engine_.Cues(fileId, cues); }
  int Length(int fileId) override { return engine_.Length(fileId); }
  std::map<int, int> files;

 private:
  ICharacterVoices& engine_;
};

class CSilenceProbe : public CCharacterBase {
 public:
  explicit CSilenceProbe(const char* name) : CCharacterBase(name, nullptr, nullptr) {}
  void SetTalkSilence(bool silent) override { silence.push_back(silent); }
  std::vector<bool> silence;
};

// The engine's sound file: cue count, cue times, then the audio.
std::vector<uint8_t> VoiceFileBytes(const std::vector<int32_t>& cues,
                                    const std::vector<uint8_t>& audio) {
  std::vector<uint8_t> out;
  auto put = [&out](int32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(uint32_t(v) >> (8 * i)));
  };
  put(static_cast<int32_t>(cues.size()));
  for (int32_t c : cues) put(c);
  out.insert(out.end(), audio.begin(), audio.end());
  return out;
}

TEST(CharacterSounds, VoiceLipSyncAndEndThroughTheSoundManager) {
  CAudioOutput out;
  auto d = std::make_unique<CFakeAudioDevice>();
  CFakeAudioDevice* device = d.get();
  out.Init(std::move(d), false);
  CMemorySounds source;
  CSounds sounds(out, &source);
  sounds.SetGroupVolume(SoundGroupSounds, 0.1f);  // only the voice group may count
  sounds.SetGroupVolume(SoundGroupVoices, 1.0f);

  // 8 kHz mono 16-bit: 16 bytes per millisecond, 1000 ms long.
  const std::vector<uint8_t> wav = MakeWav(Tone(300, 8000, 8000, 1, 0.5), 1, 8000);
  const int file = source.Add("\\Sounds\\Dubbing\\ENG\\00005.ogg", VoiceFileBytes({100, 200}, wav));

  ICharacterVoices* previous = SetCharacterVoices(nullptr);
  CTextVoices voices(CharacterVoices());
  SetCharacterVoices(&voices);
  voices.files[5] = file;
  CharacterWorld world(1920, 1200);
  const int listened = MessageListened.Get();

  CSilenceProbe hero("Dorno");
  hero.SetVoiceVolume(0.5f);
  hero.Say(5);
  ASSERT_EQ(hero.VoiceSound(), file);
  ASSERT_TRUE(sounds.IsPlaying(file));
  TFakeVoiceState& voice = *device->voices.back();
  EXPECT_NEAR(voice.gain, AttenuationToGain(CSounds::VolumeToAttenuation(0.5f)), 1e-6);
  EXPECT_FALSE(voice.loop);

  const std::pair<int, bool> positions[] = {{50, true}, {150, false}, {200, false}, {300, true}};
  for (auto [ms, silent] : positions) {
    voice.played = static_cast<uint64_t>(ms) * 16;
    hero.silence.clear();
    UpdateCharacters();
    ASSERT_EQ(hero.silence.size(), 1u);
    EXPECT_EQ(hero.silence[0], silent) << ms;
  }
  voice.played = 120 * 16;
  EXPECT_EQ(hero.RemainingSpeech(), 80);

  voice.playing = false;  // the voice has run out
  UpdateCharacters();
  EXPECT_EQ(hero.TalkMode(), TalkModeNone);
  EXPECT_EQ(MessageListened.Get(), listened + 1);

  // Stopping a playing line stops its voice in the sound manager.
  hero.Say(5);
  ASSERT_TRUE(sounds.IsPlaying(file));
  hero.StopTalk();
  EXPECT_FALSE(sounds.IsPlaying(file));

  MessageListened.Set(listened);
  SetCharacterVoices(previous);
}

int32_t g_now = 0;
int32_t FakeClock() { return g_now; }

// Without a sound device (or a player with none) a voiced line still lasts
// as long as its voice and shows its subtitle; only a voice that cannot be
// decoded falls back to the reading time of an unvoiced line.
TEST(CharacterSounds, WithoutADeviceAVoicedLineLastsItsDecodedLength) {
  CAudioOutput out;
  out.Init(nullptr, false);
  CMemorySounds source;
  CSounds sounds(out, &source);
  ASSERT_FALSE(sounds.CanSound());

  ICharacterVoices* previous = SetCharacterVoices(nullptr);
  CTextVoices voices(CharacterVoices());
  SetCharacterVoices(&voices);
  CharacterClockFn previousClock = SetCharacterClock(FakeClock);
  const int subtitles = SubtitlesEnabled.Get();
  const int listened = MessageListened.Get();
  CharacterWorld world(1920, 1200);
  CScene scene("\\Test.scn");

  struct TCase {
    const char* name;
    std::vector<uint8_t> audio;
    int32_t lasts;  // ms from Say to the last frame that still talks
    bool counted;   // towards MessageListened when it runs out
  } cases[] = {
      {"wav", MakeWav(Tone(300, 8000, 8000, 1, 0.5), 1, 8000), 1000, true},
      {"ogg", EncodeOgg(Tone(300, 22050 * 6 / 5, 22050, 1, 0.5), 1, 22050), 1200, true},
      {"undecodable", std::vector<uint8_t>(64, 7), kSubtitleMinimumTime, false},
  };
  for (int subtitlesOn : {1, 0}) {
    for (TCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (subtitlesOn ? " subtitles on" : " subtitles off"));
      SubtitlesEnabled.Set(subtitlesOn);
      const int file = source.Add(std::string("\\Sounds\\") + c.name + std::to_string(subtitlesOn),
                                  VoiceFileBytes({100, 200}, c.audio));
      voices.files[7] = file;
      const int before = MessageListened.Get();
      g_now = 5000;
      CCharacterBase hero("Dorno", &scene, nullptr);
      hero.Say(7);
      EXPECT_EQ(hero.VoiceSound(), -1);  // nothing plays
      // Unheard, the line shows its text whatever the setting.
      EXPECT_NE(hero.SubtitleNode(), nullptr);
      g_now = 5000 + c.lasts;
      UpdateCharacters();
      EXPECT_EQ(hero.TalkMode(), TalkModeTalking);
      EXPECT_NE(hero.SubtitleNode(), nullptr);
      g_now += 1;
      UpdateCharacters();
      EXPECT_EQ(hero.TalkMode(), TalkModeNone);
      EXPECT_EQ(hero.SubtitleNode(), nullptr);
      EXPECT_EQ(MessageListened.Get(), before + (c.counted ? 1 : 0));

      // Skipped before its end it does not count.
      hero.Say(7);
      g_now += 100;
      UpdateCharacters();
      hero.StopTalk();
      EXPECT_EQ(MessageListened.Get(), before + (c.counted ? 1 : 0));
    }
  }

  MessageListened.Set(listened);
  SubtitlesEnabled.Set(subtitles);
  SetCharacterClock(previousClock);
  SetCharacterVoices(previous);
}

}  // namespace
