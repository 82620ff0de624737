// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <bit>

#include "position.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace brisko {

// Refused while the die awaits a roll or when the source square is not the current player's. A
// yard source may enter only on a six (DieValue 5) onto path cell 0. Any other source must land
// exactly DieValue + 1 cells on: for example, DieValue 2 from cell 10 needs cell 13.
PathDropVerdict Position::PathDrop(Square sender, Square source) const {
  if (AwaitingRoll) return PathDropVerdict::Refused;
  if (SquareOwner(source) != CurrentPlayer + 1) return PathDropVerdict::Refused;
  if (sender == source) return PathDropVerdict::OverItself;
  bool reaches;
  if (YardIndex(CurrentPlayer, source) >= 0) {
    reaches = DieValue == 5 && sender == PathLists[CurrentPlayer][0];
  } else {
    const int to = PathIndex(CurrentPlayer, sender);
    const int from = PathIndex(CurrentPlayer, source);
    reaches = to >= 0 && to == from + DieValue + 1;
  }
  return reaches ? PathDropVerdict::Destination : PathDropVerdict::NotDestination;
}

std::uint64_t Position::CellsHolding(const PathRow& cells, int own) {
  std::uint64_t mask = 0;
#if defined(__SSE2__)
  // Four cells per compare: the computer players ask this on every roll, and
  // the simulator plays hundreds of rolls per game.
  static_assert(kPathLength % 4 == 0);
  const __m128i wanted = _mm_set1_epi32(own);
  for (int i = 0; i < kPathLength; i += 4) {
    const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&cells[i]));
    // Each equal lane compares to all ones; movemask takes the four lanes' sign bits, so bit j of
    // bits stands for cell i + j.
    const int bits = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(four, wanted)));
    mask |= static_cast<std::uint64_t>(bits) << i;
  }
#else
  for (int i = 0; i < kPathLength; ++i) mask |= static_cast<std::uint64_t>(cells[i] == own) << i;
#endif
  return mask;
}

std::uint64_t Position::OpposingCells(const PathRow& cells, int own) {
  std::uint64_t mask = 0;
#if defined(__SSE2__)
  const __m128i wanted = _mm_set1_epi32(own);
  const __m128i zero = _mm_setzero_si128();
  for (int i = 0; i < kPathLength; i += 4) {
    const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&cells[i]));
    const __m128i mineOrEmpty = _mm_or_si128(_mm_cmpeq_epi32(four, wanted), _mm_cmpeq_epi32(four, zero));
    // The compare marks own or empty lanes, and ^ 0xF turns that into the opposing lanes.
    const int bits = _mm_movemask_ps(_mm_castsi128_ps(mineOrEmpty)) ^ 0xF;
    mask |= static_cast<std::uint64_t>(bits) << i;
  }
#else
  for (int i = 0; i < kPathLength; ++i) mask |= static_cast<std::uint64_t>(cells[i] != own && cells[i] != 0) << i;
#endif
  return mask;
}

// Bit i of holding >> steps is cell i + steps, so a piece may move only when that cell holds no
// own piece and stays inside the path. With steps 3 and pieces at 10 and 13, only 13 moves. An
// opposing piece there is no bar.
std::uint64_t Position::MovableCells(std::uint64_t holding, int steps) {
  const std::uint64_t withinPath = (std::uint64_t{1} << (kPathLength - steps)) - 1;
  return holding & ~(holding >> steps) & withinPath;
}

bool Position::HasLegalMove() const {
  const bool pathMove = MovableCells(Pieces[CurrentPlayer], DieValue + 1) != 0;
  int emptySlots = 0;
  for (int k = 0; k < kYardSize; ++k) {
    if (YardSlots[CurrentPlayer * kYardSize + k] == 0) ++emptySlots;
  }
  // With a six, any yard still holding a piece (at most three empty slots) answers true without
  // looking at the entry cell.
  if (DieValue == 5 && emptySlots <= 3) return true;
  return pathMove;
}

