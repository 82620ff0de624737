// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Pieces, turn markers and the empty pictures: the pictures the window shows
// transparently, each on a flat key-coloured background.

#include <QImage>

#include "board_layout.h"

namespace brisko::art {

// 43 x 43 (times scale): a pawn seen from above, standing in a board hole.
QImage paintPiece(Colour colour, double scale);

// 25 x 25 (times scale): a shaded ball, the side bar's turn marker.
QImage paintMarker(Colour colour, double scale);

// The same two on a transparent background with soft edges, for the browser.
QImage paintPieceClear(Colour colour, double scale);
QImage paintMarkerClear(Colour colour, double scale);

// A picture of size x size that is all key colour, so that it shows nothing.
QImage paintNothing(int size, double scale);

}  // namespace brisko::art
