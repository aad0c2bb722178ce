/*
 * Builds three looping tracks, each from a tempo, a chord name per bar and one melody string. A
 * TScore turns beat positions into seconds, and its length fixes the size of the TTrack that notes
 * and drums are then added to. Melody plays the tune first, and a loop over the bars then adds the
 * accompaniment, taking its pitches from Chord. Reverb comes after the last note so that it hears
 * the whole mix, and the RMS levelling comes last because reverb changes the loudness. Notes,
 * drums and reverb are all given the wrap flag, so tails carry over the loop point.
 */
#include "content/episode_audio/music.h"

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Background loudness: about 7 dB under the voices (whose speech runs near
// 0.11), so that a line over the music stays clear at the default volumes.
constexpr float kMusicRms = 0.05f;

// Beats to seconds, with swung eighths when `swing` is above 0.5 (the
// off-beat eighth moves to that fraction of the beat).
struct TScore {
  double bpm;
  int bars;
  double swing = 0.5;
  // Only the position inside the beat is bent; whole beats stay on the grid. With swing 0.64, beat
  // 1.5 becomes 1.64 and beat 1.25 becomes 1.32, so both halves of the beat stretch or shrink
  // evenly and time never runs backwards. With 0.5 the mapping changes nothing.
  double Seconds(double beat) const {
    double whole = std::floor(beat);
    double frac = beat - whole;
    double swung = frac < 0.5 ? frac * 2 * swing : swing + (frac - 0.5) * 2 * (1 - swing);
    return (whole + swung) * 60.0 / bpm;
  }
  // Assumes four beats to the bar: 16 bars at 126 bpm are 64 beats, about 30.5 seconds. Swing
  // plays no part, since a bar line falls on a whole beat.
  double Length() const { return bars * 4 * 60.0 / bpm; }
};

// A melody line "D5:1 B4:.5 -:.5 ...": note (or "-" for a rest) and length
// in beats; notes are held for `legato` of their length.
void Melody(TTrack& track, const TScore& score, EInstrument instrument, const std::string& line,
            float gain, uint32_t seed, double legato = 0.9) {
  std::istringstream in(line);
  std::string token;
  double beat = 0;
  while (in >> token) {
    size_t colon = token.find(':');
    std::string note = token.substr(0, colon);
    double length = std::stod(token.substr(colon + 1));
    if (note != "-") {
      double start = score.Seconds(beat);
      // The end is converted from its own beat position instead of scaling the length, so swing
      // also shapes durations. With swing 0.64 and legato 0.8, an eighth on the beat lasts 0.512
      // beats and one off the beat 0.288.
      double end = score.Seconds(beat + length * legato);
      PlayNote(track, instrument, start, end - start, NoteNumber(note), gain, seed++, true);
    }
    // Rests advance the beat too, but use up no seed.
    beat += length;
  }
}

// Chord tones by name: "G" major, "Em" minor, "D7" dominant seventh,
// "Dm7" minor seventh, "Fmaj7".
std::vector<int> Chord(const std::string& name, int octave) {
  // The accidental belongs to the root, so "Bb7" splits into "Bb" and "7", while "Dm7" splits into
  // "D" and "m7". With octave 2, "Bb" becomes "Bb2", note number 46.
  size_t rootLength = name.size() > 1 && (name[1] == '#' || name[1] == 'b') ? 2 : 1;
  int root = NoteNumber(name.substr(0, rootLength) + std::to_string(octave));
  std::string kind = name.substr(rootLength);
  if (kind == "m") return {root, root + 3, root + 7};
  if (kind == "7") return {root, root + 4, root + 7, root + 10};
  if (kind == "m7") return {root, root + 3, root + 7, root + 10};
  if (kind == "maj7") return {root, root + 4, root + 7, root + 11};
  // Any suffix not matched above also ends here and gives a major triad. Each result holds at
  // least three tones, root first and fifth third, which the bass and timpani parts rely on when
  // they index [0] and [2].
  return {root, root + 4, root + 7};
}

// Yields one chord name per bar. The tracks index the result by bar number without a check, so a
// line needs at least as many names as the score has bars.
std::vector<std::string> Bars(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> bars;
  std::string chord;
  while (in >> chord) bars.push_back(chord);
  return bars;
}

}  // namespace

