// The sound manager over the audio output on a fake device, with sound files
// from a small in-memory file table.

#include "audio/sounds.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>

#include "audio/audio_output.h"
#include "audio/sound_source.h"
#include "engine/log.h"
#include "tests/audio/audio_fixtures.h"
#include "tests/support/test_support.h"

namespace {

// A file's id is its index in both names and files, which Add keeps in step. Names match exactly,
// case included, and the first match wins.
class CMemorySoundSource : public ISoundSource {
 public:
  int Add(const std::string& name, std::vector<uint8_t> bytes) {
    names.push_back(name);
    files.push_back(std::move(bytes));
    return static_cast<int>(files.size()) - 1;
  }
  int FileCount() const override { return static_cast<int>(files.size()); }
  // The fatal message for a missing name is what the EXPECT_FATAL checks on FindSound and
  // SoundAction look for; with reportMissing off, a missing name just gives -1.
  int FindFile(const char* name, bool reportMissing) const override {
    for (size_t i = 0; i < names.size(); ++i)
      if (names[i] == name) return static_cast<int>(i);
    if (reportMissing) Log(LogFatal, "File '%s' does not exist!", name);
    return -1;
  }
  bool ReadFile(int fileId, std::vector<uint8_t>& bytes) override {
    // Noted before the bytes are fetched, so a test can clear reads, trigger a sound and see from
    // the ids which file was chosen.
    reads.push_back(fileId);
    bytes = files.at(fileId);
    // Runs while the caller is still in the middle of its own work, which lets a test slip a
    // decoder pass between the start of a Play and the opening of its sound.
    if (duringRead) duringRead();
    return true;
  }
  std::function<void()> duringRead;  // runs inside every read
  std::vector<std::string> names;
  std::vector<std::vector<uint8_t>> files;
  std::vector<int> reads;
};

// Lowest byte first: 400 (0x190) becomes 90 01 00 00.
std::vector<uint8_t> Le32(int32_t v) {
  return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(uint32_t(v) >> 24)};
}

// A sound file: cue header, then the audio.
std::vector<uint8_t> SoundFile(std::vector<int32_t> header, const std::vector<uint8_t>& audio) {
  std::vector<uint8_t> out;
  // The first value is the cue count and the rest are cue times, four bytes each. The count is not
  // checked against the values given, so a test can build a header that promises too much.
  for (int32_t v : header) {
    auto b = Le32(v);
    out.insert(out.end(), b.begin(), b.end());
  }
  out.insert(out.end(), audio.begin(), audio.end());
  return out;
}

// 100 ms of sound: 800 mono 16-bit samples at 8000 Hz, 1600 bytes of data behind a 44-byte WAV
// header. Built once and shared by the tests.
const std::vector<uint8_t>& ShortWav() {
  static const std::vector<uint8_t> wav = MakeWav(Tone(440, 800, 8000, 1, 0.5), 1, 8000);
  return wav;
}
// 200 ms at 450 Hz, exactly 90 periods. Being Ogg, it plays as a stream and gets its voice only in
// a decoder pass, unlike ShortWav.
const std::vector<uint8_t>& MusicOgg() {
  static const std::vector<uint8_t> ogg = EncodeOgg(Tone(450, 8820, 44100, 2, 0.5), 2, 44100);
  return ogg;
}

// The sound manager is given the output and the source by reference and pointer, so it is declared
// last and destroyed first. Init's false leaves out the decoder thread: streams move on only when
// a test calls out.DecoderPass().
struct SoundsTest : testing::Test {
  CAudioOutput out;
  CFakeAudioDevice* device = nullptr;
  CMemorySoundSource source;
  std::unique_ptr<CSounds> sounds;

