#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Finds the game's sounds in a recording of the sound server's output and
sets them against the moments the program played them.

    sound_check.py <recording.raw> <program stderr> <Sound folder> <music before> <music after>
    sound_check.py --hits <program stderr>      how many hits the games had

The recording is 44.1 kHz stereo s16le from the null sink's monitor. The
mixer adds the effects sample for sample and the server passes them on
unchanged, so each effect is in the recording as an exact copy, overlapped
at most by another one. A copy is found by projecting the recording onto a
short piece (0.1 s) of the sound: an exact copy projects with a gain of 1,
however loud another sound on top of it is, where unrelated sound projects
to almost nothing. Several pieces of each sound are tried, so that a stall
of the stream in the middle of one piece does not lose the whole sound.

The recording's clock against the program's (CLOCK_MONOTONIC, the t= of
the diagnostic lines) is the offset that puts the most hits and applause,
then the most dice sounds, at their moments: the dice sounds alone repeat
too evenly to fix it. Walking the recording from there, each dice sound
found must start at the roll where the program started it (see walk); the
offset follows each one, which takes the stream's stalls on a busy machine
into account, and more than a few such steps fail. Then, with the offset
in force at each moment:
  - every roll has a dice sound that started at it or less than one sound
    before (a roll while it still plays lets it play on);
  - every move that hit a piece, and every win, made the program start its
    sound (its "sound name=... started" line), and no other start came;
  - every such start is in the recording at its moment, and every hit
    sound and applause found there has its start.
