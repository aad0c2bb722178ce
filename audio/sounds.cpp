/*
 * Plays archive sounds by file id on a fixed set of channels. Play reads the file from the source,
 * splits off the cue header, hands the audio to the output and keeps the returned handle, cues,
 * group and volume in a channel; the other calls find that channel again by file id. Finished
 * sounds are not reported: their channels are freed when a later search comes across them. Sound
 * groups, the walk grid, phase tables and frame events all end in the same Play and Stop.
 */
#include "audio/sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "audio/audio_output.h"
#include "audio/resource_sound_source.h"
#include "audio/sound_file.h"
#include "audio/sound_length.h"
#include "audio/sound_source.h"
#include "engine/log.h"
#include "platform/platform.h"

namespace {
CSounds* g_sounds = nullptr;
}

CSounds& Sounds() {
  if (!g_sounds) {
    fputs("No sound manager\n", stderr);
    abort();
  }
  return *g_sounds;
}

bool HasSounds() { return g_sounds != nullptr; }

CSounds& CreateSoundManager() {
  static CResourceSoundSource source;
  static CSounds* sounds = new CSounds(AudioOutput(), &source);
  return *sounds;
}

CSounds::CSounds(CAudioOutput& output, ISoundSource* source)
    : CSaveItem("SoundsVolumes", SaveMapSettings),
      output_(output),
      source_(source),
      random_(Platform().GetTickCount()) {
  g_sounds = this;
}

CSounds::~CSounds() {
  for (TChannel& c : channels_)
    if (c.active) Release(c);
  // A newer manager may have taken over the pointer, and must keep it.
  if (g_sounds == this) g_sounds = nullptr;
}

int CSounds::VolumeToAttenuation(float volume) {
  if (volume >= 1.0f) return 0;
  return static_cast<int>(std::lround((1.0 - volume) * -3000.0));
}

float CSounds::Factor(int group) const { return group >= 0 && group <= 2 ? factors_[group] : 1.0f; }

float CSounds::GroupVolume(int group) const { return Factor(group); }

void CSounds::Release(TChannel& c) {
  output_.Close(c.handle);
  c.cues.clear();
  c.cues.shrink_to_fit();
  c.active = false;
  c.started = false;
  c.handle = -1;
  c.fileId = -1;
}

// Besides searching, this releases each started channel whose sound has ended. Even a plain query
// can therefore free channels, and without a device, where nothing counts as playing, a started
// channel goes at the next search.
int CSounds::FindChannel(int fileId) {
  int found = -1;
  for (int i = 0; i < kChannels; ++i) {
    TChannel& c = channels_[i];
    if (!c.active) continue;
    if (c.started && !output_.IsPlaying(c.handle)) {
      Release(c);
      continue;
    }
    if (c.fileId == fileId) found = i;
  }
  return found;
}

int CSounds::FindSound(const char* name, int type) {
  char path[1024];
  snprintf(path, sizeof path, "\\Sounds\\%s.%s", name, type >= 0 && type <= 2 ? "ogg" : "");
  return source_ ? source_->FindFile(path, true) : -1;
}

int CSounds::Play(int fileId, bool loop, int group, float volume) {
  int running = FindChannel(fileId);
  if (running >= 0) {
    // With restart off the running sound goes on unchanged; the new loop flag, group and volume
    // are ignored.
    if (!restart_) return running;
    Release(channels_[running]);
  }
  int index = -1;
  for (int i = 0; i < kChannels && index < 0; ++i) {
    TChannel& c = channels_[i];
    if (!c.active) {
      index = i;
    } else if (c.started && !output_.IsPlaying(c.handle)) {
      Release(c);
      index = i;
    }
  }
  if (index < 0) return -1;
  if (!source_ || fileId < 0) return -1;
  if (fileId >= source_->FileCount()) {
    Log(LogFatal, "File id too big.");
    return -1;
  }
  TChannel& c = channels_[index];
  c.active = true;
  std::vector<uint8_t> bytes;
  TSoundFileHeader header;
  if (!source_->ReadFile(fileId, bytes) ||
      !ReadSoundFileHeader(bytes.data(), bytes.size(), header)) {
    Release(c);
    return -1;
  }
  // The audio must come first in the buffer, because OpenMemory tells WAV from Vorbis by looking
  // at the start of the data.
  bytes.erase(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(header.audioOffset));
  c.handle = output_.OpenMemory(std::move(bytes));
  if (c.handle < 0) {
    Release(c);
    return -1;
  }
  c.cues = std::move(header.cues);
  c.fileId = fileId;
  c.group = group;
  c.volume = volume;
  c.started = true;
  // Group factor 0.5 and volume 0.8 make 0.4, which is -1800.
  output_.Play(c.handle, loop, VolumeToAttenuation(Factor(group) * volume));
  return index;
}

void CSounds::Stop(int fileId) {
  int index = FindChannel(fileId);
  if (index >= 0) Release(channels_[index]);
}

bool CSounds::IsPlaying(int fileId) {
  int index = FindChannel(fileId);
  return index >= 0 && output_.IsPlaying(channels_[index].handle);
}

