#include "content/episode_audio/effects.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

constexpr double kTwoPi = 6.283185307179586;

size_t At(double seconds) { return size_t(std::max(0.0, seconds) * kSynthRate + 0.5); }

// Adds `seconds` of sample(t) into the track at `start`.
void Render(TTrack& track, double start, double seconds, const std::function<float(double)>& sample,
            bool wrap = false) {
  size_t first = At(start), n = At(seconds);
  for (size_t i = 0; i < n; ++i) track.Add(first + i, sample(double(i) / kSynthRate), wrap);
}

// Band-pass biquad whose centre may move while it runs.
class CBandPass {
 public:
  void Set(double centreHz, double q) {
    double w = kTwoPi * centreHz / kSynthRate;
    double alpha = std::sin(w) / (2 * q);
    double a0 = 1 + alpha;
    b0_ = alpha / a0;
    a1_ = -2 * std::cos(w) / a0;
    a2_ = (1 - alpha) / a0;
  }
  float Run(float x) {
    double y = b0_ * x - b0_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return float(y);
  }

 private:
  double b0_ = 0, a1_ = 0, a2_ = 0, x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// A struck metal or glass body: inharmonic partials with their own decay.
void Clink(TTrack& track, double at, double f0, float gain, double decay,
           const std::vector<double>& ratios) {
  Render(track, at, std::min(2.0, 6.0 / decay), [&](double t) {
    double v = 0;
    for (size_t k = 0; k < ratios.size(); ++k)
      v += std::sin(kTwoPi * f0 * ratios[k] * t) * std::exp(-decay * (1 + 0.6 * double(k)) * t) /
           double(k + 1);
    return float(gain * v * std::min(1.0, t * 2000));
  });
}

const std::vector<double> kMetal = {1.0, 2.76, 5.40, 8.93};
const std::vector<double> kGlass = {1.0, 2.32, 4.25, 6.63};

// Noise shaped by an envelope and filtered: the raw stuff of scrapes,
// rustles and crunches.
TTrack NoiseBurst(double seconds, uint32_t seed, double centreHz, double q,
                  const std::function<float(double)>& envelope) {
  TTrack burst(seconds);
  CNoise noise(seed);
  for (size_t i = 0; i < burst.Size(); ++i)
    burst.s[i] = noise.White() * envelope(double(i) / kSynthRate);
  BandPass(burst, centreHz, q);
  return burst;
}

// What a small television speaker lets through. A loop is filtered twice
// round and the second round kept, so the filters start it in their steady
// state and the loop point stays seamless.
void TvSpeaker(TTrack& track, bool loop) {
  size_t n = track.Size();
  if (loop) track.s.insert(track.s.end(), track.s.begin(), track.s.end());
  for (int pass = 0; pass < 2; ++pass) {
    HighPass(track, 280);
    LowPass(track, 3800);
  }
  if (loop) track.s.erase(track.s.begin(), track.s.begin() + std::ptrdiff_t(n));
}

// A loop of `loopSeconds` from a longer track: the part past the loop end
// crossfades into the beginning, so steady noise loops without a seam.
void LoopCrossfade(TTrack& track, double loopSeconds, double fadeSeconds) {
  size_t loop = At(loopSeconds), fade = At(fadeSeconds);
  for (size_t i = 0; i < fade && loop + i < track.Size(); ++i) {
    float w = float(i) / float(fade);
    track.s[i] = track.s[i] * w + track.s[loop + i] * (1 - w);
  }
  track.s.resize(loop);
}

TTrack FilmSoundtrack() {
  // Four bars at 120 bpm: a driving synth ostinato, drums, brass stabs and an
  // explosion, as a film's music sounds from the television.
  TTrack t(8.0);
  const double beat = 0.5;
  const int riff[16] = {40, 40, 43, 40, 45, 40, 47, 40, 40, 40, 43, 40, 46, 45, 43, 42};
  uint32_t seed = 11;
  for (int bar = 0; bar < 4; ++bar)
    for (int s = 0; s < 16; ++s)
      PlayNote(t, EInstrument::Synth, (bar * 16 + s) * beat / 4, beat / 4 * 0.8, riff[s] + 12,
               0.16f, seed++, true);
  for (int b = 0; b < 16; ++b) {
    PlayDrum(t, EDrum::Kick, b * beat, 0.6f, seed++, true);
    if (b % 2) PlayDrum(t, EDrum::Snare, b * beat, 0.45f, seed++, true);
  }
  for (double at : {0.0, 2.0, 3.75, 4.0})
    for (int note : {64, 67, 71})
      PlayNote(t, EInstrument::Brass, at, 0.3, note, 0.1f, seed++, true);
  // The explosion: a low rumble that swells and dies away.
  TTrack boom = NoiseBurst(
      2.0, 77, 90, 0.5, [](double x) { return float(std::min(1.0, x * 40) * std::exp(-x * 2.2)); });
  LowPass(boom, 400);
  t.Mix(boom, 5.9, 5.0f, true);
  PlayDrum(t, EDrum::Crash, 5.9, 0.4f, seed++, true);
  TvSpeaker(t, true);
  return t;
}

TTrack TvHiss() {
  TTrack t(4.6);
  CNoise noise(21);
  for (size_t i = 0; i < t.Size(); ++i) {
    double x = double(i) / kSynthRate;
    t.s[i] = 0.18f * noise.White() +
             float(0.05 * std::sin(kTwoPi * 50 * x) + 0.03 * std::sin(kTwoPi * 100 * x));
  }
  BandPass(t, 4500, 0.6);
  for (size_t i = 0; i < t.Size(); ++i)
    t.s[i] += float(0.03 * std::sin(kTwoPi * 50 * double(i) / kSynthRate));
  LoopCrossfade(t, 4.0, 0.5);
  return t;
}

void Gunshot(TTrack& track, double at, uint32_t seed, float gain) {
  TTrack crack = NoiseBurst(0.12, seed, 1800, 0.7, [](double x) {
    return float(std::min(1.0, x * 3000) * std::exp(-x * 45));
  });
  track.Mix(crack, at, 2.5f * gain, true);
  Render(
      track, at, 0.12,
      [&](double x) { return float(gain * 0.8 * std::sin(kTwoPi * 75 * x) * std::exp(-x * 40)); },
      true);
}

TTrack FilmGunfire() {
  TTrack t(6.0);
  uint32_t seed = 31;
  struct TBurst {
    double at;
    int shots;
  };
  for (TBurst b : {TBurst{0.3, 7}, TBurst{2.0, 4}, TBurst{3.1, 10}, TBurst{5.0, 3}})
    for (int s = 0; s < b.shots; ++s) Gunshot(t, b.at + s * 0.085, seed++, s % 2 ? 0.8f : 1.0f);
  // A ricochet whistling away.
  double phase = 0;
  Render(t, 4.3, 0.45, [&](double x) {
    phase += kTwoPi * (3200 - 2400 * x / 0.45) / kSynthRate;
    return float(0.25 * std::sin(phase) * std::exp(-x * 5));
  });
  TvSpeaker(t, true);
  return t;
}

// Film dialogue heard through the television: a buzzing voice whose two
// formants move from vowel to vowel, syllable by syllable.
TTrack TvDialogue() {
  TTrack t(6.6);
  struct TVowel {
    double f1, f2;
  };
  const TVowel vowels[5] = {{800, 1200}, {500, 1800}, {320, 2300}, {520, 900}, {340, 800}};
  CNoise noise(41);
  CBandPass one, two;
  double phase = 0;
  const double syllable = 0.19;
  for (size_t i = 0; i < t.Size(); ++i) {
    double x = double(i) / kSynthRate;
    int index = int(x / syllable);
    double within = x / syllable - index;
    // Sentences of 7 syllables and a pause of 2.
    bool pause = index % 9 >= 7;
    const TVowel& v = vowels[(index * 7 + index / 9) % 5];
    if (i % 32 == 0) {
      one.Set(v.f1, 6);
      two.Set(v.f2, 8);
    }
    double pitch = 125 + 25 * std::sin(kTwoPi * x / (9 * syllable)) - 15 * within;
    phase += pitch / kSynthRate;
    phase -= std::floor(phase);
    float buzz = float(2 * phase - 1) + 0.05f * noise.White();
    float level = pause ? 0.0f : float(std::sin(M_PI * within));
    t.s[i] = level * (one.Run(buzz) + 0.6f * two.Run(buzz));
  }
  TvSpeaker(t, false);
  for (size_t i = 0; i < t.Size(); ++i)  // and the speaker's mains hum under it
    t.s[i] += float(0.02 * std::sin(kTwoPi * 100 * double(i) / kSynthRate));
  LoopCrossfade(t, 6.0, 0.5);
  return t;
}

TTrack TvBreakdown() {
  TTrack t(3.2);
  CNoise noise(51);
  // Rising electric buzz, cut by the pop.
  double phase = 0;
  Render(t, 0.0, 0.45, [&](double x) {
    phase += kTwoPi * (100 + 40 * x) / kSynthRate;
    double square = std::sin(phase) > 0 ? 1.0 : -1.0;
    return float(0.25 * square * (x / 0.45) * (0.8 + 0.2 * noise.White()));
  });
  // The bang of the tube and a thump.
  TTrack bang = NoiseBurst(0.5, 52, 1200, 0.4, [](double x) {
    return float(std::min(1.0, x * 4000) * std::exp(-x * 14));
  });
  t.Mix(bang, 0.45, 3.0f);
  Render(t, 0.45, 0.4,
         [](double x) { return float(0.9 * std::sin(kTwoPi * 55 * x) * std::exp(-x * 9)); });
  // The whine of the dying set falling away.
  phase = 0;
  Render(t, 0.45, 1.3, [&](double x) {
    phase += kTwoPi * (3000 * std::exp(-x * 2.5) + 150) / kSynthRate;
    return float(0.18 * std::sin(phase) * std::exp(-x * 1.8));
  });
  // Crackling sparks, thinning out.
  for (int k = 0; k < 60; ++k) {
    double at = 0.55 + 2.4 * std::pow(noise.Uniform(), 1.8);
    TTrack spark = NoiseBurst(0.02, 60 + uint32_t(k), 3500, 0.8,
                              [](double x) { return float(std::exp(-x * 300)); });
    t.Mix(spark, at, 1.6f * float(std::exp(-(at - 0.55) * 0.9)) * (0.5f + noise.Uniform()));
  }
  // The screen's glass shatters: shards tinkling down after the bang.
  for (int k = 0; k < 14; ++k) {
    double at = 0.5 + 0.9 * noise.Uniform() * noise.Uniform();
    Clink(t, at, 2600 + 3400 * noise.Uniform(), 0.12f * (0.4f + noise.Uniform()), 30, kGlass);
  }
  // A hiss of smoke.
  TTrack fizz = NoiseBurst(2.6, 53, 6000, 0.7, [](double x) {
    return float(0.25 * std::min(1.0, x * 5) * std::exp(-x * 1.4));
  });
  t.Mix(fizz, 0.55, 1.0f);
  t.FadeEdges(0.005, 0.2);
  return t;
}

// One turn of a screw: the stick-slip squeak of the head and ratchet clicks.
void ScrewTurn(TTrack& t, double at, uint32_t seed) {
  double phase = 0;
  Render(t, at, 0.22, [&](double x) {
    phase += kTwoPi * (1700 + 500 * x / 0.22) / kSynthRate;
    double stick = 0.5 + 0.5 * std::sin(kTwoPi * 55 * x);
    return float(0.22 * std::sin(phase) * stick * std::sin(M_PI * x / 0.22));
  });
  for (int c = 0; c < 3; ++c) {
    TTrack click = NoiseBurst(0.012, seed + uint32_t(c), 4500, 1.5,
                              [](double x) { return float(std::exp(-x * 500)); });
    t.Mix(click, at + 0.25 + c * 0.045, 2.2f);
  }
}

TTrack UnscrewWheels() {
  TTrack t(4.0);
  uint32_t seed = 61;
  for (int wheel = 0; wheel < 2; ++wheel) {
    double start = wheel * 1.9;
    for (int turn = 0; turn < 4; ++turn) ScrewTurn(t, start + turn * 0.38, seed += 5);
    // The wheel comes off and drops on the floor, bouncing once.
    Clink(t, start + 1.6, 620, 0.35f, 28, {1.0, 2.2, 3.9});
    Clink(t, start + 1.72, 650, 0.15f, 35, {1.0, 2.2, 3.9});
  }
  t.FadeEdges(0.002, 0.05);
  return t;
}

TTrack FileMetal() {
  TTrack t(3.2);
  uint32_t seed = 71;
  for (int stroke = 0; stroke < 5; ++stroke) {
    double at = 0.05 + stroke * 0.6;
    // Push: the teeth bite (a rasp modulated by the tooth rate); pull: lighter.
    TTrack push = NoiseBurst(0.36, seed++, 4200, 1.1, [](double x) {
      return float(std::sin(M_PI * x / 0.36) * (0.6 + 0.4 * std::sin(kTwoPi * 190 * x)));
    });
    TTrack pull = NoiseBurst(0.2, seed++, 3000, 1.3, [](double x) {
      return float(0.4 * std::sin(M_PI * x / 0.2) * (0.7 + 0.3 * std::sin(kTwoPi * 150 * x)));
    });
    t.Mix(push, at, 1.6f);
    t.Mix(pull, at + 0.38, 1.6f);
    Clink(t, at + 0.1, 2900, 0.03f, 6, kMetal);
  }
  t.FadeEdges(0.003, 0.05);
  return t;
}

TTrack RummageRubbish() {
  TTrack t(2.6);
  CNoise noise(81);
  // Plastic bags and paper: sparse crackle in swells.
  TTrack rustle(2.6);
  for (size_t i = 0; i < rustle.Size(); ++i) {
    double x = double(i) / kSynthRate;
    double swell = 0.5 + 0.5 * std::sin(kTwoPi * 1.6 * x);
    if (noise.Uniform() < 0.02 * swell) rustle.s[i] = noise.White();
  }
  HighPass(rustle, 1500);
  BandPass(rustle, 3200, 0.6);
  t.Mix(rustle, 0, 3.0f);
  Clink(t, 0.4, 1250, 0.25f, 14, kMetal);  // a can
  Clink(t, 1.1, 1480, 0.2f, 16, kMetal);
  Clink(t, 1.55, 2500, 0.2f, 22, kGlass);  // a bottle
  Clink(t, 2.05, 1100, 0.2f, 18, kMetal);
  Render(t, 0.8, 0.2, [](double x) {  // a cardboard thump
    return float(0.4 * std::sin(kTwoPi * 140 * x) * std::exp(-x * 30));
  });
  t.FadeEdges(0.01, 0.1);
  return t;
}

TTrack TakeTool() {
  TTrack t(1.0);
  TTrack scrape =
      NoiseBurst(0.16, 91, 3200, 1.2, [](double x) { return float(std::sin(M_PI * x / 0.16)); });
  t.Mix(scrape, 0.0, 1.5f);
  Clink(t, 0.17, 1850, 0.3f, 9, kMetal);
  Clink(t, 0.32, 2050, 0.12f, 12, kMetal);
  t.FadeEdges(0.002, 0.1);
  return t;
}

TTrack TestPling() {
  TTrack t(0.6);
  Render(t, 0, 0.6, [](double x) {
    double v = std::sin(kTwoPi * 880 * x) + 0.5 * std::sin(kTwoPi * 1320 * x) +
               0.2 * std::sin(kTwoPi * 2640 * x);
    return float(0.4 * v * std::min(1.0, x * 400) * std::exp(-x * 7));
  });
  t.FadeEdges(0, 0.05);
  return t;
}

// Footsteps: `variant` changes the seed and the pitch a little.
TTrack StepWood(int variant) {
  TTrack t(0.3);
  double f = 85 + 9 * variant;
  TTrack knock = NoiseBurst(0.2, 100 + uint32_t(variant), 350 + 40 * variant, 0.8,
                            [](double x) { return float(std::exp(-x * 35)); });
  t.Mix(knock, 0, 3.0f);
  Render(t, 0, 0.2,
         [&](double x) { return float(0.5 * std::sin(kTwoPi * f * x) * std::exp(-x * 40)); });
  t.FadeEdges(0.001, 0.05);
  return t;
}

TTrack StepPavement(int variant) {
  TTrack t(0.3);
  TTrack heel = NoiseBurst(0.03, 110 + uint32_t(variant), 2400 + 300 * variant, 0.9,
                           [](double x) { return float(std::exp(-x * 160)); });
  TTrack sole = NoiseBurst(0.12, 120 + uint32_t(variant), 1100 + 150 * variant, 0.8, [](double x) {
    return float(std::min(1.0, x * 300) * std::exp(-x * 30));
  });
  t.Mix(heel, 0, 3.0f);
  t.Mix(sole, 0.035, 1.5f);
  Render(t, 0, 0.1, [&](double x) {
    return float(0.35 * std::sin(kTwoPi * (120 + 10 * variant) * x) * std::exp(-x * 50));
  });
  t.FadeEdges(0.001, 0.05);
  return t;
}

TTrack StepGravel(int variant) {
  TTrack t(0.32);
  CNoise noise(130 + uint32_t(variant));
  TTrack grains(0.3);
  for (size_t i = 0; i < grains.Size(); ++i) {
    double x = double(i) / kSynthRate;
    double density = std::min(1.0, x * 40) * std::exp(-x * 12);
    if (noise.Uniform() < 0.06 * density) grains.s[i] = noise.White();
  }
  HighPass(grains, 1200);
  BandPass(grains, 2800 + 400 * variant, 0.7);
  t.Mix(grains, 0, 5.0f);
  t.FadeEdges(0.001, 0.05);
  return t;
}

TTrack StepHall(int variant) {
  TTrack t(0.6);
  TTrack heel = NoiseBurst(0.04, 140 + uint32_t(variant), 2000 + 250 * variant, 1.0,
                           [](double x) { return float(std::exp(-x * 120)); });
  t.Mix(heel, 0, 3.5f);
  Render(t, 0, 0.08, [&](double x) {
    return float(0.3 * std::sin(kTwoPi * (160 + 15 * variant) * x) * std::exp(-x * 60));
  });
  Reverb(t, 0.6f, false);
  t.FadeEdges(0.001, 0.15);
  return t;
}

}  // namespace

