#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Measures the real program and prints its figures beside their goals.

    bench/measure.py [--build DIR] [--game PATH] [--runs N] [--seconds S]

Everything runs on one private Xvfb with the same environment: Qt's xcb
platform, the program's diagnostic lines enabled (QT_LOGGING_RULES), and SDL's
disk audio driver writing into /dev/null, so the sound thread mixes as it
would for a sound card.

- Start-up: from the moment just before the process is spawned to the first
  paint of the main window (the program's "first-paint t=" line, on the same
  CLOCK_MONOTONIC clock), and the peak resident memory (ru_maxrss from wait4)
  two seconds after that paint, for the game and for build/bench/
  brisko-bare-window, a plain Qt window, as the baseline. The runs of the two
  alternate.
- CPU while waiting: a game of two persons' seats, measured once no roll has
  come for a while (the program waits for a click); utime + stime of all
  threads from /proc/PID/stat over S seconds.
- CPU while playing: four computer seats with "Automatic Rolling" ticked,
  over S seconds.
- Roll timing: from each roll's start to its result shown, from the
  diagnostic lines of the playing runs.
- One drag-over decision: brisko-bench's BM_DragOver, median of N repetitions.
- The simulator: brisko-sim --games 20000 --seed 1, median of 3 runs.

Every figure is the median of N runs (default 7). Exit status 1 when a goal
is missed.
"""
import argparse
import json
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CLOCK_TICKS = os.sysconf("SC_CLK_TCK")


def run_quiet(args, timeout=20):
    return subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, timeout=timeout)


class Display:
    """A private Xvfb and the environment the programs run in."""

    def __enter__(self):
        self.work = tempfile.mkdtemp(prefix="brisko-measure-")
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"],
            pass_fds=[write_end], stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            number = pipe.readline().strip()
        if not number:
            raise SystemExit("Xvfb did not start")
        runtime = os.path.join(self.work, "runtime")
        os.mkdir(runtime, 0o700)
        self.env = dict(os.environ)
        self.env.pop("QT_QPA_PLATFORM", None)
        self.env.update(DISPLAY=":" + number, XDG_RUNTIME_DIR=runtime, QT_LOGGING_RULES="brisko.*.info=true",
                        SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE="/dev/null")
        return self

    def __exit__(self, *exc):
        self.xvfb.terminate()
        self.xvfb.wait()
        shutil.rmtree(self.work, ignore_errors=True)

    def xdotool(self, *args, timeout=20):
        return subprocess.run(["xdotool", *args], env=self.env, stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, text=True, timeout=timeout).stdout.strip()


class Program:
    """One run of a program with its standard error in a file."""

    def __init__(self, display, path, name):
        self.display = display
        self.log = os.path.join(display.work, name + ".stderr")
        with open(self.log, "w") as err:
            self.spawned_ns = time.monotonic_ns()
            self.process = subprocess.Popen([path], cwd=os.path.dirname(path), env=display.env,
                                            stdout=subprocess.DEVNULL, stderr=err)

    def text(self):
        with open(self.log) as f:
            return f.read()

    def wait_for(self, pattern, timeout=20.0):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            found = re.findall(pattern, self.text(), re.M)
            if found:
                return found[-1]
            if self.process.poll() is not None:
                raise RuntimeError(f"{self.log}: the program ended: {self.text()[-500:]}")
            time.sleep(0.01)
        raise RuntimeError(f"{self.log}: no line matching {pattern!r} within {timeout} s")

    def cpu_seconds(self):
        with open(f"/proc/{self.process.pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        # utime and stime are fields 14 and 15 of the line, counting the
        # pid as 1; they cover every thread of the process.
        return (int(fields[11]) + int(fields[12])) / CLOCK_TICKS

    def end(self):
        """Ends the program; returns its peak resident memory in MiB."""
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
        _, _, usage = os.wait4(self.process.pid, 0)
        self.process.returncode = 0
        return usage.ru_maxrss / 1024


def startup(display, path, name, settle):
    program = Program(display, path, name)
    try:
        painted = int(program.wait_for(r"first-paint t=(\d+)"))
        time.sleep(settle)
    finally:
        peak = program.end()
    return (painted - program.spawned_ns) / 1e6, peak


def rolls_waited(program):
    return len(re.findall(r"roll-start", program.text()))


def new_game(display, program, keys):
    """Answers the first new-game dialog: `keys` from the first check box,
    then OK; returns when the game's diagnostic line has come."""
    dialog = display.xdotool("search", "--sync", "--onlyvisible", "--name", r"^Game Choose\.\.\.$")
    dialog = dialog.splitlines()[0]
    time.sleep(0.3)
    display.xdotool("windowfocus", "--sync", dialog)
    if keys:
        display.xdotool("key", "--delay", "60", *keys)
    display.xdotool("mousemove", "--window", dialog, "109", "175", "click", "1")
    return program.wait_for(r"^brisko\.game: (new-game .*)$")


