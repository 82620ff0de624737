// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "protocol/wire_position_core.h"

#include "game.h"
#include "window.h"

namespace brisko::net {

bool IsPlausible(const WirePosition& p) {
  if (p.current < 0 || p.current >= kPlayers || p.dieValue < 0 || p.dieValue > 5 || p.rollFrames < 0 ||
      p.rollFrames > 4) {
    return false;
  }
  std::array<int, kPlayers> pieces{};
  for (int i = 0; i < kBoardSquares; ++i) {
    const int colour = p.board[i];
    if (colour == 0) continue;
    if (colour > kPlayers || !p.active[colour - 1]) return false;
    ++pieces[colour - 1];
    const auto square = static_cast<Square>(i + 1);
    // A yard square or a home square holds only its own colour.
    if (IsYardSquare(square) && (SquareId(square) - 57) / kYardSize != colour - 1) return false;
    if (IsHomeSquare(square) && (SquareId(square) - 41) / kYardSize != colour - 1) return false;
  }
  for (int c = 0; c < kPlayers; ++c) {
    if (pieces[c] > kYardSize) return false;
  }
  return true;
}

WirePosition Capture(const Game& game) {
  WirePosition p;
  for (int i = 0; i < kBoardSquares; ++i) {
    const auto square = static_cast<Square>(i + 1);
    // A yard square stands for its colour whether or not a piece waits on
    // it; the yard's slots say which do.
    const int owner = IsYardSquare(square) ? game.YardSlots[SquareId(square) - SquareId(YardSquare(0, 0))]
                                           : game.SquareOwner(square);
    p.board[i] = static_cast<std::uint8_t>(owner);
  }
  p.current = game.CurrentPlayer;
  p.dieValue = game.DieValue;
  p.awaitingRoll = game.AwaitingRoll;
  p.extraTurn = game.ExtraTurn;
  p.rollFrames = game.RollFrames;
  p.active = game.IsActive;
  p.human = game.IsHuman;
  for (int c = 0; c < kPlayers; ++c) p.strong[c] = game.IsActive[c] && game.IsStrong[c];
  return p;
}

void Restore(Game& game, Window& window, const WirePosition& position) {
  for (int c = 0; c < kPlayers; ++c) {
    for (int k = 0; k < kPathLength; ++k) game.PathCells[c][k] = 0;
  }
  for (int i = 0; i < kBoardSquares; ++i) {
    const auto square = static_cast<Square>(i + 1);
    const int colour = position.board[i];
    if (IsYardSquare(square)) {
      const int slot = SquareId(square) - 57;
      const int owner = slot / kYardSize;
      game.YardSlots[slot] = colour;
      // An emptied yard square of a playing colour shows the empty picture,
      // as a piece leaving it leaves it in play.
      window.ShowSquarePicture(square, colour != 0              ? PiecePicture(owner)
                                       : position.active[owner] ? Picture::Empty
                                                                : Picture::None);
    } else {
      for (int c = 0; c < kPlayers; ++c) {
        const int k = game.PathIndex(c, square);
        if (k >= 0) game.PathCells[c][k] = colour;
      }
      window.ShowSquarePicture(square, colour != 0 ? PiecePicture(colour - 1) : Picture::Empty);
    }
    window.SetDragMode(square, colour != 0);
  }
  game.RecountPieces();
  game.CurrentPlayer = position.current;
  game.DieValue = position.dieValue;
  game.AwaitingRoll = position.awaitingRoll;
  game.ExtraTurn = position.extraTurn;
  game.RollFrames = position.rollFrames;
  game.IsActive = position.active;
  game.IsHuman = position.human;
  game.IsStrong = position.strong;
  // A window that joins a game under way may never have shown one: the
  // seats, the names and the roll controls are set up as a new game sets
  // them.
  for (int c = 0; c < kPlayers; ++c) {
    window.SetSeatVisible(c, position.active[c]);
    window.SetLabelCaption(c + 1, game.PlayerNames[c]);
    window.SetLabelCaption(c + 5, game.PlayerNames[c]);
  }
  // As the end of every roll leaves them; a roll still turning disables the
  // button again (the replica knows).
  window.SetRollButtonEnabled(true);
  window.SetAutoRollEnabled(true);
}

}  // namespace brisko::net
