// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "simulation.h"

#include "invariants.h"

namespace brisko {

namespace {
// Far more ticks than any game needs; a bug that stalls a game ends it here
// instead of hanging the run.
constexpr long kTickBudget = 2'000'000;
constexpr std::array<bool, kPlayers> kAllPlaying{true, true, true, true};
}  // namespace

Simulation::Simulation(std::uint64_t seed, bool checkEveryTick)
    : game_(window_, std::make_unique<FastRandom>(seed)), check_(checkEveryTick) {
  window_.Attach(&game_);
  game_.IsActive = kAllPlaying;
  game_.IsHuman = {false, false, false, false};
  game_.PlayerNames = {"Red", "Blue", "Green", "Yellow"};
}

GameRecord Simulation::PlayGame() {
  window_.rolls = window_.captures = 0;
  window_.won = false;
  game_.StartGame();
  long ticks = 0;
  while (window_.DieTimerEnabled() && !window_.won && ticks++ < kTickBudget) {
    game_.Timer1Timer();
    if (check_ && window_.fault.empty()) {
      window_.fault = FindInvariantViolation(game_, window_, kAllPlaying);
    }
  }
  return {window_.won ? game_.CheckWinner() : 0, window_.rolls, window_.captures};
}

}  // namespace brisko
