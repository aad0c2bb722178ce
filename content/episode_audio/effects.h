#pragma once
// The episode's sound effects and footsteps, synthesised.

#include <string>
#include <vector>

#include "content/episode_audio/synth.h"

struct TSynthSound {
  std::string name;  // the archive name under "\Sounds\" without ".ogg", e.g. "Efekty\sRambo"
  TTrack track;
};

// The effects of the sound nodes, named after their nodes under "Efekty\".
std::vector<TSynthSound> EpisodeEffects();

// Footstep variants per floor: "Kroky\Podlaha1".."3" (rooms), "Kroky\Chodnik"
// (pavement), "Kroky\Sterk" (gravel path), "Kroky\Sal" (the show's hall).
std::vector<TSynthSound> EpisodeFootsteps();
