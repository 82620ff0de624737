// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "game.h"
#include "strong/strong_player.h"

namespace brisko {

void Game::ComputerMove() {
  if (IsHuman[CurrentPlayer]) return;
  // Without a legal move there is nothing to choose from, and the call
  // returns having changed nothing, as a HasLegalMove test first would.
  const MoveList moves = LegalMoves();
  if (moves.empty()) return;
  const Move move = IsStrong[CurrentPlayer] ? strong::ChooseMove(*this, moves) : ScoredMove(moves);
  MovePiece(move.source, move.destination);
}

}  // namespace brisko
