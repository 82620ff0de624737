# SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""A one-finger touch screen for a Qt program run with Qt's TUIO plugin
(QT_QPA_GENERIC_PLUGINS=tuiotouch:udp=<port>): it stands in for the input
device that Weston's headless back end lacks.

The plugin reads TUIO 1.1 cursor frames (OSC bundles over UDP) and, with
QT_TUIOTOUCH_DELIVER_WITHOUT_FOCUS set and no active window (no seat, no
focus), gives every touch to the application's first top-level window,
placing the finger at (x, y) given as fractions of that window's size. Qt
turns a touch nobody takes into mouse events; while a popup is open those go
to the popup wherever it lies, so a press at a popup item's place, as
fractions of the first window, works even though that window is blocked by
a modal dialog.
"""

import socket
import struct


def _padded(data):
    # OSC strings end with a NUL and fill a whole number of 4-byte words.
    return data + b"\0" * (4 - len(data) % 4)


def _message(*arguments):
    tags = ","
    data = b""
    for a in arguments:
        if isinstance(a, str):
            tags += "s"
            data += _padded(a.encode())
        elif isinstance(a, int):
            tags += "i"
            data += struct.pack(">i", a)
        else:
            tags += "f"
            data += struct.pack(">f", a)
    body = _padded(b"/tuio/2Dcur") + _padded(tags.encode()) + data
    return struct.pack(">i", len(body)) + body


class TouchScreen:
    FINGER = 1

    def __init__(self, port):
        self._address = ("127.0.0.1", port)
        self._socket = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self._frame = 0

    def _send(self, alive, sets):
        # A frame: the fingers down now, where they are, the frame number;
        # a finger missing from "alive" has been lifted.
        self._frame += 1
        messages = [_message("alive", *alive)]
        messages += [_message("set", f, float(x), float(y), 0.0, 0.0, 0.0) for f, x, y in sets]
        messages.append(_message("fseq", self._frame))
        immediately = struct.pack(">Q", 1)
        self._socket.sendto(_padded(b"#bundle") + immediately + b"".join(messages), self._address)

    def press(self, x, y):
        self._send([self.FINGER], [(self.FINGER, x, y)])

    def release(self):
        self._send([], [])
