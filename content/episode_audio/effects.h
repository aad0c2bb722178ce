#pragma once
// The episode's sound effects and footsteps, synthesised.

#include <string>
#include <vector>

#include "content/episode_audio/synth.h"

struct TSynthSound {
  std::string name;  // the archive name under "\Sounds\" without ".ogg", e.g. "Efekty\Rambo"
  TTrack track;
};

// The effects of the sound nodes, under "Efekty\" ("Efekty\Porucha" for the
// TV breakdown of the node sPorucha_1).
std::vector<TSynthSound> EpisodeEffects();

// Footstep variants per floor: "Kroky\Podlaha1".."3" (rooms), "Kroky\Chodnik"
// (pavement), "Kroky\Sterk" (gravel path), "Kroky\Parkety" (the show's hall).
std::vector<TSynthSound> EpisodeFootsteps();