  void SetUp() override {
    auto d = std::make_unique<CFakeAudioDevice>();
    device = d.get();
    out.Init(std::move(d), false);
    sounds = std::make_unique<CSounds>(out, &source);
    // A fixed seed makes the choice of group variants the same on every run.
    sounds->SeedRandom(7);
  }
  // The name ends in .ogg as FindSound expects, but the content is a WAV behind a zero cue count,
  // so it sounds without a decoder pass.
  int AddWav(const std::string& name) {
    return source.Add("\\Sounds\\" + name + ".ogg", SoundFile({0}, ShortWav()));
  }
  // The voice created last, which for a stream means after its first decoder pass. There must be
  // at least one; destroyed voices stay in the list, so indexes remain valid.
  TFakeVoiceState& LastVoice() { return *device->voices.back(); }
};

// The attenuation is linear in the volume, -3000 * (1 - volume), so 0.9 gives -300 and 0.6 gives
// -1200. Volumes above 1 count as 1.
TEST(SoundsVolume, effective_volume_to_attenuation) {
  const std::pair<float, int> cases[] = {{1.0f, 0},     {1.5f, 0},    {0.5f, -1500},
                                         {0.0f, -3000}, {0.9f, -300}, {0.6f, -1200}};
  for (auto [volume, attenuation] : cases)
    EXPECT_EQ(CSounds::VolumeToAttenuation(volume), attenuation) << volume;
}

TEST_F(SoundsTest, registers_as_soundsvolumes_which_is_never_written) {
  EXPECT_EQ(FindSaveItem("SoundsVolumes", SaveMapSettings), sounds.get());
  EXPECT_TRUE(sounds->IsDefault());
  EXPECT_EQ(&Sounds(), sounds.get());
  // Destroying the manager must undo both registrations, the save item and the global one behind
  // Sounds().
  sounds.reset();
  EXPECT_EQ(FindSaveItem("SoundsVolumes", SaveMapSettings), nullptr);
  EXPECT_FALSE(HasSounds());
}

TEST_F(SoundsTest, replaying_a_voice_restarts_it_and_returns_a_channel) {
  int voice = AddWav("Dubbing\\ENG\\00001");
  int first = sounds->Play(voice, false, SoundGroupVoices, 1.0f);
  ASSERT_GE(first, 0);
  ASSERT_EQ(device->voices.size(), 1u);
  int second = sounds->Play(voice, false, SoundGroupVoices, 1.0f);
  EXPECT_GE(second, 0);
  // The restart closes the old output and opens a new one, so the replay shows up as a second
  // voice.
  ASSERT_EQ(device->voices.size(), 2u);
  EXPECT_TRUE(device->voices[0]->destroyed);
  EXPECT_TRUE(device->voices[1]->playing);
  EXPECT_TRUE(sounds->IsPlaying(voice));
  // Without restart the running channel goes on unchanged.
  sounds->SetRestart(false);
  EXPECT_EQ(sounds->Play(voice, false, SoundGroupVoices, 1.0f), second);
  EXPECT_EQ(device->voices.size(), 2u);
  EXPECT_FALSE(device->voices[1]->destroyed);
}

TEST_F(SoundsTest, volume_half_gives_minus_1500_and_group_factors_apply) {
  int effect = AddWav("door");
  sounds->Play(effect, true, SoundGroupSounds, 0.5f);
  EXPECT_NEAR(LastVoice().gain, AttenuationToGain(-1500), 1e-6);
  EXPECT_TRUE(LastVoice().loop);
  sounds->Play(effect, false, SoundGroupSounds, 1.0f);
  EXPECT_FLOAT_EQ(LastVoice().gain, 1.0f);
  // The factor multiplies the volume given to Play and reaches a running WAV at once: 1.0 * 0.5
  // gives -1500, a gain of about 0.178.
  sounds->SetGroupVolume(SoundGroupSounds, 0.5f);
  EXPECT_NEAR(LastVoice().gain, AttenuationToGain(-1500), 1e-6);
  sounds->SetGroupVolume(SoundGroupSounds, 7.0f);  // clamped to 1
  EXPECT_FLOAT_EQ(sounds->GroupVolume(SoundGroupSounds), 1.0f);
  EXPECT_FLOAT_EQ(LastVoice().gain, 1.0f);
  // Groups outside 0..2 use the factor 1.
  sounds->SetGroupVolume(SoundGroupSounds, 0.5f);
  // The factor 0.5 just set belongs to another group, so a gain of 1 shows that group 9 took none
  // of it.
  sounds->Play(effect, false, 9, 1.0f);
  EXPECT_FLOAT_EQ(LastVoice().gain, 1.0f);
}

