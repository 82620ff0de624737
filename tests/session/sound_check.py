#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Finds the game's sounds in a recording of the sound server's output and
sets them against the moments the program played them.

    sound_check.py <recording.raw> <program stderr> <Sound folder> <music before> <music after>

The recording is 44.1 kHz stereo s16le from the null sink's monitor. Each
effect is found by normalised cross-correlation with its own file, so
overlapping sounds still show. The recording's clock is set against the
program's by the dice sounds (every roll starts with one); with that one
offset, every hit and the win's applause must be found at the moment its
move was made. The music, a MIDI file synthesised at play time, has no
fixed waveform: Options' OK switched it on (and the effects off) between
<music before> and <music after> (the program's clock, seconds); the second
before must be silent, and the music must be heard from half a second after.
"""

import re
import sys
import wave

import numpy as np

RATE = 44100
TOLERANCE = 0.12  # s, between where a sound is found and where it is due
STEP = 0.3  # s, the largest stall or drop of the stream followed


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
        if "brisko.game: new-game " in line:
            positions.append((None, None))  # no move leads across a new game
    return rolls, positions, wins


def hits(positions):
    """Moments of the moves that sent a piece home: a colour's yard (the last
    16 squares of the position) holds more pieces than at the roll before."""
    found = []
    for (_, before), (moved_at, after) in zip(positions, positions[1:]):
        if moved_at is None or before is None:
            continue
        yard_before, yard_after = before[56:], after[56:]
        for letter in "RBGY":
            if yard_after.count(letter) > yard_before.count(letter) and before.count(letter) == after.count(letter):
                found.append(moved_at)
                break
    return found


def main():
    if sys.argv[1] == "--hits":
        # How many hits the games so far have had.
        print(len(hits(events(sys.argv[2])[1])))
        return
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
    # The applause by its first 0.3 s: its 2 s are long enough to meet a
    # glitch of the stream on a busy machine, and its onset alone is
    # distinctive.
    for name, file, seconds in (("dice", "dice.wav", None), ("hit", "hit.WAV", None), ("clap", "clap.wav", 0.3)):
        template = load_wav(f"{sound_dir}/{file}")
        if seconds:
            template = template[: int(seconds * RATE)]
        corr = correlate(rec, template)
        # A hit comes at the instant the next roll starts its dice sound,
        # which lowers its correlation more than the others'.
        threshold = 0.25 if name == "hit" else 0.35
        found[name] = [p / RATE for p in peaks(corr, threshold, int(0.2 * RATE))]
        print(f"{name}: found {len(found[name])} times in the recording")

    # The recording's clock against the program's, from the first roll: its
    # dice sound is the first sound of all. From there on every sound the
    # program played is looked for in time order. A roll while the dice sound
    # still plays lets it play on rather than start it again, so a fresh dice
    # sound is due only at a roll that comes when the last one has ended
    # (when that is too close to say, the recording decides). On a busy
    # machine the stream may stall or drop a moment now and then, which
    # moves everything after it: a sound found within STEP of its moment
    # moves the offset with it, and is counted. The music part's rolls play
    # no effects.
    recorded_rolls = [r for r in rolls if r < music_from]
    recorded_hits = [h for h in hit_moments if h < music_from]
    recorded_wins = [w for w in wins if w is not None and w < music_from]
    dice = np.array(found["dice"])
    if not recorded_rolls or len(dice) == 0:
        raise SystemExit("FAIL: no roll or no dice sound")
    if not recorded_hits or not recorded_wins:
        raise SystemExit(f"FAIL: {len(recorded_hits)} hits and {len(recorded_wins)} wins in the recorded games")
    offset = dice[0] - recorded_rolls[0]
    length = len(load_wav(f"{sound_dir}/dice.wav")) / RATE
    sounds = {"dice": dice, "hit": np.array(found["hit"]), "clap": np.array(found["clap"])}
    timeline = sorted([(r, "dice") for r in recorded_rolls] + [(h, "hit") for h in recorded_hits] +
                      [(w, "clap") for w in recorded_wins])
    last_dice = None
    steps, counts = [], {"dice": 0, "hit": 0, "clap": 0}
    for moment, name in timeline:
        if name == "dice" and last_dice is not None:
            since = moment - last_dice
            if since < length - TOLERANCE:
                continue  # still playing
            if since < length + TOLERANCE and not np.any(np.abs(dice - (moment + offset)) < STEP):
                continue  # at its end, and the recording says it played on
        near = sounds[name][np.abs(sounds[name] - (moment + offset)) < STEP]
        if len(near) == 0:
            raise SystemExit(f"FAIL: no {name} sound at {moment:.3f} (offset {offset:.3f}, steps so far {steps})")
        best = float(near[np.argmin(np.abs(near - (moment + offset)))])
        if name != "dice":
            # Only the dice sounds, the most and the clearest, move the
            # offset; a hit or the applause must be where they put it.
            if abs(best - (moment + offset)) > TOLERANCE:
                raise SystemExit(f"FAIL: the {name} sound of {moment:.3f} is {best - (moment + offset):+.3f} s "
                                 f"away from its moment (steps so far {steps})")
            counts[name] += 1
            continue
        if abs(best - (moment + offset)) > TOLERANCE:
            steps.append((round(moment, 3), name, round(best - (moment + offset), 3)))
        offset = best - moment
        counts[name] += 1
        last_dice = moment
    print(f"found at their moments: {counts['dice']} fresh dice sounds ({len(recorded_rolls)} rolls), "
          f"{counts['hit']} hits, {counts['clap']} applause; stream steps: {steps}")
    if len(steps) > 3:
        raise SystemExit("FAIL: the sounds kept moving away from their moments")
    if len(sounds["clap"]) != len(recorded_wins):
        raise SystemExit(f"FAIL: {len(sounds['clap'])} applause for {len(recorded_wins)} wins")
    print("every dice sound, hit and applause is at its moment")

    def rms(start, end):
        a, b = int((start + offset) * RATE), int((end + offset) * RATE)
        a, b = max(a, 0), min(b, len(rec))
        if b - a < RATE // 10:
            raise SystemExit(f"FAIL: the recording does not cover {start:.2f}..{end:.2f}")
        return float(np.sqrt(np.mean(rec[a:b] ** 2)))

    quiet = rms(music_from - 1.0, music_from - 0.05)
    music = rms(music_to + 0.5, music_to + 3.0)
    print(f"music: rms {quiet:.1f} before it started, {music:.1f} while it played")
    if quiet > 20 or music < 100:
        raise SystemExit("FAIL: the music did not reach the server when switched on")
    print("PASS: sounds")


if __name__ == "__main__":
    main()
