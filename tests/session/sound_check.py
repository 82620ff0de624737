#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Finds the game's sounds in a recording of the sound server's output and
sets them against the moments the program played them.

    sound_check.py <recording.raw> <program stderr> <Sound folder> <music from> <music to>

The recording is 44.1 kHz stereo s16le from the null sink's monitor. Each
effect is found by normalised cross-correlation with its own file, so
overlapping sounds still show. The recording's clock is set against the
program's by the dice sounds (every roll starts with one); with that one
offset, every hit and the win's applause must be found at the moment its
move was made. The music, a MIDI file synthesised at play time, has no
fixed waveform: it must be heard, with the effects switched off, between
<music from> and <music to> (program clock, seconds), and the moments
before it started must be silent.
"""

import re
import sys
import wave

import numpy as np

RATE = 44100
TOLERANCE = 0.12  # s, between where a sound is found and where it is due


def load_wav(path):
    with wave.open(path) as w:
        assert w.getsampwidth() == 2 and w.getframerate() == RATE, path
        data = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2").astype(np.float64)
        return data.reshape(-1, w.getnchannels()).mean(axis=1)


def correlate(signal, template):
    """Normalised cross-correlation of template against every offset."""
    n = len(signal) + len(template)
    size = 1 << (n - 1).bit_length()
    t = template - template.mean()
    raw = np.fft.irfft(np.fft.rfft(signal, size) * np.conj(np.fft.rfft(t, size)), size)[: len(signal) - len(t) + 1]
    # Energy of the signal under the template at each offset.
    csum = np.concatenate(([0.0], np.cumsum(signal * signal)))
    energy = csum[len(t):] - csum[: len(csum) - len(t)]
    norm = np.sqrt(np.maximum(energy, 1e-9) * np.dot(t, t))
    return raw / norm


def peaks(corr, threshold, spacing):
    """Offsets (samples) of local maxima above threshold, at least spacing apart."""
    found = []
    idx = np.flatnonzero(corr > threshold)
    i = 0
    while i < len(idx):
        j = i
        while j + 1 < len(idx) and idx[j + 1] - idx[i] < spacing:
            j += 1
        window = idx[i:j + 1]
        found.append(int(window[np.argmax(corr[window])]))
        i = j + 1
    return found


def events(stderr_path):
    rolls, results, positions, wins = [], [], [], []
    last_result = None
    for line in open(stderr_path, encoding="utf-8", errors="replace"):
        m = re.search(r"roll-start colour=(\w+) t=(\d+)", line)
        if m:
            rolls.append(int(m.group(2)) / 1e9)
            continue
        m = re.search(r"roll-result colour=(\w+) face=\d t=(\d+)", line)
        if m:
            last_result = int(m.group(2)) / 1e9
            results.append(last_result)
            continue
        m = re.search(r"position turn=\w+ squares=(\S+)", line)
        if m:
            positions.append((last_result, m.group(1)))
            continue
        if "brisko.game: win " in line:
            wins.append(last_result)
    return rolls, positions, wins


def hits(positions):
    """Moments of the moves that sent a piece home: a colour's yard (the last
    16 squares of the position) holds more pieces than at the roll before."""
    found = []
    for (_, before), (moved_at, after) in zip(positions, positions[1:]):
        if moved_at is None:
            continue
        yard_before, yard_after = before[56:], after[56:]
        for letter in "RBGY":
            if yard_after.count(letter) > yard_before.count(letter) and before.count(letter) == after.count(letter):
                found.append(moved_at)
                break
    return found


def main():
    raw_path, stderr_path, sound_dir, music_from, music_to = sys.argv[1:6]
    music_from, music_to = float(music_from), float(music_to)
    rec = np.frombuffer(open(raw_path, "rb").read(), dtype="<i2").astype(np.float64)
    rec = rec[: len(rec) // 2 * 2].reshape(-1, 2).mean(axis=1)
    seconds = len(rec) / RATE
    print(f"recording: {seconds:.1f} s, peak {np.abs(rec).max():.0f}")
    if seconds < 5 or np.abs(rec).max() < 100:
        raise SystemExit("FAIL: the recording is empty or silent")

    rolls, positions, wins = events(stderr_path)
    hit_moments = hits(positions)
    found = {}
    for name, file in (("dice", "dice.wav"), ("hit", "hit.WAV"), ("clap", "clap.wav")):
        template = load_wav(f"{sound_dir}/{file}")
        corr = correlate(rec, template)
        found[name] = [p / RATE for p in peaks(corr, 0.35, int(0.2 * RATE))]
        print(f"{name}: found {len(found[name])} times in the recording")

    # The recording's clock against the program's: the offset that lines up
    # the most dice sounds with roll starts.
    dice = np.array(found["dice"])
    if len(dice) == 0 or not rolls:
        raise SystemExit(f"FAIL: no dice sound found ({len(rolls)} rolls were started)")
    diffs = (dice[:, None] - np.array(rolls)[None, :]).ravel()
    bins, counts = np.unique(np.round(diffs / 0.02).astype(np.int64), return_counts=True)
    best = bins[np.argmax(counts)] * 0.02
    offset = float(np.median(diffs[np.abs(diffs - best) < 0.04]))

    def matched(offset, moments, sounds):
        return sum(1 for m in moments if np.any(np.abs(sounds - (m + offset)) < TOLERANCE))

    # A roll while the dice sound still plays lets it play on rather than
    # start it again: a fresh dice sound is due only at the rolls that come
    # after the last one has ended. Rolls too close to that end to say are
    # left out. The music part's rolls play no effects.
    length = len(load_wav(f"{sound_dir}/dice.wav")) / RATE
    starts = dice - offset  # on the program's clock
    due = []
    for r in (r for r in rolls if r < music_from):
        earlier = starts[(starts < r - TOLERANCE) & (starts > r - length - 2 * TOLERANCE)]
        if len(earlier) == 0:
            due.append(r)  # nothing playing: the roll must start it
    dice_matched = matched(offset, due, dice)
    print(f"offset {offset:.3f} s: {dice_matched} of the {len(due)} rolls due a fresh dice sound have it")
    if dice_matched < len(due):
        missing = [round(r, 3) for r in due if not np.any(np.abs(dice - (r + offset)) < TOLERANCE)]
        raise SystemExit(f"FAIL: the dice sound is missing at the roll starts {missing}")
    stray = [d for d in dice if not np.any(np.abs(np.array(rolls) - (d - offset)) < TOLERANCE)]
    if stray:
        raise SystemExit(f"FAIL: dice sounds at no roll's start: {[round(s - offset, 2) for s in stray]}")

    recorded_hits = [h for h in hit_moments if h < music_from]
    if not recorded_hits:
        raise SystemExit("FAIL: the recorded game had no hit")
    hit_matched = matched(offset, recorded_hits, np.array(found["hit"]))
    print(f"hits: {hit_matched} of {len(recorded_hits)} found at their moves")
    if hit_matched != len(recorded_hits):
        raise SystemExit("FAIL: a hit sound is missing at its move")

    recorded_wins = [w for w in wins if w is not None and w < music_from]
    if not recorded_wins:
        raise SystemExit("FAIL: the recorded game had no win")
    if matched(offset, recorded_wins, np.array(found["clap"])) != len(recorded_wins):
        raise SystemExit(f"FAIL: the applause is not at the win (clap found at "
                         f"{[round(c - offset, 2) for c in found['clap']]}, win at {recorded_wins})")
    print("win: applause found at the winning move")

    def rms(start, end):
        a, b = int((start + offset) * RATE), int((end + offset) * RATE)
        a, b = max(a, 0), min(b, len(rec))
        if b - a < RATE // 10:
            raise SystemExit(f"FAIL: the recording does not cover {start:.2f}..{end:.2f}")
        return float(np.sqrt(np.mean(rec[a:b] ** 2)))

    quiet = rms(music_from - 1.0, music_from - 0.05)
    music = rms(music_from + 0.5, music_to)
    print(f"music: rms {quiet:.1f} before it started, {music:.1f} while it played")
    if quiet > 20 or music < 100:
        raise SystemExit("FAIL: the music did not reach the server when switched on")
    print("PASS: sounds")


if __name__ == "__main__":
    main()
