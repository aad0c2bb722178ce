/*
 * Synthesises notes and drums sample by sample, adds them into a TTrack, shapes the result and
 * encodes it as WAV bytes. PlayNote turns a note number into a frequency and sends plucked sounds
 * to a string model and the others to a sum of harmonics under an envelope; PlayDrum builds its
 * sounds from noise and sine waves. Both add to what the track already holds, so parts can be
 * layered in any order. Filters, reverb, fades and levelling rewrite the whole track, so they
 * affect only what was added before them.
 */
#include "content/episode_audio/synth.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Rounds to the nearest sample. Negative times become sample 0, because converting a negative
// double to size_t is undefined.
size_t SampleAt(double seconds) { return size_t(std::max(0.0, seconds) * kSynthRate + 0.5); }

// Sum of harmonics with amplitudes `partials[k]` for harmonic k + 1, kept
// below the Nyquist frequency so nothing aliases.
float Additive(const std::vector<float>& partials, double phase, double frequency) {
  float v = 0;
  for (size_t k = 0; k < partials.size(); ++k) {
    // Stops a little under half the sample rate. Harmonics only rise in frequency, so once one is
    // too high the rest are as well.
    if (frequency * double(k + 1) >= kSynthRate / 2.2) break;
    v += partials[k] * float(std::sin(phase * double(k + 1)));
  }
  return v;
}

// Attack, decay to sustain, release at the end of the note.
float Envelope(double t, double length, double attack, double decay, float sustain,
               double release) {
  float level;
  if (t < attack)
    level = float(t / attack);
  else if (t < attack + decay)
    level = 1.0f - (1.0f - sustain) * float((t - attack) / decay);
  else
    level = sustain;
  // The release scales whatever level the note has reached, so a note shorter than its attack
  // keeps rising while it fades. With attack 0.35, length 0.2 and release 0.5, the level at 0.25 s
  // is 0.714 * 0.9, about 0.64.
  if (t > length) level *= float(std::max(0.0, 1.0 - (t - length) / release));
  return level;
}

// Karplus-Strong string: a noise burst in a delay line of one period,
// averaged on each pass; `damping` near 1 rings long.
void KarplusStrong(TTrack& track, size_t start, double seconds, double frequency, float gain,
                   float brightness, float damping, uint32_t seed, bool wrap) {
  CNoise noise(seed);
  // The delay is a whole number of samples, so the pitch is rounded slightly, more noticeably for
  // high notes. At least two samples are needed for the averaging to have a neighbour.
  size_t period = std::max<size_t>(2, size_t(kSynthRate / frequency + 0.5));
  std::vector<float> line(period);
  float lowState = 0;
  for (float& v : line) {
    // Smooths the burst before it enters the line: a brightness of 1 would leave the noise as it
    // is, while the bass's 0.25 removes much of its treble.
    lowState += brightness * (noise.White() - lowState);
    v = lowState;
  }
  // The string rings 0.15 s past its length while fading to silence, which avoids a click at the
  // cut. It also keeps the fade's divisor above zero.
  size_t total = SampleAt(seconds + 0.15);
  size_t release = SampleAt(seconds);
  for (size_t i = 0; i < total; ++i) {
    size_t j = i % period;
    float out = line[j];
    float next = line[(j + 1) % period];
    // Averaging neighbours dulls high harmonics faster than low ones, as in a real string. With
    // damping 0.996, samples 1.0 and 0.5 leave 0.747 for the next pass.
    line[j] = damping * 0.5f * (out + next);
    float fade = i < release ? 1.0f : 1.0f - float(i - release) / float(total - release);
    track.Add(start + i, out * gain * fade, wrap);
  }
}

}  // namespace

void TTrack::Mix(const TTrack& other, double atSeconds, float gain, bool wrap) {
  size_t start = SampleAt(atSeconds);
  for (size_t i = 0; i < other.s.size(); ++i) Add(start + i, other.s[i] * gain, wrap);
}

void TTrack::Scale(float gain) {
  for (float& v : s) v *= gain;
}

void TTrack::Normalize(float peak) {
  float high = 0;
  for (float v : s) high = std::max(high, std::fabs(v));
  // A silent track stays as it is, since there is no peak to divide by.
  if (high > 0) Scale(peak / high);
}