MoveList Position::LegalMoves() const {
  const std::uint64_t holding = Pieces[CurrentPlayer];
  const int own = CurrentPlayer + 1;
  const int steps = DieValue + 1;
  const auto& path = PathLists[CurrentPlayer];
  MoveList list;
  int count = 0;
  // A colour has four pieces, so four slots hold every move; the bound is
  // kept anyway so that a damaged position can never write past them.
  auto add = [&](Square source, int sourceIndex, int destinationIndex) {
    if (count < static_cast<int>(list.moves.size())) {
      list.moves[count++] = {source, path[destinationIndex], sourceIndex, destinationIndex};
    }
  };
  // An entry onto the colour's own piece would change nothing, so it is no move.
  if (DieValue == 5 && (holding & 1) == 0) {
    for (int k = 0; k < kYardSize; ++k) {
      // Entries come first, one per waiting piece, each with its yard slot as source index and
      // path cell 0 as destination.
      if (YardSlots[CurrentPlayer * kYardSize + k] == own) add(YardLists[CurrentPlayer][k], k, 0);
    }
  }
  for (std::uint64_t movable = MovableCells(holding, steps); movable != 0; movable &= movable - 1) {
    // The lowest set bit is taken first, so path moves follow in increasing path index; movable &=
    // movable - 1 then clears that bit.
    const int i = std::countr_zero(movable);
    add(path[i], i, i + steps);
  }
  list.count = count;
  return list;
}

int Position::CheckWinner() const {
  // These are the four cells after the track. A colour wins once its pieces fill all four, and the
  // lowest colour code wins if several do.
  constexpr std::uint64_t kHomeColumn = std::uint64_t{0xF} << kTrackLength;
  for (int c = 0; c < kPlayers; ++c) {
    if ((Pieces[c] & kHomeColumn) == kHomeColumn) return c + 1;
  }
  return 0;
}

void Position::VacateSquare(Square source) {
  for (int c = 0; c < kPlayers; ++c) {
    // A track square lies in every colour's row, so each row holding the square is cleared,
    // keeping Pieces and Occupied in step.
    const int i = PathIndex(c, source);
    if (i >= 0) {
      PathCells[c][i] = 0;
      Pieces[c] &= ~(std::uint64_t{1} << i);
      Occupied[c] &= ~(std::uint64_t{1} << i);
    }
  }
  // A yard square is in its own colour's yard list only.
  if (IsYardSquare(source)) YardSlots[SquareId(source) - SquareId(YardSquare(0, 0))] = 0;
}

int Position::SendHome(int hit) {
  const int h = hit - 1;
  for (int k = 0; k < kYardSize; ++k) {
    // The captured piece takes the first empty slot of its yard; -1 means the yard was already
    // full.
    if (YardSlots[h * kYardSize + k] == 0) {
      YardSlots[h * kYardSize + k] = hit;
      return k;
    }
  }
  return -1;
}

void Position::OccupySquare(Square destination, int moved) {
  for (int c = 0; c < kPlayers; ++c) {
    const int i = PathIndex(c, destination);
    if (i >= 0) {
      PathCells[c][i] = moved;
      const std::uint64_t bit = std::uint64_t{1} << i;
      // A row's Pieces bit is set only when the mover is that row's colour; Occupied follows any
      // non-zero code, and moved 0 clears the cell.
      Pieces[c] = (Pieces[c] & ~bit) | (moved == c + 1 ? bit : 0);
      Occupied[c] = (Occupied[c] & ~bit) | (moved != 0 ? bit : 0);
    }
  }
}

int Position::EndMove() {
  AwaitingRoll = true;
  const int winner = CheckWinner();
  // A six earns another turn unless it won the game.
  if (winner == 0 && DieValue == 5) ExtraTurn = true;
  return winner;
}

int Position::Play(const Move& move) {
  // Both owners are read before the board changes: the mover's code is gone after VacateSquare,
  // and the hit piece must go home before OccupySquare overwrites it.
  const int hit = SquareOwner(move.destination);
  const int moved = SquareOwner(move.source);
  VacateSquare(move.source);
  if (hit > 0) SendHome(hit);
  OccupySquare(move.destination, moved);
  return EndMove();
}

}  // namespace brisko
