// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "protocol/drop_verdict.h"

#include "game.h"

namespace brisko::net {

DropVerdict JudgeDrop(Game& game, int player, Square from, Square to) {
  if (!game.HoldsPieceOf(from, player)) return DropVerdict::IllegalMove;
  if (!game.DragOver(to, from) || !IsPathSquare(to)) return DropVerdict::IllegalMove;
  // Over its own square, or a square of the same colour's piece, the drop
  // handler returns at once.
  if (to == from || game.SquareOwner(to) == game.SquareOwner(from)) return DropVerdict::NoChange;
  return DropVerdict::Moves;
}

}  // namespace brisko::net
