#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Network games between real game processes, each on a private X display of
# its own (Xvfb with openbox), as if on three computers; one private D-Bus
# session carries the accessibility bus all three talk to.
#   network_games.py <case> <brisko-qorva> <brisko-qorva-server>
# Cases:
#   whole-game     a host and two friends who joined by the invitation play a
#                  whole game with a computer seat, the server inside the
#                  host's program: the host and one friend by the mouse, the
#                  other friend by keys alone; after every roll the three
#                  boards on the screen are the same; at the end every window
#                  shows the congratulation and says every die was fair
#   server-game    the same game through a dedicated brisko-qorva-server with a
#                  self-signed certificate, which the host pins by the address
#                  the server's log gives
#   player-killed  a friend's program is killed in the middle of a game: the
#                  others' lines over the board say the friend has lost the
#                  connection; started again, it joins with the same
#                  invitation and name, takes its seat back with the pass the
#                  desktop's keyring kept, and the others' lines say the
#                  friend is back. Then a friend who owes a move does nothing
#                  (the room in the host's program has a turn limit of 30 s):
#                  their line counts down, heard once by the screen reader;
#                  past the limit every window's line says the computer plays
#                  the colour (in the player's own words in theirs), the
#                  boards stay alike; the player rolls, every line says the
#                  seat is theirs again, and the game is played to the end as
#                  in whole-game. Each line is read on the accessibility bus
#                  and must also have been given to the screen reader
#   host-killed    the host's program is killed in the middle of a game: the
#                  friends are told, their windows still answer, and Exit ends
#                  each with exit code 0
#   browser-friend a host on a dedicated server whose certificate a test
#                  authority signed (the host pins it by the address the
#                  server's log gives) plays Red by the mouse, the computer
#                  Green, and a friend Blue in a phone's browser (Chromium,
#                  headless, a 360 x 640 touch screen, driven by
#                  tests/browser/browser_friend.mjs): the friend opens the
#                  link https://localhost:PORT/#CODE made from the room code,
#                  joins under a name and plays by taps only, each move among
#                  the squares the page offers, which must be the one the
#                  rules allow. At every rest a person acts at, the phone's
#                  squares hold what the host's screen shows; at the end the
#                  host's window shows the congratulation and both say every
#                  die was fair, and the page reported no console error,
#                  policy violation or failed request (BRISKO_SITE, the site
#                  folder; BRISKO_NODE, the Node.js to run the driver)
#   dialog         the Network dialog through the accessibility bus: every
#                  control it stops at has a name, and Tab goes through them
#                  in reading order, on both pages
# The program's diagnostic lines (QT_LOGGING_RULES="brisko.*.info=true") say
# what each window's game did: the position at each roll's start, each roll's
# result, and each rest (who must roll or move next). The boards are compared
# without the line over the board and its button, where each window tells
# its own news.
import ctypes
import os
import json
import re
import select
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

import pyatspi
from gi.repository import GLib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from board_places import COLOURS, PIECE_RGB, PLACES, way  # noqa: E402

CASE, PROGRAM, SERVER = sys.argv[1], os.path.realpath(sys.argv[2]), os.path.realpath(sys.argv[3])
GAME_DIR = os.path.dirname(PROGRAM)
LETTERS = {"Red": "R", "Blue": "B", "Green": "G", "Yellow": "Y"}
PLACE_RE = re.compile(r"^(Track \d+|(Red|Blue|Green|Yellow) (home|yard) \d): ")
MAIN_TITLE = "Brisko Qorva v1.0"
START = time.monotonic()
DIE_TICK_MS = 20  # the room's die timer; the game's own is 80 ms
# Each case's own limit, below CTest's.
CASE_SECONDS = {"whole-game": 840, "server-game": 840, "browser-friend": 540, "player-killed": 840, "host-killed": 270, "dialog": 100}
# Each person rolls this many times by the button or Alt+R, then ticks
# Automatic Rolling: a whole game takes some 400 rolls.
AUTO_AFTER = 4
# No step of a game may keep everyone waiting this long.
STEP_TIMEOUT = 30
# In player-killed the room in the host's program hands a person's step to
# the computer after this wait, warning the person this long before: far
# above a step of the driver (a few seconds at most) and above the restart
# and rejoin of a killed program (under ten seconds), so that only the
# player who idles on purpose is warned and replaced; it is 120 s and 20 s
# for players.
TURN_LIMIT_MS = 30000
HURRY_MS = 10000
# What the line over the board says to a player who owes a step near the
# turn limit ("second(s)", or the plural forms of a translation).
COUNTDOWN = r"Your move with %s: the computer plays it in (\d+) second(?:s|\(s\))? unless you act\."


def log(*words):
    print("%7.2f" % (time.monotonic() - START), *words, flush=True)


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def read_rest(rest):
    """What a rest line waits for: (roll or move, colour, seat)."""
    waiting = re.match(r"wait for=(roll|move) colour=([\w-]+) seat=([\w-]+)", rest[1])
    check(waiting, "a rest line I cannot read: %s" % rest[1])
    return waiting.groups()


# ---- processes ---------------------------------------------------------------

class Processes:
    """Everything the test starts, ended again by its id (and whatever each
    started in turn, as the accessibility bus launcher does)."""

    def __init__(self, work):
        self.work = work
        self.started = []

    def start(self, name, argv, env=None, cwd=None, stdin=None, pass_fds=()):
        out = open(os.path.join(self.work, name + ".log"), "wb")
        proc = subprocess.Popen(argv, stdout=out, stderr=subprocess.STDOUT, env=env, cwd=cwd,
                                stdin=subprocess.DEVNULL, pass_fds=pass_fds)
        proc.name = name
        self.started.append(proc)
        return proc

    @staticmethod
    def descendants(pid):
        result = []
        try:
            children = subprocess.run(["ps", "-o", "pid=", "--ppid", str(pid)], capture_output=True,
                                      text=True, timeout=10).stdout.split()
        except subprocess.TimeoutExpired:
            return result
        for child in children:
            result += Processes.descendants(int(child)) + [int(child)]
        return result

    def stop_all(self):
        pids = []
        for proc in reversed(self.started):
            if proc.poll() is None:
                pids += self.descendants(proc.pid) + [proc.pid]
        for pid in pids:
            try:
                os.kill(pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
        deadline = time.monotonic() + 3
        for pid in pids:
            while time.monotonic() < deadline:
                try:
                    os.kill(pid, 0)
                except ProcessLookupError:
                    break
                time.sleep(0.02)
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        for proc in self.started:
            try:
                proc.wait(timeout=5)
            except subprocess.TimeoutExpired:
                pass


def wait_until(condition, seconds, what, pump=None):
    deadline = time.monotonic() + seconds
    while True:
        if pump is not None:
            pump()
        result = condition()
        if result:
            return result
        if time.monotonic() >= deadline:
            raise Failure("waited %s s for %s" % (seconds, what))
        time.sleep(0.01)


# ---- screens -----------------------------------------------------------------

class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int)]


XLIB = ctypes.CDLL("libX11.so.6")
XLIB.XOpenDisplay.restype = ctypes.c_void_p
XLIB.XOpenDisplay.argtypes = [ctypes.c_char_p]
XLIB.XDefaultRootWindow.restype = ctypes.c_ulong
XLIB.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
XLIB.XGetImage.restype = ctypes.POINTER(XImage)
XLIB.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                           ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
XLIB.XDestroyImage.argtypes = [ctypes.POINTER(XImage)]
XLIB.XCloseDisplay.argtypes = [ctypes.c_void_p]


class Shot:
    """A part of a screen as 8-bit RGB rows."""

    def __init__(self, width, height, rgb):
        self.width, self.height, self.rgb = width, height, rgb

    def pixel(self, x, y):
        check(0 <= x < self.width and 0 <= y < self.height, "(%d, %d) outside the shot" % (x, y))
        at = (y * self.width + x) * 3
        return tuple(self.rgb[at:at + 3])

    def blank(self, boxes):
        """The shot with the boxes (x, y, width, height, in the shot) black."""
        rgb = bytearray(self.rgb)
        for x, y, width, height in boxes:
            left, right = max(0, x), min(self.width, x + width)
            for row in range(max(0, y), min(self.height, y + height)):
                if left < right:
                    at = row * self.width
                    rgb[(at + left) * 3:(at + right) * 3] = bytes((right - left) * 3)
        check(len(rgb) == len(self.rgb), "a blanked shot of the wrong size")
        return Shot(self.width, self.height, bytes(rgb))

    def save(self, path):
        with open(path, "wb") as f:
            f.write(b"P6\n%d %d\n255\n" % (self.width, self.height))
            f.write(self.rgb)


class Screen:
    """A connection of our own to one display, for fast screenshots."""

    def __init__(self, display):
        self.handle = XLIB.XOpenDisplay(display.encode())
        check(self.handle, "cannot open display " + display)
        self.root = XLIB.XDefaultRootWindow(self.handle)

    def grab(self, x, y, width, height):
        image = XLIB.XGetImage(self.handle, self.root, x, y, width, height, 0xFFFFFFFF, 2)
        check(bool(image), "XGetImage failed")
        try:
            # Everything the copy needs is read before the image is freed:
            # the structure's memory may be reused at once.
            img = image.contents
            bits, stride = img.bits_per_pixel, img.bytes_per_line
            check(bits == 32, "a %d-bit screen" % bits)
            check(stride >= width * 4, "a line of %d bytes for %d pixels" % (stride, width))
            raw = ctypes.string_at(img.data, stride * height)
        finally:
            XLIB.XDestroyImage(image)
        rgb = bytearray(width * height * 3)
        for row in range(height):
            line = raw[row * stride:row * stride + width * 4]
            # An empty line assigned to an extended slice would delete bytes
            # instead of failing.
            check(len(line) == width * 4, "a short line in the screen's image")
            out = row * width * 3
            # BGRX on a little-endian 24-bit TrueColor screen.
            rgb[out:out + width * 3:3] = line[2::4]
            rgb[out + 1:out + width * 3:3] = line[1::4]
            rgb[out + 2:out + width * 3:3] = line[0::4]
        check(len(rgb) == width * height * 3, "a screen image of the wrong size")
        return Shot(width, height, bytes(rgb))

    def close(self):
        XLIB.XCloseDisplay(self.handle)


