#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Drives the program's dialogs through AT-SPI, where no input device exists
(Weston's headless back end). Each command waits, polling every 50 ms, for
the window it needs and fails with what the program shows otherwise.

    atspi_drive.py wait-window <title> [seconds]
    atspi_drive.py four-computers <touch port>   all four seats the computer's, OK
    atspi_drive.py press <window title> <button name>

The touch port is that of Qt's TUIO plugin in the program (tuio_touch.py).
"""

import sys
import time

import pyatspi

# The tests run from the source tree, which gets no compiled files.
sys.dont_write_bytecode = True
from tuio_touch import TouchScreen

APP = "Brisko Qorva"
MAIN_WINDOW = "Brisko Qorva v1.0"


def app():
    for a in pyatspi.Registry.getDesktop(0):
        if a is not None and a.name == APP:
            return a
    return None


def windows():
    a = app()
    if a is None:
        return {}
    found = {}
    for i in range(a.childCount):
        w = a.getChildAtIndex(i)
        if w is not None and w.getState().contains(pyatspi.STATE_SHOWING):
            found.setdefault(w.name, w)
    return found


def wait_window(title, seconds=20.0):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        w = windows().get(title)
        if w is not None:
            return w
        time.sleep(0.05)
    raise SystemExit(f"FAIL: no window '{title}' within {seconds} s; showing: {sorted(windows())}")


def descendants(acc, role):
    out = []
    for i in range(acc.childCount):
        c = acc.getChildAtIndex(i)
        if c is None:
            continue
        if c.getRole() == role:
            out.append(c)
        out.extend(descendants(c, role))
    return out


def do_action(acc, *names):
    action = acc.queryAction()
    for i in range(action.nActions):
        if action.getName(i) in names:
            action.doAction(i)
            return
    raise SystemExit(f"FAIL: '{acc.name}' has none of the actions {names}")


def button(window, name):
    for b in descendants(window, pyatspi.ROLE_PUSH_BUTTON):
        if b.name.replace("&", "") == name:
            return b
    raise SystemExit(f"FAIL: no button '{name}' in '{window.name}'")


def wait_until(condition, seconds, failure):
    deadline = time.monotonic() + seconds
    while not condition():
        if time.monotonic() >= deadline:
            raise SystemExit(f"FAIL: {failure()}")
        time.sleep(0.05)


def centre(acc):
    e = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return e.x + e.width / 2, e.y + e.height / 2, e.width > 0 and e.height > 0


def choose_seat(box, item_name, touch):
    """Sets a seat box to one of its items. AT-SPI can open the box's list
    (both of the box's actions call QComboBox::showPopup) and select an item
    in it (the item's Toggle action, the list's Table interface), but in Qt
    6.4 nothing it offers makes an item the box's choice: that takes a key,
    which cannot reach a program whose windows are never active, or a click
    in the open list. So AT-SPI opens the list and tells where the item is,
    and a touch on it through Qt's TUIO plugin picks it, as a finger would."""
    if box.name == item_name:
        return
    view = box.getChildAtIndex(0)
    items = [view.getChildAtIndex(i) for i in range(view.childCount)]
    item = next((i for i in items if i is not None and i.name == item_name), None)
    if item is None:
        raise SystemExit(f"FAIL: the seat box has no item '{item_name}' but {[i.name for i in items if i]}")
    do_action(box, "ShowMenu")
    wait_until(lambda: view.getState().contains(pyatspi.STATE_SHOWING) and centre(item)[2], 5,
               lambda: f"the seat box's list did not open (showing: {view.getState().contains(pyatspi.STATE_SHOWING)})")
    # Qt's TUIO plugin places a touch as fractions of the program's first
    # top-level window, the main window; Qt's own coordinates, which AT-SPI
    # reports, are the same for it and the open list.
    window = wait_window(MAIN_WINDOW)
    w = window.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    x, y, _ = centre(item)
    touch.press((x - w.x) / w.width, (y - w.y) / w.height)
    wait_until(lambda: item.getState().contains(pyatspi.STATE_SELECTED), 5,
               lambda: f"the touch at ({x}, {y}) did not reach '{item_name}' in the list; "
               f"the main window is at ({w.x}, {w.y}, {w.width}, {w.height}), "
               f"the list is {'open' if view.getState().contains(pyatspi.STATE_SHOWING) else 'closed'}")
    touch.release()
    wait_until(lambda: box.name == item_name and not view.getState().contains(pyatspi.STATE_SHOWING), 5,
               lambda: f"the seat box shows '{box.name}' after the touch on '{item_name}'")


def four_computers(touch_port):
    """All four Player boxes ticked and Red's seat, the only one that is
    "Human" at first, set to "CPU"; then OK."""
    dialog = wait_window("Game Choose...")
    boxes = descendants(dialog, pyatspi.ROLE_CHECK_BOX)
    if len(boxes) != 4:
        raise SystemExit(f"FAIL: {len(boxes)} Player boxes in the dialog")
    for box in boxes:
        if not box.getState().contains(pyatspi.STATE_CHECKED):
            do_action(box, "Toggle", "Press", "Click")
    seats = descendants(dialog, pyatspi.ROLE_COMBO_BOX)
    if len(seats) != 4:
        raise SystemExit(f"FAIL: {len(seats)} seat boxes in the dialog")
    touch = TouchScreen(touch_port)
    for seat in seats:
        choose_seat(seat, "CPU", touch)

    def state():
        return ([b.getState().contains(pyatspi.STATE_CHECKED) for b in boxes], [s.name for s in seats])

    wait_until(lambda: state() == ([True] * 4, ["CPU"] * 4), 5,
               lambda: "the dialog shows boxes {} and seats {}".format(*state()))
    do_action(button(dialog, "OK"), "Press")


def main():
    command = sys.argv[1]
    if command == "wait-window":
        wait_window(sys.argv[2], float(sys.argv[3]) if len(sys.argv) > 3 else 20.0)
    elif command == "four-computers":
        four_computers(int(sys.argv[2]))
    elif command == "press":
        do_action(button(wait_window(sys.argv[2]), sys.argv[3]), "Press")
    else:
        raise SystemExit(f"unknown command {command}")


if __name__ == "__main__":
    main()