def measure_cpu(program, seconds):
    before = program.cpu_seconds()
    time.sleep(seconds)
    return (program.cpu_seconds() - before) / seconds * 100


def cpu_waiting(display, game, seconds):
    program = Program(display, game, "waiting")
    try:
        # Blue becomes a person's seat: Tab to its seat box, Up to "Human".
        seats = new_game(display, program, ["Tab"] * 9 + ["Up"])
        if seats != "new-game Red=Human Blue=Human Green=- Yellow=-":
            raise RuntimeError(f"unexpected seats: {seats}")
        # The first roll starts by itself; wait until the rolls stop.
        quiet_since, last = time.monotonic(), rolls_waited(program)
        while time.monotonic() - quiet_since < 1.5:
            time.sleep(0.1)
            if rolls_waited(program) != last:
                quiet_since, last = time.monotonic(), rolls_waited(program)
        percent = measure_cpu(program, seconds)
        if rolls_waited(program) != last:
            raise RuntimeError("a roll started while the program should wait for a click")
    finally:
        program.end()
    return percent


def cpu_playing(display, game, seconds):
    program = Program(display, game, "playing")
    try:
        # Green and Yellow join, Red becomes a computer seat.
        seats = new_game(display, program, ["Tab", "Tab", "space", "Tab", "space"] + ["Tab"] * 5 + ["Down"])
        if seats != "new-game Red=CPU Blue=CPU Green=CPU Yellow=CPU":
            raise RuntimeError(f"unexpected seats: {seats}")
        main = display.xdotool("search", "--onlyvisible", "--name", r"^Brisko Qorva v1\.0$").splitlines()[0]
        height = int(re.search(r"HEIGHT=(\d+)", display.xdotool("getwindowgeometry", "--shell", main)).group(1))
        display.xdotool("mousemove", "--window", main, str(504 + 7), str(height - 480 + 171 + 7), "click", "1")
        program.wait_for(r"^brisko\.game: auto-roll on$", timeout=5)
        time.sleep(1)
        percent = measure_cpu(program, seconds)
        if "brisko.game: win" in program.text():
            raise RuntimeError("a game ended during the measurement; the play paused")
        text = program.text()
    finally:
        program.end()
    return percent, roll_durations(text)


def roll_durations(text):
    """Milliseconds from each roll's start to its result on the screen."""
    durations = []
    start = None
    for kind, t in re.findall(r"^brisko\.timing: roll-(start|result) .*t=(\d+)$", text, re.M):
        if kind == "start":
            start = int(t)
        elif start is not None:
            durations.append((int(t) - start) / 1e6)
            start = None
    return durations


def drag_over_ns(bench, runs):
    out = run_quiet([bench, "--benchmark_filter=^BM_DragOver$", f"--benchmark_repetitions={runs}",
                     "--benchmark_report_aggregates_only=true", "--benchmark_format=json"], timeout=300).stdout
    entries = json.loads(out)["benchmarks"]
    # A single repetition reports no aggregates.
    for entry in entries:
        if entry.get("aggregate_name") == "median" or (runs == 1 and entry.get("run_type") == "iteration"):
            return entry["per_decision"] * 1e9
    raise RuntimeError("brisko-bench reported no median")


