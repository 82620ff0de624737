// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "strong_player.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace brisko::strong {

namespace {

constexpr int kEntryOffset[kPlayers] = {0, 20, 10, 30};
constexpr double kWin = 1e6;

int RingSquare(int player, int cell) { return (kEntryOffset[player] + cell) % kTrackLength; }

// For each track square, the die faces (bit d for d = 1..6) with which
// `attacker` could land there on its next roll: from its pieces on the track
// (not past its own last track cell) and, with a six, from its yard.
std::array<std::uint8_t, kTrackLength> Reach(const Position& position, int attacker) {
  std::array<std::uint8_t, kTrackLength> reach{};
  const PathRow& cells = position.PathCells[attacker];
  const int own = attacker + 1;
  for (int j = 0; j < kTrackLength; ++j) {
    if (cells[j] != own) continue;
    for (int d = 1; d <= 6 && j + d < kTrackLength; ++d) {
      if (cells[j + d] != own) reach[RingSquare(attacker, j + d)] |= std::uint8_t(1u << d);
    }
  }
  bool waiting = false;
  for (int k = 0; k < kYardSize; ++k) waiting |= position.YardSlots[attacker * kYardSize + k] == own;
  if (waiting && cells[0] != own) reach[RingSquare(attacker, 0)] |= std::uint8_t(1u << 6);
  return reach;
}

double PieceWorth(int cell, const Weights& w) {
  return w.out + cell + (cell >= kTrackLength ? w.home : 0.0);
}

}  // namespace

Weights Weights::FromArray(const std::array<double, kCount>& a) {
  Weights w;
  w.out = a[0];
  w.home = a[1];
  w.risk = a[2];
  w.riskExtra = a[3];
  w.opponents = a[4];
  w.leader = a[5];
  w.depth = static_cast<int>(a[6]);
  w.model = a[7] != 0;
  return w;
}

const Weights& TunedWeights() {
  // Chosen by bench/tune_strong.py (seed 11, 4,000 games a step), from the
  // hand-set 10, 4, 1, 6, 1, 0: only riskExtra moved.
  static const Weights weights{10, 4, 1.0, 2, 1.0, 0.0, 3, true};
  return weights;
}

double Value(const Position& position, int player, const Weights& w) {
  const int winner = position.CheckWinner();
  if (winner != 0) return winner == player + 1 ? kWin : -kWin;

  std::array<std::array<std::uint8_t, kTrackLength>, kPlayers> reach{};
  for (int r = 0; r < kPlayers; ++r) {
    if (position.IsActive[r]) reach[r] = Reach(position, r);
  }

  std::array<double, kPlayers> worth{};
  for (int q = 0; q < kPlayers; ++q) {
    if (!position.IsActive[q]) continue;
    const PathRow& cells = position.PathCells[q];
    double sum = 0;
    for (int i = 0; i < kPathLength; ++i) {
      if (cells[i] != q + 1) continue;
      const double piece = PieceWorth(i, w);
      sum += piece;
      if (i >= kTrackLength) continue;
      const int square = RingSquare(q, i);
      double safe = 1.0;
      for (int r = 0; r < kPlayers; ++r) {
        if (r == q || !position.IsActive[r]) continue;
        safe *= 1.0 - std::popcount(static_cast<unsigned>(reach[r][square])) / 6.0;
      }
      sum -= w.risk * (1.0 - safe) * (piece + w.riskExtra);
    }
    worth[q] = sum;
  }

  double others = 0;
  double best = -kWin;
  int count = 0;
  for (int q = 0; q < kPlayers; ++q) {
    if (q == player || !position.IsActive[q]) continue;
    others += worth[q];
    best = std::max(best, worth[q]);
    ++count;
  }
  if (count == 0) return worth[player];
  return worth[player] - w.opponents * others / count - w.leader * best;
}

namespace {

double Lookahead(const Position& position, int player, const Weights& w, int rolls);

// The value for `player` after the colour on turn in `position` plays its
// best move by the same valuation with every face of the die, and `rolls` - 1
// more rolls follow alike.
double Lookahead(const Position& position, int player, const Weights& w, int rolls) {
  if (rolls <= 0 || position.CheckWinner() != 0) return Value(position, player, w);
  double total = 0;
  Position rolling = position;
  rolling.HandOverDie();
  rolling.AwaitingRoll = false;
  const int mover = rolling.CurrentPlayer;
  for (int face = 0; face < 6; ++face) {
    rolling.DieValue = face;
    const MoveList moves = rolling.LegalMoves();
    if (moves.empty()) {
      Position passed = rolling;
      passed.AwaitingRoll = true;
      total += Lookahead(passed, player, w, rolls - 1);
      continue;
    }
    // A seat of the scoring rule is known to play by it.
    if (w.model && !rolling.IsHuman[mover] && !rolling.IsStrong[mover]) {
      Position next = rolling;
      next.Play(rolling.ScoredMove(moves));
      total += Lookahead(next, player, w, rolls - 1);
      continue;
    }
    double bestForMover = -2 * kWin;
    Position chosen;
    for (const Move& move : moves) {
      Position next = rolling;
      next.Play(move);
      const double v = Value(next, mover, w);
      if (v > bestForMover) {
        bestForMover = v;
        chosen = next;
      }
    }
    total += Lookahead(chosen, player, w, rolls - 1);
  }
  return total / 6;
}

}  // namespace

Move ChooseMove(const Position& position, const MoveList& moves, const Weights& w) {
  const int player = position.CurrentPlayer;
  int best = 0;
  double bestValue = 0;
  for (int n = 0; n < moves.count; ++n) {
    Position next = position;
    const int winner = next.Play(moves.moves[n]);
    const double v = winner != 0 ? Value(next, player, w) : Lookahead(next, player, w, w.depth - 1);
    if (n == 0 || v > bestValue) {
      best = n;
      bestValue = v;
    }
  }
  return moves.moves[best];
}

Move ChooseMove(const Position& position, const MoveList& moves) {
  return ChooseMove(position, moves, TunedWeights());
}

}  // namespace brisko::strong