TTrack MusicVenkov() {
  TScore score{126, 16};
  TTrack track(score.Length());
  // Sixteen names for sixteen bars; the melody's lengths likewise add up to 64 beats, so changing
  // the bar count means changing both.
  const std::vector<std::string> chords = Bars("G G C G G Em D D C C G Em C D G G");
  Melody(track, score, EInstrument::Fiddle,
         "D5:1 B4:.5 D5:.5 G5:1 D5:1  E5:.5 D5:.5 B4:.5 A4:.5 G4:2 "
         "E5:1 G5:.5 E5:.5 C5:1 E5:1  D5:1.5 B4:.5 D5:2 "
         "G5:1 F#5:.5 E5:.5 D5:1 B4:1  E5:1 D5:.5 B4:.5 G4:1 B4:1 "
         "A4:.5 B4:.5 C5:.5 D5:.5 E5:1 F#5:1  A5:1 F#5:1 D5:2 "
         "E5:1 G5:1 E5:.5 D5:.5 C5:1  E5:.5 F#5:.5 G5:1 A5:2 "
         "B5:1 A5:.5 G5:.5 D5:1 B4:1  E5:1.5 G5:.5 E5:2 "
         "C5:.5 D5:.5 E5:.5 G5:.5 E5:1 C5:1  D5:.5 E5:.5 F#5:.5 A5:.5 F#5:1 D5:1 "
         "G5:1 B4:.5 D5:.5 G5:1 F#5:1  G5:3 -:1",
         0.16f, 100);
  // Starts well above the melody's seeds, which count up from 100, so that no accompaniment note
  // shares a noise seed with a melody note.
  uint32_t seed = 1000;
  for (int bar = 0; bar < score.bars; ++bar) {
    std::vector<int> low = Chord(chords[bar], 2);
    std::vector<int> mid = Chord(chords[bar], 4);
    double b = bar * 4;
    // Boom-chick: bass root and fifth on 1 and 3, a strummed chord on 2 and 4.
    PlayNote(track, EInstrument::Bass, score.Seconds(b), 0.4, low[0], 0.5f, seed++, true);
    PlayNote(track, EInstrument::Bass, score.Seconds(b + 2), 0.4, low[2], 0.45f, seed++, true);
    // Each chord tone starts 12 ms after the one below it, which makes a strum rather than a block
    // chord.
    for (double beat : {1.0, 3.0})
      for (size_t k = 0; k < mid.size(); ++k)
        PlayNote(track, EInstrument::Pluck, score.Seconds(b + beat) + 0.012 * double(k), 0.2,
                 mid[k], 0.09f, seed++, true);
    // Banjo roll in eighths over the chord tones.
    const int roll[8] = {0, 1, 2, 3, 1, 2, 3, 2};
    for (int e = 0; e < 8; ++e) {
      // The modulo lets the pattern serve triads as well as four-note chords: index 3 falls back
      // to the root of a triad. The fourth and eighth notes are the root whatever the pattern
      // says. G major gives 79 83 86 79 83 86 79 79.
      int note = e % 4 == 3 ? mid[0] + 12 : mid[roll[e] % mid.size()] + 12;
      PlayNote(track, EInstrument::Pluck, score.Seconds(b + e * 0.5), 0.25, note, 0.05f, seed++,
               true);
    }
    PlayDrum(track, EDrum::Brush, score.Seconds(b + 1), 0.22f, seed++, true);
    PlayDrum(track, EDrum::Brush, score.Seconds(b + 3), 0.22f, seed++, true);
    // Steps through the beats and adds half of one, so the hi-hat sounds at 0.5, 1.5, 2.5 and 3.5.
    for (int e = 0; e < 8; e += 2)
      PlayDrum(track, EDrum::HiHat, score.Seconds(b + e * 0.5 + 0.5), 0.05f, seed++, true);
  }
  Reverb(track, 0.18f, true);
  track.NormalizeRms(kMusicRms, 0.8f);
  return track;
}