int CSounds::Position(int fileId) {
  int index = FindChannel(fileId);
  return index >= 0 ? output_.Position(channels_[index].handle) : -1;
}

// The pointer leads into the channel's own vector, so it is good only until that channel is
// released, which any later search may do once the sound has ended.
int CSounds::Cues(int fileId, const int** cues) {
  int index = FindChannel(fileId);
  if (index < 0 || channels_[index].cues.empty()) {
    if (cues) *cues = nullptr;
    return 0;
  }
  if (cues) *cues = channels_[index].cues.data();
  return static_cast<int>(channels_[index].cues.size());
}

bool CSounds::CanSound() const { return output_.HasDevice(); }

int CSounds::DecodedLength(int fileId) {
  if (!source_ || fileId < 0 || fileId >= source_->FileCount()) return -1;
  std::vector<uint8_t> bytes;
  TSoundFileHeader header;
  if (!source_->ReadFile(fileId, bytes) || !ReadSoundFileHeader(bytes.data(), bytes.size(), header))
    return -1;
  return DecodedLengthMs(bytes.data() + header.audioOffset, bytes.size() - header.audioOffset);
}

void CSounds::SetGroupVolume(int group, float value) {
  if (group < 0 || group > 2) return;
  factors_[group] = std::clamp(value, 0.0f, 1.0f);
  for (TChannel& c : channels_) {
    if (!c.active || c.group != group || !output_.IsPlaying(c.handle)) continue;
    // At zero the sound is closed, not muted, so raising the group again does not bring it back.
    // Sounds played later still use the stored factor.
    if (factors_[group] <= 0 || c.volume <= 0)
      Release(c);
    else
      output_.SetAttenuation(c.handle, VolumeToAttenuation(factors_[group] * c.volume));
  }
}

void CSounds::SetSoundGroups(const std::vector<TSoundGroupDef>& defs) {
  // The table reaches up to the highest valid id: ids 0 and 7 give eight groups, and the six
  // between stay empty and play nothing.
  int size = 0;
  for (const TSoundGroupDef& d : defs)
    if (d.groupId >= 0 && d.groupId <= kMaxGroupId) size = std::max(size, d.groupId + 1);
  groups_.assign(size, TGroup());
  for (const TSoundGroupDef& d : defs) {
    if (d.groupId < 0 || d.groupId > kMaxGroupId || d.names.size() > size_t(kMaxVariants)) continue;
    TGroup& g = groups_[d.groupId];
    g.variants.clear();
    g.last = -1;
    for (const std::string& name : d.names) g.variants.push_back(FindSound(name.c_str(), 0));
  }
}

int CSounds::PlayGroup(int groupId) {
  if (groupId < 0 || groupId >= static_cast<int>(groups_.size())) return -1;
  TGroup& g = groups_[groupId];
  int count = static_cast<int>(g.variants.size());
  if (count == 0) return -1;
  int r = static_cast<int>(random_() % uint32_t(count));
  // A repeat moves to the variant before it, wrapping at the front: with three variants, drawing 0
  // after 0 plays 2. A single variant wraps onto itself and is played again.
  if (r == g.last) r = r - 1 < 0 ? count - 1 : r - 1;
  g.last = r;
  return Play(g.variants[r], false, SoundGroupSounds, 1.0f);
}

int CSounds::PlayRegionSound(int x, int y) {
  int group = 0;
  // Negative points are refused before dividing, since -5 / 64 is 0 and would land in the first
  // column. With 64 x 32 cells and 10 columns, point (130, 70) is column 2, row 2, cell 22.
  if (grid_.cells && grid_.cellWidth > 0 && grid_.cellHeight > 0 && x >= 0 && y >= 0) {
    int column = x / grid_.cellWidth, row = y / grid_.cellHeight;
    if (column < grid_.columns && row < grid_.rows)
      group = grid_.cells[row * grid_.columns + column];
  }
  return PlayGroup(group);
}

// The binary search relies on the table being sorted by phase. Only an exact match acts, and of
// several entries with the same phase only the first.
void CSounds::PlayPhaseSound(const TPhaseSound* table, int count, int phase) {
  if (!table || count <= 0) return;
  const TPhaseSound* end = table + count;
  const TPhaseSound* e =
      std::lower_bound(table, end, phase, [](const TPhaseSound& s, int p) { return s.phase < p; });
  if (e == end || e->phase != phase) return;
  if (e->action != 0)
    Play(e->sound, false, SoundGroupSounds, 1.0f);
  else
    Stop(e->sound);
}

void CSounds::SoundAction(int type, const char* name, int volume) {
  if (type < 1 || type > 3) return;
  int fileId = FindSound(name, 0);
  if (fileId < 0) return;
  // Stopping comes before the volume is looked at, which has no meaning for it.
  if (type == 3) {
    Stop(fileId);
    return;
  }
  if (volume == 0) volume = 1000;
  Play(fileId, type == 2, SoundGroupSounds, volume / 1000.0f);
}
