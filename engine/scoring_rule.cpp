// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The computer seat's rule: one move ahead, no chance, the same position and
// die always give the same move.
#include "position.h"

namespace brisko {

namespace {

constexpr int kHitBonus = 16;
constexpr int kEntryBonus = 15;
constexpr int kThreatPenalty = 25;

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

Move Position::ScoredMove(const MoveList& moves) const { return moves.moves[ScoredChoice(moves)]; }

int Position::ScoredChoice(const MoveList& moves) const {
  // A single move is the choice whatever it scores.
  if (moves.count == 1) return 0;
  const std::uint64_t opposing = Occupied[CurrentPlayer] & ~Pieces[CurrentPlayer];
  int best = 0;
  int bestScore = 0;
  for (int n = 0; n < moves.count; ++n) {
    const Move& move = moves.moves[n];
    const int d = move.destinationIndex;
    int score = move.sourceIndex;
    if ((opposing >> d) & 1) score += kHitBonus;
    if (d == 0) score += kEntryBonus;
    if (d <= 40) score -= kThreatPenalty * ThreatsBehind(opposing, d);
    // On equal scores the earlier move stays.
    if (n == 0 || score > bestScore) {
      best = n;
      bestScore = score;
    }
  }
  return best;
}

int Position::ThreatsBehind(std::uint64_t opposing, int a) {
  if (a < 0 || a >= kPathLength) return 0;
  // Counted without a loop: how many pieces stand in the window is as random
  // as the die, so a loop's exit would be mispredicted at most rolls, and a
  // popcount instruction is not one the build may assume.
  std::uint64_t seen = opposing & kThreatWindows[a];
  seen -= (seen >> 1) & 0x5555555555555555ULL;
  seen = (seen & 0x3333333333333333ULL) + ((seen >> 2) & 0x3333333333333333ULL);
  seen = (seen + (seen >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
  return static_cast<int>((seen * 0x0101010101010101ULL) >> 56);
}

int Position::CountThreats(const PathRow& cells, int a, int own) { return ThreatsBehind(OpposingCells(cells, own), a); }

}  // namespace brisko
