#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# A client of the accessibility bus that meets the running game as a blind
# player's screen reader does, and answers with keys sent through the X
# server (xdotool), never with the mouse.
#   accessibility_driver.py keyboard-game|orca <work folder>
# The program's diagnostic lines (game.stderr in the work folder) say where
# the pieces are at each roll's start and who won; the accessibility tree
# must say the same, and the screen must show it.
import os
import re
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from board_places import COLOURS, PLACES, way  # noqa: E402
from board_places import PIECE_RGB as PIECE_RGB_BY_LETTER  # noqa: E402

CASE = sys.argv[1]
WORK = sys.argv[2]
STDERR = os.path.join(WORK, "game.stderr")
LETTER = {"R": "red piece", "B": "blue piece", "G": "green piece", "Y": "yellow piece", ".": "empty"}
# The pictures' own colours at a piece's centre, by what a square says.
PIECE_RGB = {LETTER[letter]: rgb for letter, rgb in PIECE_RGB_BY_LETTER.items()}
START = time.monotonic()


def log(*words):
    print("%7.2f" % (time.monotonic() - START), *words, flush=True)


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


PLACE_RE = re.compile(r"^(Track \d+|(Red|Blue|Green|Yellow) (home|yard) \d): (empty|(red|blue|green|yellow) piece)$")


class Bus:
    """The accessibility bus as a screen reader sees it: the events it hears
    (focus, notifications shown) and the objects it can ask."""

    def __init__(self):
        self.focused = None
        self.focus_count = 0
        self.news = []
        pyatspi.Registry.registerEventListener(self.on_event, "object:state-changed:focused",
                                               "object:state-changed:showing")

    def on_event(self, event):
        try:
            if event.type.startswith("object:state-changed:focused") and event.detail1:
                self.focused = event.source
                self.focus_count += 1
                if os.environ.get("A11Y_TRACE"): log("focus:", event.source.name)
            elif event.type.startswith("object:state-changed:showing") and event.detail1 and \
                    event.source.getRole() == pyatspi.ROLE_NOTIFICATION:
                self.news.append(event.source.name)
                log("news:", event.source.name)
        except Exception as error:  # an object gone meanwhile
            log("event dropped:", error)

    def pump(self, seconds=0.0):
        context = GLib.MainContext.default()
        deadline = time.monotonic() + seconds
        while True:
            while context.pending():
                context.iteration(False)
            if time.monotonic() >= deadline:
                return
            time.sleep(0.005)

    def wait(self, condition, seconds, what):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            self.pump()
            result = condition()
            if result:
                return result
            time.sleep(0.005)
        raise Failure("waited %ss for %s" % (seconds, what))


def key(*keys):
    if os.environ.get("A11Y_TRACE"): log("keys:", *keys)
    subprocess.run(["xdotool", "key", "--delay", "20"] + list(keys), check=True)


def stderr_lines():
    if not os.path.exists(STDERR):
        return []
    with open(STDERR, errors="replace") as f:
        return f.read().splitlines()


def find_app(bus):
    def app():
        for candidate in pyatspi.Registry.getDesktop(0):
            if candidate is None:
                continue
            for window in candidate:
                if window is not None and window.name == "Brisko Qorva v1.0":
                    return candidate
        return None
    return bus.wait(app, 20, "the program on the accessibility bus")


def descendants(root):
    found = []
    stack = [root]
    while stack:
        node = stack.pop()
        found.append(node)
        stack.extend(child for child in node if child is not None)
    return found


def window_named(app, name):
    for window in app:
        if window is not None and window.name == name and \
                window.getState().contains(pyatspi.STATE_SHOWING):
            return window
    return None


def place_of(acc):
    return acc.name.split(":")[0] if acc is not None and acc.name else ""


