// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "game.h"

namespace brisko {

// Yard squares run on from colour 0's first slot, kYardSize per colour: the quotient gives the
// yard's colour, the remainder the slot.
int Game::YardIndex(int player, Square square) const {
  if (!IsYardSquare(square)) return -1;
  const int k = SquareId(square) - SquareId(YardSquare(0, 0));
  return k / kYardSize == player ? k % kYardSize : -1;
}

// A yard square yields its yard's colour code even when the slot is empty; a path square yields
// the code in its cell, and 0 means no square matched.
int Game::SquareOwner(Square square) const {
  if (IsYardSquare(square)) {
    return (SquareId(square) - SquareId(YardSquare(0, 0))) / kYardSize + 1;
  }
  for (int c = 0; c < kPlayers; ++c) {
    const int i = PathIndex(c, square);
    if (i >= 0) return PathCells[c][i];
  }
  return 0;
}

bool Game::AnyActive() const {
  for (bool active : IsActive) {
    if (active) return true;
  }
  return false;
}

}  // namespace brisko
