// The sound manager on sound files of a real archive, packed and stored.

#include <gtest/gtest.h>

#include "audio/audio_output.h"
#include "audio/resource_sound_source.h"
#include "audio/sounds.h"
#include "resources/resource_manager.h"
#include "tests/audio/audio_fixtures.h"
#include "tests/support/test_support.h"
#include "tools/tgpack/archive_writer.h"

namespace {

TEST(SoundsArchive, plays_packed_and_stored_sound_files_with_their_cues) {
  CTempDir dir;
  std::vector<uint8_t> wav = MakeWav(Tone(440, 400, 8000, 1, 0.5), 1, 8000);
  std::vector<uint8_t> voice = {2, 0, 0, 0, 40, 0, 0, 0, 0x90, 1, 0, 0};  // cues 40 and 400 ms
  voice.insert(voice.end(), wav.begin(), wav.end());
  std::vector<uint8_t> door = {0, 0, 0, 0};
  door.insert(door.end(), wav.begin(), wav.end());
  // Both entries hold a WAV behind their cue header although they are named .ogg; the flag
  // differs, so one goes through packing and the other does not.
  std::vector<TArchiveEntry> entries = {
      {"\\Sounds\\Dubbing\\ENG\\00007.ogg", 0, {{voice, true}}},
      {"\\Sounds\\Door.ogg", 0, {{door, false}}},
  };
  std::string error;
  ASSERT_TRUE(WriteFileBytes(dir.path() + "/resource.res", WriteArchive({}, entries), error))
      << error;
  CResourceManager resources;
  resources.Open(dir.path(), nullptr, 0, 800, 600);
  ASSERT_EQ(resources.FileCount(), 2);

  CAudioOutput out;
  auto device = std::make_unique<CFakeAudioDevice>();
  // Taken before the move, because the output owns the device from Init on.
  CFakeAudioDevice* fake = device.get();
  out.Init(std::move(device), false);
  CResourceSoundSource source(&resources);
  CSounds sounds(out, &source);

  // The entries are spelled with "Dubbing", "ENG" and "Door", so these lookups succeed only if
  // case is ignored.
  int voiceId = sounds.FindSound("dubbing\\eng\\00007", 2);
  int doorId = sounds.FindSound("DOOR", 0);
  ASSERT_GE(sounds.Play(voiceId, false, SoundGroupVoices, 1.0f), 0);
  ASSERT_GE(sounds.Play(doorId, false, SoundGroupSounds, 1.0f), 0);
  // No decoder pass is needed first: audio that begins with a RIFF header gets its voice when it
  // is opened.
  ASSERT_EQ(fake->voices.size(), 2u);
  for (auto& v : fake->voices)
    EXPECT_TRUE(std::equal(v->queued.begin(), v->queued.end(), wav.begin() + 44));
  // Playing the voice has read its header, 12 bytes for two cues; the door's header is a bare zero
  // count, so it reports none.
  const int* cues = nullptr;
  ASSERT_EQ(sounds.Cues(voiceId, &cues), 2);
  EXPECT_EQ(cues[0], 40);
  EXPECT_EQ(cues[1], 400);
  EXPECT_EQ(sounds.Cues(doorId, &cues), 0);
  EXPECT_FATAL(sounds.FindSound("Window", 0), "File '\\Sounds\\Window.ogg' does not exist!");
}

}  // namespace