TTrack MusicLondyn() {
  TScore score{104, 16, 0.64};
  TTrack track(score.Length());
  const std::vector<std::string> chords =
      Bars("Dm7 Dm7 Gm7 Gm7 Bb7 A7 Dm7 A7 Dm7 Dm7 Gm7 C7 Fmaj7 Bb7 A7 A7");
  Melody(track, score, EInstrument::Trumpet,
         "-:1 A4:.5 D5:.5 F5:.5 E5:.5 D5:1  C#5:.5 D5:.5 -:1 A4:2 "
         "-:1 Bb4:.5 D5:.5 G5:.5 F5:.5 D5:1  E5:.5 F5:.5 -:1 D5:2 "
         "-:.5 F5:.5 Ab5:1 G5:.5 F5:.5 D5:1  C#5:1 E5:1 G5:1 Bb4:1 "
         "A4:1.5 D5:.5 F5:2  E5:.5 F5:.5 E5:.5 C#5:.5 A4:2 "
         "D5:.5 D5:.5 -:.5 D5:.5 F5:1 A5:1  G#5:.5 A5:.5 F5:.5 D5:.5 -:2 "
         "Bb5:1 A5:.5 G5:.5 F5:.5 D5:.5 Bb4:1  C5:.5 E5:.5 G5:.5 Bb5:.5 A5:2 "
         "A5:1 F5:.5 E5:.5 C5:1 A4:1  D5:1 F5:.5 Ab5:.5 F5:1 D5:1 "
         "C#5:1 E5:.5 G5:.5 Bb5:1 A5:1  -:1 E5:.5 C#5:.5 A4:2",
         0.2f, 200, 0.8);
  uint32_t seed = 2000;
  for (int bar = 0; bar < score.bars; ++bar) {
    std::vector<int> low = Chord(chords[bar], 2);
    // The last bar looks ahead to the first, so the bass line also leads across the loop point.
    // The approach note comes from below in even bars and from above in odd ones: bar 1 heads for
    // G2 (43) and ends on 44.
    std::vector<int> next = Chord(chords[(bar + 1) % score.bars], 2);
    double b = bar * 4;
    // Walking bass: root, third, fifth, then a half step into the next root.
    int walk[4] = {low[0], low[1], low[2], next[0] + (bar % 2 ? 1 : -1)};
    for (int q = 0; q < 4; ++q)
      PlayNote(track, EInstrument::Bass, score.Seconds(b + q), 0.5, walk[q], 0.6f, seed++, true);
    // Vibraphone stabs on the swung "and" of 2 and on 4.
    std::vector<int> mid = Chord(chords[bar], 4);
    for (double beat : {1.5, 3.0})
      for (int note : mid)
        PlayNote(track, EInstrument::Vibes, score.Seconds(b + beat), 0.35, note, 0.05f, seed++,
                 true);
    // Ride: ding, ding-a ding; hi-hat on 2 and 4; a soft brush on the off-beats.
    for (double beat : {0.0, 1.0, 1.5, 2.0, 3.0, 3.5})
      PlayDrum(track, EDrum::Ride, score.Seconds(b + beat),
               beat == 1.5 || beat == 3.5 ? 0.07f : 0.11f, seed++, true);
    PlayDrum(track, EDrum::HiHat, score.Seconds(b + 1), 0.12f, seed++, true);
    PlayDrum(track, EDrum::HiHat, score.Seconds(b + 3), 0.12f, seed++, true);
    PlayDrum(track, EDrum::Brush, score.Seconds(b + 3.5), 0.1f, seed++, true);
  }
  Reverb(track, 0.22f, true);
  track.NormalizeRms(kMusicRms, 0.8f);
  return track;
}

