#pragma once
// The episode's three music loops, each a whole number of bars whose tails
// ring on into its beginning, so the loop point cannot be heard.

#include "content/episode_audio/synth.h"

TTrack MusicVenkov();  // country: fiddle tune over banjo, boom-chick bass and brushes
TTrack MusicLondyn();  // town: a sneaking detective swing with walking bass
TTrack MusicOscari();  // end credits: brass fanfare over strings, harp and timpani