TEST_F(SoundsTest, music_factor_0_stops_music_and_0_5_does_not_restart_it) {
  int music = source.Add("\\Sounds\\Music\\theme.ogg", SoundFile({0}, MusicOgg()));
  int effect = AddWav("door");
  ASSERT_GE(sounds->Play(music, true, SoundGroupMusic, 1.0f), 0);
  ASSERT_GE(sounds->Play(effect, true, SoundGroupSounds, 1.0f), 0);
  // Gives the music stream its voice; the WAV effect already has one.
  out.DecoderPass();
  EXPECT_TRUE(sounds->IsPlaying(music));
  sounds->SetGroupVolume(SoundGroupMusic, 0.0f);
  EXPECT_FALSE(sounds->IsPlaying(music));
  EXPECT_TRUE(sounds->IsPlaying(effect));
  // IsPlaying turns false as soon as the factor is 0, but the stream slot is freed only by the
  // next pass.
  out.DecoderPass();
  EXPECT_EQ(out.ActiveStreams(), 0);
  sounds->SetGroupVolume(SoundGroupMusic, 0.5f);
  // A restarted stream would take a slot and be started here, so this pass has to come before the
  // checks.
  out.DecoderPass();
  EXPECT_FALSE(sounds->IsPlaying(music));
  EXPECT_EQ(out.ActiveStreams(), 0);
  // Played again, the music gets the new factor.
  sounds->Play(music, true, SoundGroupMusic, 1.0f);
  out.DecoderPass();
  EXPECT_NEAR(LastVoice().gain, AttenuationToGain(-1500), 1e-6);
  EXPECT_TRUE(LastVoice().streaming);
  // A running stream takes a new factor through the decoder thread.
  sounds->SetGroupVolume(SoundGroupMusic, 1.0f);
  out.DecoderPass();
  EXPECT_FLOAT_EQ(LastVoice().gain, 1.0f);
}