TTrack MusicOscari() {
  TScore score{92, 16};
  TTrack track(score.Length());
  const std::vector<std::string> chords = Bars("C F G C Am F G G C Em F C Am D7 G C");
  Melody(track, score, EInstrument::Brass,
         "G4:.75 G4:.25 C5:1 E5:1 G5:1  A5:1.5 G5:.5 F5:1 A5:1 "
         "G5:1 D5:.5 E5:.5 F5:1 D5:1  E5:1 C5:1 G4:2 "
         "A4:.75 A4:.25 C5:1 E5:1 A5:1  A5:1 G5:.5 F5:.5 C5:1 F5:1 "
         "D5:.75 E5:.25 F5:1 G5:1 B5:1  D6:3 -:1 "
         "C6:1.5 B5:.5 G5:1 E5:1  B5:1.5 A5:.5 G5:1 E5:1 "
         "A5:1 G5:.5 F5:.5 E5:1 F5:1  G5:2 E5:1 C5:1 "
         "A5:1 C6:1 B5:.5 A5:.5 E5:1  F#5:1 A5:1 C6:1 D6:1 "
         "D6:.75 C6:.25 B5:1 A5:1 B5:1  C6:3 -:1",
         0.15f, 300);
  uint32_t seed = 3000;
  // Seconds in one bar, about 2.6 at this tempo. Strings are held for 95% of it, and their
  // half-second release then overlaps the next bar's slow attack, which hides the chord change.
  double bar4 = 4 * 60.0 / score.bpm;
  for (int bar = 0; bar < score.bars; ++bar) {
    double b = bar * 4;
    std::vector<int> pad = Chord(chords[bar], 3);
    for (int note : pad)
      PlayNote(track, EInstrument::Strings, score.Seconds(b), bar4 * 0.95, note + 12, 0.07f, seed++,
               true);
    PlayNote(track, EInstrument::Strings, score.Seconds(b), bar4 * 0.95, pad[0] - 12, 0.1f, seed++,
             true);
    // Harp: the chord rising in eighths.
    std::vector<int> harp = Chord(chords[bar], 4);
    for (int e = 0; e < 8; ++e) {
      // Each time the chord runs out, the pattern starts again an octave higher. C major gives 60
      // 64 67 72 76 79 84 88; the four tones of D7 fill exactly two octaves.
      int note = harp[size_t(e) % harp.size()] + 12 * (e / int(harp.size()));
      PlayNote(track, EInstrument::Pluck, score.Seconds(b + e * 0.5), 0.4, note, 0.06f, seed++,
               true);
    }
    PlayDrum(track, EDrum::Timpani, score.Seconds(b), 0.45f, seed++, true, pad[0] - 12);
    // True for bars 7 and 15. The roll is eight sixteenths over the last two beats, with gain
    // growing from 0.12 to 0.33, and it lands on the crash of bar 8 or, through the loop, of bar
    // 0.
    if (bar % 8 == 7)  // a roll into the next phrase
      for (int r = 0; r < 8; ++r)
        PlayDrum(track, EDrum::Timpani, score.Seconds(b + 2 + r * 0.25), 0.12f + 0.03f * r, seed++,
                 true, Chord(chords[bar], 2)[0]);
    else
      PlayDrum(track, EDrum::Timpani, score.Seconds(b + 2), 0.25f, seed++, true,
               Chord(chords[bar], 2)[2] - 12);
    if (bar % 8 == 0) PlayDrum(track, EDrum::Crash, score.Seconds(b), 0.25f, seed++, true);
  }
  Reverb(track, 0.3f, true);
  track.NormalizeRms(kMusicRms, 0.8f);
  return track;
}
