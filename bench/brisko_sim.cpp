// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// brisko-sim: plays computer games headless and reports how fast and how
// they went.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <string_view>

#include "simulation.h"

namespace {

// A printf format whose %s is filled with the program name wherever usage is shown.
constexpr const char* kUsage =
    "usage: %s [--games N] [--seed S] [--check] [--seats K,K,K,K] [--rotate] [--window]\n"
    "          [--weights W,W,...]\n"
    "  --seats    one kind per colour, Red, Blue, Green, Yellow: cpu, strong, or - (not playing);\n"
    "             missing colours do not play (default cpu,cpu,cpu,cpu)\n"
    "  --rotate   game g turns the line-up g places round the colours\n"
    "  --window   play through the window-driving game instead of the bare position\n"
    "  --weights  the strong player's weights in place of its tuned ones, in the order\n"
    "             out,home,risk,riskExtra,opponents,leader,depth,model,laterRisk,doubleReach;\n"
    "             those left out keep their tuned values\n";

// Resets every colour to None, then reads up to four comma-separated kinds in colour order. For
// example, "cpu,-,strong" sets Red cpu, Blue none, Green strong and Yellow none. That leaves two
// playing, so it is accepted. An unknown kind, a fifth entry, or fewer than two playing colours
// fails.
bool ParseSeats(const char* text, brisko::Seats& seats) {
  seats.fill(brisko::SeatKind::None);
  std::string_view rest(text);
  for (int c = 0; c < brisko::kPlayers && !rest.empty(); ++c) {
    // With no comma, find returns npos and substr takes the whole remainder as the last kind.
    const auto comma = rest.find(',');
    const auto kind = brisko::ParseSeatKind(rest.substr(0, comma));
    if (!kind) return false;
    seats[c] = *kind;
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
  }
  int playing = 0;
  for (auto kind : seats) playing += kind != brisko::SeatKind::None;
  return rest.empty() && playing >= 2;
}

// Starts from the tuned weights and overwrites them in order until the text ends. For example,
// "1.5,2" sets out and home and keeps the rest tuned. Text left over after all values, such as a
// trailing non-number, makes it fail.
bool ParseWeights(const char* text, brisko::strong::Weights& weights) {
  std::array<double, brisko::strong::Weights::kCount> values = brisko::strong::TunedWeights().AsArray();
  char* end = const_cast<char*>(text);
  for (std::size_t i = 0; i < values.size() && *end != '\0'; ++i) {
    values[i] = std::strtod(end, &end);
    if (*end == ',') ++end;
  }
  if (*end != '\0') return false;
  weights = brisko::strong::Weights::FromArray(values);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  long games = 10000;
  unsigned long long seed = 1;
  bool check = false;
  bool rotate = false;
  bool throughWindow = false;
  bool seatsGiven = false;
  brisko::Seats seats = brisko::Simulation::AllDesign();
  std::optional<brisko::strong::Weights> weights;
  // An option that needs a value matches only when another argument follows. Otherwise it falls
  // through to the usage message with exit code 2, as does a --seats value that ParseSeats
  // rejects.
  for (int i = 1; i < argc; ++i) {
    const bool hasValue = i + 1 < argc;
    if (std::strcmp(argv[i], "--games") == 0 && hasValue) {
      games = std::strtol(argv[++i], nullptr, 10);
    } else if (std::strcmp(argv[i], "--seed") == 0 && hasValue) {
      seed = std::strtoull(argv[++i], nullptr, 10);
    } else if (std::strcmp(argv[i], "--check") == 0) {
      check = true;
    } else if (std::strcmp(argv[i], "--rotate") == 0) {
      rotate = true;
    } else if (std::strcmp(argv[i], "--window") == 0) {
      throughWindow = true;
    } else if (std::strcmp(argv[i], "--seats") == 0 && hasValue && ParseSeats(argv[i + 1], seats)) {
      seatsGiven = true;
      ++i;
    } else if (std::strcmp(argv[i], "--weights") == 0 && hasValue) {
      brisko::strong::Weights w;
      if (!ParseWeights(argv[++i], w)) {
        std::fprintf(stderr, kUsage, argv[0]);
        return 2;
      }
      weights = w;
    } else {
      std::fprintf(stderr, kUsage, argv[0]);
      return 2;
    }
  }
  // At least one game, so the per-game divisions below never divide by zero.
  if (games < 1) games = 1;
  if (throughWindow && weights) {
    std::fprintf(stderr, "--weights applies to the bare position only\n");
    return 2;
  }

  // Both simulations are built from the same seed, but each game uses only the one --window picks.
  brisko::Simulation windowed(seed, check);
  brisko::TableSimulation tables(seed, weights);
  tables.SetChecking(check);

  long rolls = 0;
  long captures = 0;
  long wins[5] = {};
  std::map<brisko::SeatKind, long> kindWins;
  std::map<brisko::SeatKind, long> kindSeats;
  const auto start = std::chrono::steady_clock::now();
  for (long g = 0; g < games; ++g) {
    const brisko::Seats lineUp = rotate ? brisko::Rotated(seats, static_cast<int>(g % brisko::kPlayers)) : seats;
    const brisko::GameRecord record = throughWindow ? windowed.PlayGame(lineUp) : tables.PlayGame(lineUp);
    rolls += record.rolls;
    captures += record.captures;
    // wins[0] counts games with no winner. A winner of 1 to 4 is a colour, and lineUp[winner−1]
    // gives the kind that sat there in that game.
    ++wins[record.winner];
    if (record.winner > 0) ++kindWins[lineUp[record.winner - 1]];
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Counts seats per kind in the unrotated line-up. Rotation only moves seats, so the counts hold
  // for every game.
  for (auto kind : seats) {
    if (kind != brisko::SeatKind::None) ++kindSeats[kind];
  }

  // Any consistency fault, refused strong move or unfinished game exits with 1 before results
  // print.
  const std::string& fault = throughWindow ? windowed.Fault() : tables.Fault();
  if (!fault.empty()) {
    std::fprintf(stderr, "consistency fault: %s\n", fault.c_str());
    return 1;
  }
  if (tables.RefusedMoves() > 0) {
    std::fprintf(stderr, "%ld strong moves were refused by the drag-over rule or changed nothing\n",
                 tables.RefusedMoves());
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
  if (seatsGiven) {
    // Each kind's share of all wins, with a normal-approximation 95 % interval.
    for (const auto& [kind, count] : kindSeats) {
      // p is the kind's share of all games. For example, 2500 wins in 10000 games gives p=0.25,
      // half≈1.96×0.00433≈0.0085, and an interval of 24.2–25.8 %.
      const double p = static_cast<double>(kindWins[kind]) / games;
      const double half = 1.96 * std::sqrt(p * (1 - p) / games);
      std::printf("%s wins=%.1f%% ci=%.1f-%.1f games=%ld seats=%ld\n", brisko::SeatKindName(kind), 100 * p,
                  100 * (p - half), 100 * (p + half), games, count);
    }
  }
  return 0;
}
