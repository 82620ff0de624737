# SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""The board's squares as the window's accessible names call them, shared by
the scripts that drive the real program."""

COLOURS = ["Red", "Blue", "Green", "Yellow"]
# Each colour's first track square; its way runs 40 squares clockwise from
# there and then into its home column.
ENTRY = {"Red": 1, "Green": 11, "Blue": 21, "Yellow": 31}
# The pictures' own colours at a piece's centre, by the position line's letter.
PIECE_RGB = {"R": (227, 73, 67), "B": (69, 122, 227), "G": (68, 173, 87), "Y": (249, 211, 66)}
# The squares' places in the order of the position line: Image1..Image40,
# the home columns, then the yards.
PLACES = (["Track %d" % n for n in range(1, 41)] +
          ["%s home %d" % (c, k) for c in COLOURS for k in range(1, 5)] +
          ["%s yard %d" % (c, k) for c in COLOURS for k in range(1, 5)])


def way(colour):
    """The places a piece of `colour` passes, in order, from its first square."""
    first = ENTRY[colour]
    return ["Track %d" % ((first - 1 + i) % 40 + 1) for i in range(40)] + \
           ["%s home %d" % (colour, k) for k in range(1, 5)]
