// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// How strong the strong player is, on fixed seeds: the dice are the same on
// every run, so each share below is one exact number and the check cannot
// fail by chance. The bounds sit well above what a seat of the scoring rule
// wins in its place (a quarter of four-player games, half of two-player
// ones) and below what the strong player reaches, so a strong player that has
// quietly become weak fails here.
#include <gtest/gtest.h>

#include <cstdio>

#include "simulation.h"

namespace brisko {
namespace {

double StrongShare(const Seats& seats, int games, std::uint64_t seed) {
  TableSimulation simulation(seed);
  int won = 0;
  for (int g = 0; g < games; ++g) {
    const Seats lineUp = Rotated(seats, g % kPlayers);
    const GameRecord record = simulation.PlayGame(lineUp);
    EXPECT_NE(record.winner, 0) << "game " << g << " did not finish";
    if (record.winner != 0 && lineUp[record.winner - 1] == SeatKind::Strong) ++won;
  }
  const double share = static_cast<double>(won) / games;
  std::printf("strong wins %.1f %% of %d games\n", 100 * share, games);
  return share;
}

constexpr SeatKind S = SeatKind::Strong;
constexpr SeatKind C = SeatKind::Design;
constexpr SeatKind N = SeatKind::None;

TEST(Strength, OneStrongSeatAgainstThreeOfTheScoringRule) {
  // These games: 34.5 % for the player as it is; 27.8 % when it looks only at
  // its move's outcome.
  const double share = StrongShare({S, C, C, C}, 1200, 1);
  EXPECT_GE(share, 0.31);
}

TEST(Strength, StrongAgainstOneSeatOfTheScoringRule) {
  // These games: 72.8 % for the player as it is.
  const double share = StrongShare({S, C, N, N}, 600, 1);
  EXPECT_GE(share, 0.65);
}

TEST(Strength, ThePositionAndTheWindowDrivenGamePlayTheSameGames) {
  // The simulator's fast path plays on bare positions; it must be the same
  // game as the one a window shows, seat for seat and die for die.
  const Seats seats{S, C, S, C};
  Simulation windowed(17, /*checkEveryTick=*/true);
  TableSimulation tables(17);
  for (int g = 0; g < 60; ++g) {
    const Seats lineUp = Rotated(seats, g % kPlayers);
    const GameRecord a = windowed.PlayGame(lineUp);
    const GameRecord b = tables.PlayGame(lineUp);
    ASSERT_EQ(a.winner, b.winner) << "game " << g;
    ASSERT_EQ(a.rolls, b.rolls) << "game " << g;
    ASSERT_EQ(a.captures, b.captures) << "game " << g;
  }
  EXPECT_EQ(windowed.Fault(), "");
}

}  // namespace
}  // namespace brisko
