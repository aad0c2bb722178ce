#!/usr/bin/env python3
"""Speech over the scenes' background, as the game mixes them: every level is
a file's loudness (tgsound decode) plus the attenuation the sound manager
gives it, -30 dB x (1 - volume) for an effective volume below 1.

  measure_levels.py --sounds DIR [--tgsound P] [--lang eng]
                    [--voices-vol 0.8] [--sounds-vol 1.0] [--music-vol 0.6]

DIR is the game's "Sounds" folder (build/episode_audio/Sounds). Speech is the
median loudness of the language's voice files over the frames that carry
sound; a background is the power sum of the loops that play together, each
over its whole length. The defaults are the settings after the episode start.
"""
import argparse
import math
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from measure_voices import level_db, read_wav  # noqa: E402

# The loops of each scene that play under its lines: (file, node volume).
BACKGROUNDS = {
    "Doma TV (sRambo, sum, RambSamopal, ReproTV)":
        [("Efekty/Rambo", 1.0), ("Efekty/Sum", 0.5), ("Efekty/Samopal", 0.7), ("Efekty/ReproTV", 0.4)],
}
MUSIC = ["Music/Mus_Venkov", "Music/Mus_Londyn", "Music/Mus_Oscari"]


def attenuation_db(volume):
    return 0.0 if volume >= 1 else (1 - volume) * -30.0


def decode(tgsound, path, tmp):
    out = os.path.join(tmp, os.path.basename(path) + ".wav")
    subprocess.run([tgsound, "decode", path, out], check=True, capture_output=True)
    return read_wav(out)


def whole_db(x):
    return 10 * math.log10(max(sum(v * v for v in x) / max(len(x), 1), 1e-12))


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--sounds", required=True)
    p.add_argument("--tgsound", default="tgsound")
    p.add_argument("--lang", default="eng")
    p.add_argument("--voices-vol", type=float, default=0.8)
    p.add_argument("--sounds-vol", type=float, default=1.0)
    p.add_argument("--music-vol", type=float, default=0.6)
    a = p.parse_args()
    with tempfile.TemporaryDirectory() as tmp:
        folder = os.path.join(a.sounds, "Dubbing", a.lang)
        levels = []
        for name in sorted(os.listdir(folder)):
            x, rate = decode(a.tgsound, os.path.join(folder, name), tmp)
            levels.append(level_db(x, rate))
        levels.sort()
        speech = levels[len(levels) // 2] + attenuation_db(a.voices_vol)
        print("speech (%s, %d lines): median %.1f dBFS in the mix (files %.1f .. %.1f)" %
              (a.lang, len(levels), speech, levels[0], levels[-1]))
        for scene, loops in BACKGROUNDS.items():
            power = 0.0
            for name, volume in loops:
                x, _ = decode(a.tgsound, os.path.join(a.sounds, name + ".ogg"), tmp)
                db = whole_db(x) + attenuation_db(volume * a.sounds_vol)
                power += 10 ** (db / 10)
                print("  %-16s %.1f dBFS in the mix" % (name, db))
            bg = 10 * math.log10(power)
            print("%s: %.1f dBFS, speech %+.1f dB over it" % (scene, bg, speech - bg))
        for name in MUSIC:
            x, _ = decode(a.tgsound, os.path.join(a.sounds, name + ".ogg"), tmp)
            db = whole_db(x) + attenuation_db(a.music_vol)
            print("%s: %.1f dBFS, speech %+.1f dB over it" % (name, db, speech - db))


if __name__ == "__main__":
    main()
