#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Drives the program's dialogs through AT-SPI, where no input device exists
(Weston's headless back end). Each command waits, polling every 50 ms, for
the window it needs and fails with what the program shows otherwise.

    atspi_drive.py wait-window <title> [seconds]
    atspi_drive.py computers-only      Blue, Green and Yellow, all computers, OK
    atspi_drive.py press <window title> <button name>
"""

import sys
import time

import pyatspi

APP = "Brisko Qorva"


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


def computers_only():
    """Red's seat left out, Blue, Green and Yellow ticked: all three are the
    computer's by default. Red's seat box cannot be changed: on a compositor
    without a seat (Weston's headless back end) Qt's Wayland plugin crashes
    in QComboBox::showPopup, which both of the box's actions call."""
    dialog = wait_window("Game Choose...")
    boxes = descendants(dialog, pyatspi.ROLE_CHECK_BOX)
    if len(boxes) != 4:
        raise SystemExit(f"FAIL: {len(boxes)} Player boxes in the dialog")
    for i, box in enumerate(boxes):
        if box.getState().contains(pyatspi.STATE_CHECKED) != (i > 0):
            do_action(box, "Toggle", "Press", "Click")
    deadline = time.monotonic() + 5
    while time.monotonic() < deadline:
        checked = [b.getState().contains(pyatspi.STATE_CHECKED) for b in descendants(dialog, pyatspi.ROLE_CHECK_BOX)]
        seats = [c.name for c in descendants(dialog, pyatspi.ROLE_COMBO_BOX)]
        if checked == [False, True, True, True] and seats[1:] == ["CPU"] * 3:
            break
        time.sleep(0.05)
    else:
        raise SystemExit(f"FAIL: the dialog shows boxes {checked} and seats {seats}")
    do_action(button(dialog, "OK"), "Press")


def main():
    command = sys.argv[1]
    if command == "wait-window":
        wait_window(sys.argv[2], float(sys.argv[3]) if len(sys.argv) > 3 else 20.0)
    elif command == "computers-only":
        computers_only()
    elif command == "press":
        do_action(button(wait_window(sys.argv[2]), sys.argv[3]), "Press")
    else:
        raise SystemExit(f"unknown command {command}")


if __name__ == "__main__":
    main()