class Board:
    def __init__(self, app):
        frame = window_named(app, "Brisko Qorva v1.0")
        nodes = descendants(frame)
        self.squares = {}
        self.by_name = {}
        for node in nodes:
            match = PLACE_RE.match(node.name or "")
            if match:
                self.squares[match.group(1)] = node
            elif node.name:
                self.by_name.setdefault(node.name, node)
        check(sorted(self.squares) == sorted(PLACES),
              "the tree holds %d named squares, not the 72 of the board" % len(self.squares))
        for place, node in self.squares.items():
            check(node.getRole() == pyatspi.ROLE_IMAGE, "%s is no image but %s" % (place, node.getRoleName()))
            check(node.getState().contains(pyatspi.STATE_FOCUSABLE), "%s cannot take the focus" % place)
        self.centres = {}
        for place, node in self.squares.items():
            box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            self.centres[place] = (box.x + box.width // 2, box.y + box.height // 2)

    def contents(self):
        return {place: node.name.split(": ", 1)[1] for place, node in self.squares.items()}

    def pieces_of(self, colour, contents):
        wanted = colour.lower() + " piece"
        yard = [p for p in PLACES if p.startswith(colour + " yard") and contents[p] == wanted]
        on_way = [p for p in way(colour) if contents[p] == wanted]
        return yard + on_way


def compare_with_position(board, letters):
    contents = board.contents()
    for index, place in enumerate(PLACES):
        check(contents[place] == LETTER[letters[index]],
              "%s reads %r but the position has %r" % (place, contents[place], letters[index]))
    return contents


def compare_with_screen(board, contents):
    """The pixel at each square's centre: a piece's own colour where the tree
    says a piece, no piece colour where it says empty."""
    shot = os.path.join(WORK, "screen.ppm")
    subprocess.run(["import", "-window", "root", "-depth", "8", shot], check=True)
    with open(shot, "rb") as f:
        data = f.read()
    header = data.split(b"\n", 3)
    width, height = (int(v) for v in header[1].split())
    pixels = header[3]
    for place, content in contents.items():
        x, y = board.centres[place]
        at = (y * width + x) * 3
        rgb = tuple(pixels[at:at + 3])
        if content == "empty":
            check(rgb not in PIECE_RGB.values(), "%s reads empty but shows %s" % (place, rgb))
        else:
            check(rgb == PIECE_RGB[content], "%s reads %s but shows %s at %s" % (place, content, rgb, (x, y)))


def latest(prefix):
    for line in reversed(stderr_lines()):
        if prefix in line:
            return line
    return None


def new_game_by_keys(bus, app):
    """OK in the new-game dialog with both first colours persons, by keys."""
    bus.wait(lambda: window_named(app, "Game Choose..."), 20, "the new-game dialog")
    def on_first_box():
        if bus.focused is not None:
            return bus.focused.name == "Player 1"
        # The focus may have come before this client listened.
        dialog = window_named(app, "Game Choose...")
        return any(node.name == "Player 1" and node.getState().contains(pyatspi.STATE_FOCUSED)
                   for node in descendants(dialog))
    bus.wait(on_first_box, 10, "the focus on the dialog's first box")
    # Nine tabs lead from the first box to the second seat's choice; Up makes
    # it Human. Alt+O is OK.
    key(*(["Tab"] * 9))
    bus.wait(lambda: bus.focused is not None and bus.focused.getRole() == pyatspi.ROLE_COMBO_BOX, 5,
             "the focus on the second seat")
    key("Up")
    key("alt+o")
    bus.wait(lambda: latest("new-game ") is not None, 10, "the new game")
    check("Red=Human Blue=Human Green=- Yellow=-" in latest("new-game "), latest("new-game "))
    bus.wait(lambda: bus.focused is not None and bus.focused.name == "Automatic Rolling", 10,
             "the focus on Automatic Rolling after the dialog")
    check(bus.focused.getRole() == pyatspi.ROLE_CHECK_BOX, "Automatic Rolling is no check box")


def focused_place(bus):
    return place_of(bus.focused)


# Where each arrow key went from each square, as far as the walks so far
# have heard it: the player learns the board and later goes straight.
LEARNT = {}
ARROWS = ["Left", "Right", "Up", "Down"]


def press_and_wait_focus(bus, key_name):
    before, here = bus.focus_count, focused_place(bus)
    key(key_name)
    try:
        bus.wait(lambda: bus.focus_count > before, 1.5, "the focus to move")
    except Failure:
        pass  # the board's edge: the focus stays
    if key_name in ARROWS and here:
        LEARNT[(here, key_name)] = focused_place(bus)


def learnt_way(here, target):
    """The shortest run of arrow keys over the learnt moves, or None."""
    came = {here: None}
    queue = [here]
    while queue:
        at = queue.pop(0)
        if at == target:
            keys = []
            while came[at] is not None:
                at, key_name = came[at]
                keys.insert(0, key_name)
            return keys
        for key_name in ARROWS:
            to = LEARNT.get((at, key_name))
            if to is not None and to not in came:
                came[to] = (at, key_name)
                queue.append(to)
    return None


def walk_to(bus, board, target):
    """The arrow keys towards a square, reading where the focus went after
    each, as a player listening to the reader does; over squares already
    learnt, all the keys at once."""
    known = learnt_way(focused_place(bus), target)
    if known:
        key(*known)
        try:
            bus.wait(lambda: focused_place(bus) == target, 3, "the focus on " + target)
            return
        except Failure:
            pass
    for _ in range(40):
        here = focused_place(bus)
        if here == target:
            return
        (hx, hy), (tx, ty) = board.centres[here], board.centres[target]
        dx, dy = tx - hx, ty - hy
        horizontal = "Right" if dx > 0 else "Left"
        vertical = "Down" if dy > 0 else "Up"
        order = [horizontal, vertical] if abs(dx) >= abs(dy) else [vertical, horizontal]
        if abs(dx) < 10:
            order = [vertical]
        elif abs(dy) < 10:
            order = [horizontal]
        distance = abs(dx) + abs(dy)
        for key_name in order:
            press_and_wait_focus(bus, key_name)
            now = focused_place(bus)
            nx, ny = board.centres[now]
            if abs(tx - nx) + abs(ty - ny) < distance:
                break
    check(focused_place(bus) == target, "the arrows did not reach %s (at %s)" % (target, focused_place(bus)))


def roll_by_keys(bus, board):
    """Alt+R. Qt's menu bar may take the Alt key's release for itself and
    take the focus (the reader says "New Game"); Escape gives it back to the
    board, as a player would do."""
    key("alt+r")
    bus.pump(0.3)
    back_on_board(bus, board)


def back_on_board(bus, board):
    if focused_place(bus) not in board.squares:
        log("the focus is on", bus.focused.name if bus.focused else None, "- Escape")
        key("Escape")
        bus.wait(lambda: focused_place(bus) in board.squares, 5, "the focus back on the board")


def description(bus):
    return bus.focused.description if bus.focused is not None else ""


def wait_news(bus, seen, seconds=20):
    bus.wait(lambda: len(bus.news) > seen, seconds, "news after %d items" % seen)
    return bus.news[seen]


def move_by_keys(bus, board, colour, face, first_move):
    back_on_board(bus, board)
    contents = board.contents()
    wanted = colour.lower() + " piece"
    route = way(colour)
    for piece in board.pieces_of(colour, contents):
        if " yard " in piece:
            target = route[0] if face == 6 else None
        else:
            cell = route.index(piece) + face
            target = route[cell] if cell < len(route) else None
        if target is None or contents[target] == wanted:
            continue
        # To the piece by Home and Page Down, which visit the colour's pieces
        # from the yard along its way.
        if focused_place(bus) != piece:
            key(*(["Home"] + ["Next"] * board.pieces_of(colour, contents).index(piece)))
            bus.wait(lambda: focused_place(bus) == piece, 3, "Home and Page Down to reach " + piece)
        key("space")
        holding = "Holding the %s from %s: " % (wanted, piece)
        bus.wait(lambda: description(bus) == holding + "it stays where it is", 5,
                 "the lifted piece's description on its own square")
        if first_move:
            # A square one short refuses, as for the mouse, and a drop there
            # changes nothing.
            short = route[route.index(target) - 1] if target != route[0] else route[1]
            walk_to(bus, board, short)
            bus.wait(lambda: description(bus) == holding + "no drop here", 5, "the refusal on " + short)
            news_before = len(bus.news)
            key("space")
            bus.pump(0.5)
            check(len(bus.news) == news_before, "a refused drop was told: %s" % bus.news[news_before:])
            check(board.contents() == contents, "a refused drop changed the board")
            walk_to(bus, board, piece)
            key("space")
            bus.wait(lambda: description(bus) == holding + "it stays where it is", 5, "the lift again")
        walk_to(bus, board, target)
        bus.wait(lambda: description(bus) == holding + "drop here to move", 5, "the drop's acceptance on " + target)
        seen = len(bus.news)
        key("space")
        told = wait_news(bus, seen)
        check(told.startswith("%s moves from %s to %s" % (colour, piece, target)), "the move was told as %r" % told)
        after = board.contents()
        check(after[target] == wanted and after[piece] == "empty", "the names did not follow the move")
        return seen + 1
    raise Failure("%s rolled %d but no piece of it has a move (%s)" % (colour, face, contents))


def keyboard_game(bus, app):
    new_game_by_keys(bus, app)
    board = Board(app)
    log("board: 72 squares, the dice and the side bar")
    for colour in COLOURS:
        check(any(n.startswith(colour + " die: ") for n in board.by_name), "no %s die" % colour)
    check("Roll Dice" in board.by_name, "no Roll Dice button")

    key("Tab")
    bus.wait(lambda: focused_place(bus) in board.squares, 5, "the focus on a square after Tab")
    log("on the board at", focused_place(bus))

    seen = 0
    rolls = moves = checks = 0
    compared_position = None
    auto = False
    while True:
        if latest("win colour=") is not None:
            break
        told = wait_news(bus, seen, 30)
        seen += 1
        position = latest("position turn=")
        if position != compared_position and position is not None:
            # The board as read is the board at this roll's start.
            contents = compare_with_position(board, position.split("squares=")[1])
            if checks % 6 == 0:
                compare_with_screen(board, contents)
            checks += 1
            compared_position = position
        rolled = re.match(r"(\w+) rolled (\d)\.", told)
        if rolled is None:
            continue
        rolls += 1
        colour, face = rolled.group(1), int(rolled.group(2))
        if "turn." in told:
            # No move: the turn passed.
            if not auto:
                if rolls < 4:
                    roll_by_keys(bus, board)
                else:
                    # The rest of the game rolls by itself: the box ticked
                    # with Space, reached from the board with Shift+Tab.
                    key("shift+Tab")
                    bus.wait(lambda: bus.focused.name == "Automatic Rolling", 5, "the box by Shift+Tab")
                    key("space")
                    auto = True
                    key("Tab")
                    bus.wait(lambda: focused_place(bus) in board.squares, 5, "the board again")
            continue
        seen = move_by_keys(bus, board, colour, face, moves == 0)
        moves += 1
        if latest("win colour=") is None and not auto:
            roll_by_keys(bus, board)
    win = latest("win colour=")
    log(win)
    check(" home=4 track=0 yard=0 shown=4" in win, win)
    winner = re.search(r"win colour=(\w+)", win).group(1)
    text = "Congratulation!!  Player %d Won The Game!" % (COLOURS.index(winner) + 1)

    def congratulation():
        for window in app:
            if window is None:
                continue
            for node in descendants(window):
                if node.name == text or text in (node.name or ""):
                    return node
        return None
    bus.wait(congratulation, 10, "the congratulation on the accessibility bus")
    key("Return")
    bus.wait(lambda: window_named(app, "Game Choose..."), 10, "the new-game dialog after the win")
    log("won by %s after %d rolls and %d moves by keys; the board compared %d times" % (winner, rolls, moves, checks))


def orca_speech():
    path = os.path.join(WORK, "orca.log")
    with open(path, errors="replace") as f:
        return [line.split("SPEECH OUTPUT: ", 1)[1] for line in f if "SPEECH OUTPUT: " in line]


def said(since, words, seconds, bus):
    """Waits for Orca's log to hold a phrase with `words` after line `since`;
    Orca works through its events at its own pace."""
    bus.wait(lambda: any(words in line for line in orca_speech()[since:]), seconds, "Orca to say %r" % words)
    line = [line for line in orca_speech()[since:] if words in line][0]
    log("Orca said:", line.strip())
    return line


def orca(bus, app):
    new_game_by_keys(bus, app)
    board = Board(app)
    key("Tab")
    bus.wait(lambda: focused_place(bus) in board.squares, 10, "the focus on a square after Tab")
    # Orca works through the events behind the program. A focus it takes in
    # before it has taken in the main window's return after the dialog goes
    # unspoken, so a player listening would press the arrow again; so does
    # this test, until Orca names the square it is on.
    deadline = time.monotonic() + 90
    step = "Down"
    while True:
        spoken = len(orca_speech())
        name = bus.focused.name
        try:
            said(spoken, name, 8, bus)
            break
        except Failure:
            check(time.monotonic() < deadline, "Orca never named a square the focus moved to")
            step = "Up" if step == "Down" else "Down"
            press_and_wait_focus(bus, step)
    # Once caught up, every move of the focus is spoken. Tab lands on a piece
    # of the colour on turn, which may stand at the board's edge, where one
    # of the two arrows leads nowhere.
    spoken = len(orca_speech())
    for arrow in ("Up", "Down") if step == "Down" else ("Down", "Up"):
        press_and_wait_focus(bus, arrow)
        if bus.focused.name != name:
            break
    second = bus.focused.name
    check(second != name, "the arrow did not move the focus")
    said(spoken, second, 40, bus)
    # A die settling: Orca speaks the news, wherever the focus is. The first
    # roll came by itself with the new game; Alt+R rolls the next.
    bus.wait(lambda: any(" rolled " in n for n in bus.news), 20, "the first roll's news")
    last = [n for n in bus.news if " rolled " in n][-1]
    seen = len(bus.news)
    if "turn." not in last:
        # The first roll left a move to make.
        rolled = re.match(r"(\w+) rolled (\d)\.", last)
        seen = move_by_keys(bus, board, rolled.group(1), int(rolled.group(2)), False)
    spoken = len(orca_speech())
    roll_by_keys(bus, board)
    rolled = re.search(r"\w+ rolled \d\.", wait_news(bus, seen, 20))
    check(rolled is not None, "the roll's news was %r" % bus.news[seen])
    said(spoken, rolled.group(0), 40, bus)


def main():
    bus = Bus()
    bus.pump(0.2)
    open(os.path.join(WORK, "listening"), "w").close()
    try:
        app = find_app(bus)
        log("found", app.name)
        if CASE == "keyboard-game":
            keyboard_game(bus, app)
        elif CASE == "orca":
            orca(bus, app)
        else:
            raise Failure("no case " + CASE)
    except Failure as failure:
        log("FAIL:", failure)
        log("focus:", bus.focused.name if bus.focused is not None else None,
            "description:", description(bus))
        log("news:", bus.news[-5:])
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
