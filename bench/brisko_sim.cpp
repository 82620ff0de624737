// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// brisko-sim: plays computer games headless and reports how fast and how
// they went.  Usage: brisko-sim [--games N] [--seed S] [--check]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "simulation.h"

int main(int argc, char** argv) {
  long games = 10000;
  unsigned long long seed = 1;
  bool check = false;
  for (int i = 1; i < argc; ++i) {
    const bool hasValue = i + 1 < argc;
    if (std::strcmp(argv[i], "--games") == 0 && hasValue) {
      games = std::strtol(argv[++i], nullptr, 10);
    } else if (std::strcmp(argv[i], "--seed") == 0 && hasValue) {
      seed = std::strtoull(argv[++i], nullptr, 10);
    } else if (std::strcmp(argv[i], "--check") == 0) {
      check = true;
    } else {
      std::fprintf(stderr, "usage: %s [--games N] [--seed S] [--check]\n", argv[0]);
      return 2;
    }
  }
  if (games < 1) games = 1;

  brisko::Simulation simulation(seed, check);
  long rolls = 0;
  long captures = 0;
  long wins[5] = {};
  const auto start = std::chrono::steady_clock::now();
  for (long g = 0; g < games; ++g) {
    const brisko::GameRecord record = simulation.PlayGame();
    rolls += record.rolls;
    captures += record.captures;
    ++wins[record.winner];
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  if (!simulation.Fault().empty()) {
    std::fprintf(stderr, "consistency fault: %s\n", simulation.Fault().c_str());
    return 1;
  }
  if (wins[0] > 0) {
    std::fprintf(stderr, "%ld games did not finish\n", wins[0]);
    return 1;
  }
  std::printf("games=%ld seconds=%.3f games_per_second=%.0f rolls_per_game=%.1f "
              "captures_per_game=%.2f wins=%ld,%ld,%ld,%ld\n",
              games, seconds, games / seconds, static_cast<double>(rolls) / games,
              static_cast<double>(captures) / games, wins[1], wins[2], wins[3], wins[4]);
  return 0;
}
