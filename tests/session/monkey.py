#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""A seeded random player for the real program on an X display with a window
manager (monkey.sh sets that up).

It clicks and drags anywhere on the board and the side bar, uses the menu,
the dialogs' buttons, check boxes, seat boxes and name boxes, and presses
Escape, Return, Tab and Alt keys, and watches the program's diagnostic lines.
It fails on a sanitizer report, an exit code other than 0 or a crash, a turn
left for 15 s when the program owes the next step (a roll under way, a
computer seat, automatic rolling), and a board whose pieces do not add up.
A program that ends normally (Exit, or leaving the first new-game dialog) is
started again.

    monkey.py --program P --work DIR --seconds N [--seed S]
"""

import argparse
import collections
import os
import random
import re
import subprocess
import sys
import time

STUCK_SECONDS = 15.0
COLOURS = ["Red", "Blue", "Green", "Yellow"]
LETTERS = {"R": "Red", "B": "Blue", "G": "Green", "Y": "Yellow"}
SANITIZER = re.compile(r"ERROR: (Address|Leak)Sanitizer|runtime error:|UndefinedBehaviorSanitizer|"
                       r"AddressSanitizer:DEADLYSIGNAL")

MAIN = "Brisko Qorva v1.0"
NEW_GAME = "Game Choose..."
OPTIONS = "Options..."
ABOUT = "About..."
BOX = "Brisko Qorva"


class Failure(Exception):
    pass


def load_layout(source_root):
    """Every control of the main window: name -> (left, top, width, height)."""
    text = open(os.path.join(source_root, "ui", "window", "form1_layout.h"), encoding="utf-8").read()
    controls = {}
    for m in re.finditer(r'ControlSpec\{"(\w+)", K::(\w+), (\d+), (\d+), (\w+), (\w+)\}', text):
        size = {"S": 43, "kDieSize": 40, "kMarkerSize": 25}
        w = int(m.group(5)) if m.group(5).isdigit() else size[m.group(5)]
        h = int(m.group(6)) if m.group(6).isdigit() else size[m.group(6)]
        controls[m.group(1)] = (m.group(2), int(m.group(3)), int(m.group(4)), w, h)
    if len(controls) < 80:
        raise SystemExit("could not read the window's layout")
    return controls


def square_order(controls):
    """Square names in the order of the position line's letters."""
    names = [f"Image{i}" for i in range(1, 41)]
    names += [f"{c}Place{i}" for c in COLOURS for i in range(1, 5)]
    names += [f"{c}{i}" for c in COLOURS for i in range(1, 5)]
    return [n for n in names if n in controls]


