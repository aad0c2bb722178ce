#!/usr/bin/env python3
"""Measures voice files the way a listener would be judged: how many words of
each English line the pocketsphinx recogniser (Debian's pocketsphinx and
pocketsphinx-en-us) gets back, and the length and level of every line.

  measure_voices.py --texts texts_eng.tsv --voices DIR [--tgsound P] [--ids 5,7]
                    [--jobs N] [--show]

DIR holds the game's voice files ("00005.ogg": cue header + Ogg Vorbis, read
through `tgsound decode`) or plain WAV files ("00005.wav"). Words count as
recognised along the longest common subsequence of the line's words and the
recogniser's, so a word must come back in its place. Prints one line per
voice file (with --show the recogniser's words) and the totals.
"""
import argparse
import concurrent.futures
import math
import os
import re
import struct
import subprocess
import sys
import tempfile

MODEL = "/usr/share/pocketsphinx/model/en-us"


def words(text):
    text = text.lower().replace("\\n", " ").replace("’", "'")
    return re.findall(r"[a-z0-9]+(?:'[a-z]+)?", text)


def matched(ref, hyp):
    prev = [0] * (len(hyp) + 1)
    for r in ref:
        cur = [0]
        for j, h in enumerate(hyp):
            cur.append(prev[j] + 1 if r == h else max(prev[j + 1], cur[j]))
        prev = cur
    return prev[-1]


def read_wav(path):
    data = open(path, "rb").read()
    pos, fmt, pcm = 12, None, b""
    while pos + 8 <= len(data):
        cid, size = data[pos:pos + 4], struct.unpack("<I", data[pos + 4:pos + 8])[0]
        if cid == b"fmt ":
            fmt = struct.unpack("<HHIIHH", data[pos + 8:pos + 24])
        elif cid == b"data":
            pcm = data[pos + 8:pos + 8 + size]
        pos += 8 + size + (size & 1)
    if not fmt or fmt[5] != 16:
        raise ValueError(path + ": not 16-bit PCM")
    channels, rate = fmt[1], fmt[2]
    samples = struct.unpack("<%dh" % (len(pcm) // 2), pcm[:len(pcm) // 2 * 2])
    return [s / 32768.0 for s in samples[::channels]], rate


def level_db(x, rate):
    """RMS in dBFS over the 20 ms frames that carry speech (within 30 dB of the
    loudest), so pauses do not lower it."""
    n = max(1, rate // 50)
    frames = [math.sqrt(sum(v * v for v in x[i:i + n]) / n) for i in range(0, len(x) - n + 1, n)]
    if not frames or max(frames) <= 0:
        return -120.0
    floor = max(frames) * 10 ** (-30 / 20)
    voiced = [f for f in frames if f >= floor]
    return 20 * math.log10(math.sqrt(sum(f * f for f in voiced) / len(voiced)))


def pitch_hz(x, rate):
    """Median fundamental over voiced 40 ms frames, by normalised
    autocorrelation between 60 and 400 Hz."""
    n = rate // 25
    lo, hi = rate // 400, rate // 60
    found = []
    peak = max((abs(v) for v in x), default=0)
    for start in range(0, len(x) - n - hi, rate // 10):
        f = x[start:start + n + hi]
        energy = sum(v * v for v in f[:n])
        if energy < n * (peak * 0.1) ** 2:
            continue
        best, lag = 0.0, 0
        for k in range(lo, hi):
            c = sum(f[i] * f[i + k] for i in range(0, n, 2))
            e2 = sum(f[i + k] * f[i + k] for i in range(0, n, 2))
            r = c / math.sqrt(energy / 2 * e2 + 1e-12)
            if r > best:
                best, lag = r, k
        if best > 0.6 and lag:
            found.append(rate / lag)
    found.sort()
    return found[len(found) // 2] if found else 0.0


def recognise(wav, rate):
    nfft = 512  # the FFT must hold a whole 25.6 ms frame
    while nfft < 0.0256 * rate:
        nfft *= 2
    cmd = ["pocketsphinx_continuous", "-infile", wav, "-hmm", MODEL + "/en-us", "-lm",
           MODEL + "/en-us.lm.bin", "-dict", MODEL + "/cmudict-en-us.dict", "-samprate",
           str(rate), "-nfft", str(nfft), "-logfn", "/dev/null"]
    out = subprocess.run(cmd, capture_output=True, text=True).stdout
    return " ".join(out.split())


def measure(args, tid, text, tmp):
    ogg = os.path.join(args.voices, "%05d.ogg" % tid)
    wav = os.path.join(args.voices, "%05d.wav" % tid)
    if os.path.exists(ogg):
        wav = os.path.join(tmp, "%05d.wav" % tid)
        subprocess.run([args.tgsound, "decode", ogg, wav], check=True, capture_output=True)
    elif not os.path.exists(wav):
        return None
    x, rate = read_wav(wav)
    hyp = recognise(wav, rate)
    ref = words(text)
    result = {"id": tid, "ref": len(ref), "got": matched(ref, words(hyp)), "hyp": hyp,
              "ms": len(x) * 1000 // rate, "db": level_db(x, rate), "text": text}
    if args.pitch:
        result["f0"] = pitch_hz(x, rate)
    return result


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--texts", required=True)
    p.add_argument("--voices", required=True)
    p.add_argument("--tgsound", default="tgsound")
    p.add_argument("--ids", default="")
    p.add_argument("--jobs", type=int, default=4)
    p.add_argument("--show", action="store_true")
    p.add_argument("--pitch", action="store_true", help="also estimate each line's pitch (slow)")
    args = p.parse_args()
    texts = {}
    for line in open(args.texts, encoding="utf-8"):
        if line.startswith("#") or "\t" not in line:
            continue
        tid, text = line.rstrip("\n").split("\t", 1)
        texts[int(tid)] = text
    ids = [int(i) for i in args.ids.split(",") if i] or sorted(texts)
    with tempfile.TemporaryDirectory() as tmp, concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        results = [r for r in pool.map(lambda i: measure(args, i, texts[i], tmp), ids) if r]
    ref = got = 0
    for r in results:
        ref += r["ref"]
        got += r["got"]
        extra = " f0 %.0f Hz" % r["f0"] if "f0" in r else ""
        print("%05d %5d ms %6.1f dBFS%s  %d/%d words" % (r["id"], r["ms"], r["db"], extra, r["got"], r["ref"]))
        if args.show:
            print("      said:  " + r["text"])
            print("      heard: " + r["hyp"])
    if not results:
        sys.exit("no voice files found in " + args.voices)
    print("%d lines, %d of %d words recognised: %.1f %%" % (len(results), got, ref, 100.0 * got / max(ref, 1)))


if __name__ == "__main__":
    main()
