#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Writes the fuzzers' seed corpora: small BMP files of every depth and coding
the loader knows, a few broken ones, event scripts for the rules that start
games of several kinds and play them, and scripts of network messages to a
room in the lobby and in a running game. Run it from anywhere; it rewrites
fuzz/corpus/ beside it. Found faults are kept there by hand, under names that
start with "regression-"."""
import pathlib
import struct

HERE = pathlib.Path(__file__).resolve().parent
BITMAPS = HERE / "corpus" / "bitmap"
EVENTS = HERE / "corpus" / "engine"
MESSAGES = HERE / "corpus" / "net"

RGB, RLE8, RLE4, BITFIELDS = 0, 1, 2, 3


def bitmap(width, height, bits, pixels, compression=RGB, palette=None, masks=b""):
    if palette is None:
        palette = [(i * 37 % 256, i * 91 % 256, i * 53 % 256) for i in range(1 << bits)] if bits <= 8 else []
    colours = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
    start = 14 + 40 + len(masks) + len(colours)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, compression, len(pixels), 2835, 2835,
                       len(palette), 0)
    head = b"BM" + struct.pack("<IHHI", start + len(pixels), 0, 0, start)
    return head + info + masks + colours + pixels


def rows(width, height, bits, value):
    stride = (width * bits + 31) // 32 * 4
    return b"".join(bytes(value(x, y) % 256 for x in range(stride)) for y in range(height))


def os2_bitmap(width, height):
    pixels = rows(width, height, 24, lambda x, y: (x * 40 + y * 7) % 256)
    head = b"BM" + struct.pack("<IHHI", 26 + len(pixels), 0, 0, 26)
    return head + struct.pack("<IHHHH", 12, width, height, 1, 24) + pixels


def write_bitmaps():
    sixteen = [(i * 16, 255 - i * 16, i * 8) for i in range(16)]
    seeds = {
        "depth1.bmp": bitmap(9, 3, 1, rows(9, 3, 1, lambda x, y: 0b10110010 >> y)),
        "depth4.bmp": bitmap(5, 3, 4, rows(5, 3, 4, lambda x, y: (x * 16 + y) % 256)),
        "depth8.bmp": bitmap(5, 4, 8, rows(5, 4, 8, lambda x, y: (x + 3 * y) % 16), palette=sixteen),
        "depth16-565.bmp": bitmap(4, 3, 16, rows(4, 3, 16, lambda x, y: x * 50 + y),
                                  compression=BITFIELDS, masks=struct.pack("<III", 0xF800, 0x07E0, 0x001F)),
        "depth16.bmp": bitmap(4, 2, 16, rows(4, 2, 16, lambda x, y: x * 30 + y)),
        "depth24.bmp": bitmap(5, 3, 24, rows(5, 3, 24, lambda x, y: (x * 50 + y * 80) % 256)),
        "depth24-top-down.bmp": bitmap(3, -2, 24, rows(3, 2, 24, lambda x, y: x * 20 + y)),
        "depth32.bmp": bitmap(3, 3, 32, rows(3, 3, 32, lambda x, y: x * 20 + y * 3)),
        "rle8.bmp": bitmap(6, 3, 8, bytes([3, 1, 3, 2, 0, 0, 0, 3, 4, 5, 6, 0, 0, 0, 0, 2, 1, 0, 6, 7, 0, 1]),
                           compression=RLE8, palette=sixteen),
        "rle4.bmp": bitmap(6, 2, 4, bytes([6, 0x12, 0, 0, 0, 4, 0x34, 0x56, 0, 1]), compression=RLE4),
        "os2-header.bmp": os2_bitmap(4, 2),
    }
    broken = {
        "broken-no-signature.bmp": b"XM" + seeds["depth24.bmp"][2:],
        "broken-header-cut.bmp": seeds["depth24.bmp"][:30],
        "broken-rows-cut.bmp": seeds["depth24.bmp"][:-10],
        "broken-zero-width.bmp": bitmap(0, 3, 24, b""),
        "broken-depth-7.bmp": bitmap(2, 2, 7, b"\0" * 16, palette=[]),
        "broken-huge-header.bmp": bitmap(30000, 30000, 24, b"\0\0\0\0"),
    }
    BITMAPS.mkdir(parents=True, exist_ok=True)
    for name, data in {**seeds, **broken}.items():
        (BITMAPS / name).write_bytes(data)


# Event codes of engine_fuzzer.cpp (the byte modulo 16).
ROLL, TICK, PRESS, OVER, DROP, ESCAPE, AUTOROLL, LABEL9, NEW_GAME, OPTIONS, MOVE, BURST = range(12)


def new_game(active, human, names=0b11100100):
    seats = sum(1 << c for c in active) | sum(1 << (4 + c) for c in human)
    return [0, 0, seats, names]  # no ticks while open, OK, seats, names


def write_events():
    red_yard, background = 57, 73
    seeds = {
        "four-computers": new_game([0, 1, 2, 3], []) + [BURST, 255] * 60,
        "two-persons": new_game([0, 1], [0, 1]) + ([BURST, 3, MOVE, 0, ROLL] * 120),
        "mixed-automatic": new_game([0, 1, 2, 3], [0, 2]) + [AUTOROLL]
                           + ([BURST, 5, MOVE, 1, LABEL9, BURST, 5, MOVE, 2, LABEL9] * 40),
        "cancel-then-refused": [0, 1, ROLL, PRESS, red_yard, DROP, 1, NEW_GAME, 0, 0, 0x01, 0, 0, 0, 0x0C, 0]
                               + [BURST, 20, ROLL] * 10,
        "drags-everywhere": new_game([0, 1, 2, 3], [0, 1, 2, 3]) + [BURST, 3]
                            + sum(([PRESS, red_yard + k, OVER, t, DROP, t, ESCAPE] for k in range(4)
                                   for t in (0, 1, 11, 31, 41, red_yard + k, background)), []),
        "options-and-restart": new_game([1, 3], [3]) + [OPTIONS, 0, BURST, 30, OPTIONS, 3, NEW_GAME, 2, 0, 0x3F, 0]
                               + [BURST, 40, MOVE, 0] * 30,
    }
    EVENTS.mkdir(parents=True, exist_ok=True)
    for name, codes in seeds.items():
        (EVENTS / name).write_bytes(bytes(codes))


# net_fuzzer.cpp: the first byte picks the room (bit 2: Yellow is a computer
# seat; the rest modulo 4: 0 lobby, 1 lobby with nonces, 2 running game, 3
# running game with the guest gone), the second how many honest steps the
# running game has taken; then one record a line.
LOBBY, READY, PLAYING, GUEST_GONE = 0, 1, 2, 3
YELLOW_COMPUTER = 4
NONCE = "0123456789abcdef" * 4
CODE = "0000-0000-0000-0000"


def script(setup, steps, *records):
    return bytes([setup, steps]) + b"".join(r.encode() + b"\n" for r in records)


def write_messages():
    seeds = {
        "lobby-third-guest-joins": script(LOBBY, 0, '3{"type":"join","code":"%s","name":"Third"}' % CODE,
                                          '3{"type":"nonce","value":"%s"}' % NONCE, '1{"type":"start","id":1}',
                                          '1{"type":"nonce","value":"%s"}' % NONCE,
                                          '2{"type":"nonce","value":"%s"}' % NONCE, '1{"type":"start"}', "p", "p", "p"),
        "lobby-refusals": script(LOBBY | YELLOW_COMPUTER, 0, '2{"type":"start"}', '4{"type":"roll"}',
                                 '2{"type":"join","code":"%s"}' % CODE, '3{"type":"join","code":"x","colour":"Blue"}',
                                 '3{"type":"join","code":"x","colour":"Yellow"}', '2{"type":"create","seats":[]}',
                                 '1{"type":"drop","from":"Red1","to":"Image1"}', "1{", '2{"type":"leave","id":3}',
                                 '3{"type":"join","code":"x","name":"New"}', "a60000"),
        "lobby-host-leaves": script(READY, 0, '1{"type":"leave"}', '2{"type":"roll"}'),
        "lobby-rejoins": script(READY, 0, "d2", "a1000", "r31", "r40", "r4X", '3{"type":"nonce","value":"%s"}' % NONCE,
                                '1{"type":"start"}', "p", "p"),
        "playing-honest": script(PLAYING | YELLOW_COMPUTER, 30, *(["p"] * 200)),
        "playing-out-of-turn": script(PLAYING, 5, '1{"type":"roll"}', '2{"type":"roll"}', "p",
                                      '1{"type":"drop","from":"Red1","to":"Image1"}',
                                      '2{"type":"drop","from":"Blue1","to":"Image11"}',
                                      '2{"type":"drop","from":"Image11","to":"Image11"}', '1{"type":"resume"}',
                                      '1{"type":"nonce","value":"%s"}' % NONCE, "p", "p", "p"),
        "playing-drop-rejoin-resume": script(PLAYING, 20, "d2", "p", "p", "a70000", "p", "r41",
                                             '4{"type":"resume","id":9}', "p", "p", "p", "p"),
        "playing-guest-gone": script(GUEST_GONE | YELLOW_COMPUTER, 40, "a130000", *(["p"] * 60)),
        "playing-leave-and-finish": script(PLAYING | YELLOW_COMPUTER, 10, '2{"type":"leave"}',
                                           '1{"type":"leave"}', "a400000", "r31", '3{"type":"roll"}'),
        "playing-long": script(PLAYING | YELLOW_COMPUTER, 250, *(["p"] * 300), '1{"type":"leave"}',
                               '2{"type":"leave"}'),
    }
    MESSAGES.mkdir(parents=True, exist_ok=True)
    for name, data in seeds.items():
        (MESSAGES / name).write_bytes(data)


if __name__ == "__main__":
    write_bitmaps()
    write_events()
    write_messages()