class Watcher:
    """Reads the program's standard error and keeps what the game owes."""

    def __init__(self, path):
        self.path = path
        self.offset = 0
        self.partial = ""
        self.playing = set()
        self.owed = None          # (deadline, what is owed)
        self.game_over = True
        self.auto = False
        self.last_wait = None
        self.position = None
        self.rolls = 0
        self.games = 0
        self.wins = 0

    def reset(self):
        self.offset = 0
        self.partial = ""
        self.playing = set()
        self.owed = None
        self.game_over = True
        self.auto = False
        self.last_wait = None
        self.position = None

    def owe(self, what):
        self.owed = (time.monotonic() + STUCK_SECONDS, what)

    def poll(self):
        try:
            with open(self.path, encoding="utf-8", errors="replace") as f:
                f.seek(self.offset)
                data = f.read()
                self.offset = f.tell()
        except FileNotFoundError:
            return
        data = self.partial + data
        lines = data.split("\n")
        self.partial = lines.pop()
        for line in lines:
            self.line(line)
        if self.owed and time.monotonic() > self.owed[0]:
            raise Failure(f"stuck for {STUCK_SECONDS:.0f} s: {self.owed[1]} never came")

    def line(self, line):
        if SANITIZER.search(line):
            raise Failure(f"sanitizer report: {line}")
        m = re.search(r"brisko\.game: new-game (.*)", line)
        if m:
            self.playing = {k for k, v in (p.split("=") for p in m.group(1).split()) if v != "-"}
            self.game_over = False
            self.games += 1
            self.owe("the first roll of a new game")
            return
        m = re.search(r"brisko\.timing: roll-start colour=(\w+)", line)
        if m:
            self.rolls += 1
            self.game_over = False
            self.owe(f"the end of {m.group(1)}'s roll")
            return
        m = re.search(r"brisko\.timing: roll-result colour=(\w+) face=(\d)", line)
        if m:
            self.owe(f"what follows {m.group(1)}'s {m.group(2)} (a move, a roll, a wait or a win)")
            return
        m = re.search(r"brisko\.game: position turn=(\w+) squares=(\S+)", line)
        if m:
            squares = m.group(2)
            if len(squares) != 72:
                raise Failure(f"position line of {len(squares)} squares: {line}")
            counts = collections.Counter(LETTERS.get(ch, ch) for ch in squares if ch != ".")
            for colour in COLOURS:
                expected = 4 if colour in self.playing else 0
                if counts.get(colour, 0) != expected:
                    raise Failure(f"{colour} has {counts.get(colour, 0)} pieces, expected {expected} "
                                  f"(playing: {sorted(self.playing)}): {line}")
            if set(counts) - set(COLOURS):
                raise Failure(f"unknown occupant on the board: {line}")
            self.position = squares
            return
        m = re.search(r"brisko\.game: wait for=(\w+) colour=(\S+) seat=(\S+) auto=(\w+)", line)
        if m:
            kind, colour, seat, auto = m.groups()
            self.auto = auto == "on"
            self.last_wait = (kind, colour, seat)
            if self.game_over or colour == "-":
                self.owed = None
            elif seat in ("CPU", "Strong"):
                self.owe(f"the computer's {kind} for {colour}")
            elif kind == "roll" and self.auto:
                self.owe(f"the automatic roll for {colour}")
            else:
                self.owed = None  # a person's turn
            return
        m = re.search(r"brisko\.game: auto-roll (on|off)", line)
        if m:
            self.auto = m.group(1) == "on"
            # Switching it on while a roll is awaited rolls at once.
            if (self.auto and not self.game_over and self.last_wait and self.last_wait[0] == "roll"
                    and self.last_wait[1] != "-" and self.owed is None):
                self.owe("the roll that switching on automatic rolling starts")
            return
        if re.search(r"brisko\.game: win ", line):
            self.wins += 1
            self.game_over = True
            self.owed = None