std::vector<TSynthSound> EpisodeEffects() {
  std::vector<TSynthSound> sounds;
  // One-shots to a peak; the film's four loops, which play together under
  // the hero's first lines, to a quiet loudness.
  auto add = [&](const char* name, TTrack track, float peak, float rms = 0) {
    if (rms > 0)
      track.NormalizeRms(rms, peak);
    else
      track.Normalize(peak);
    sounds.push_back({std::string("Efekty\\") + name, std::move(track)});
  };
  // Named as the Sound items of the nodes write them: sRambo, sum, RambSamopal,
  // ReproTV, sPorucha_1 (Doma), sFixnutie_kamera, sBrouseni_kovoveho_bodaku
  // (UserInterface), sZavazie, sSrubovak (PredBytem), sSound (Menu).
  add("Rambo", FilmSoundtrack(), 0.7f, 0.022f);  // the hero's lines 10 dB over the film
  add("Sum", TvHiss(), 0.25f, 0.01f);
  add("Samopal", FilmGunfire(), 0.45f);
  add("ReproTV", TvDialogue(), 0.35f, 0.02f);
  add("Porucha", TvBreakdown(), 0.9f);
  add("Fixnuti", UnscrewWheels(), 0.8f);
  add("Brouseni", FileMetal(), 0.8f);
  add("Zavazi", RummageRubbish(), 0.8f);
  add("Sroubovak", TakeTool(), 0.8f);
  add("Test", TestPling(), 0.7f);
  return sounds;
}

std::vector<TSynthSound> EpisodeFootsteps() {
  std::vector<TSynthSound> sounds;
  struct TFloor {
    const char* name;
    TTrack (*step)(int);
  };
  for (TFloor floor : {TFloor{"Podlaha", StepWood}, TFloor{"Chodnik", StepPavement},
                       TFloor{"Sterk", StepGravel}, TFloor{"Parkety", StepHall}})
    for (int variant = 0; variant < 3; ++variant) {
      TTrack track = floor.step(variant);
      track.Normalize(0.5f);
      sounds.push_back(
          {std::string("Kroky\\") + floor.name + std::to_string(variant + 1), std::move(track)});
    }
  return sounds;
}
