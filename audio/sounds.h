#pragma once
// The sound manager: plays sound files of the archives on 64 channels,
// identified by their file id, with three volume groups (0 sounds, 1 music,
// 2 voices), lip-sync cues, and random variants of sound groups. It is also
// the settings value "SoundsVolumes", which is never written.

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "persist/save_item.h"

class CAudioOutput;
class ISoundSource;

enum TSoundGroup { SoundGroupSounds = 0, SoundGroupMusic = 1, SoundGroupVoices = 2 };

// The walk-sound grid of the current scene: a byte per cell, row by row,
// each a sound-group id.
struct TWalkSoundGrid {
  int columns = 0;
  int rows = 0;
  int cellWidth = 0;
  int cellHeight = 0;
  const uint8_t* cells = nullptr;
};

// One entry of an animation set's `Sounds` list, sorted by phase.
struct TPhaseSound {
  int phase;
  int action;  // 0 stops the sound, anything else plays it
  int sound;   // file id
};

// A sound group as the project file lists it: its id and variant names.
struct TSoundGroupDef {
  int groupId;
  std::vector<std::string> names;
};

class CSounds : public CSaveItem {
 public:
  static constexpr int kChannels = 64;
  static constexpr int kMaxGroupId = 65000;
  static constexpr int kMaxVariants = 1000;

  // Registers "SoundsVolumes" in the settings map and becomes the process's
  // sound manager. The source may be set later.
  CSounds(CAudioOutput& output, ISoundSource* source);
  ~CSounds() override;
  void SetSource(ISoundSource* source) { source_ = source; }

  // The file id of "\Sounds\<name>.ogg" (types 0 to 2) or "\Sounds\<name>."
  // (other types); a missing file is fatal.
  int FindSound(const char* name, int type);
  // The channel index, or -1 when the sound is not played.
  int Play(int fileId, bool loop, int group, float volume);
  void Stop(int fileId);
  bool IsPlaying(int fileId);
  // Milliseconds played, -1 when not playing.
  int Position(int fileId);
  // The cue count of the file's channel and its cue times (nullptr: none).
  int Cues(int fileId, const int** cues);
  // False when nothing can be heard (no audio device): sounds then play
  // unheard and never count as playing.
  bool CanSound() const;
  // Milliseconds the file's audio lasts when decoded; -1 when it cannot be
  // read or decoded.
  int DecodedLength(int fileId);
  void SetGroupVolume(int group, float value);
  float GroupVolume(int group) const;
  // Restarting a file that already plays (on at start); off leaves it running.
  void SetRestart(bool restart) { restart_ = restart; }
  bool Restart() const { return restart_; }

  // The sound-group table: the variants' names are formed like FindSound's.
  void SetSoundGroups(const std::vector<TSoundGroupDef>& groups);
  int SoundGroupCount() const { return static_cast<int>(groups_.size()); }
  // A random variant, never the one played last (when there are two or more).
  int PlayGroup(int groupId);
  // The scene's grid (its cells stay owned by the scene); an empty grid
  // makes every point group 0.
  void SetWalkSoundGrid(const TWalkSoundGrid& grid) { grid_ = grid; }
  // The group of the grid cell under the point (0 outside the grid).
  int PlayRegionSound(int x, int y);
  void PlayPhaseSound(const TPhaseSound* table, int count, int phase);
  // Animation frame events: 1 play once, 2 play looped, 3 stop; the volume in
  // thousandths (0 counts as 1000).
  void SoundAction(int type, const char* name, int volume);
  void SeedRandom(uint32_t seed) { random_.seed(seed); }

  // Attenuation in hundredths of a decibel for an effective volume.
  static int VolumeToAttenuation(float volume);

  // "SoundsVolumes" is never written and reads nothing.
  bool IsDefault() const override { return true; }
  void Reset() override {}
  void Write(CSaveWriter&) const override {}
  void Read(CSaveReader&) override {}

 private:
  struct TChannel {
    bool active = false;
    bool started = false;
    int fileId = -1;
    int handle = -1;
    std::vector<int> cues;
    int group = 0;
    float volume = 1.0f;
  };
  struct TGroup {
    int last = -1;
    std::vector<int> variants;
  };

  int FindChannel(int fileId);
  void Release(TChannel& channel);
  float Factor(int group) const;

  CAudioOutput& output_;
  ISoundSource* source_;
  TChannel channels_[kChannels];
  float factors_[3] = {1.0f, 1.0f, 1.0f};
  bool restart_ = true;
  std::vector<TGroup> groups_;
  TWalkSoundGrid grid_;
  std::mt19937 random_;
};

// The process's sound manager (the one created last and still alive).
CSounds& Sounds();
bool HasSounds();
// Creates the engine's sound manager over AudioOutput() and the resource
// manager's files; it lives until exit.
CSounds& CreateSoundManager();
