// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <bit>

#include "game.h"

namespace brisko {

namespace {

constexpr int kHitBonus = 16;
constexpr int kEntryBonus = 15;
constexpr int kThreatPenalty = 25;

struct Candidate {
  Square source;
  Square destination;
  int score;
  int sourceIndex;
  int destinationIndex;
};

}  // namespace

void Game::ComputerMove() {
  if (IsHuman[CurrentPlayer]) return;
  // Without a legal move the candidate rules below find nothing, and the
  // call returns having changed nothing, as a HasLegalMove test first would.

  // Nothing changes the row before the chosen move is made, so it is read
  // in place rather than copied.
  const PathRow& cells = PathCells[CurrentPlayer];
  const int own = CurrentPlayer + 1;
  const int steps = DieValue + 1;
  const auto& path = PathLists[CurrentPlayer];
  const auto& yard = YardLists[CurrentPlayer];

  // A colour has four pieces, so four slots hold every candidate; the bound
  // is kept anyway so that a damaged position can never write past them.
  std::array<Candidate, 4> candidates;
  int count = 0;
  auto add = [&](Square source, int sourceIndex, int destinationIndex) {
    if (count < static_cast<int>(candidates.size())) {
      candidates[count++] = {source, path[destinationIndex], 0, sourceIndex, destinationIndex};
    }
  };

  if (DieValue == 5) {
    for (int k = 0; k < kYardSize; ++k) {
      if (YardSlots[CurrentPlayer * kYardSize + k] == own && cells[0] != own) add(yard[k], k, 0);
    }
  }
  for (std::uint64_t movable = MovableCells(cells, own, steps); movable != 0; movable &= movable - 1) {
    const int i = std::countr_zero(movable);
    add(path[i], i, i + steps);
  }
  if (count == 0) return;

  const std::uint64_t opposing = ~CellsHolding(cells, own) & ~CellsHolding(cells, 0) &
                                 ((std::uint64_t{1} << kPathLength) - 1);

  for (int n = 0; n < count; ++n) {
    Candidate& c = candidates[n];
    const int d = c.destinationIndex;
    c.score = c.sourceIndex;
    if (cells[d] != 0 && cells[d] != own) c.score += kHitBonus;
    if (d == 0) c.score += kEntryBonus;
    if (d <= 40) c.score -= kThreatPenalty * ThreatsBehind(opposing, d);
  }

  int best = 0;
  for (int n = 1; n < count; ++n) {
    if (candidates[n].score > candidates[best].score) best = n;
  }
  MovePiece(candidates[best].source, candidates[best].destination);
}

namespace {

// The 11 cells a piece on cell a watches behind it: a and the 10 cells before
// it, which for a below 10 go on from cell 40 downwards (from the first home
// cell, not from cell 39, as the scoring rule has always done).
constexpr std::array<std::uint64_t, kPathLength> MakeThreatWindows() {
  std::array<std::uint64_t, kPathLength> windows{};
  for (int a = 0; a < kPathLength; ++a) {
    int n = 0;
    for (int j = a; j > a - 11 && j >= 0; --j, ++n) windows[a] |= std::uint64_t{1} << j;
    if (n < 11) {
      for (int k = 40; k > 29 + n; --k) windows[a] |= std::uint64_t{1} << k;
    }
  }
  return windows;
}

constexpr std::array<std::uint64_t, kPathLength> kThreatWindows = MakeThreatWindows();

}  // namespace

int Game::ThreatsBehind(std::uint64_t opposing, int a) {
  if (a < 0 || a >= kPathLength) return 0;
  // At most a few pieces stand in a window: clearing bits one by one beats a
  // library popcount on processors the build does not assume.
  int count = 0;
  for (std::uint64_t seen = opposing & kThreatWindows[a]; seen != 0; seen &= seen - 1) ++count;
  return count;
}

int Game::CountThreats(const PathRow& cells, int a, int own) {
  std::uint64_t opposing = 0;
  for (int i = 0; i < kPathLength; ++i) {
    opposing |= static_cast<std::uint64_t>(cells[i] != own && cells[i] != 0) << i;
  }
  return ThreatsBehind(opposing, a);
}

}  // namespace brisko