A failure thus tells a sound the program never started (exit code 1) from
one that it started but that did not reach the server's output (exit code
2), which the caller may take for a fault of the machine's sound path.
The music, a MIDI file synthesised at play time, has no fixed waveform:
Options' OK switched it on (and the effects off) between <music before>
and <music after> (the program's clock, seconds); the second before must
be silent, and the music must be heard from half a second after.
"""

import re
import sys
import wave

import numpy as np

RATE = 44100
TOLERANCE = 0.12  # s, between where a sound is found and where it is due
STEP = 0.3  # s, the largest stall or drop of the stream followed
MAX_STEPS = 3
LOST_ON_THE_WAY = 2  # exit code: the program played what it should, the recording lacks it
PIECE = 0.1  # s, the length of the pieces looked for
# piece starts (s) tried for each sound; the hit fades after its first piece
PIECES = {"dice": (0.0, 0.1, 0.2), "hit": (0.0,), "clap": (0.0, 0.1)}
FILES = {"dice": "dice.wav", "hit": "hit.WAV", "clap": "clap.wav"}
PLAYERS = {"dice": "SDice", "hit": "SHit", "clap": "SWin"}  # as the program's lines name them


def load_wav(path):
    with wave.open(path) as w:
        assert w.getsampwidth() == 2 and w.getframerate() == RATE, path
        data = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2").astype(np.float64)
        return data.reshape(-1, w.getnchannels()).mean(axis=1)


def projection(signal, piece):
    """The gain with which the piece is in the signal at every offset."""
    n = len(signal) + len(piece)
    size = 1 << (n - 1).bit_length()
    raw = np.fft.irfft(np.fft.rfft(signal, size) * np.conj(np.fft.rfft(piece, size)), size)
    return raw[: len(signal) - len(piece) + 1] / np.dot(piece, piece)


def copies(signal, sound, starts):
    """Start times (s) of the exact copies of sound in signal, found by any
    of the pieces beginning at starts. Finds closer than 0.3 s are one copy
    (no effect is played twice in that time); its start is the one the
    earliest piece gives, as a stall within the sound moves the later ones."""
    found = []
    length = int(PIECE * RATE)
    for piece, start in enumerate(starts):
        a = int(start * RATE)
        gain = projection(signal, sound[a:a + length])
        idx = np.flatnonzero((gain > 0.8) & (gain < 1.25))
        # one peak per stretch of candidates: the one nearest to a gain of 1
        groups = np.split(idx, np.flatnonzero(np.diff(idx) > length // 2) + 1)
        found += [((g[np.argmin(np.abs(gain[g] - 1))] - a) / RATE, piece) for g in groups if len(g)]
    found.sort()
    copies_found = []
    for t, piece in found:
        if copies_found and t - copies_found[-1][2] < 0.3:
            if piece < copies_found[-1][1]:
                copies_found[-1][:2] = [t, piece]
            copies_found[-1][2] = t
        else:
            copies_found.append([t, piece, t])  # start, its piece, last find
    return np.array([c[0] for c in copies_found])


def events(stderr_path):
    """Roll starts, (moment of the move before it, position) pairs, wins,
    and the effects the game asked for: {player: [(moment, state)]}, the
    state one of started, still-playing, refused."""
    rolls, positions, wins = [], [], []
    asked = {player: [] for player in PLAYERS.values()}
    last_result = None
    for line in open(stderr_path, encoding="utf-8", errors="replace"):
        m = re.search(r"sound name=(\w+) ([\w-]+) t=(\d+)", line)
        if m:
            asked.setdefault(m.group(1), []).append((int(m.group(3)) / 1e9, m.group(2)))
            continue
        m = re.search(r"roll-start colour=(\w+) t=(\d+)", line)
        if m:
            rolls.append(int(m.group(2)) / 1e9)
            continue
        m = re.search(r"roll-result colour=(\w+) face=\d t=(\d+)", line)
        if m:
            last_result = int(m.group(2)) / 1e9
            continue
        m = re.search(r"position turn=\w+ squares=(\S+)", line)
        if m:
            positions.append((last_result, m.group(1)))
            continue
        if "brisko.game: win " in line:
            wins.append(last_result)
        if "brisko.game: new-game " in line:
            positions.append((None, None))  # no move leads across a new game
    return rolls, positions, wins, asked


def hits(positions):
    """Moments of the moves that sent a piece back: a colour's yard (the
    last 16 squares of the position) holds more pieces than at the roll
    before, and no piece of that colour left the board."""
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


def started_at(name, moments, asked):
    """The program's side: each moment (a move that hit, a win) asked for
    the sound and started it, and no other start of it came. Returns the
    start moments, which the recording must then have."""
    lines = asked[PLAYERS[name]]
    starts = []
    for moment in moments:
        near = [(t, state) for t, state in lines if moment - 0.05 <= t <= moment + TOLERANCE]
        if not near:
            raise SystemExit(f"FAIL: the program did not ask for the {name} sound at {moment:.3f}")
        if not any(state == "started" for _, state in near):
            raise SystemExit(f"FAIL: the program asked for the {name} sound at {moment:.3f}, "
                             f"but did not start it: {', '.join(state for _, state in near)}")
        starts.append(next(t for t, state in near if state == "started"))
    for t, state in lines:
        if state == "started" and t not in starts:
            raise SystemExit(f"FAIL: the program started the {name} sound at {t:.3f} with no moment for it")
    return np.array(starts)


def nearest(values, x):
    """Distance from x to the nearest of the sorted values (inf if none)."""
    if len(values) == 0:
        return np.inf
    i = np.searchsorted(values, x)
    return min(abs(values[j] - x) for j in (i - 1, i) if 0 <= j < len(values))


def first_offset(found, due):
    """The offset (recording minus program clock) that puts the most hits
    and applause, then the most dice sounds, within TOLERANCE of their
    moments. Candidates: every pairing of a found sound with a moment of
    its kind (only the first few dice sounds and rolls, whose pattern
    repeats anyway)."""
    candidates = {round(f - d, 4) for kind in ("hit", "clap") for f in found[kind] for d in due[kind]}
    candidates |= {round(f - d, 4) for f in found["dice"][:8] for d in due["dice"][:8]}

    def score(offset):
        rare = sum(nearest(found[k], d + offset) <= TOLERANCE for k in ("hit", "clap") for d in due[k])
        common = sum(nearest(due["dice"], f - offset) <= TOLERANCE for f in found["dice"])
        return rare, common

    return max(sorted(candidates), key=score)


def walk(dice, rolls, offset, length):
    """Follows the offset along the dice sounds in recording order. The
    program starts the sound at a roll only when it no longer plays, so the
    first sound is due at the first roll and each next one at the first roll
    at least one sound length after the last; when that roll comes too close
    to the sound's end to tell, at that roll or the one after. Returns the
    (recording time, offset) of each sound and the steps taken."""
    track, steps = [], []
    due = 0  # index of the roll the next sound belongs to
    for f in dice:
        if due >= len(rolls):
            raise SystemExit(f"FAIL: a dice sound at {f:.3f} s of the recording comes after the last roll")
        candidates = [due]
        if track and rolls[due] - rolls[track[-1][2]] < length + TOLERANCE and due + 1 < len(rolls):
            candidates.append(due + 1)
        roll = min(candidates, key=lambda i: abs(f - offset - rolls[i]))
        error = f - offset - rolls[roll]
        if abs(error) > STEP:
            raise SystemExit(f"FAIL: a dice sound at {f:.3f} s of the recording is {error:+.3f} s from the "
                             f"roll of {rolls[roll]:.3f} it belongs to (steps so far {steps})")
        if abs(error) > TOLERANCE:
            steps.append((round(f, 3), round(error, 3)))
        offset += error
        track.append((f, offset, roll))
        due = roll + 1
        while due < len(rolls) and rolls[due] - rolls[roll] < length - TOLERANCE:
            due += 1
    return [(f, o) for f, o, _ in track], steps


def main():
    if sys.argv[1] == "--hits":
        print(len(hits(events(sys.argv[2])[1])))
        return
    raw_path, stderr_path, sound_dir, music_from, music_to = sys.argv[1:6]
    music_from, music_to = float(music_from), float(music_to)

    # The program's side: what it started, and when.
    rolls, positions, wins, asked = events(stderr_path)
    # The music part plays no effects.
    asked = {player: [(t, state) for t, state in lines if t < music_from] for player, lines in asked.items()}
    refused = [(player, t) for player, lines in asked.items() for t, state in lines if state == "refused"]
    if refused:
        raise SystemExit(f"FAIL: the mixer refused effects: {refused[:5]}")
    for roll in (r for r in rolls if r < music_from):
        if not any(roll - 0.05 <= t <= roll + TOLERANCE for t, _ in asked["SDice"]):
            raise SystemExit(f"FAIL: the program did not ask for the dice sound at the roll of {roll:.3f}")
    due = {"dice": np.array([r for r in rolls if r < music_from]),
           "hit": started_at("hit", [h for h in hits(positions) if h < music_from], asked),
           "clap": started_at("clap", [w for w in wins if w is not None and w < music_from], asked)}
    if len(due["dice"]) == 0 or len(due["hit"]) == 0 or len(due["clap"]) == 0:
        raise SystemExit("FAIL: the recorded games need rolls, a hit and a win")

    # What reached the server's output.
    try:
        check_recording(raw_path, sound_dir, due, music_from, music_to)
    except SystemExit as failure:
        print(failure)
        sys.exit(LOST_ON_THE_WAY)


def check_recording(raw_path, sound_dir, due, music_from, music_to):
    rec = np.frombuffer(open(raw_path, "rb").read(), dtype="<i2").astype(np.float64)
    rec = rec[: len(rec) // 2 * 2].reshape(-1, 2).mean(axis=1)
    print(f"recording: {len(rec) / RATE:.1f} s, peak {np.abs(rec).max():.0f}")
    if len(rec) < 5 * RATE or np.abs(rec).max() < 100:
        raise SystemExit("FAIL: the recording is empty or silent")
    sounds = {name: load_wav(f"{sound_dir}/{FILES[name]}") for name in FILES}
    found = {name: copies(rec, sounds[name], PIECES[name]) for name in FILES}
    for name in FILES:
        print(f"{name}: {len(found[name])} found in the recording, {len(due[name])} played")

    dice_length = len(sounds["dice"]) / RATE
    track, steps = walk(found["dice"], due["dice"], first_offset(found, due), dice_length)
    if not track:
        raise SystemExit("FAIL: no dice sound in the recording")
    print(f"stream steps followed: {steps}")
    if len(steps) > MAX_STEPS:
        raise SystemExit("FAIL: the sounds kept moving away from their moments")
    track_prog = np.array([f - o for f, o in track])  # program time of each dice sound

    track_rec = np.array([f for f, _ in track])

    def offset_at(moment):
        """The offset of the dice sound nearest to a program moment."""
        return track[int(np.argmin(np.abs(track_prog - moment)))][1]

    def offset_near(recorded):
        """The offset of the dice sound nearest to a time of the recording."""
        return track[int(np.argmin(np.abs(track_rec - recorded)))][1]

    for roll in due["dice"]:
        started = track_prog[(track_prog > roll - dice_length - TOLERANCE) & (track_prog < roll + TOLERANCE)]
        if len(started) == 0:
            raise SystemExit(f"FAIL: no dice sound plays at the roll of {roll:.3f}")
    for name in ("hit", "clap"):
        for moment in due[name]:
            error = nearest(found[name], moment + offset_at(moment))
            if error > TOLERANCE:
                raise SystemExit(f"FAIL: the program started the {name} sound at {moment:.3f}, "
                                 f"but the recording has none there (nearest {error:.3f} s away)")
        for f in found[name]:
            if nearest(due[name], f - offset_near(f)) > TOLERANCE:
                raise SystemExit(f"FAIL: a {name} sound at {f:.3f} s of the recording has no moment")
    print(f"at their moments: a dice sound at each of {len(due['dice'])} rolls "
          f"({len(track)} sounds), {len(due['hit'])} hits, {len(due['clap'])} applause")

    offset = offset_at(music_from)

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
