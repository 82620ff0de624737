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

constexpr std::uint64_t kTrackMask = (std::uint64_t{1} << kTrackLength) - 1;

// kBehind[c]: the up to six cells before cell c, from which a roll of one
// to six lands on c.
constexpr std::array<std::uint64_t, kTrackLength> MakeBehind() {
  std::array<std::uint64_t, kTrackLength> behind{};
  for (int c = 0; c < kTrackLength; ++c) {
    for (int j = c - 6; j < c; ++j) {
      if (j >= 0) behind[c] |= std::uint64_t{1} << j;
    }
  }
  return behind;
}
constexpr std::array<std::uint64_t, kTrackLength> kBehind = MakeBehind();

// What one colour threatens on its next roll, in its own path's cells.
struct Threat {
  std::uint64_t onTrack = 0;   // its pieces on the track
  std::uint64_t afterSix = 0;  // the cells its track pieces reach with a six
  bool entry = false;          // a six brings a waiting piece onto cell 0
};

Threat Reach(const Position& position, int attacker, std::uint64_t holding) {
  const int own = attacker + 1;
  Threat threat;
  threat.onTrack = holding & kTrackMask;
  threat.afterSix = (threat.onTrack << 6) & ~holding & kTrackMask;
  bool waiting = false;
  for (int k = 0; k < kYardSize; ++k) waiting |= position.YardSlots[attacker * kYardSize + k] == own;
  threat.entry = waiting && (holding & 1) == 0;
  return threat;
}

// The faces with which the attacker lands on its cell c with one roll (each
// piece behind c by one to six cells has its own face), and with a six and
// then a second roll.
int SingleFaces(const Threat& threat, int c) {
  return std::popcount(threat.onTrack & kBehind[c]) + (c == 0 && threat.entry);
}
int TwiceFaces(const Threat& threat, int c) { return std::popcount(threat.afterSix & kBehind[c]); }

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
  w.laterRisk = a[8];
  w.doubleReach = a[9];
  return w;
}

const Weights& TunedWeights() {
  // The valuation's weights chosen by bench/tune_strong.py (seed 11, 4,000
  // games a step) from the hand-set 10, 4, 1, 6, 1, 0: only riskExtra moved.
  // Four rolls: with four colours, every opponent's roll before the colour's
  // own next turn (36.2 % of 60,000 games against 34.9 % for three).
  static const Weights weights{10, 4, 1.0, 2, 1.0, 0.0, 4, true, 1.0, 0.0};
  return weights;
}

double Value(const Position& position, int player, const Weights& w) {
  const int winner = position.CheckWinner();
  if (winner != 0) return winner == player + 1 ? kWin : -kWin;

  // The cells each colour's pieces hold on its path, bit i for cell i.
  std::array<std::uint64_t, kPlayers> holding{};
  std::array<Threat, kPlayers> reach;
  const bool twice = w.doubleReach != 0;
  for (int r = 0; r < kPlayers; ++r) {
    if (!position.IsActive[r]) continue;
    holding[r] = position.Pieces[r];
    reach[r] = Reach(position, r, holding[r]);
  }
  // Each colour's place in the order of the coming rolls.
  const int next = position.ExtraTurn ? position.CurrentPlayer : position.NextPlayer();
  auto rank = [next](int c) { return (c - next + kPlayers) % kPlayers; };

  std::array<double, kPlayers> worth{};
  for (int q = 0; q < kPlayers; ++q) {
    if (!position.IsActive[q]) continue;
    double sum = 0;
    for (std::uint64_t pieces = holding[q]; pieces != 0; pieces &= pieces - 1) {
      const int i = std::countr_zero(pieces);
      const double piece = PieceWorth(i, w);
      sum += piece;
      if (i >= kTrackLength) continue;
      const int square = RingSquare(q, i);
      double safe = 1.0;
      for (int r = 0; r < kPlayers; ++r) {
        if (r == q || !position.IsActive[r]) continue;
        // The attacker's own cell for the square.
        const int c = (square - kEntryOffset[r] + kTrackLength) % kTrackLength;
        double hit = SingleFaces(reach[r], c) / 6.0;
        if (twice) hit += w.doubleReach * TwiceFaces(reach[r], c) / 36.0;
        if (rank(r) > rank(q)) hit *= w.laterRisk;
        safe *= 1.0 - std::min(hit, 1.0);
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
  // Every face without a move passes the die on from the same position (the
  // face itself is not kept), so that position is valued once.
  double passedValue = 0;
  bool passedKnown = false;
  for (int face = 0; face < 6; ++face) {
    rolling.DieValue = face;
    const MoveList moves = rolling.LegalMoves();
    if (moves.empty()) {
      if (!passedKnown) {
        Position passed = rolling;
        passed.AwaitingRoll = true;
        passedValue = Lookahead(passed, player, w, rolls - 1);
        passedKnown = true;
      }
      total += passedValue;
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
  // Looking further than the last opponent's roll before the colour's own
  // next turn costs six times as much for each roll; with a single opponent
  // the player still looks at that opponent's roll and its own next one.
  int colours = 0;
  for (bool active : position.IsActive) colours += active;
  const int depth = std::min(w.depth, std::max(colours, 3));
  int best = 0;
  double bestValue = 0;
  for (int n = 0; n < moves.count; ++n) {
    Position next = position;
    const int winner = next.Play(moves.moves[n]);
    const double v = winner != 0 ? Value(next, player, w) : Lookahead(next, player, w, depth - 1);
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
