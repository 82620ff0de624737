// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "game.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace brisko {

bool Game::Image1DragOver(Square sender, Square source) {
  const int own = CurrentPlayer + 1;
  if (AwaitingRoll) return false;
  if (SquareOwner(source) != own) return false;
  if (sender == source) {
    window_.SetDragCursor(source, DragCursor::MultiDrag);
    return true;
  }
  window_.SetDragCursor(sender, DragCursor::Drag);
  window_.SetDragCursor(source, DragCursor::Drag);
  if (YardIndex(CurrentPlayer, source) >= 0) {
    return DieValue == 5 && sender == PathLists[CurrentPlayer][0];
  }
  const int to = PathIndex(CurrentPlayer, sender);
  const int from = PathIndex(CurrentPlayer, source);
  return to >= 0 && to == from + DieValue + 1;
}

bool Game::Red3DragOver(Square sender, Square source) {
  if (SquareOwner(source) != CurrentPlayer + 1) return false;
  if (sender == source) {
    window_.SetDragCursor(source, DragCursor::MultiDrag);
    return true;
  }
  window_.SetDragCursor(sender, DragCursor::Drag);
  window_.SetDragCursor(source, DragCursor::Drag);
  return false;
}

bool Game::BackGroundDragOver(Square source) {
  if (SquareOwner(source) != CurrentPlayer + 1) return false;
  window_.SetDragCursor(source, DragCursor::MultiDrag);
  return true;
}

void Game::Image1DragDrop(Square sender, Square source) {
  if (sender == source) return;
  if (SquareOwner(sender) == SquareOwner(source)) return;
  MovePiece(source, sender);
}

bool Game::DragOver(Square sender, Square source) {
  if (IsPathSquare(sender)) return Image1DragOver(sender, source);
  if (IsYardSquare(sender)) return Red3DragOver(sender, source);
  if (sender == Square::BackGround) return BackGroundDragOver(source);
  return false;
}

bool Game::DragDrop(Square sender, Square source) {
  // The rule of the control under the pointer runs once more, whatever it is;
  // only track and home squares have a drop handler.
  if (!DragOver(sender, source) || !IsPathSquare(sender)) return false;
  Image1DragDrop(sender, source);
  return true;
}

void Game::MovePiece(Square source, Square destination) {
  const int hit = SquareOwner(destination);
  const int moved = SquareOwner(source);

  for (int c = 0; c < kPlayers; ++c) {
    const int i = PathIndex(c, source);
    if (i >= 0) PathCells[c][i] = 0;
  }
  for (int c = 0; c < kPlayers; ++c) {
    const int k = YardIndex(c, source);
    if (k >= 0) YardSlots[c * kYardSize + k] = 0;
  }

  if (hit > 0) {
    const int h = hit - 1;
    for (int k = 0; k < kYardSize; ++k) {
      if (YardSlots[h * kYardSize + k] == 0) {
        window_.ShowSquarePicture(YardLists[h][k], PiecePicture(h));
        YardSlots[h * kYardSize + k] = hit;
        window_.SetDragMode(YardLists[h][k], true);
        break;
      }
    }
    if (SoundOn) window_.PlaySound(Sound::Hit);
  }

  for (int c = 0; c < kPlayers; ++c) {
    const int i = PathIndex(c, destination);
    if (i >= 0) PathCells[c][i] = moved;
  }

  window_.ShowSquarePicture(destination, window_.SquarePicture(source));
  window_.ShowSquarePicture(source, Picture::Empty);
  window_.SetDragMode(source, false);
  window_.SetDragMode(destination, true);

  AwaitingRoll = true;

  const int winner = CheckWinner();
  if (winner > 0) {
    const std::string name = PlayerNames[winner - 1];
    if (SoundOn) window_.PlaySound(Sound::Win);
    window_.ShowMessage(WinText(name));
    window_.ShowNewGameDialog();
    return;
  }

  if (DieValue == 5) ExtraTurn = true;
  if (!ExtraTurn) ShowTurn(NextPlayer());
  if ((!IsHuman[CurrentPlayer] && ExtraTurn) || window_.IsAutoRollChecked() ||
      !IsHuman[NextPlayer()]) {
    SpeedButton1Click();
  }
}

std::uint64_t Game::CellsHolding(const PathRow& cells, int own) {
  std::uint64_t mask = 0;
#if defined(__SSE2__)
  // Four cells per compare: the computer player asks this on every roll, and
  // the simulator plays hundreds of rolls per game.
  static_assert(kPathLength % 4 == 0);
  const __m128i wanted = _mm_set1_epi32(own);
  for (int i = 0; i < kPathLength; i += 4) {
    const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&cells[i]));
    const int bits = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(four, wanted)));
    mask |= static_cast<std::uint64_t>(bits) << i;
  }
#else
  for (int i = 0; i < kPathLength; ++i) mask |= static_cast<std::uint64_t>(cells[i] == own) << i;
#endif
  return mask;
}

std::uint64_t Game::MovableCells(const PathRow& cells, int own, int steps) {
  const std::uint64_t holding = CellsHolding(cells, own);
  const std::uint64_t withinPath = (std::uint64_t{1} << (kPathLength - steps)) - 1;
  return holding & ~(holding >> steps) & withinPath;
}

bool Game::HasLegalMove() const {
  const bool pathMove = MovableCells(PathCells[CurrentPlayer], CurrentPlayer + 1, DieValue + 1) != 0;
  int emptySlots = 0;
  for (int k = 0; k < kYardSize; ++k) {
    if (YardSlots[CurrentPlayer * kYardSize + k] == 0) ++emptySlots;
  }
  if (DieValue == 5 && emptySlots <= 3) return true;
  return pathMove;
}

std::string Game::WinText(const std::string& name) { return "Congratulation!!  " + name + " Won The Game!"; }

int Game::CheckWinner() const {
  for (int c = 0; c < kPlayers; ++c) {
    const PathRow& row = PathCells[c];
    if (row[40] == c + 1 && row[41] == c + 1 && row[42] == c + 1 && row[43] == c + 1) return c + 1;
  }
  return 0;
}

}  // namespace brisko