# ---- the accessibility bus -----------------------------------------------------

class Bus:
    def __init__(self):
        self.focused = {}       # pid -> the accessible that last took the focus
        self.focus_count = {}   # pid -> how many times the focus moved
        self.heard = {}         # pid -> the notifications a screen reader was given, in order
        pyatspi.Registry.registerEventListener(self.on_event, "object:state-changed:focused")

    def listen_to_news(self):
        """From now on, what each program gives a screen reader to say: a
        notification shown, read as the event is (Qt's event of a new name
        carries no name; news come seconds apart when it matters)."""
        pyatspi.Registry.registerEventListener(self.on_news, "object:state-changed:showing")

    def on_news(self, event):
        try:
            if event.detail1 and event.source.getRole() == pyatspi.ROLE_NOTIFICATION:
                pid = event.source.get_process_id()
                self.heard.setdefault(pid, []).append(event.source.name)
                if os.environ.get("NETWORK_TRACE"):
                    log("news", pid, repr(self.heard[pid][-1]))
        except Exception as error:  # an object gone meanwhile
            log("event dropped:", error)

    def news_of(self, player, since=None):
        """What `player`'s current program was told, after the count `since`
        gave (`since` maps a program's id to a number of notifications)."""
        heard = self.heard.get(player.proc.pid, [])
        return heard[(since or {}).get(player.proc.pid, 0):]

    def news_count(self):
        return {pid: len(heard) for pid, heard in self.heard.items()}

    def on_event(self, event):
        try:
            if event.detail1:
                pid = event.source.get_process_id()
                self.focused[pid] = event.source
                self.focus_count[pid] = self.focus_count.get(pid, 0) + 1
                if os.environ.get("NETWORK_TRACE"):
                    log("focus", pid, event.source.getRoleName(), repr(event.source.name))
        except Exception as error:  # an object gone meanwhile
            log("event dropped:", error)

    def pump(self):
        context = GLib.MainContext.default()
        while context.pending():
            context.iteration(False)

    def wait(self, condition, seconds, what):
        return wait_until(condition, seconds, what, self.pump)


def descendants(root):
    found, stack = [], [root]
    while stack:
        node = stack.pop()
        found.append(node)
        try:
            stack.extend(child for child in node if child is not None)
        except Exception:
            pass
    return found


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def centre(node):
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x + box.width // 2, box.y + box.height // 2


def text_of(node):
    text = node.queryText()
    return text.getText(0, text.characterCount)


# ---- one game process on a display of its own ------------------------------------

class Player:
    def __init__(self, test, name, how):
        self.test, self.name, self.how = test, name, how   # how: "mouse" or "keys"
        self.colours = set()
        self.proc = None
        self.app = None
        self.main = None
        self.squares = {}
        self.lines = []
        self.read_at = 0
        self.positions, self.rolls, self.rests, self.wins = [], [], [], []
        self.dialog = None
        folder = os.path.join(test.work, name)
        os.makedirs(folder)
        self.folder = folder
        self.display = test.start_display(name, folder)
        self.env = dict(test.env, DISPLAY=self.display, XDG_RUNTIME_DIR=os.path.join(folder, "runtime"),
                        XDG_CONFIG_HOME=os.path.join(folder, "config"))
        os.makedirs(self.env["XDG_RUNTIME_DIR"], mode=0o700)
        self.screen = Screen(self.display)
        self.runs = 0
        self.own_rolls = 0      # rolls made by the button or Alt+R
        self.auto = False

    # -- the program and its lines
    def start(self):
        self.runs += 1
        self.stderr = os.path.join(self.folder, "game%d.stderr" % self.runs)
        self.lines, self.read_at = [], 0
        self.positions, self.rolls, self.rests, self.wins = [], [], [], []
        err = open(self.stderr, "wb")
        self.proc = subprocess.Popen([PROGRAM], cwd=GAME_DIR, env=self.env, stdout=err, stderr=err,
                                     stdin=subprocess.DEVNULL)
        self.proc.name = self.name
        self.test.procs.started.append(self.proc)
        self.app = None

    def read(self):
        with open(self.stderr, "rb") as f:
            f.seek(self.read_at)
            data = f.read()
        end = data.rfind(b"\n")
        if end < 0:
            return
        self.read_at += end + 1
        for raw in data[:end].split(b"\n"):
            line = raw.decode(errors="replace")
            self.lines.append(line)
            if "brisko.game: position turn=" in line:
                self.positions.append(line.split("squares=")[1].strip())
            elif "brisko.timing: roll-result " in line:
                m = re.search(r"colour=(\w+) face=(\d)", line)
                self.rolls.append((m.group(1), int(m.group(2))))
            elif "brisko.game: wait for=" in line:
                rest = (len(self.rolls), line.split("brisko.game: ", 1)[1].strip())
                if not self.rests or self.rests[-1] != rest:
                    self.rests.append(rest)
            elif "brisko.game: win colour=" in line:
                self.wins.append(line.split("brisko.game: ", 1)[1].strip())

    def xdo(self, *args):
        result = subprocess.run(["xdotool"] + [str(a) for a in args], env=self.env, capture_output=True,
                                text=True, timeout=30)
        return result.stdout.strip()

    def key(self, *keys):
        self.xdo("key", "--delay", "30", *keys)

    def window(self, title):
        ids = self.xdo("search", "--onlyvisible", "--name", "^%s$" % re.escape(title)).split()
        return ids[0] if ids else None

    def alive(self):
        return self.proc is not None and self.proc.poll() is None

    # -- the accessibility tree
    def find_app(self):
        pid = self.proc.pid

        def app():
            check(self.alive(), "%s's program ended (exit %s)" % (self.name, self.proc.poll()))
            for candidate in pyatspi.Registry.getDesktop(0):
                try:
                    if candidate is not None and candidate.get_process_id() == pid:
                        for window in candidate:
                            if window is not None and window.name == MAIN_TITLE:
                                return candidate
                except Exception:
                    pass
            return None
        self.app = self.test.bus.wait(app, 30, "%s's program on the accessibility bus" % self.name)

    def top(self, title):
        for window in self.app:
            if window is not None and window.name == title and showing(window):
                return window
        return None

    def node(self, window_title, name, role=None):
        window = self.top(window_title)
        if window is None:
            return None
        for node in descendants(window):
            if node.name == name and (role is None or node.getRole() == role):
                return node
        return None

    def learn_board(self):
        frame = self.top(MAIN_TITLE)
        self.squares = {}
        self.line = self.take_back = None
        for node in descendants(frame):
            match = PLACE_RE.match(node.name or "")
            if match:
                self.squares[match.group(1)] = node
            elif node.name == "Roll Dice":
                self.roll_button = node
            elif node.name == "Automatic Rolling" and node.getRole() == pyatspi.ROLE_CHECK_BOX:
                self.auto_box = node
            elif node.name == "Network game" and node.getRole() == pyatspi.ROLE_LABEL:
                self.line = node
            elif node.name == "Take my seat back" and node.getRole() == pyatspi.ROLE_PUSH_BUTTON:
                self.take_back = node
        check(self.line is not None and self.take_back is not None,
              "%s: no line over the board or no Take my seat back in the tree" % self.name)
        check(len(self.squares) == 72, "%s: the tree holds %d squares" % (self.name, len(self.squares)))
        self.centres = {place: centre(node) for place, node in self.squares.items()}
        self.boxes = {place: node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                      for place, node in self.squares.items()}
        boxes = list(self.boxes.values())
        left, top = min(b.x for b in boxes), min(b.y for b in boxes)
        right, bottom = max(b.x + b.width for b in boxes), max(b.y + b.height for b in boxes)
        self.board_box = (left, top, right - left, bottom - top)

    def board(self):
        return self.screen.grab(*self.board_box)

    def without_frame(self, shot, place):
        """The shot with the frame a square's focus mark may draw blanked
        out; the inside of the square, where its piece is, stays."""
        box = self.boxes[place]
        left, top = box.x - self.board_box[0], box.y - self.board_box[1]
        rgb = bytearray(shot.rgb)
        inset = 8
        for y in range(top, top + box.height):
            row = y * shot.width
            if top + inset <= y < top + box.height - inset:
                spans = [(left, left + inset), (left + box.width - inset, left + box.width)]
            else:
                spans = [(left, left + box.width)]
            for a, b in spans:
                rgb[(row + a) * 3:(row + b) * 3] = bytes((b - a) * 3)
        check(len(rgb) == len(shot.rgb), "the frame of %s lies outside the board" % place)
        return Shot(shot.width, shot.height, bytes(rgb))

    def shows(self, shot, letters, covered=()):
        """Where the screen's pieces differ from the position's letters; a
        square whose centre lies in one of the `covered` boxes is not seen."""
        left, top = self.board_box[0], self.board_box[1]
        wrong = []
        for index, place in enumerate(PLACES):
            x, y = self.centres[place]
            if any(bx <= x - left < bx + bw and by <= y - top < by + bh for bx, by, bw, bh in covered):
                continue
            rgb = shot.pixel(x - left, y - top)
            letter = letters[index]
            if letter == "." and rgb in PIECE_RGB.values() or letter != "." and rgb != PIECE_RGB[letter]:
                wrong.append("%s=%s shows %s" % (place, letter, rgb))
        return wrong

    def line_says(self):
        """The line over the board as a screen reader reads it (its
        description), or None while it does not show."""
        return self.line.description if showing(self.line) else None

    def covers(self):
        """Where this window's line over the board and its Take my seat back
        button show, as boxes in the board: what they say is this window's
        own news."""
        boxes = []
        for node in (self.line, self.take_back):
            if showing(node):
                box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                boxes.append((box.x - self.board_box[0], box.y - self.board_box[1], box.width, box.height))
        return boxes

    def focused_place(self):
        node = self.test.bus.focused.get(self.proc.pid)
        try:
            name = node.name if node is not None else ""
        except Exception:   # gone, or the bus too busy to answer in time
            return ""
        match = PLACE_RE.match(name or "")
        return match.group(1) if match else ""

    def focus_name(self):
        node = self.test.bus.focused.get(self.proc.pid)
        try:
            return node.name if node is not None else None
        except Exception:
            return None


