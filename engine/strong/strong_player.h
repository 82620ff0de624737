// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The strong computer player: it plays each legal move on a copy of the
// position and values what follows, weighing how far every colour has come
// against the chance that each piece is hit before its colour rolls again.
// It has no rule of its own: moves come from Position::LegalMoves and are
// played by Position::Play.
#pragma once

#include <array>

#include "position.h"

namespace brisko::strong {

// The weights of the valuation; TunedWeights() holds those the game uses.
struct Weights {
  double out = 0;         // a piece out of its yard, beyond the cells it has come
  double home = 0;        // a piece in its home column, where nothing can hit it
  double risk = 0;        // the share of a piece's worth lost by its chance of a hit
  double riskExtra = 0;   // what a hit costs beyond the piece's worth
  double opponents = 0;   // the opponents' average worth against the colour's own
  double leader = 0;      // the best-placed opponent's worth, on top of the average
  // The rolls looked at, the move's own first: 1, the move's outcome; 2, also
  // the next roll; and so on, but no further than one roll of each opponent
  // (or three rolls with a single opponent).
  int depth = 1;
  bool model = false;     // expect a seat of the scoring rule to play by it
  // The share of an attacker's threat counted when the piece's own colour
  // rolls before that attacker does (and may move the piece away first).
  double laterRisk = 1;
  // The weight of a hit that takes a six and a second roll (seven to twelve
  // cells behind, each 1/36 likely).
  double doubleReach = 0;

  static constexpr int kCount = 10;
  std::array<double, kCount> AsArray() const {
    return {out, home, risk, riskExtra, opponents, leader, double(depth), double(model), laterRisk, doubleReach};
  }
  static Weights FromArray(const std::array<double, kCount>& a);
};

const Weights& TunedWeights();

// The move the strong player makes for the colour on turn among `moves`,
// which must not be empty.
Move ChooseMove(const Position& position, const MoveList& moves);
Move ChooseMove(const Position& position, const MoveList& moves, const Weights& weights);

// The worth of the position for `player`, from its own and its opponents'
// pieces (higher is better for that colour).
double Value(const Position& position, int player, const Weights& weights);

}  // namespace brisko::strong