def games_per_second(sim, runs=3):
    figures = []
    for _ in range(runs):
        out = run_quiet([sim, "--games", "20000", "--seed", "1"], timeout=300).stdout
        figures.append(float(re.search(r"games_per_second=(\d+)", out).group(1)))
    return statistics.median(figures)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--game", help="another build of the game to measure, e.g. an older one")
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--seconds", type=float, default=10.0, help="length of each CPU measurement")
    args = parser.parse_args()

    game = os.path.abspath(args.game) if args.game else os.path.join(args.build, "game", "brisko-qorva")
    bare = os.path.join(args.build, "bench", "brisko-bare-window")
    sim = os.path.join(args.build, "bench", "brisko-sim")
    bench = os.path.join(args.build, "bench", "brisko-bench")
    for path in (game, bare, sim, bench):
        if not os.access(path, os.X_OK):
            raise SystemExit(f"missing {path}: build first (cmake --build {args.build})")
    for tool in ("Xvfb", "xdotool"):
        if shutil.which(tool) is None:
            raise SystemExit(f"{tool} is not installed (tools/install-deps.sh)")

    starts = {"game": [], "bare": []}
    peaks = {"game": [], "bare": []}
    waiting, playing, rolls = [], [], []
    with Display() as display:
        for run in range(args.runs):
            order = ("game", "bare") if run % 2 == 0 else ("bare", "game")
            for name in order:
                ms, mib = startup(display, game if name == "game" else bare, name, settle=2.0)
                starts[name].append(ms)
                peaks[name].append(mib)
            print(f"run {run + 1}/{args.runs}: start-up game {starts['game'][-1]:.0f} ms "
                  f"{peaks['game'][-1]:.1f} MiB, bare {starts['bare'][-1]:.0f} ms {peaks['bare'][-1]:.1f} MiB",
                  file=sys.stderr)
        for run in range(args.runs):
            waiting.append(cpu_waiting(display, game, args.seconds))
            percent, durations = cpu_playing(display, game, args.seconds)
            playing.append(percent)
            rolls.extend(durations)
            print(f"run {run + 1}/{args.runs}: CPU waiting {waiting[-1]:.2f} %, playing {playing[-1]:.2f} %, "
                  f"{len(durations)} rolls", file=sys.stderr)
    drag_ns = drag_over_ns(bench, args.runs)
    sims = games_per_second(sim)

    med = statistics.median
    start_ratio = med(starts["game"]) / med(starts["bare"])
    peak_ratio = med(peaks["game"]) / med(peaks["bare"])
    roll_median = med(rolls)
    rows = [
        ("start-up to first paint, game", f"{med(starts['game']):.0f} ms", "", None),
        ("start-up to first paint, bare Qt window", f"{med(starts['bare']):.0f} ms", "", None),
        ("  game / bare", f"{start_ratio:.3f} x", "< 3 x", start_ratio < 3),
        ("peak resident memory, game", f"{med(peaks['game']):.1f} MiB", "", None),
        ("peak resident memory, bare Qt window", f"{med(peaks['bare']):.1f} MiB", "", None),
        ("  game / bare", f"{peak_ratio:.3f} x", "< 1.6 x", peak_ratio < 1.6),
        ("CPU waiting for a click", f"{med(waiting):.2f} %", "< 1 %", med(waiting) < 1),
        ("CPU, four computer seats playing", f"{med(playing):.2f} %", "< 5 %", med(playing) < 5),
        (f"roll start to result ({len(rolls)} rolls)", f"{roll_median:.1f} ms", "400 +- 20 ms",
         abs(roll_median - 400) <= 20),
        ("  10th / 90th percentile",
         f"{statistics.quantiles(rolls, n=10)[0]:.1f} / {statistics.quantiles(rolls, n=10)[-1]:.1f} ms", "", None),
        ("one drag-over decision", f"{drag_ns:.1f} ns", "< 1000 ns", drag_ns < 1000),
        ("simulator, 20000 games, seed 1", f"{sims:.0f} games/s", "", None),
    ]
    print(f"\nMedians of {args.runs} runs; CPU over {args.seconds:.0f} s each; "
          f"{os.cpu_count()} cores, load average {os.getloadavg()[0]:.2f}")
    print(f"{'figure':44} {'value':>16}  {'goal':13} result")
    for label, value, goal, ok in rows:
        verdict = "" if ok is None else ("PASS" if ok else "FAIL")
        print(f"{label:44} {value:>16}  {goal:13} {verdict}")
    return 0 if all(ok is not False for *_, ok in rows) else 1


if __name__ == "__main__":
    sys.exit(main())