# ---- the test ----------------------------------------------------------------------

class NetworkTest:
    def __init__(self):
        self.work = tempfile.mkdtemp(prefix="brisko-network-")
        self.procs = Processes(self.work)
        self.players = []
        self.server = None
        self.env = dict(os.environ)
        for name in ("QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "SESSION_MANAGER"):
            self.env.pop(name, None)
        # The room's die turns in 100 ms instead of 400: a four-colour game is
        # some 300 rolls.
        self.env.update(SDL_AUDIODRIVER="dummy", QT_LOGGING_RULES="brisko.*.info=true",
                        BRISKO_TEST_DIE_TICK_MS=str(DIE_TICK_MS),
                        QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", NO_AT_BRIDGE="0")
        self.compared_rests = 0
        self.handled = None     # the rest the driver last acted at, across calls of play()
        self.checked_positions = []
        self.compared_rolls = set()
        self.learnt = {}

    # -- set-up
    def start_display(self, name, folder):
        read, write = os.pipe()
        self.procs.start(name + "-xvfb", ["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x800x24",
                                          "-nolisten", "tcp", "-noreset"], pass_fds=(write,))
        os.close(write)
        number = b""
        deadline = time.monotonic() + 20
        os.set_blocking(read, False)
        while not number.endswith(b"\n") and time.monotonic() < deadline:
            try:
                chunk = os.read(read, 16)
                if not chunk:
                    break
                number += chunk
            except BlockingIOError:
                time.sleep(0.02)
        os.close(read)
        check(number.strip(), "Xvfb did not start for " + name)
        display = ":" + number.decode().strip()
        env = dict(self.env, DISPLAY=display)
        self.procs.start(name + "-openbox", ["openbox", "--sm-disable"], env=env)
        wait_until(lambda: "window id" in subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=env,
                                                         capture_output=True, text=True).stdout,
                   20, "openbox on " + display)
        return display

    def start_bus(self):
        read, write = os.pipe()
        self.procs.start("dbus", ["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=%d" % write],
                         pass_fds=(write,))
        os.close(write)
        with os.fdopen(read) as f:
            address = f.readline().strip()
        check(address, "the D-Bus session did not start")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = address
        self.procs.start("atspi", ["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], env=self.env)

        def bus_ready():
            return subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                                   "org.a11y.Bus.GetAddress"], env=self.env, capture_output=True).returncode == 0
        wait_until(bus_ready, 20, "the accessibility bus")
        # The desktop's keyring on the same bus, with a home of its own: a
        # joined player's seat pass goes there.
        home = os.path.join(self.work, "keyring-home")
        os.makedirs(home)
        self.procs.start("keyring", ["gnome-keyring-daemon", "--start", "--foreground", "--components=secrets"],
                         env=dict(self.env, HOME=home, XDG_DATA_HOME=os.path.join(home, "data"),
                                  XDG_RUNTIME_DIR=os.path.join(home, "runtime")))

        def keyring_ready():
            return "org.freedesktop.secrets" in subprocess.run(
                ["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                 "org.freedesktop.DBus.ListNames"], env=self.env, capture_output=True, text=True).stdout
        wait_until(keyring_ready, 20, "the keyring")
        subprocess.run(["dbus-send", "--session", "--dest=org.a11y.Bus", "/org/a11y/bus",
                        "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status", "string:IsEnabled",
                        "variant:boolean:true"], env=self.env, check=True)
        self.bus = Bus()

    def start_program(self, player):
        """The program up to its window without a game: the first new-game
        dialog is cancelled, as a player who wants a network game does."""
        player.start()
        player.find_app()
        dialog = self.bus.wait(lambda: player.top("Game Choose..."), 30, "%s's new-game dialog" % player.name)
        cancel = [n for n in descendants(dialog) if n.name == "Cancel" and n.getRole() == pyatspi.ROLE_PUSH_BUTTON]
        check(cancel, "no Cancel in the new-game dialog")
        cancel[0].queryAction().doAction(0)
        self.bus.wait(lambda: player.top("Game Choose...") is None, 10, "the new-game dialog to close")
        player.main = wait_until(lambda: player.window(MAIN_TITLE), 10, "%s's main window" % player.name)
        # The window at the screen's left edge, the Network dialog to its right.
        def at_left():
            player.xdo("windowmove", "--sync", player.main, 0, 0)
            time.sleep(0.1)
            self.bus.pump()
            return player.top(MAIN_TITLE).queryComponent().getExtents(pyatspi.DESKTOP_COORDS).x < 20
        self.bus.wait(at_left, 10, "%s's main window at the left" % player.name)
        # On a busy machine a call on the bus may go unanswered for a while.
        for attempt in range(3):
            try:
                player.learn_board()
                break
            except GLib.GError as error:
                check(attempt < 2, "%s's board could not be read: %s" % (player.name, error))
                log("reading %s's board again: %s" % (player.name, error))

    def open_network_dialog(self, player):
        player.xdo("windowactivate", "--sync", player.main)
        player.key("alt+w")
        player.dialog = self.bus.wait(lambda: player.top("Network"), 10, "%s's Network dialog" % player.name)
        player.dialog_id = wait_until(lambda: player.window("Network"), 10, "the Network dialog's window")
        self.move_dialog_aside(player)

    def move_dialog_aside(self, player):
        """The Network dialog beside the board, where it hides none of it."""
        def aside():
            player.xdo("windowmove", "--sync", player.dialog_id, 700, 40)
            time.sleep(0.1)
            self.bus.pump()
            return player.dialog.queryComponent().getExtents(pyatspi.DESKTOP_COORDS).x >= 680
        self.bus.wait(aside, 10, "the Network dialog beside the board")

    def named(self, player, name, role=None):
        node = self.bus.wait(lambda: player.node("Network", name, role), 10, "%r in the Network dialog" % name)
        return node

    def combo_beside(self, player, colour):
        """The seat box on the row of a colour's tick box. (Qt names a combo
        box on Linux by the choice it shows.)"""
        box = self.named(player, colour, pyatspi.ROLE_CHECK_BOX).queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        for node in descendants(player.top("Network")):
            if node.getRole() == pyatspi.ROLE_COMBO_BOX and showing(node):
                other = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                if abs((other.y + other.height / 2) - (box.y + box.height / 2)) < box.height / 2 + 2:
                    return node
        raise Failure("no seat box beside " + colour)

    def choose(self, player, box, *arrows):
        """A click opens the box's list, the arrows and Return choose."""
        x, y = centre(box)
        player.xdo("mousemove", x, y, "click", "1")
        time.sleep(0.3)
        player.key(*arrows, "Return")

    def type_into(self, player, field, text):
        x, y = centre(field)
        player.xdo("mousemove", x, y, "click", "1")
        self.bus.wait(lambda: field.getState().contains(pyatspi.STATE_FOCUSED), 5, "the focus on " + field.name)
        player.key("ctrl+a")
        player.xdo("type", "--delay", "10", text)
        self.bus.wait(lambda: text_of(field) == text, 10, "%r in %s" % (text, field.name))

    def status(self, player):
        """The dialog's status line as a screen reader reads it: its name."""
        window = player.top("Network")
        if window is None:
            return ""
        for node in descendants(window):
            if node.getRole() == pyatspi.ROLE_LABEL and node.description == "Network status":
                return node.name
        raise Failure("%s's Network dialog has no status line" % player.name)

    def wait_status(self, player, wanted, seconds):
        return self.bus.wait(lambda: wanted in self.status(player) and self.status(player), seconds,
                             "%s's status to say %r (it says %r)" % (player.name, wanted,
                                                                      self.status(player)))

    def join(self, guest, line, name):
        """The Network dialog's Join page: the invitation, the name, Alt+J."""
        self.open_network_dialog(guest)
        x, y = centre(self.named(guest, "Join a game", pyatspi.ROLE_PAGE_TAB))
        guest.xdo("mousemove", x, y, "click", "1")
        field = self.named(guest, "Invitation:", pyatspi.ROLE_TEXT)
        self.bus.wait(lambda: showing(field), 5, "the Join page")
        self.type_into(guest, field, line)
        self.type_into(guest, self.named(guest, "Your name:", pyatspi.ROLE_TEXT), name)
        guest.key("alt+j")

    def host_room(self, host, computer, playing, server_address=None):
        """The host's Network dialog: the colours `playing` ticked and no
        other, Red played here, `computer` by the computer, the rest by
        friends; hosted on a server of the program's own or on the dedicated
        one at `server_address`. Returns the invitation."""
        self.open_network_dialog(host)
        for colour in COLOURS[1:]:
            box = self.named(host, colour, pyatspi.ROLE_CHECK_BOX)
            wanted = colour in playing
            if box.getState().contains(pyatspi.STATE_CHECKED) != wanted:
                box.queryAction().doAction(0)
            self.bus.wait(lambda: box.getState().contains(pyatspi.STATE_CHECKED) == wanted, 5,
                          "%s %s" % (colour, "ticked" if wanted else "not ticked"))
        seat = self.combo_beside(host, computer)
        self.choose(host, seat, "Up", "Up")   # Friend -> Strong computer -> Computer
        self.bus.wait(lambda: seat.name == "Computer", 5, "Computer in %s's seat" % computer)
        self.type_into(host, self.named(host, "Red player's name"), "Hana")
        if server_address is None:
            port = free_port()
            self.type_into(host, self.named(host, "Port:", pyatspi.ROLE_SPIN_BUTTON), str(port))
            self.type_into(host, self.named(host, "Address friends use:", pyatspi.ROLE_TEXT), "127.0.0.1")
        else:
            where = self.named(host, "This computer", pyatspi.ROLE_COMBO_BOX)
            self.choose(host, where, "Down")   # This computer -> A dedicated server
            address = self.named(host, "Server address:", pyatspi.ROLE_TEXT)
            self.bus.wait(lambda: text_of(address) == "brisko-qorva://", 5, "the server's address field")
            self.type_into(host, address, server_address)
        host.key("alt+h")
        invitation = self.named(host, "Invitation", pyatspi.ROLE_TEXT)
        line = self.bus.wait(lambda: text_of(invitation), 20, "the invitation")
        log("invitation:", line)
        self.wait_status(host, "send the invitation to your friends, then press Start.", 10)
        return line

    def host_and_join(self, server_address=None):
        host, first, second = self.players
        # Red is played here, Blue and Green by friends, Yellow by the computer.
        line = self.host_room(host, "Yellow", ("Blue", "Green", "Yellow"), server_address)
        # The invitation goes to the friends by another way (mail, a chat):
        # here they type it.
        for guest, name in ((first, "Bo"), (second, "Gil")):
            self.join(guest, line, name)
            self.wait_status(guest, "Waiting for the host to start the game.", 20)
        seats = self.bus.wait(lambda: seat_lines(host), 20, "both friends in the host's list of players")
        log("seats:", seats)
        for guest, name in ((first, "Bo"), (second, "Gil")):
            guest.colours = {colour for colour, who in seats.items() if who == name}
            check(len(guest.colours) == 1, "%s holds %s" % (name, guest.colours))
        host.colours = {"Red"}
        self.names = {colour: re.sub(r" \(computer\)$", "", who) for colour, who in seats.items()}
        start = self.named(host, "Start", pyatspi.ROLE_PUSH_BUTTON)
        self.bus.wait(lambda: start.getState().contains(pyatspi.STATE_ENABLED), 10, "Start enabled")
        start.queryAction().doAction(0)
        for player in self.players:
            # The dialog stays open beside the board (it says at the end
            # whether the dice were fair), out of the way of the board.
            self.move_dialog_aside(player)
            player.xdo("windowactivate", "--sync", player.main)
        return line

    # -- playing
    def owner(self, colour):
        for player in self.players:
            if colour in player.colours:
                return player
        return None

    def read_all(self):
        self.bus.pump()
        for player in self.players:
            if player.alive() or player.proc is not None:
                player.read()

    def compare_boards(self, what, letters=None, live=None):
        """The boards of the windows in `live` (all by default) as they are on
        the screen: all alike, and, when the position is known, showing it.
        A window may paint a moment after its game changed, so a difference
        is looked at again for a few seconds before it counts."""
        live = live or self.players
        deadline = time.monotonic() + 5
        while True:
            shots, covered = self.boards(live)
            same = all(s.rgb == shots[0].rgb for s in shots)
            wrong = [] if letters is None else [(p.name, p.shows(s, letters, covered)) for p, s in zip(live, shots)]
            wrong = [w for w in wrong if w[1]]
            if same and not wrong:
                return
            if time.monotonic() > deadline:
                for p, s in zip(live, shots):
                    s.save(os.path.join(self.work, "%s-board.ppm" % p.name))
                differ = [p.name for p, s in zip(live, shots) if s.rgb != shots[0].rgb]
                raise Failure("%s: the boards differ (%s differ from %s's); against the position: %s" %
                              (what, differ, live[0].name, wrong))
            time.sleep(0.05)

    def boards(self, live):
        """The boards of `live` on their screens, with the square where a
        keyboard player's focus mark is left out of all of them: only that
        player's own window shows the mark. So is, in all of them, wherever
        a window's line over the board (or the button under it) shows: each
        window tells its news in its own words and for its own time. Returns
        the shots and the boxes left out."""
        shots = [p.board() for p in live]
        for p in live:
            place = p.focused_place() if p.how == "keys" else ""
            if place:
                shots = [q.without_frame(shot, place) for q, shot in zip(live, shots)]
        covered = []
        for p in live:
            try:
                covered += p.covers()
            except Exception as error:  # the bus too busy to answer in time: the caller looks again
                log("%s's line over the board unread: %s" % (p.name, error))
        return [shot.blank(covered) for shot in shots], covered

    def legal_moves(self, colour, face, letters):
        """The drops the rules may accept, the yard's pieces first."""
        board = dict(zip(PLACES, letters))
        mine = LETTERS[colour]
        route = way(colour)
        moves = []
        yard = [p for p in PLACES if p.startswith(colour + " yard") and board[p] == mine]
        if face == 6 and yard and board[route[0]] != mine:
            moves.append((yard[0], route[0]))
        # Then the piece furthest along: the game ends sooner.
        for index, place in reversed(list(enumerate(route))):
            if board[place] == mine and index + face < len(route) and board[route[index + face]] != mine:
                moves.append((place, route[index + face]))
        return moves

    def roll(self, player):
        if player.how == "mouse":
            x, y = centre(player.roll_button)
            player.xdo("mousemove", x, y, "click", "1")
        else:
            player.key("alt+r")
            self.back_on_board(player)

    def switch_on_automatic_rolling(self, player):
        """Automatic Rolling ticked in the player's own window: by a click, or
        by Shift+Tab from the board, Space, and Tab back."""
        before = len([l for l in player.lines if "auto-roll on" in l])
        if player.how == "mouse":
            x, y = centre(player.auto_box)
            player.xdo("mousemove", x, y, "click", "1")
        else:
            self.onto_board(player)
            player.key("shift+Tab")
            self.bus.wait(lambda: player.focus_name() == "Automatic Rolling", 5, "the box by Shift+Tab")
            player.key("space")
        self.bus.wait(lambda: player.read() or len([l for l in player.lines if "auto-roll on" in l]) > before, 5,
                      "%s's Automatic Rolling ticked" % player.name)
        if player.how == "keys":
            player.key("Tab")
            self.bus.wait(lambda: player.focused_place(), 5, "the focus back on the board")
        player.auto = True
        log("%s rolls automatically from now on" % player.name)

    def onto_board(self, player):
        """The keyboard focus onto the board: Tab from Automatic Rolling (the
        window's only other stop), wherever the focus was."""
        self.back_on_board(player)
        for _ in range(4):
            if player.focused_place():
                return
            before = self.bus.focus_count.get(player.proc.pid, 0)
            player.key("Tab")
            try:
                self.bus.wait(lambda: self.bus.focus_count.get(player.proc.pid, 0) > before, 3, "the focus to move")
            except Failure:
                pass
        check(player.focused_place(), "Tab does not reach %s's board (the focus is on %r)" %
              (player.name, player.focus_name()))

    def back_on_board(self, player):
        # Qt's menu bar may take the Alt key's release for itself and keep
        # the focus; Escape gives it back to the board, as a player does.
        time.sleep(0.1)
        self.bus.pump()
        if not player.focused_place():
            player.key("Escape")
            try:
                self.bus.wait(lambda: player.focused_place(), 3, "the focus back on the board")
            except Failure:
                pass

    def drag(self, player, source, target):
        sx, sy = player.centres[source]
        tx, ty = player.centres[target]
        args = ["mousemove", sx, sy, "mousedown", "1"]
        for step in range(1, 4):
            args += ["mousemove", sx + (tx - sx) * step // 3, sy + (ty - sy) * step // 3, "sleep", "0.02"]
        args += ["mouseup", "1"]
        player.xdo(*args)

    def move_by_keys(self, player, colour, source, target, letters):
        """Home and Page Down to the piece, Space lifts it, the arrows carry it
        to the target, Space drops it; where the focus went is heard on the
        accessibility bus after each key, as a screen reader's user hears it."""
        board = dict(zip(PLACES, letters))
        mine = LETTERS[colour]
        pieces = [p for p in PLACES if p.startswith(colour + " yard") and board[p] == mine] + \
                 [p for p in way(colour) if board[p] == mine]
        self.onto_board(player)
        player.key(*(["Home"] + ["Next"] * pieces.index(source)))
        self.bus.wait(lambda: player.focused_place() == source, 5, "Home and Page Down to reach " + source)
        player.key("space")
        self.walk_to(player, target)
        player.key("space")

    def walk_to(self, player, target):
        known = self.learnt_way(player.focused_place(), target)
        if known:
            player.key(*known)
            try:
                self.bus.wait(lambda: player.focused_place() == target, 3, "the focus on " + target)
                return
            except Failure:
                pass
        for _ in range(40):
            # A focus event may be read a moment late on a busy bus.
            here = self.bus.wait(player.focused_place, 5, "%s's focus on a square" % player.name)
            if here == target:
                return
            (hx, hy), (tx, ty) = player.centres[here], player.centres[target]
            dx, dy = tx - hx, ty - hy
            horizontal = "Right" if dx > 0 else "Left"
            vertical = "Down" if dy > 0 else "Up"
            order = [horizontal, vertical] if abs(dx) >= abs(dy) else [vertical, horizontal]
            if abs(dx) < 10:
                order = [vertical]
            elif abs(dy) < 10:
                order = [horizontal]
            for key_name in order:
                before = self.bus.focus_count.get(player.proc.pid, 0)
                player.key(key_name)
                try:
                    self.bus.wait(lambda: self.bus.focus_count.get(player.proc.pid, 0) > before, 1.5,
                                  "the focus to move")
                except Failure:
                    pass   # the board's edge
                now = self.bus.wait(player.focused_place, 5, "%s's focus on a square" % player.name)
                self.learnt[(here, key_name)] = now
                nx, ny = player.centres[now]
                if abs(tx - nx) + abs(ty - ny) < abs(dx) + abs(dy):
                    break
        check(player.focused_place() == target, "the arrows did not reach %s (at %s)" %
              (target, player.focused_place()))

    def learnt_way(self, here, target):
        came, queue = {here: None}, [here]
        while queue:
            at = queue.pop(0)
            if at == target:
                keys = []
                while came[at] is not None:
                    at, key_name = came[at]
                    keys.insert(0, key_name)
                return keys
            for key_name in ("Left", "Right", "Up", "Down"):
                to = self.learnt.get((at, key_name))
                if to is not None and to not in came:
                    came[to] = (at, key_name)
                    queue.append(to)
        return None

    def agreed_rest(self, live):
        """The rest every window in `live` has come to, once they agree."""
        rests = [p.rests[-1] if p.rests else None for p in live]
        rolls = [len(p.rolls) for p in live]
        if rests[0] is None or any(r != rests[0] for r in rests) or any(n != rolls[0] for n in rolls):
            return None
        return rests[0]

    def play(self, live=None, until=None, label=""):
        """Plays until the game is won (or `until()` says stop): each person
        acts when every window has come to rest waiting for them; the boards
        are compared at every rest and during every roll every window has
        seen start."""
        live = live or self.players
        handled, compared = self.handled, None
        acted_at = time.monotonic()
        progress = (0, 0)
        progress_at = time.monotonic()
        moves = {p.name: 0 for p in live}
        while True:
            self.read_all()
            for p in live:
                check(p.alive(), "%s's program ended (exit %s)" % (p.name, p.proc.poll()))
            self.handled = handled
            if all(p.wins for p in live):
                return moves
            if until is not None and until():
                return moves
            now = time.monotonic()
            mark = (sum(len(p.lines) for p in live), 0)
            if mark != progress:
                progress, progress_at = mark, now
            check(now - progress_at < STEP_TIMEOUT, "nothing happened for %d s" % STEP_TIMEOUT)

            # During a roll every window has seen start, the board is still;
            # it is the position the roll started from.
            counts = {len(p.positions) for p in live}
            rolled = {len(p.rolls) for p in live}
            if len(counts) == 1 and rolled == {min(counts) - 1} and min(counts) not in self.compared_rolls:
                k = min(counts)
                shots, covered = self.boards(live)
                self.read_all()
                if {len(p.rolls) for p in live} == {k - 1} and {len(p.positions) for p in live} == {k}:
                    letters = live[0].positions[k - 1]
                    check(all(p.positions[k - 1] == letters for p in live),
                          "roll %d started from different positions: %s" % (k, [p.positions[k - 1] for p in live]))
                    if all(s.rgb == shots[0].rgb for s in shots) and \
                            not any(p.shows(s, letters, covered) for p, s in zip(live, shots)):
                        self.compared_rolls.add(k)
            rest = self.agreed_rest(live)
            if rest is None or rest == handled:
                # A person's step not seen by every window after 10 s: the
                # input is tried again (a press may be lost under load).
                if handled is not None and handled[1].find("seat=Human") > 0 and now - acted_at > 10 and \
                        all(p.rests and p.rests[-1] == handled for p in live):
                    log("no answer to the step at", handled, "- once more")
                    handled = None
                continue
            what, colour, seat = read_rest(rest)
            if seat != "Human":
                continue
            # Every roll started from the same position in every window.
            seen = min(len(p.positions) for p in live)
            check(all(p.positions[:seen] == live[0].positions[:seen] for p in live),
                  "the windows saw different positions at roll starts: %s" %
                  [p.positions[len(self.checked_positions):seen] for p in live])
            self.checked_positions = live[0].positions[:seen]
            # Waiting for a move, the board is the one its roll started from.
            letters = live[0].positions[rest[0] - 1] if what == "move" else None
            if rest != compared:
                self.compare_boards("%s rest %s" % (label, rest), letters, live)
                self.compared_rests += 1
                compared = rest
            who = self.owner(colour)
            check(who in live, "%s owes a step but is not playing" % colour)
            if what == "roll" and who.auto:
                continue   # the window rolls by itself
            handled, acted_at = rest, now
            if what == "roll":
                if who.own_rolls >= AUTO_AFTER:
                    self.switch_on_automatic_rolling(who)
                    continue
                self.roll(who)
                who.own_rolls += 1
                continue
            face = live[0].rolls[-1][1]
            options = self.legal_moves(colour, face, letters)
            check(options, "%s must move after a %d but has no move I know of: %s" % (colour, face, letters))
            for source, target in options:
                before = who.rests[-1]
                if who.how == "mouse":
                    self.drag(who, source, target)
                else:
                    try:
                        self.move_by_keys(who, colour, source, target, letters)
                    except Failure as failure:
                        # The piece goes back (Escape) and the move is tried
                        # once more; a second failure fails the test.
                        log("%s: the move by keys went wrong (%s); once more" % (colour, failure))
                        who.key("Escape")
                        time.sleep(0.3)
                        self.move_by_keys(who, colour, source, target, letters)
                try:
                    self.bus.wait(lambda: who.read() or who.rests[-1] != before, 5, "the move's event")
                    moves[who.name] += 1
                    break
                except Failure:
                    log("%s: %s -> %s was not taken" % (colour, source, target))
            acted_at = time.monotonic()

    def finish(self, live=None):
        """Every window shows the congratulation and says every die was fair."""
        live = live or self.players
        wins = {p.wins[0] for p in live}
        check(len(wins) == 1, "the windows saw different wins: %s" % wins)
        win = wins.pop()
        check(" home=4 track=0 yard=0 shown=4" in win, win)
        winner = re.search(r"win colour=(\w+)", win).group(1)
        text = "Congratulation!!  %s Won The Game!" % self.names[winner]
        for p in live:
            def congratulation():
                for window in p.app:
                    if window is not None and showing(window):
                        for node in descendants(window):
                            if text in (node.name or ""):
                                return node
                return None
            self.bus.wait(congratulation, 15, "the congratulation in %s's window" % p.name)
            verdict = self.wait_status(p, "all are fair.", 15)
            rolls = len(p.rolls)
            expected = "Every die of this game (%d %s) was checked against the server's commitment: all are fair." \
                % (rolls, "roll" if rolls == 1 else "rolls")
            check(verdict == expected, "%s's window says %r, not %r" % (p.name, verdict, expected))
        log("%s won; every window shows the congratulation and says all %d dice were fair" %
            (winner, len(live[0].rolls)))

    def exit_all(self, live=None):
        """The congratulation answered, Exit in the new-game dialog that
        follows ends each program with exit code 0."""
        for p in live or self.players:
            box = wait_until(lambda: p.window("Brisko Qorva"), 10, "%s's congratulation box" % p.name)
            p.xdo("windowactivate", "--sync", box)
            p.key("Return")
            dialog = wait_until(lambda: p.window("Game Choose..."), 10, "%s's new-game dialog after the win" % p.name)
            p.xdo("windowactivate", "--sync", dialog)
            p.key("alt+x")
            self.expect_exit(p)

    def expect_line(self, players, text, since, seconds=10):
        """Each window of `players` shows `text`, word for word, on the line
        over the board, and gave it to its screen reader after `since`
        (Bus.news_count). (Whether only once cannot be told here: news that
        come a moment apart may both be read with the later one's words.)"""
        for p in players:
            try:
                self.bus.wait(lambda: p.line_says() == text, seconds, "the line")
            except Failure:
                raise Failure("%s's line over the board says %r, not %r" % (p.name, p.line_says(), text))
            try:
                self.bus.wait(lambda: times_told(self.bus.news_of(p, since), text), 5, "the news")
            except Failure:
                raise Failure("%s's screen reader was not told %r: %s" % (p.name, text, self.bus.news_of(p, since)))

    def expect_exit(self, p):
        try:
            code = p.proc.wait(timeout=15)
        except subprocess.TimeoutExpired:
            raise Failure("%s's program is still running 15 s after Exit" % p.name)
        check(code == 0, "%s's program ended with exit code %d" % (p.name, code))

    # -- reports
    def report(self):
        print("---- elapsed: %.1f s; work folder %s" % (time.monotonic() - START, self.work))
        for p in self.players:
            print("---- %s (%s, colours %s, %s)" % (p.name, p.display, sorted(p.colours),
                                                  "running" if p.alive() else "exit %s" % (p.proc and p.proc.poll())))
            for line in p.lines[-25:]:
                print("    " + line)
            if p.proc is not None and getattr(self, "bus", None) and self.bus.heard.get(p.proc.pid):
                print("    screen reader's last news:", self.bus.heard[p.proc.pid][-8:])
            try:
                print("    status:", repr(self.status(p)) if p.app else None)
            except Exception as error:
                print("    status unreadable:", error)
            print("    windows:", subprocess.run(["xdotool", "search", "--onlyvisible", "--name", ".", "getwindowname",
                                                  "%@"], env=p.env, capture_output=True, text=True).stdout.split("\n"))
        for name in sorted(os.listdir(self.work)):
            path = os.path.join(self.work, name)
            if name.endswith(".log") and os.path.getsize(path):
                print("---- %s" % name)
                with open(path, errors="replace") as f:
                    print("".join(f.readlines()[-20:]), end="")


def times_told(heard, sentence):
    """How many of the notifications `heard` told `sentence` whole: the news
    of a moment reach a screen reader together."""
    whole = re.compile(r"(^|\s)%s($|\s)" % re.escape(sentence))
    return sum(1 for said in heard if whole.search(said or ""))


def seat_lines(host, seats_playing=4):
    """The host's list of players, colour -> who, once every friend is in:
    the label a screen reader reads after "Players:"."""
    for node in descendants(host.top("Network")):
        if node.getRole() == pyatspi.ROLE_LABEL and (node.name or "").startswith("Red: "):
            seats = dict(line.partition(": ")[::2] for line in node.name.splitlines())
            if "waiting for a friend" not in seats.values() and len(seats) == seats_playing:
                return seats
    return None


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def start_server(test):
    """A dedicated server with a self-signed certificate, as its manual page
    makes one; the host pins it with the address the server's log gives."""
    port = free_port()
    cert, key = os.path.join(test.work, "certificate.pem"), os.path.join(test.work, "key.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes",
                    "-days", "1", "-subj", "/CN=localhost", "-keyout", key, "-out", cert],
                   check=True, capture_output=True, timeout=30)
    test.server = test.procs.start("server", [SERVER, "--listen", "127.0.0.1", "--port", str(port),
                                              "--certificate", cert, "--key", key,
                                              "--test-die-tick-ms", str(DIE_TICK_MS)])
    wait_until(lambda: test.server.poll() is not None or socket_open(port), 20, "the server to listen")
    check(test.server.poll() is None, "the server ended at once")
    with open(os.path.join(test.work, "server.log")) as f:
        said = re.search(r"hosts open games at (brisko-qorva://127\.0\.0\.1:%d\?sha256=[0-9a-f]{64})$" % port, f.read(),
                         re.M)
    check(said, "the server did not name its certificate's fingerprint and address")
    return said.group(1)


def socket_open(port):
    with socket.socket() as s:
        return s.connect_ex(("127.0.0.1", port)) == 0


def whole_game(test, server=False):
    test.players = [Player(test, "host", "mouse"), Player(test, "bo", "mouse"), Player(test, "gil", "keys")]
    address = start_server(test) if server else None
    for p in test.players:
        test.start_program(p)
    test.host_and_join(address)
    moves = test.play(label="game")
    test.finish()
    rolls = len(test.players[0].rolls)
    log("%d rolls; the boards compared at %d rests and during %d of the rolls; moves %s" %
        (rolls, test.compared_rests, len(test.compared_rolls), moves))
    check(moves["bo"] > 0 and moves["gil"] > 0, "a friend never moved: %s" % moves)
    test.exit_all()
    if server:
        check(test.server.poll() is None, "the server ended during the game")


# ---- a friend in a browser on a phone -------------------------------------------------

SITE = os.environ.get("BRISKO_SITE") or os.path.join(os.path.dirname(SERVER), "..", "web", "site")
NODE = os.environ.get("BRISKO_NODE") or shutil.which("node") or "node"
BROWSER_DRIVER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "browser", "browser_friend.mjs")
# The page's words for a fair game (web/page/src/texts.ts, diceFair).
PAGE_DICE_FAIR = "Every die of this game (%d %s) was checked against the server's commitment: all are fair."


def place_of(square):
    """The desktop's place of a square the protocol names (Image7, BluePlace2,
    Blue3)."""
    match = re.fullmatch(r"Image(\d+)|(Red|Blue|Green|Yellow)(Place)?(\d)", square or "")
    check(match, "a square named %r" % square)
    if match.group(1):
        return "Track %d" % int(match.group(1))
    return "%s %s %s" % (match.group(2), "home" if match.group(3) else "yard", match.group(4))


def square_id(place):
    """The protocol's id of a place: ids run in the order of the position
    line (the track, the home columns, the yards, colours Red, Blue, Green,
    Yellow)."""
    return PLACES.index(place) + 1


class BrowserFriend:
    """tests/browser/browser_friend.mjs, a phone's browser, commanded by
    lines of JSON."""

    def __init__(self, test, authority):
        self.name, self.how = "phone", "touch"
        self.colours = set()
        self.log_path = os.path.join(test.work, "phone.log")
        home = os.path.join(test.work, "phone-home")
        os.makedirs(home)
        self.proc = subprocess.Popen([NODE, BROWSER_DRIVER, authority, home], stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, stderr=open(self.log_path, "wb"),
                                     cwd=os.path.dirname(BROWSER_DRIVER), bufsize=0)
        self.proc.name = self.name
        test.procs.started.append(self.proc)
        self.pending = b""
        self.moves = self.rolls = 0

    def alive(self):
        return self.proc.poll() is None

    def ask(self, command, seconds=30):
        self.proc.stdin.write((json.dumps(command) + "\n").encode())
        self.proc.stdin.flush()
        deadline = time.monotonic() + seconds
        while b"\n" not in self.pending:
            left = deadline - time.monotonic()
            check(left > 0, "the phone did not answer %s in %d s" % (command, seconds))
            ready, _, _ = select.select([self.proc.stdout], [], [], left)
            if ready:
                chunk = os.read(self.proc.stdout.fileno(), 65536)
                check(chunk, "the phone's driver ended (exit %s)" % self.proc.poll())
                self.pending += chunk
        line, self.pending = self.pending.split(b"\n", 1)
        answer = json.loads(line)
        check(answer.get("ok"), "the phone could not %s: %s" % (command, answer.get("error")))
        return answer

    def state(self):
        """The page's board as the position line's letters, and the rest."""
        state = self.ask({"do": "state"})
        squares = state["squares"]
        check(len(squares) == 72, "the page shows %d squares" % len(squares))
        board = dict.fromkeys(PLACES)
        for square in squares:
            place = place_of(square["name"])
            check(square["id"] == square_id(place), "%s has the id %s" % (square["name"], square["id"]))
            board[place] = LETTERS.get(square["holds"], ".")
        state["letters"] = "".join(board[p] for p in PLACES)
        return state


def start_authority_server(test):
    """A dedicated server serving the page, with a certificate from a test
    authority (as tests/browser/harness.mjs makes them) that the phone's
    browser trusts and the desktop pins by the address the server's log
    gives. Returns that address, the port and the authority's file."""
    folder = os.path.join(test.work, "authority")
    os.makedirs(folder)

    def openssl(*args):
        subprocess.run(["openssl"] + list(args), cwd=folder, check=True, capture_output=True, timeout=30)
    openssl("req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes", "-days", "2",
            "-subj", "/CN=Brisko Qorva test authority", "-keyout", "ca.key", "-out", "ca.pem",
            "-addext", "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign")
    openssl("req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes", "-subj", "/CN=localhost",
            "-keyout", "server.key", "-out", "server.csr")
    with open(os.path.join(folder, "server.ext"), "w") as f:
        f.write("subjectAltName=DNS:localhost,IP:127.0.0.1\nextendedKeyUsage=serverAuth\nbasicConstraints=CA:FALSE\n")
    openssl("x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial", "-days", "2",
            "-extfile", "server.ext", "-out", "server.pem")
    check(os.path.isfile(os.path.join(SITE, "index.html")), "no site folder at %s" % SITE)
    port = free_port()
    test.server = test.procs.start("server", [SERVER, "--listen", "127.0.0.1", "--port", str(port),
                                              "--certificate", os.path.join(folder, "server.pem"),
                                              "--key", os.path.join(folder, "server.key"), "--web-root", SITE,
                                              "--test-die-tick-ms", str(DIE_TICK_MS)])
    wait_until(lambda: test.server.poll() is not None or socket_open(port), 20, "the server to listen")
    check(test.server.poll() is None, "the server ended at once")
    with open(os.path.join(test.work, "server.log")) as f:
        said = re.search(r"hosts open games at (brisko-qorva://127\.0\.0\.1:%d\?sha256=[0-9a-f]{64})$" % port,
                         f.read(), re.M)
    check(said, "the server did not name its certificate's fingerprint and address")
    return said.group(1), port, os.path.join(folder, "ca.pem")


def compare_with_phone(test, host, phone, what, letters=None):
    """The phone's board as the host's screen shows it and, when the
    position is known, as the position says. Either may be a moment late
    with a change: a difference counts only when it lasts."""
    deadline = time.monotonic() + 5
    while True:
        board = phone.state()["letters"]
        shots, covered = test.boards([host])
        wrong = host.shows(shots[0], board, covered)
        if letters is not None:
            wrong += ["%s=%s on the phone" % (place, mine) for place, mine, said in zip(PLACES, board, letters)
                      if mine != said]
        if not wrong:
            return board
        if time.monotonic() > deadline:
            shots[0].save(os.path.join(test.work, "host-board.ppm"))
            raise Failure("%s: the phone's board %s differs: %s" % (what, board, wrong))
        time.sleep(0.05)


def play_with_phone(test, host, phone):
    """Plays until the game is won, as play() does, the phone's board
    compared with the host's screen at every rest a person acts at, and the
    phone's steps made by taps."""
    handled, acted_at = None, time.monotonic()
    progress, progress_at = 0, time.monotonic()
    while True:
        test.read_all()
        check(host.alive(), "the host's program ended (exit %s)" % host.proc.poll())
        check(phone.alive(), "the phone's driver ended (exit %s)" % phone.proc.poll())
        if host.wins:
            return
        now = time.monotonic()
        if len(host.lines) != progress:
            progress, progress_at = len(host.lines), now
        check(now - progress_at < STEP_TIMEOUT, "nothing happened for %d s" % STEP_TIMEOUT)
        rest = test.agreed_rest([host])
        if rest is None or rest == handled:
            # A click on the desktop may be lost under load; a tap is not.
            if handled is not None and "colour=Red seat=Human" in handled[1] and now - acted_at > 10 and \
                    host.rests[-1] == handled:
                log("no answer to the step at", handled, "- once more")
                handled = None
            time.sleep(0.01)
            continue
        what, colour, seat = read_rest(rest)
        if seat != "Human":
            continue
        letters = host.positions[rest[0] - 1] if what == "move" else None
        test.compare_boards("rest %s" % (rest,), letters, [host])
        compare_with_phone(test, host, phone, "rest %s" % (rest,), letters)
        test.compared_rests += 1
        handled, acted_at = rest, now
        if colour in host.colours:
            if what == "roll":
                if host.auto:
                    continue
                if host.own_rolls >= AUTO_AFTER:
                    test.switch_on_automatic_rolling(host)
                    continue
                test.roll(host)
                host.own_rolls += 1
                continue
            face = host.rolls[-1][1]
            options = test.legal_moves(colour, face, letters)
            check(options, "%s must move after a %d but has no move I know of: %s" % (colour, face, letters))
            before = host.rests[-1]
            test.drag(host, *options[0])
            try:
                test.bus.wait(lambda: host.read() or host.rests[-1] != before, 5, "the move's event")
            except Failure:
                log("%s: %s -> %s was not taken; once more" % ((colour,) + options[0]))
                handled = None
            acted_at = time.monotonic()
            continue
        check(colour in phone.colours, "%s owes a step but nobody plays it" % colour)
        if what == "roll":
            phone.ask({"do": "roll"})
            phone.rolls += 1
            continue
        # The rules allow each piece one square, the furthest along's is
        # taken; the page must offer exactly that square for it.
        face = host.rolls[-1][1]
        options = test.legal_moves(colour, face, letters)
        check(options, "%s must move after a %d but has no move I know of: %s" % (colour, face, letters))
        source, target = options[0]
        before = host.rests[-1]
        answer = phone.ask({"do": "move", "from": square_id(source), "to": square_id(target)})
        offered = sorted(PLACES[i - 1] for i in answer["targets"])
        check(offered == [target], "the page offers %s for %s's piece on %s after a %d, not %s" %
              (offered, colour, source, face, target))
        test.bus.wait(lambda: host.read() or host.rests[-1] != before, 10, "the phone's move in the host's window")
        phone.moves += 1


def browser_friend(test):
    host = Player(test, "host", "mouse")
    test.players = [host]
    address, port, authority = start_authority_server(test)
    phone = BrowserFriend(test, authority)
    test.start_program(host)
    # Red is played here, Blue by the friend on the phone, Green by the
    # computer; Yellow does not play.
    line = test.host_room(host, "Green", ("Blue", "Green"), address)
    code = re.fullmatch(r"brisko-qorva://[^/]+/([0-9A-Z-]+)\?sha256=[0-9a-f]{64}", line)
    check(code, "an invitation I cannot read: %r" % line)
    # The pinned address names no authority a browser would trust, so the
    # dialog shows no link: the friend is sent one made from the room code.
    link = "https://localhost:%d/#%s" % (port, code.group(1))
    log("the phone opens", link)
    opened = phone.ask({"do": "open", "url": link, "name": "Bo"})
    log("the phone says:", opened["status"])
    seats = test.bus.wait(lambda: seat_lines(host, 3), 20, "the phone's friend in the host's list of players")
    log("seats:", seats)
    check(seats.get("Blue") == "Bo" and seats.get("Red") == "Hana" and seats.get("Green", "").endswith("(computer)"),
          "the seats are %s" % seats)
    host.colours, phone.colours = {"Red"}, {"Blue"}
    test.names = {colour: re.sub(r" \(computer\)$", "", who) for colour, who in seats.items()}
    start = test.named(host, "Start", pyatspi.ROLE_PUSH_BUTTON)
    test.bus.wait(lambda: start.getState().contains(pyatspi.STATE_ENABLED), 10, "Start enabled")
    start.queryAction().doAction(0)
    test.move_dialog_aside(host)
    host.xdo("windowactivate", "--sync", host.main)
    wait_until(lambda: phone.state()["inGame"], 20, "the board on the phone")

    play_with_phone(test, host, phone)
    test.finish([host])
    compare_with_phone(test, host, phone, "after the win")
    rolls = len(host.rolls)
    fair = PAGE_DICE_FAIR % (rolls, "roll" if rolls == 1 else "rolls")
    verdict = wait_until(lambda: phone.state()["verdict"], 15, "the dice verdict on the phone")
    check(verdict == fair, "the phone says %r, not %r" % (verdict, fair))
    log("%d rolls; the boards compared at %d rests; the phone rolled %d times and moved %d times" %
        (rolls, test.compared_rests, phone.rolls, phone.moves))
    check(phone.moves > 0, "the phone never moved")
    said = phone.ask({"do": "problems"})
    check(not said["problems"], "the page reported: %s" % said["problems"])
    # Every roll and move was the finger's: two presses a move, one a roll,
    # one on the name field and one on Join.
    check(set(said["pointers"]) == {"touch"} and said["pointers"]["touch"] >= 2 * phone.moves + phone.rolls + 2,
          "the page was pressed by %s" % said["pointers"])
    log("the page reported nothing wrong; it was pressed by %s" % said["pointers"])
    phone.ask({"do": "quit"})
    test.exit_all([host])
    check(test.server.poll() is None, "the server ended during the game")


def player_killed(test):
    test.players = [Player(test, "host", "mouse"), Player(test, "bo", "mouse"), Player(test, "gil", "keys")]
    host, bo, gil = test.players
    host.env.update(BRISKO_TEST_TURN_LIMIT_MS=str(TURN_LIMIT_MS), BRISKO_TEST_HURRY_MS=str(HURRY_MS))
    test.bus.listen_to_news()
    for p in test.players:
        test.start_program(p)
    line = test.host_and_join()

    # Into the game, until it waits for a person's move: nothing happens then
    # until that person moves, so what the restarted window is shown can be
    # lined up with what the others saw.
    def at_a_move():
        rest = test.agreed_rest(test.players)
        return len(host.rolls) >= 12 and rest is not None and re.match(r"wait for=move .* seat=Human", rest[1])
    test.play(until=at_a_move, label="before the kill")
    rest = test.agreed_rest(test.players)
    log("killing bo's program after %d rolls, at %s" % (len(host.rolls), rest))
    since = test.bus.news_count()
    bo.proc.send_signal(signal.SIGKILL)
    bo.proc.wait(timeout=10)
    # The others' boards say so at once.
    blue = next(iter(bo.colours))
    test.expect_line([host, gil], "Bo (%s) has lost the connection. The computer plays %s if Bo is not back soon."
                     % (blue, blue), since)
    log("the host's and gil's boards say that bo has lost the connection")

    # Started again, as a player would after a crash: the same invitation
    # and name. A new run knows the game from the server's welcome on; its
    # record of the rolls so far is the host's.
    history = (list(host.positions), list(host.rolls))
    test.start_program(bo)
    bo.positions, bo.rolls = history
    bo.own_rolls, bo.auto = 0, False
    since = test.bus.news_count()
    test.join(bo, line, "Bo")
    test.wait_status(bo, "The game is under way.", 30)
    test.expect_line([host, gil], "Bo (%s) is back." % blue, since)
    test.move_dialog_aside(bo)
    bo.xdo("windowactivate", "--sync", bo.main)
    seats = test.bus.wait(lambda: seat_lines(host), 20, "bo back in the host's list of players")
    check(seats.get(blue) == "Bo", "bo's seat after the rejoin: %s" % seats)
    # The restarted window shows the game where it stands.
    wait_until(lambda: test.read_all() or (bo.rests and bo.rests[-1] == rest), 20,
               "bo's window at the rest the game waits in")
    test.compare_boards("after the rejoin", None, test.players)
    log("bo's program, started again, took its seat back; the others' boards say bo is back")

    # Then a friend who owes a move does nothing (a move, which automatic
    # rolling never makes for them): warned with a countdown on their line,
    # then replaced by the computer, every window says so.
    rolls = len(host.rolls)

    def friend_owes_a_move():
        rest = test.agreed_rest(test.players)
        owing = rest and re.match(r"wait for=move colour=(\w+) seat=Human", rest[1])
        return len(host.rolls) > rolls and owing and test.owner(owing.group(1)) in (bo, gil) and owing.group(1)
    moves = test.play(until=friend_owes_a_move, label="after the rejoin")
    colour = friend_owes_a_move()
    idle_rest = test.agreed_rest(test.players)
    idler = test.owner(colour)
    name = test.names[colour]
    others = [p for p in test.players if p is not idler]
    log("%s owes a move with %s and does nothing" % (idler.name, colour))
    since = test.bus.news_count()
    countdown = re.compile("^%s$" % (COUNTDOWN % colour))

    def counting(below):
        said = countdown.match(idler.line_says() or "")
        return said and int(said.group(1)) < below and int(said.group(1))
    try:
        first = test.bus.wait(lambda: counting(HURRY_MS // 1000 + 1), TURN_LIMIT_MS / 1000,
                              "the countdown")
        second = test.bus.wait(lambda: counting(first), 3, "the countdown to drop")
    except Failure:
        raise Failure("%s's line says %r, not a countdown" % (idler.name, idler.line_says()))
    log("%s's line counts down: %d, then %d seconds" % (idler.name, first, second))
    test.expect_line([idler], "You did not move in time: the computer plays %s for you. Roll, or press Take my "
                     "seat back, to play it again." % colour, since, HURRY_MS / 1000 + 10)
    test.expect_line(others, "%s did not move in time: the computer plays %s until %s is back." % (name, colour, name),
                     since)
    warned = [said for said in test.bus.news_of(idler, since) if re.search(COUNTDOWN % colour, said or "")]
    check(len(warned) == 1, "%s's screen reader heard the countdown %d times: %s" % (idler.name, len(warned), warned))
    for p in others:
        check(not any(re.search(COUNTDOWN % colour, said or "") for said in test.bus.news_of(p, since)),
              "%s was told %s's countdown: %s" % (p.name, idler.name, test.bus.news_of(p, since)))
    check(showing(idler.take_back) and idler.roll_button.getState().contains(pyatspi.STATE_ENABLED),
          "%s's window offers no way back: Take my seat back %s, Roll Dice %s" %
          (idler.name, showing(idler.take_back), idler.roll_button.getState().contains(pyatspi.STATE_ENABLED)))
    check(not any(showing(p.take_back) for p in others), "Take my seat back shows in a window whose seat is its own")
    log("every window says the computer plays %s for %s" % (colour, name))

    # The game goes on with the computer's steps for the colour up to a rest
    # where a person must move, the boards alike there; then, while nothing
    # else is told, the player rolls and plays again. (The windows write no
    # rest while the computer plays: the last one they wrote is the player's,
    # which nobody is to act at.)
    test.bus.wait(lambda: test.read_all() or test.agreed_rest(test.players) not in (None, idle_rest), STEP_TIMEOUT,
                  "the game to go on with the computer's steps for " + colour)

    def a_person_owes_a_move():
        rest = test.agreed_rest(test.players)
        return rest is not None and rest != idle_rest and re.match(r"wait for=move .* seat=Human", rest[1]) and rest
    more = test.play(until=a_person_owes_a_move, label="while the computer plays " + colour)
    moves = {who: moves[who] + more[who] for who in moves}
    rest = a_person_owes_a_move()
    test.compare_boards("while the computer plays %s, rest %s" % (colour, rest), host.positions[rest[0] - 1])
    since = test.bus.news_count()
    test.roll(idler)
    test.expect_line([idler], "You play %s again." % colour, since)
    test.expect_line(others, "%s is back and plays %s again." % (name, colour), since)
    log("%s rolled and plays %s again; every window says so" % (idler.name, colour))

    more = test.play(label="after the seat came back")
    test.finish()
    check(more[idler.name] > 0, "%s never moved after taking the seat back: %s" % (idler.name, more))
    moves = {who: moves[who] + more[who] for who in moves}
    check(moves["bo"] > 0, "bo never moved after the rejoin: %s" % moves)
    test.exit_all()
    log("bo's program, killed and started again, took its seat back; %s, replaced, took it back; "
        "the game was finished" % idler.name)


def host_killed(test):
    test.players = [Player(test, "host", "mouse"), Player(test, "bo", "mouse"), Player(test, "gil", "keys")]
    for p in test.players:
        test.start_program(p)
    test.host_and_join()
    host, *friends = test.players
    # Into the game: a few rolls, then the host's program is killed.
    test.play(until=lambda: len(host.rolls) >= 12, label="before the kill")
    log("killing the host after %d rolls" % len(host.rolls))
    host.proc.send_signal(signal.SIGKILL)
    host.proc.wait(timeout=10)
    test.players = friends
    for p in friends:
        test.wait_status(p, "The connection is lost; trying again...", 10)
    for p in friends:
        # The game tries again for some seconds before it gives up.
        test.wait_status(p, "The host has left or the game's server cannot be reached any more.", 40)
    for p in friends:
        # Still usable: Options opens from the menu and closes again.
        p.xdo("windowactivate", "--sync", p.main)
        p.key("alt+o")
        options = test.bus.wait(lambda: p.top("Options..."), 10, "Options in %s's window" % p.name)
        cancel = [n for n in descendants(options) if n.name == "Cancel" and n.getRole() == pyatspi.ROLE_PUSH_BUTTON]
        check(cancel, "Options has no Cancel")
        x, y = centre(cancel[0])
        p.xdo("mousemove", x, y, "click", "1")
        wait_until(lambda: not p.window("Options..."), 10, "Options to close")
        p.xdo("windowactivate", "--sync", p.main)
        p.key("alt+x")
        test.expect_exit(p)
    log("both friends were told, their windows answered, and Exit ended each with 0")


# The Network dialog's stops for Tab, in reading order, as (role, what a
# screen reader says the control is). Qt names a combo box on Linux by the
# choice it shows; what it is for comes from its label or its description.
HOST_PAGE = [("page tab list", "Host a game")] + \
    [stop for c in COLOURS for stop in (("check box", c), ("text", "%s player's name" % c),
                                        ("combo box", "Who plays %s" % c))] + \
    [("combo box", "Server:"), ("spin button", "Port:"), ("text", "Address friends use:"),
     ("push button", "Host"), ("text", "Invitation"), ("push button", "Close")]
JOIN_PAGE = [("page tab list", "Join a game"), ("text", "Invitation:"), ("text", "Your name:"),
             ("push button", "Join"), ("push button", "Close")]


def what_it_is(node):
    if node.getRole() != pyatspi.ROLE_COMBO_BOX:
        return node.name
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY and relation.getNTargets():
            return relation.getTarget(0).name
    return node.description


def dialog(test):
    test.players = [Player(test, "host", "keys")]
    p = test.players[0]
    test.start_program(p)
    test.open_network_dialog(p)
    pid = p.proc.pid

    def tab_through(expected, backwards=False):
        seen = []
        for _ in range(len(expected)):
            before = test.bus.focus_count.get(pid, 0)
            p.key("shift+Tab" if backwards else "Tab")
            test.bus.wait(lambda: test.bus.focus_count.get(pid, 0) > before, 5,
                          "the focus to move after %s" % seen)
            time.sleep(0.05)
            test.bus.pump()
            node = test.bus.focused[pid]
            seen.append((node.getRoleName(), what_it_is(node),
                         node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)))
        return seen

    def check_order(expected):
        # Once round from the page tab: each stop once, named, in order.
        stops = tab_through(expected)
        # The round starts after the page tab, and ends on it.
        names = [(role, name) for role, name, _ in stops]
        rotated = expected[1:] + expected[:1]
        check(names == rotated, "Tab visits %s, expected %s" % (names, rotated))
        for role, name, box in stops:
            check(name, "a %s without a name" % role)
        # Reading order: each stop below the one before it, or on its row
        # and to its right (the Close button below everything).
        for (r0, n0, a), (r1, n1, b) in zip(stops[:-2], stops[1:-1]):
            same_row = abs((a.y + a.height / 2) - (b.y + b.height / 2)) < max(a.height, b.height) / 2
            check(b.y >= a.y + a.height / 2 and not same_row or same_row and b.x > a.x,
                  "Tab goes from %s at %d,%d to %s at %d,%d" % (n0, a.x, a.y, n1, b.x, b.y))
        back = tab_through(expected, backwards=True)
        check([(r, n) for r, n, _ in back] == list(reversed(names[:-1])) + [names[-1]],
              "Shift+Tab goes %s" % [(r, n) for r, n, _ in back])
        log("Tab goes through", [n for _, n in rotated])

    # The dialog opens with the focus somewhere on the Host page; the page
    # tab is where a round starts.
    p.xdo("windowactivate", "--sync", p.dialog_id)
    for _ in range(len(HOST_PAGE) + 2):
        focus = test.bus.focused.get(pid)
        if focus is not None and focus.name == "Host a game":
            break
        before = test.bus.focus_count.get(pid, 0)
        p.key("Tab")
        test.bus.wait(lambda: test.bus.focus_count.get(pid, 0) > before, 5, "the focus to move in the dialog")
    check(test.bus.focused[pid].name == "Host a game", "Tab never reached the page tab")
    check_order(HOST_PAGE)
    # Right on the page tab shows the Join page.
    p.key("Right")
    test.bus.wait(lambda: test.bus.focused.get(pid) is not None and test.bus.focused[pid].name == "Join a game", 5,
                  "the Join page's tab")
    check_order(JOIN_PAGE)
    # The status line has a name a screen reader says.
    check(test.status(p) == "", "a status before anything happened: %r" % test.status(p))
    p.key("Escape")
    test.bus.wait(lambda: p.top("Network") is None, 5, "Escape to close the dialog")
    p.xdo("windowactivate", "--sync", p.main)
    p.key("alt+x")
    test.expect_exit(p)


def main():
    for tool in ("Xvfb", "xdotool", "openbox", "xprop", "dbus-daemon", "dbus-send"):
        if shutil.which(tool) is None:
            print("FAIL: %s is not installed" % tool)
            return 1
    test = NetworkTest()

    def out_of_time(signum, frame):
        raise Failure("the case ran out of time (signal %d)" % signum)
    # Below CTest's own limit, so that the processes are ended and the
    # report printed before CTest kills the script.
    signal.signal(signal.SIGALRM, out_of_time)
    signal.signal(signal.SIGTERM, out_of_time)
    signal.alarm(CASE_SECONDS.get(CASE, 60))
    try:
        test.start_bus()
        if CASE == "whole-game":
            whole_game(test)
        elif CASE == "server-game":
            whole_game(test, server=True)
        elif CASE == "player-killed":
            player_killed(test)
        elif CASE == "host-killed":
            host_killed(test)
        elif CASE == "dialog":
            dialog(test)
        elif CASE == "browser-friend":
            browser_friend(test)
        else:
            raise Failure("no case " + CASE)
    except Failure as failure:
        print("FAIL: %s: %s" % (CASE, failure))
        test.report()
        return 1
    except Exception:
        import traceback
        print("FAIL: %s: the test itself failed" % CASE)
        traceback.print_exc()
        test.report()
        return 1
    finally:
        signal.alarm(0)
        for p in test.players:
            p.screen.close()
        test.procs.stop_all()
        if os.environ.get("KEEP_WORK"):
            print("work folder kept:", test.work)
        else:
            shutil.rmtree(test.work, ignore_errors=True)
    print("PASS: %s in %.1f s" % (CASE, time.monotonic() - START))
    return 0


if __name__ == "__main__":
    sys.exit(main())