// The count_3 header takes 4 + 3 * 4 = 16 bytes and the other two take 4. A wrong offset would
// leave the audio without its RIFF start or cut into it.
TEST_F(SoundsTest, cue_header_gives_cues_and_the_audio_offset) {
  struct TCase {
    const char* name;
    std::vector<int32_t> header;
    std::vector<int> cues;
  } cases[] = {
      {"count_0", {0}, {}},
      {"count_1000", {1000}, {}},
      {"count_3", {3, 120, 480, 900}, {120, 480, 900}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    int id =
        source.Add(std::string("\\Sounds\\") + c.name + ".ogg", SoundFile(c.header, ShortWav()));
    ASSERT_GE(sounds->Play(id, false, SoundGroupVoices, 1.0f), 0);
    // The audio starts right after the header: the WAV opened whole.
    EXPECT_TRUE(
        std::equal(LastVoice().queued.begin(), LastVoice().queued.end(), ShortWav().begin() + 44));
    EXPECT_EQ(LastVoice().queued.size(), ShortWav().size() - 44);
    const int* cues = nullptr;
    int count = sounds->Cues(id, &cues);
    ASSERT_EQ(count, static_cast<int>(c.cues.size()));
    // The pointer is read only when there are cues to point at.
    if (count) {
      EXPECT_EQ(std::vector<int>(cues, cues + count), c.cues);
    }
  }
  // A header promising more cues than the file holds is not played.
  int broken = source.Add("\\Sounds\\broken.ogg", SoundFile({5, 1, 2}, {}));
  // Five cues need 4 + 5 * 4 = 24 bytes and the file has 12.
  EXPECT_EQ(sounds->Play(broken, false, SoundGroupVoices, 1.0f), -1);
}

TEST_F(SoundsTest, group_variants_never_repeat) {
  // Each entry is a group number and its variants. Group 4 is left undefined and group 6 is empty,
  // to tell those two cases apart from playable ones.
  std::vector<TSoundGroupDef> defs = {{3, {"step1", "step2", "step3"}}, {5, {"only"}}, {6, {}}};
  std::map<int, int> variantOf;
  // Maps file ids back to the variant's place in its group, since the recorded reads hold only
  // file ids.
  for (const auto& d : defs)
    for (size_t i = 0; i < d.names.size(); ++i) variantOf[AddWav(d.names[i])] = static_cast<int>(i);
  sounds->SetSoundGroups(defs);
  // The count is the highest group number plus one, gaps included, not the number of definitions.
  EXPECT_EQ(sounds->SoundGroupCount(), 7);
  int previous = -1;
  int seen[3] = {0, 0, 0};
  // With three variants each should come up about 100 times in 300 plays; the limit of 50 leaves
  // room for chance but catches a variant that is rarely picked.
  for (int i = 0; i < 300; ++i) {
    source.reads.clear();
    ASSERT_GE(sounds->PlayGroup(3), 0);
    ASSERT_EQ(source.reads.size(), 1u);
    int variant = variantOf.at(source.reads[0]);
    EXPECT_NE(variant, previous);
    previous = variant;
    ++seen[variant];
  }
  EXPECT_GT(seen[0], 50);
  EXPECT_GT(seen[1], 50);
  EXPECT_GT(seen[2], 50);
  // A group with a single variant has nothing else to switch to, so here the same file must come
  // every time.
  for (int i = 0; i < 5; ++i) {
    source.reads.clear();
    EXPECT_GE(sounds->PlayGroup(5), 0);
    EXPECT_EQ(source.reads, std::vector<int>{source.FindFile("\\Sounds\\only.ogg", false)});
  }
  // An empty group, an undefined one and a number past the end all give -1 and play nothing.
  EXPECT_EQ(sounds->PlayGroup(6), -1);
  EXPECT_EQ(sounds->PlayGroup(4), -1);
  EXPECT_EQ(sounds->PlayGroup(70000), -1);
}

TEST_F(SoundsTest, region_sound_plays_the_group_of_the_cell_and_group_0_outside) {
  int grass = AddWav("grass");
  int stone = AddWav("stone");
  int none = AddWav("none");
  sounds->SetSoundGroups({{0, {"none"}}, {1, {"grass"}}, {2, {"stone"}}});
  // Row by row, each value a group number. A cell is 10 wide and 20 high, so (15, 5) is column 1
  // of row 0, index 1, group 2: stone. (29, 39) is column 2 of row 1, index 5, group 0: none.
  static const uint8_t cells[] = {1, 2, 2, 1, 0, 0};  // 3 columns, 2 rows
  TWalkSoundGrid grid{3, 2, 10, 20, cells};
  sounds->SetWalkSoundGrid(grid);
  const struct {
    int x, y, file;
  } cases[] = {{5, 5, grass}, {15, 5, stone}, {29, 39, none}, {0, 20, grass},
               {30, 0, none}, {-1, 0, none},  {5, 40, none}};
  // The cases at x 30 and y 40 lie just past the grid. For x -1 the range has to be checked before
  // dividing: -1 / 10 is 0 in C++, which would pick the first cell and play grass.
  for (const auto& c : cases) {
    source.reads.clear();
    sounds->PlayRegionSound(c.x, c.y);
    EXPECT_EQ(source.reads, std::vector<int>{c.file}) << c.x << "," << c.y;
  }
}

TEST_F(SoundsTest, phase_sounds_and_frame_sound_actions) {
  int bell = AddWav("bell");
  int hum = AddWav("hum");
  // Each row holds a phase, 1 to start or 0 to stop, and a file id. A row acts only when its exact
  // phase is played, so phase 3 does nothing and phase 8 stops the bell but leaves the hum.
  const TPhaseSound table[] = {{0, 1, bell}, {4, 1, hum}, {8, 0, bell}};
  sounds->PlayPhaseSound(table, 3, 0);
  EXPECT_TRUE(sounds->IsPlaying(bell));
  sounds->PlayPhaseSound(table, 3, 3);
  EXPECT_FALSE(sounds->IsPlaying(hum));
  sounds->PlayPhaseSound(table, 3, 4);
  EXPECT_TRUE(sounds->IsPlaying(hum));
  sounds->PlayPhaseSound(table, 3, 8);
  EXPECT_FALSE(sounds->IsPlaying(bell));
  EXPECT_TRUE(sounds->IsPlaying(hum));

  // Actions are 1 to play once, 2 to loop and 3 to stop. The volume is in thousandths: 500 is 0.5,
  // hence -1500.
  sounds->SoundAction(1, "bell", 500);
  EXPECT_TRUE(sounds->IsPlaying(bell));
  EXPECT_FALSE(LastVoice().loop);
  EXPECT_NEAR(LastVoice().gain, AttenuationToGain(-1500), 1e-6);
  // A volume of 0 stands for full volume here, not silence.
  sounds->SoundAction(2, "bell", 0);
  EXPECT_TRUE(LastVoice().loop);
  EXPECT_FLOAT_EQ(LastVoice().gain, 1.0f);
  sounds->SoundAction(4, "bell", 1000);  // not an action
  EXPECT_TRUE(sounds->IsPlaying(bell));
  sounds->SoundAction(3, "bell", 0);
  EXPECT_FALSE(sounds->IsPlaying(bell));
  EXPECT_FATAL(sounds->SoundAction(1, "nope", 1000), "File '\\Sounds\\nope.ogg' does not exist!");
}

TEST_F(SoundsTest, find_sound_forms_the_archive_name) {
  int ogg = AddWav("Music\\Doma");
  // Form 3 appends only the dot, with no extension after it; forms 0, 1 and 2 append ".ogg".
  int bare = source.Add("\\Sounds\\Raw.", ShortWav());
  EXPECT_EQ(sounds->FindSound("Music\\Doma", 0), ogg);
  EXPECT_EQ(sounds->FindSound("Music\\Doma", 2), ogg);
  EXPECT_EQ(sounds->FindSound("Raw", 3), bare);
  EXPECT_FATAL(sounds->FindSound("Raw", 1), "File '\\Sounds\\Raw.ogg' does not exist!");
}

TEST_F(SoundsTest, channels_are_released_lazily_and_run_out_at_64) {
  std::vector<int> ids;
  char name[16];
  // One sound more than there are channels. The ids must differ, as replaying a file would restart
  // its own channel instead of taking another.
  for (int i = 0; i < 65; ++i) {
    snprintf(name, sizeof name, "s%d", i);
    ids.push_back(AddWav(name));
  }
  for (int i = 0; i < 64; ++i) ASSERT_EQ(sounds->Play(ids[i], false, 0, 1.0f), i);
  // The WAV slots are full too; free one output by finishing its sound.
  EXPECT_EQ(sounds->Play(ids[64], false, 0, 1.0f), -1);
  // Stands for the sound reaching its end; nothing tells the manager, which finds out when it next
  // walks its channels.
  device->voices[10]->playing = false;
  EXPECT_FALSE(device->voices[10]->destroyed);  // kept until a walk
  // The walk inside Play closes the ended sound, which frees both channel 10 and its WAV slot for
  // the new one.
  EXPECT_EQ(sounds->Play(ids[64], false, 0, 1.0f), 10);
  EXPECT_TRUE(device->voices[10]->destroyed);
  EXPECT_FALSE(sounds->IsPlaying(ids[10]));
  EXPECT_EQ(sounds->Position(ids[10]), -1);
}

TEST_F(SoundsTest, stop_position_and_bad_file_ids) {
  int music = source.Add("\\Sounds\\theme.ogg", SoundFile({0}, MusicOgg()));
  sounds->Play(music, true, SoundGroupMusic, 1.0f);
  out.DecoderPass();
  // 44.1 kHz stereo 16-bit is 176.4 bytes per millisecond, so 17640 bytes are 100 ms and the two
  // passes below give 200.
  LastVoice().advancePerRead = 17640;  // 100 ms per pass
  out.DecoderPass();
  out.DecoderPass();
  EXPECT_EQ(sounds->Position(music), 200);
  sounds->Stop(music);
  EXPECT_FALSE(sounds->IsPlaying(music));
  EXPECT_EQ(sounds->Position(music), -1);
  // FileCount() itself is the first id out of range.
  EXPECT_FATAL(sounds->Play(source.FileCount(), false, 0, 1.0f), "File id too big.");
  // Holds the fatal messages of the calls below so that their return values can be checked.
  CFatalRecorder recorder;
  EXPECT_EQ(sounds->Play(source.FileCount() + 5, false, 0, 1.0f), -1);
  EXPECT_EQ(sounds->Play(-1, false, 0, 1.0f), -1);
}

// The decoder thread frees a voice's ended stream while the next sound's
// file is read: the new sound may get the same stream slot, but the ended
// voice no longer counts as playing and stopping it leaves the new one alone.
TEST_F(SoundsTest, an_ended_stream_freed_during_the_next_read_is_not_the_new_sound) {
  int voice = source.Add("\\Sounds\\voice.ogg", SoundFile({0}, MusicOgg()));
  int music = source.Add("\\Sounds\\theme.ogg", SoundFile({0}, MusicOgg()));
  ASSERT_GE(sounds->Play(voice, false, SoundGroupVoices, 1.0f), 0);
  out.DecoderPass();
  ASSERT_TRUE(sounds->IsPlaying(voice));
  // More than the 500,000 bytes a first fill queues, so one reading takes the cursor past
  // everything the voice has.
  LastVoice().advancePerRead = 1000000;  // ends at the next cursor reading
  // The pass runs while Play is reading the music file: the voice's slot is freed after Play has
  // begun and before the music is opened.
  source.duringRead = [this] { out.DecoderPass(); };
  ASSERT_GE(sounds->Play(music, true, SoundGroupMusic, 1.0f), 0);
  source.duringRead = nullptr;
  // Starts the music's own stream, which may now sit in the voice's former slot under a newer
  // handle.
  out.DecoderPass();
  EXPECT_FALSE(sounds->IsPlaying(voice));
  EXPECT_EQ(sounds->Position(voice), -1);
  EXPECT_TRUE(sounds->IsPlaying(music));
  sounds->Stop(voice);
  // A stop that reached the wrong stream would take effect only in a pass, so one is run before
  // looking at the music.
  out.DecoderPass();
  EXPECT_TRUE(sounds->IsPlaying(music));
  EXPECT_TRUE(LastVoice().playing);
}

TEST(SoundsNoDevice, play_returns_a_channel_nothing_sounds_nothing_runs_out) {
  CAudioOutput out;
  // With no device, Play must still hand out a channel while nothing counts as playing.
  out.Init(nullptr, false);
  CMemorySoundSource source;
  int music = source.Add("\\Sounds\\theme.ogg", SoundFile({2, 10, 20}, MusicOgg()));
  int effect = source.Add("\\Sounds\\door.ogg", SoundFile({0}, ShortWav()));
  CSounds sounds(out, &source);
  // 200 rounds of two sounds are far more than the 64 channels and 64 slots of each kind, so
  // anything not given back would soon make a Play return -1.
  for (int i = 0; i < 200; ++i) {
    EXPECT_GE(sounds.Play(music, true, SoundGroupMusic, 1.0f), 0);
    EXPECT_GE(sounds.Play(effect, false, SoundGroupSounds, 1.0f), 0);
    out.DecoderPass();
    EXPECT_FALSE(sounds.IsPlaying(music));
    EXPECT_FALSE(sounds.IsPlaying(effect));
    EXPECT_EQ(sounds.Position(music), -1);
  }
  sounds.SetGroupVolume(SoundGroupMusic, 0.0f);
  sounds.Stop(effect);
}

}  // namespace
