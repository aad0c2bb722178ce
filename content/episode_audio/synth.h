#pragma once
// Small deterministic synthesiser for the episode's music and effects: a
// mono float track, a seeded noise source, instruments that add notes into a
// track, and the filters the effects are shaped with.

#include <cstdint>
#include <string>
#include <vector>

constexpr int kSynthRate = 22050;

// Same seed, same sequence on every machine (no library generators).
class CNoise {
 public:
  explicit CNoise(uint32_t seed) : state_(seed * 2654435761u + 1) {}
  uint32_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  float White() { return float(Next() >> 8) / float(1 << 23) - 1.0f; }  // -1..1
  float Uniform() { return float(Next() >> 8) / float(1 << 24); }       // 0..1

 private:
  uint32_t state_;
};

struct TTrack {
  std::vector<float> s;
  explicit TTrack(double seconds = 0) : s(size_t(seconds * kSynthRate + 0.5), 0.0f) {}
  size_t Size() const { return s.size(); }
  double Seconds() const { return double(s.size()) / kSynthRate; }
  // Adds `v` at sample i; with `wrap` a sample past the end lands at the
  // start again, so a loop's tails ring into its beginning.
  void Add(size_t i, float v, bool wrap) {
    if (i < s.size())
      s[i] += v;
    else if (wrap && !s.empty())
      s[i % s.size()] += v;
  }
  void Mix(const TTrack& other, double atSeconds, float gain, bool wrap = false);
  void Scale(float gain);
  void Normalize(float peak);
  // To a loudness (RMS of the whole track), but never above `peakLimit`.
  void NormalizeRms(float rms, float peakLimit);
  void FadeEdges(double inSeconds, double outSeconds);
};

double NoteFrequency(int midi);
// "C4", "F#3", "Bb5" to a MIDI note number; fatal on a bad name.
int NoteNumber(const std::string& name);

// Instruments: each writes one note of `seconds` into `track` at `at`.
enum class EInstrument {
  Pluck,      // plucked string (banjo, guitar, harp)
  Bass,       // plucked upright bass
  Fiddle,     // bowed string with vibrato
  Accordion,  // reedy, steady
  Trumpet,    // muted brass
  Brass,      // bright fanfare brass
  Strings,    // soft pad, slow attack
  Vibes,      // vibraphone with tremolo
  Piano,      // struck, decaying
  Synth,      // buzzing saw of an action film
};
void PlayNote(TTrack& track, EInstrument instrument, double at, double seconds, int midi,
              float gain, uint32_t seed, bool wrap);

// Drums and hits.
enum class EDrum { Kick, Snare, Brush, HiHat, Ride, Timpani, Crash, Clap };
void PlayDrum(TTrack& track, EDrum drum, double at, float gain, uint32_t seed, bool wrap,
              int midi = 40);

// One-pole filters and a short room reverb, in place.
void LowPass(TTrack& track, double cutoffHz);
void HighPass(TTrack& track, double cutoffHz);
// Two-pole resonant band pass (constant peak gain).
void BandPass(TTrack& track, double centreHz, double q);
void Reverb(TTrack& track, float wet, bool wrap);

// 16-bit mono PCM WAV bytes of a track, clipped to -1..1.
std::vector<uint8_t> WavBytes(const TTrack& track);
// FNV-1a of the WAV bytes: tells whether a synthesised sound changed.
uint64_t Fingerprint(const std::vector<uint8_t>& bytes);
