// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "position.h"

namespace brisko {

namespace {

constexpr int kEntryOffset[kPlayers] = {0, 20, 10, 30};

constexpr Position::PathTable MakePathLists() {
  Position::PathTable lists{};
  for (int c = 0; c < kPlayers; ++c) {
    for (int i = 0; i < kPathLength; ++i) {
      lists[c][i] = i < kTrackLength ? TrackSquare(1 + (kEntryOffset[c] + i) % kTrackLength)
                                     : HomeSquare(c, i - kTrackLength);
    }
  }
  return lists;
}

constexpr Position::YardTable MakeYardLists() {
  Position::YardTable lists{};
  for (int c = 0; c < kPlayers; ++c) {
    for (int k = 0; k < kYardSize; ++k) lists[c][k] = YardSquare(c, k);
  }
  return lists;
}

constexpr Position::PathTable kPathLists = MakePathLists();

// Answers what a search of the lists would: the first occurrence, or -1.
constexpr std::array<std::array<std::int8_t, kPlayers>, kSquareCount> MakePathIndex() {
  std::array<std::array<std::int8_t, kPlayers>, kSquareCount> index{};
  for (auto& row : index) row.fill(-1);
  for (int c = 0; c < kPlayers; ++c) {
    for (int i = kPathLength - 1; i >= 0; --i) index[SquareId(kPathLists[c][i])][c] = static_cast<std::int8_t>(i);
  }
  return index;
}

// The first colour's row that holds the square, and its cell there, where
// SquareOwner reads it: Red's row for every track square, the owner's row for
// a home square; row -1 off the paths.
constexpr std::array<Position::RowCell, kSquareCount> MakeOwnerCell() {
  std::array<Position::RowCell, kSquareCount> owner{};
  owner.fill({-1, -1});
  for (int c = kPlayers - 1; c >= 0; --c) {
    for (int i = kPathLength - 1; i >= 0; --i) {
      owner[SquareId(kPathLists[c][i])] = {static_cast<std::int8_t>(c), static_cast<std::int8_t>(i)};
    }
  }
  return owner;
}

}  // namespace

const Position::PathTable Position::PathLists = kPathLists;
const std::array<Position::RowCell, kSquareCount> Position::kOwnerCell = MakeOwnerCell();
const Position::YardTable Position::YardLists = MakeYardLists();
const std::array<std::array<std::int8_t, kPlayers>, kSquareCount> Position::kPathIndex = MakePathIndex();

int Position::YardIndex(int player, Square square) {
  if (!IsYardSquare(square)) return -1;
  const int k = SquareId(square) - SquareId(YardSquare(0, 0));
  return k / kYardSize == player ? k % kYardSize : -1;
}

int Position::SquareOwner(Square square) const {
  if (IsYardSquare(square)) {
    return (SquareId(square) - SquareId(YardSquare(0, 0))) / kYardSize + 1;
  }
  const auto [row, cell] = kOwnerCell[SquareId(square)];
  return row >= 0 ? PathCells[row][cell] : 0;
}

bool Position::HoldsPieceOf(Square square, int player) const {
  if (IsYardSquare(square)) {
    const int slot = SquareId(square) - SquareId(YardSquare(0, 0));
    return slot / kYardSize == player && YardSlots[slot] == player + 1;
  }
  return IsPathSquare(square) && SquareOwner(square) == player + 1;
}

bool Position::AnyActive() const {
  for (bool active : IsActive) {
    if (active) return true;
  }
  return false;
}

int Position::NextPlayer() const {
  // Bounded to one round, so that a turn change with no active colour leaves
  // the turn where it is instead of searching for ever.
  int i = CurrentPlayer;
  for (int step = 0; step < kPlayers; ++step) {
    i = (i + 1) % kPlayers;
    if (IsActive[i]) return i;
  }
  return CurrentPlayer;
}

void Position::HandOverDie() {
  if (ExtraTurn) {
    ExtraTurn = false;
  } else {
    CurrentPlayer = NextPlayer();
  }
}

void Position::SetUpBoard() {
  for (PathRow& row : PathCells) row.fill(0);
  Pieces.fill(0);
  Occupied.fill(0);
  for (int c = 0; c < kPlayers; ++c) {
    if (IsActive[c]) CurrentPlayer = c;
  }
  for (int c = 0; c < kPlayers; ++c) {
    for (int s = 0; s < kYardSize; ++s) YardSlots[c * kYardSize + s] = IsActive[c] ? c + 1 : 0;
  }
}

void Position::RecountPieces() {
  constexpr std::uint64_t kAllCells = (std::uint64_t{1} << kPathLength) - 1;
  for (int c = 0; c < kPlayers; ++c) {
    Pieces[c] = CellsHolding(PathCells[c], c + 1);
    Occupied[c] = ~CellsHolding(PathCells[c], 0) & kAllCells;
  }
}

void Position::ResetTurn() {
  DieValue = 0;
  ExtraTurn = false;
  AwaitingRoll = true;
}

}  // namespace brisko