void TTrack::NormalizeRms(float rms, float peakLimit) {
  double sum = 0;
  float high = 0;
  for (float v : s) {
    sum += double(v) * v;
    high = std::max(high, std::fabs(v));
  }
  // Empty or silent tracks leave here, before either division below.
  if (s.empty() || sum <= 0) return;
  float gain = rms / float(std::sqrt(sum / double(s.size())));
  // The peak limit wins over the loudness target. For a target of 0.05, a track with RMS 0.01 and
  // peak 0.2 would need gain 5, but a limit of 0.8 allows only 4, so it ends at RMS 0.04.
  Scale(std::min(gain, peakLimit / high));
}

void TTrack::FadeEdges(double inSeconds, double outSeconds) {
  // Fades longer than the track are cut to its length, and where the two overlap their factors
  // multiply. The very first and last samples become exactly zero; a fade of zero samples changes
  // nothing.
  size_t in = std::min(s.size(), SampleAt(inSeconds));
  size_t out = std::min(s.size(), SampleAt(outSeconds));
  for (size_t i = 0; i < in; ++i) s[i] *= float(i) / float(in);
  for (size_t i = 0; i < out; ++i) s[s.size() - 1 - i] *= float(i) / float(out);
}

// Note 69 is A at 440 Hz and every 12 steps double the frequency, so 57 gives 220 Hz.
double NoteFrequency(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

int NoteNumber(const std::string& name) {
  // Semitones above C, indexed from the letter A because octave numbers change at C.
  static const int kSteps[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') {
    std::fprintf(stderr, "tgaudio: bad note '%s'\n", name.c_str());
    std::exit(1);
  }
  int step = kSteps[name[0] - 'A'];
  size_t pos = 1;
  if (name[pos] == '#') ++step, ++pos;
  if (name[pos] == 'b') --step, ++pos;
  // After the optional accidental there must be exactly one octave digit, 0 to 8. A name such as
  // "A#" gets this far with pos at its end, where a std::string reads as a null character, and is
  // refused by the length test. A bad name ends the program.
  if (pos + 1 != name.size() || name[pos] < '0' || name[pos] > '8') {
    std::fprintf(stderr, "tgaudio: bad note '%s'\n", name.c_str());
    std::exit(1);
  }
  // C4 is 60 and A4 is 12 * 5 + 9 = 69, the scale NoteFrequency expects.
  return 12 * (name[pos] - '0' + 1) + step;
}

void PlayNote(TTrack& track, EInstrument instrument, double at, double seconds, int midi,
              float gain, uint32_t seed, bool wrap) {
  double f = NoteFrequency(midi);
  size_t start = SampleAt(at);
  // The string sounds are finished here and return; the rest fall through to the harmonic voices
  // below.
  switch (instrument) {
    case EInstrument::Pluck:
      KarplusStrong(track, start, seconds, f, gain, 0.8f, 0.996f, seed, wrap);
      return;
    case EInstrument::Bass:
      KarplusStrong(track, start, seconds, f, gain, 0.25f, 0.998f, seed, wrap);
      return;
    default:
      break;
  }
  // Settings for one harmonic voice, filled in field order by the tables below, so a field moved
  // here changes every table's meaning. Times are in seconds; a vibrato, tremolo or decay value of
  // zero switches that effect off.
  struct TVoice {
    std::vector<float> partials;
    double attack, decay;
    float sustain;
    double release;
    double vibratoHz, vibratoDepth, tremoloHz, tremoloDepth;
    double decayRate;  // exponential decay per second (struck sounds)
  };
  TVoice v;
  switch (instrument) {
    case EInstrument::Fiddle:
      v = {{1, 0.7f, 0.5f, 0.35f, 0.3f, 0.2f, 0.15f, 0.1f, 0.08f, 0.05f},
           0.06,
           0.1,
           0.8f,
           0.12,
           5.5,
           0.006,
           0,
           0,
           0};
      break;
    case EInstrument::Accordion:
      v = {{1, 0.9f, 0.6f, 0.5f, 0.3f, 0.25f, 0.15f}, 0.03, 0.05, 0.9f, 0.08, 0, 0, 6, 0.1, 0};
      break;
    case EInstrument::Trumpet:
      v = {{1, 0.45f, 0.3f, 0.2f, 0.12f, 0.08f}, 0.04, 0.12, 0.7f, 0.1, 5, 0.004, 0, 0, 0};
      break;
    case EInstrument::Brass:
      v = {{1, 0.8f, 0.7f, 0.55f, 0.45f, 0.35f, 0.25f, 0.18f, 0.12f},
           0.05,
           0.15,
           0.8f,
           0.15,
           4.5,
           0.003,
           0,
           0,
           0};
      break;
    case EInstrument::Strings:
      v = {{1, 0.5f, 0.33f, 0.25f, 0.2f, 0.15f, 0.1f}, 0.35, 0.2, 0.9f, 0.5, 5, 0.003, 0, 0, 0};
      break;
    case EInstrument::Vibes:
      // Only the first and fourth harmonics sound. Sustain stays at 1 because the exponential
      // decay does the fading: at 1.6 per second about a fifth of the level is left after one
      // second.
      v = {{1, 0, 0, 0.25f}, 0.005, 0.05, 1.0f, 0.3, 0, 0, 5.5, 0.25, 1.6};
      break;
    case EInstrument::Piano:
      v = {{1, 0.5f, 0.25f, 0.18f, 0.1f, 0.06f}, 0.004, 0.05, 1.0f, 0.2, 0, 0, 0, 0, 2.2};
      break;
    case EInstrument::Synth:
      v = {{1, 0.5f, 0.33f, 0.25f, 0.2f, 0.17f, 0.14f, 0.12f, 0.11f, 0.1f},
           0.01,
           0.1,
           0.6f,
           0.08,
           0,
           0,
           0,
           0,
           0};
      break;
    default:
      return;
  }
  CNoise noise(seed);
  // Shifts the pitch by 0.2% times one noise value, so notes with different seeds are not
  // perfectly in tune with each other.
  double detune = 1.0 + 0.002 * noise.White();
  size_t total = SampleAt(seconds + v.release);
  double phase = 0;
  for (size_t i = 0; i < total; ++i) {
    double t = double(i) / kSynthRate;
    // Vibrato grows in over the first third of a second, so short notes stay nearly straight.
    double vib = 1.0 + v.vibratoDepth * std::sin(kTwoPi * v.vibratoHz * t) * std::min(1.0, t * 3);
    double freq = f * detune * vib;
    // Phase is accumulated step by step because the frequency keeps changing; multiplying the
    // current frequency by t would make the vibrato swing wider as the note goes on.
    phase += kTwoPi * freq / kSynthRate;
    float level = Envelope(t, seconds, v.attack, v.decay, v.sustain, v.release);
    if (v.decayRate > 0) level *= float(std::exp(-v.decayRate * t));
    // Tremolo only lowers the level, moving it between 1 - depth and 1.
    if (v.tremoloDepth > 0)
      level *= float(1.0 - v.tremoloDepth * (0.5 + 0.5 * std::sin(kTwoPi * v.tremoloHz * t)));
    track.Add(start + i, gain * level * Additive(v.partials, phase, freq), wrap);
  }
}

void PlayDrum(TTrack& track, EDrum drum, double at, float gain, uint32_t seed, bool wrap,
              int midi) {
  CNoise noise(seed);
  size_t start = SampleAt(at);
  // Calls the given function once per sample, in time order. The drums depend on this, since their
  // phase and filter states carry over from one call to the next.
  auto each = [&](double seconds, auto sample) {
    size_t n = SampleAt(seconds);
    for (size_t i = 0; i < n; ++i)
      track.Add(start + i, gain * sample(double(i) / kSynthRate), wrap);
  };
  // `low` is a running low-pass of the noise, and `high` is what remains of a new noise sample
  // after subtracting the previous `low`. A larger coefficient makes `low` follow faster and
  // leaves a thinner, brighter `high`.
  float low = 0, high = 0;
  double phase = 0;
  switch (drum) {
    case EDrum::Kick:
      each(0.35, [&](double t) {
        // The pitch falls from 160 Hz towards 50 Hz and is already near 55 Hz after 0.1 s.
        phase += kTwoPi * (50 + 110 * std::exp(-t * 30)) / kSynthRate;
        return float(std::sin(phase) * std::exp(-t * 9));
      });
      break;
    case EDrum::Snare:
      each(0.25, [&](double t) {
        phase += kTwoPi * 185 / kSynthRate;
        low += 0.5f * (noise.White() - low);
        // The 185 Hz body dies away almost twice as fast as the noise, so the rattle outlasts the
        // tone.
        return float(0.35 * std::sin(phase) * std::exp(-t * 30) + 0.8 * low * std::exp(-t * 16));
      });
      break;
    case EDrum::Brush:
      each(0.22, [&](double t) {
        float w = noise.White();
        high = w - low;
        low += 0.2f * (w - low);
        // The ramp over the first 1/60 s softens the start into a sweep instead of a hit.
        return float(0.6 * high * std::min(1.0, t * 60) * std::exp(-t * 14));
      });
      break;
    case EDrum::HiHat:
      each(0.09, [&](double t) {
        float w = noise.White();
        high = w - low;
        low += 0.6f * (w - low);
        return float(0.5 * high * std::exp(-t * 45));
      });
      break;
    case EDrum::Ride:
      each(0.7, [&](double t) {
        float w = noise.White();
        high = w - low;
        low += 0.5f * (w - low);
        // The three frequencies are not multiples of a common audible pitch, which gives a
        // metallic ring rather than a note.
        double bell = std::sin(kTwoPi * 3150 * t) + 0.7 * std::sin(kTwoPi * 4470 * t) +
                      0.5 * std::sin(kTwoPi * 5230 * t);
        return float((0.25 * high + 0.12 * bell) * std::exp(-t * 6));
      });
      break;
    case EDrum::Timpani: {
      // The only drum that uses `midi`; the others ignore it.
      double f = NoteFrequency(midi);
      each(1.4, [&](double t) {
        // Starts 3% sharp and settles to the note as the strike fades.
        phase += kTwoPi * f * (1 + 0.03 * std::exp(-t * 8)) / kSynthRate;
        low += 0.3f * (noise.White() - low);
        return float(
            (std::sin(phase) + 0.4 * std::sin(phase * 1.5) + 0.25 * std::sin(phase * 1.99)) *
                std::exp(-t * 2.8) * 0.6 +
            0.4 * low * std::exp(-t * 25));
      });
      break;
    }
    case EDrum::Crash:
      each(2.2, [&](double t) {
        float w = noise.White();
        high = w - low;
        low += 0.45f * (w - low);
        return float(0.7 * high * std::min(1.0, t * 200) * std::exp(-t * 1.9));
      });
      break;
    case EDrum::Clap:
      each(0.2, [&](double t) {
        float w = noise.White();
        low += 0.4f * (w - low);
        // For the first 30 ms the level jumps between full for 4 ms and 0.3 for 6 ms, imitating
        // several hands: 12 ms in is loud, 16 ms in is quiet. After that it is one decaying burst.
        double bursts = t < 0.03 ? (std::fmod(t, 0.01) < 0.004 ? 1.0 : 0.3) : 1.0;
        return float(0.8 * low * bursts * std::exp(-t * 22));
      });
      break;
  }
}

void LowPass(TTrack& track, double cutoffHz) {
  // Turns the cutoff into the share of the gap to the input that the output closes per sample;
  // higher cutoffs bring it nearer to 1.
  float a = float(1.0 - std::exp(-kTwoPi * cutoffHz / kSynthRate));
  float y = 0;
  for (float& v : track.s) v = y += a * (v - y);
}

void HighPass(TTrack& track, double cutoffHz) {
  float a = float(1.0 - std::exp(-kTwoPi * cutoffHz / kSynthRate));
  float y = 0;
  for (float& v : track.s) {
    y += a * (v - y);
    // Removes the low-passed signal from the sample, leaving what lies above the cutoff.
    v -= y;
  }
}

void BandPass(TTrack& track, double centreHz, double q) {
  // A two-pole filter with gain 1 at the centre; a higher `q` makes the band narrower. All
  // coefficients are already divided by a0, and the x1 term is missing because its coefficient is
  // zero.
  double w = kTwoPi * centreHz / kSynthRate;
  double alpha = std::sin(w) / (2 * q);
  double a0 = 1 + alpha;
  double b0 = alpha / a0, b2 = -alpha / a0, a1 = -2 * std::cos(w) / a0, a2 = (1 - alpha) / a0;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  for (float& v : track.s) {
    double x = v;
    double y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
    // The older values must move first, or x2 and y2 would receive the new sample.
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    v = float(y);
  }
}

// Four feedback combs into two all-passes (a small Schroeder room).
void Reverb(TTrack& track, float wet, bool wrap) {
  // Without samples the modulo by n below would divide by zero.
  if (track.s.empty()) return;
  // Delay lengths in samples, all different so that the echoes do not pile up on the same
  // instants.
  const size_t combs[4] = {1116 / 2, 1188 / 2, 1277 / 2, 1356 / 2};
  const size_t allpasses[2] = {556 / 2, 441 / 2};
  size_t n = track.s.size();
  size_t total = wrap ? n * 2 : n;  // a second pass lets the loop's tail settle
  std::vector<float> out(n, 0.0f);
  std::vector<std::vector<float>> lines;
  for (size_t c : combs) lines.emplace_back(c, 0.0f);
  std::vector<size_t> pos(4, 0);
  std::vector<float> damp(4, 0.0f);
  std::vector<std::vector<float>> aps;
  for (size_t a : allpasses) aps.emplace_back(a, 0.0f);
  std::vector<size_t> apos(2, 0);
  for (size_t i = 0; i < total; ++i) {
    float in = (wrap || i < n) ? track.s[i % n] : 0.0f;
    float sum = 0;
    for (int c = 0; c < 4; ++c) {
      float y = lines[c][pos[c]];
      damp[c] = y * 0.7f + damp[c] * 0.3f;
      // Feeds back 0.8 of the smoothed echo, so the tail decays, and its treble goes first.
      lines[c][pos[c]] = in * 0.25f + damp[c] * 0.8f;
      pos[c] = (pos[c] + 1) % lines[c].size();
      sum += y;
    }
    for (int a = 0; a < 2; ++a) {
      float b = aps[a][apos[a]];
      float y = -sum + b;
      aps[a][apos[a]] = sum + b * 0.5f;
      apos[a] = (apos[a] + 1) % aps[a].size();
      sum = y;
    }
    // Records only the last n samples. When wrapping, the first pass just fills the delay lines
    // with the end of the loop, so the second begins with that tail already sounding.
    if (i >= total - n) out[i % n] = sum;
  }
  // Added only after the loop, because the second pass must read the dry track again, not one with
  // reverb in it.
  for (size_t i = 0; i < n; ++i) track.s[i] += wet * out[i];
}

std::vector<uint8_t> WavBytes(const TTrack& track) {
  std::vector<uint8_t> out;
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
  };
  auto u16 = [&](uint16_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
  };
  auto tag = [&](const char* t) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(t[i]));
  };
  uint32_t dataSize = uint32_t(track.s.size() * 2);
  tag("RIFF");
  // Counts everything after this field: 36 remaining header bytes plus the samples.
  u32(36 + dataSize);
  tag("WAVE");
  tag("fmt ");
  u32(16);
  // Format 1 is uncompressed PCM, followed by one channel; the later 2 and 16 are bytes per sample
  // frame and bits per sample, and must agree with the u16 writes below.
  u16(1);
  u16(1);
  u32(kSynthRate);
  u32(kSynthRate * 2);
  u16(2);
  u16(16);
  tag("data");
  u32(dataSize);
  for (float v : track.s) {
    // Without the clamp, a sample beyond full scale would not fit in 16 bits and could flip its
    // sign. Full scale maps to 32767 and -32767.
    float c = std::clamp(v, -1.0f, 1.0f);
    u16(uint16_t(int16_t(std::lrint(c * 32767.0f))));
  }
  return out;
}

uint64_t Fingerprint(const std::vector<uint8_t>& bytes) {
  uint64_t h = 1469598103934665603ull;
  for (uint8_t b : bytes) {
    // Mixing each byte in before the multiply makes the result depend on byte order as well as
    // content. The unsigned product wraps at 64 bits by definition, and empty input returns the
    // starting constant.
    h ^= b;
    h *= 1099511628211ull;
  }
  return h;
}