class Monkey:
    def __init__(self, args):
        self.args = args
        self.rng = random.Random(args.seed)
        self.controls = load_layout(args.source)
        self.squares = square_order(self.controls)
        self.events = collections.deque(maxlen=40)
        self.count = 0
        self.starts = 0
        self.stderr_path = os.path.join(args.work, "stderr")
        self.watcher = Watcher(self.stderr_path)
        self.proc = None
        self.menu_height = None

    # ---- the program -------------------------------------------------------

    def start(self):
        self.starts += 1
        # Each run of the program gets a fresh log, the old one kept for
        # a failure's report.
        if os.path.exists(self.stderr_path):
            os.replace(self.stderr_path, self.stderr_path + ".previous")
        self.watcher.reset()
        self.games_before = self.watcher.games
        self.menu_height = None
        env = dict(os.environ, QT_LOGGING_RULES="brisko.*.info=true")
        game_dir = os.path.dirname(self.args.program)
        with open(self.stderr_path, "wb") as err:
            self.proc = subprocess.Popen([self.args.program], cwd=game_dir, env=env,
                                         stdout=subprocess.DEVNULL, stderr=err)
        self.note(f"start #{self.starts} pid {self.proc.pid}")

    def check_exit(self):
        code = self.proc.poll()
        if code is None:
            return False
        time.sleep(0.05)
        self.watcher.poll()
        if code != 0:
            raise Failure(f"the program ended with exit code {code}")
        self.note("the program ended with 0")
        return True

    # ---- windows -------------------------------------------------------------

    def xdo(self, *args):
        try:
            r = subprocess.run(["xdotool", *map(str, args)], capture_output=True, text=True, timeout=20)
        except subprocess.TimeoutExpired:
            # e.g. activating a window the window manager keeps behind a
            # modal one; the program is watched on.
            self.note(f"xdotool {args[0]} timed out")
            return ""
        return r.stdout.strip()

    def windows(self):
        """Title -> id of every window the window manager shows, in one call:
        it lists only mapped windows, so a hidden dialog is not there."""
        r = subprocess.run(["wmctrl", "-l"], capture_output=True, text=True, timeout=20)
        shown = {}
        for line in r.stdout.splitlines():
            parts = line.split(None, 3)
            if len(parts) == 4:
                shown.setdefault(parts[3], str(int(parts[0], 16)))
        return shown

    def window(self, title):
        return self.windows().get(title)

    def geometry(self, wid):
        out = self.xdo("getwindowgeometry", "--shell", wid)
        g = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
        return int(g.get("WIDTH", 0)), int(g.get("HEIGHT", 0))

    def note(self, what):
        self.count += 1
        self.events.append(f"{self.count:6d} {time.monotonic() - self.t0:8.2f}s {what}")

    # ---- actions -------------------------------------------------------------

    def click(self, wid, x, y, what, button=1):
        self.note(f"click {what} at {x},{y}")
        self.xdo("mousemove", "--window", wid, x, y, "click", button)

    def key(self, keys, what=None):
        self.note(f"key {keys}" + (f" ({what})" if what else ""))
        self.xdo("key", "--delay", "20", keys)

    def centre(self, name):
        kind, left, top, w, h = self.controls[name]
        return left + w // 2 + self.rng.randint(-w // 4, w // 4), top + h // 2 + self.rng.randint(-h // 4, h // 4)

    def board_point(self):
        """A point anywhere on the board or the side bar, or on a control."""
        if self.rng.random() < 0.6:
            name = self.rng.choice(list(self.controls))
            return self.centre(name) + (name,)
        return self.rng.randrange(640), self.rng.randrange(480), "anywhere"

    def drag(self, wid, menu):
        # Mostly from a square that holds a piece, so that moves happen.
        pos = self.watcher.position
        if pos and self.rng.random() < 0.75:
            held = [self.squares[i] for i, ch in enumerate(pos) if ch != "." and i < len(self.squares)]
            src = self.rng.choice(held)
            sx, sy = self.centre(src)
        else:
            sx, sy, src = self.board_point()
        if self.rng.random() < 0.7:
            dst = self.rng.choice(self.squares)
            dx, dy = self.centre(dst)
        else:
            dx, dy, dst = self.board_point()
        self.note(f"drag {src} {sx},{sy} -> {dst} {dx},{dy}")
        steps = self.rng.randint(1, 4)
        args = ["mousemove", "--window", wid, sx, sy + menu, "mousedown", 1]
        for i in range(1, steps + 1):
            args += ["mousemove", "--window", wid, sx + (dx - sx) * i // steps, sy + menu + (dy - sy) * i // steps]
            args += ["sleep", "0.02"]
        args += ["mouseup", 1]
        self.xdo(*args)

    def act_main(self, wid):
        if self.menu_height is None:
            w, h = self.geometry(wid)
            self.menu_height = max(0, h - 480)
        menu = self.menu_height
        r = self.rng.random()
        if r < 0.30:
            self.drag(wid, menu)
        elif r < 0.50:
            x, y, what = self.board_point()
            self.click(wid, x, y + menu, what, button=self.rng.choice([1, 1, 1, 3]))
        elif r < 0.62:
            x, y = self.centre("SpeedButton1")
            self.click(wid, x, y + menu, "Roll Dice")
        elif r < 0.65:
            self.key("alt+r")
        elif r < 0.69:
            name = self.rng.choice(["AutoRoll", "Label9"])
            x, y = self.centre(name)
            self.click(wid, x, y + menu, name)
        elif r < 0.70:
            self.key("alt+a", "Automatic Rolling mnemonic")
        elif r < 0.85:
            keys = self.rng.choice(["alt+n", "alt+n", "alt+o", "alt+h", "alt+a", "alt+n"])
            self.key(keys, "menu")
        elif r < 0.88:
            # A click in the menu bar.
            self.click(wid, self.rng.randrange(0, 300), max(1, menu // 2), "menu bar")
        elif r < 0.98:
            self.key(self.rng.choice(["Escape", "Return", "space", "Tab", "alt", "F10", "Down"]))
        elif r < 0.995:
            self.key("alt+x", "Exit")
        else:
            self.key("alt+F4", "close the main window")

    def act_new_game(self, wid):
        first = self.watcher.games == self.games_before
        r = self.rng.random()
        if r < 0.22:
            row = self.rng.randrange(4)
            self.click(wid, 80, (51, 74, 97, 120)[row] + 8, f"Player {row + 1} box")
        elif r < 0.32:
            row = self.rng.randrange(4)
            self.click(wid, 200, (49, 72, 95, 118)[row] + 10, f"name {row + 1}")
            text = "".join(self.rng.choice("abcXYZ 019<>&%é") for _ in range(self.rng.randint(0, 12)))
            self.key("ctrl+a")
            if text:
                self.note(f"type {text!r}")
                self.xdo("type", "--delay", "5", text)
            else:
                self.key("BackSpace")
        elif r < 0.50:
            row = self.rng.randrange(4)
            self.click(wid, 288, (49, 72, 95, 118)[row] + 10, f"seat box {row + 1}")
            self.key(self.rng.choice(["Down", "Up", "Return", "Escape", "Down Return", "Up Return"]))
        elif r < 0.75:
            self.click(wid, 109, 175, "OK")
        elif r < 0.80:
            self.click(wid, 190, 175, "Cancel")
        elif r < 0.81 or (not first and r < 0.83):
            self.click(wid, 271, 175, "Exit")
        elif r < 0.90:
            self.key(self.rng.choice(["Return", "Tab", "space", "alt+o", "alt+c", "Tab Tab space",
                                      "shift+Tab", "Escape"]))
        elif r < 0.95:
            self.click(wid, self.rng.randrange(378), self.rng.randrange(211), "dialog anywhere")
        elif r < 0.96:
            self.key("alt+F4", "close the dialog")
        else:
            self.click_main_behind()

    def act_options(self, wid):
        r = self.rng.random()
        if r < 0.4:
            which = self.rng.choice([(20, 16, "Music"), (20, 40, "Sound")])
            self.click(wid, which[0], which[1], which[2])
        elif r < 0.7:
            self.click(wid, 117, 28, "OK")
        elif r < 0.8:
            self.click(wid, 182, 28, "Cancel")
        elif r < 0.9:
            self.key(self.rng.choice(["Escape", "Return", "space", "Tab", "alt+o", "alt+c"]))
        else:
            self.click_main_behind()

    def act_about(self, wid):
        r = self.rng.random()
        if r < 0.6:
            self.click(wid, 109, 156, "OK")
        elif r < 0.8:
            self.key(self.rng.choice(["Escape", "Return", "space", "alt+o"]))
        else:
            # Anywhere but the link, which would open a browser.
            w, h = self.geometry(wid)
            y = self.rng.choice([self.rng.randrange(0, 105), self.rng.randrange(130, max(131, h))])
            self.click(wid, self.rng.randrange(max(1, w)), y, "About anywhere")

    def act_box(self, wid):
        if self.rng.random() < 0.7:
            self.key(self.rng.choice(["Return", "space", "Escape"]), "message box")
        else:
            w, h = self.geometry(wid)
            self.click(wid, self.rng.randrange(max(1, w)), self.rng.randrange(max(1, h)), "message box")

    def click_main_behind(self):
        main = self.window(MAIN)
        if main:
            x, y, what = self.board_point()
            self.click(main, x, y + (self.menu_height or 0), f"{what} behind a dialog")

    def focus(self, wid):
        # Keys go to the window in front, as a player's would; now and then
        # not, to see that a key to the wrong window does no harm.
        if self.rng.random() < 0.85:
            self.xdo("windowactivate", "--sync", wid)

    def step(self):
        # The topmost of the program's windows gets the event; message boxes
        # first, as they stand above the dialog that opened them.
        shown = self.windows()
        for title, act in ((BOX, self.act_box), (NEW_GAME, self.act_new_game), (OPTIONS, self.act_options),
                           (ABOUT, self.act_about), (MAIN, self.act_main)):
            wid = shown.get(title)
            if wid:
                if title != MAIN:
                    self.focus(wid)
                return act(wid)
        self.note("no window yet")
        time.sleep(0.05)

    def watch(self, seconds):
        """Hands off for a while, so that games between computer seats and
        under automatic rolling get as far as their wins."""
        self.note(f"watch for {seconds:.0f} s")
        until = time.monotonic() + seconds
        while time.monotonic() < until and self.proc.poll() is None:
            self.watcher.poll()
            time.sleep(0.05)

    def run(self):
        self.t0 = time.monotonic()
        end = self.t0 + self.args.seconds
        print(f"monkey: seed {self.args.seed}, {self.args.seconds} s", flush=True)
        self.start()
        try:
            while time.monotonic() < end:
                if self.check_exit():
                    self.start()
                    continue
                if self.rng.random() < 0.006:
                    self.watch(min(self.rng.uniform(20, 90), end - time.monotonic()))
                    continue
                self.step()
                time.sleep(self.rng.choice([0.0, 0.02, 0.05, 0.1, 0.3]))
                self.watcher.poll()
            if self.proc.poll() is None:
                self.key("alt+x", "Exit at the end")
                # A dialog or box may hold the keyboard: the program ends
                # when it is gone, or the last resort below ends it.
                deadline = time.monotonic() + 30
                while self.proc.poll() is None and time.monotonic() < deadline:
                    self.watcher.poll()
                    shown = self.windows()
                    for title, (x, y) in ((BOX, (None, None)), (NEW_GAME, (271, 175)), (OPTIONS, (182, 28)),
                                          (ABOUT, (109, 156))):
                        if title in shown:
                            if x is None:
                                self.xdo("windowactivate", "--sync", shown[title])
                                self.key("Return", "closing a message box")
                            else:
                                self.click(shown[title], x, y, f"closing {title}")
                            break
                    else:
                        if MAIN in shown:
                            self.xdo("windowactivate", "--sync", shown[MAIN])
                            self.key("alt+x", "Exit at the end")
                    time.sleep(0.3)
                if self.proc.poll() is None:
                    raise Failure("the program did not end from Exit")
                self.check_exit()
            self.watcher.poll()
        except Failure as failure:
            self.report(str(failure))
            return 1
        finally:
            if self.proc and self.proc.poll() is None:
                self.proc.kill()
                self.proc.wait()
        w = self.watcher
        print(f"monkey: PASS seed {self.args.seed}: {self.count} events in "
              f"{time.monotonic() - self.t0:.0f} s; {self.starts} program starts, {w.games} games, "
              f"{w.rolls} rolls, {w.wins} wins", flush=True)
        return 0

    def report(self, why):
        print(f"monkey: FAIL seed {self.args.seed} after {self.count} events, "
              f"{time.monotonic() - self.t0:.1f} s: {why}")
        print("monkey: the last events:")
        for e in self.events:
            print("  " + e)
        if self.proc and self.proc.poll() is None:
            print("monkey: the program is still running")
        print("monkey: the program's standard error (last 60 lines):")
        try:
            with open(self.stderr_path, encoding="utf-8", errors="replace") as f:
                for line in f.readlines()[-60:]:
                    print("  " + line.rstrip())
        except FileNotFoundError:
            pass
        sys.stdout.flush()


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--program", required=True)
    p.add_argument("--work", required=True)
    p.add_argument("--source", default=os.path.join(os.path.dirname(__file__), "..", ".."))
    p.add_argument("--seconds", type=float, default=120)
    p.add_argument("--seed", type=int, default=None)
    args = p.parse_args()
    args.program = os.path.abspath(args.program)
    if args.seed is None:
        args.seed = int.from_bytes(os.urandom(4), "little")
    return Monkey(args).run()


if __name__ == "__main__":
    sys.exit(main())
