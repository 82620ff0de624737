// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <ctime>
#include <memory>
#include <vector>

#include "game.h"
#include "headless_window.h"
#include "random_source.h"
#include "simulation.h"
#include "strong/strong_player.h"

static void BM_FullComputerGame(benchmark::State& state) {
  brisko::Simulation simulation(42);
  for (auto _ : state) {
    benchmark::DoNotOptimize(simulation.PlayGame());
  }
}
BENCHMARK(BM_FullComputerGame);

namespace {

using brisko::Square;

// A game in the middle: four persons' seats, pieces of every colour out, and
// Red to move a four. The drag-over rule runs on every mouse move of a drag,
// for whatever lies under the pointer.
struct MidGame {
  brisko::HeadlessWindow window;
  brisko::Game game{window, std::make_unique<brisko::FastRandom>(7)};

  MidGame() {
    window.Attach(&game);
    game.IsActive = {true, true, true, true};
    game.IsHuman = {true, true, true, true};
    game.StartGame();
    game.EndRoll();
    Put(0, 0, 3);
    Put(0, 1, 17);
    Put(1, 0, 5);
    Put(1, 1, 30);
    Put(2, 0, 12);
    Put(3, 0, 41);
    game.CurrentPlayer = 0;
    game.DieValue = 3;
    game.AwaitingRoll = false;
  }

  void Put(int player, int slot, int cell) {
    game.CurrentPlayer = player;
    game.DieValue = 0;
    game.MovePiece(game.YardLists[player][slot], game.PathLists[player][cell]);
    game.ExtraTurn = false;
  }

  Square RedCell(int cell) const { return game.PathLists[0][cell]; }
};

struct DragCase {
  Square sender;
  Square source;
  bool accepted;
};

std::array<DragCase, 12> DragCases(const MidGame& g) {
  const Square red3 = g.RedCell(3);
  const Square red17 = g.RedCell(17);
  const Square redYard = g.game.YardLists[0][3];
  return {{
      {g.RedCell(7), red3, true},                  // the legal destination
      {g.RedCell(8), red3, false},                 // one too far
      {g.RedCell(6), red3, false},                 // one short
      {red3, red3, true},                          // back over itself
      {g.RedCell(21), red17, true},                // the other piece's move
      {g.RedCell(40), red17, false},               // a home square
      {g.RedCell(0), redYard, false},              // entering needs a six
      {Square::BackGround, redYard, true},         // the board accepts own pieces
      {g.game.YardLists[1][3], red3, false},       // another colour's yard
      {g.RedCell(12), g.game.PathLists[1][5], false},  // Blue is not on turn
      {Square::None, red17, false},                // the side bar
      {red17, g.RedCell(20), false},               // an empty square as source
  }};
}

}  // namespace

// One drag-over decision, over a table of what a player's pointer meets.
static void BM_DragOver(benchmark::State& state) {
  MidGame g;
  const auto cases = DragCases(g);
  for (const DragCase& c : cases) {
    if (g.game.DragOver(c.sender, c.source) != c.accepted) {
      state.SkipWithError("the position does not decide the table's cases as expected");
      return;
    }
  }
  for (auto _ : state) {
    for (const DragCase& c : cases) benchmark::DoNotOptimize(g.game.DragOver(c.sender, c.source));
  }
  state.counters["per_decision"] = benchmark::Counter(
      static_cast<double>(cases.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DragOver);

namespace {

// Positions where a strong seat must choose, taken from whole games of one
// strong seat against three seats of the scoring rule, the line-up turned
// round the colours game by game, or of four strong seats: the player
// searches more against seats it cannot foresee (a person's play alike).
std::vector<brisko::Position> StrongDecisions(bool allStrong) {
  std::vector<brisko::Position> positions;
  brisko::FastRandom dice(2026);
  const brisko::SeatKind others = allStrong ? brisko::SeatKind::Strong : brisko::SeatKind::Design;
  for (int g = 0; g < 40; ++g) {
    const brisko::Seats seats = brisko::Rotated({brisko::SeatKind::Strong, others, others, others}, g % brisko::kPlayers);
    brisko::Position position;
    for (int c = 0; c < brisko::kPlayers; ++c) {
      position.IsActive[c] = true;
      position.IsStrong[c] = seats[c] == brisko::SeatKind::Strong;
    }
    position.SetUpBoard();
    position.ResetTurn();
    for (int roll = 0; roll < 100000; ++roll) {
      position.HandOverDie();
      position.AwaitingRoll = false;
      position.DieValue = dice.Next() % 6;
      const brisko::MoveList moves = position.LegalMoves();
      if (moves.empty()) {
        position.AwaitingRoll = true;
        continue;
      }
      const bool strong = position.IsStrong[position.CurrentPlayer];
      if (strong && moves.count > 1) positions.push_back(position);
      const brisko::Move move = strong ? brisko::strong::ChooseMove(position, moves) : position.ScoredMove(moves);
      if (position.Play(move) != 0) break;
    }
  }
  return positions;
}

}  // namespace

namespace {

// The thread's own processor time: what a decision costs, without the time
// other processes on a busy machine take from it.
double ThreadMicros() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return now.tv_sec * 1e6 + now.tv_nsec / 1e3;
}

}  // namespace

// One decision of the strong player, over positions from real games where it
// had more than one move. The counters give the median and the slowest, in
// the thread's processor time.
static void BM_StrongDecision(benchmark::State& state) {
  static const std::vector<brisko::Position> againstRule = StrongDecisions(false);
  static const std::vector<brisko::Position> againstStrong = StrongDecisions(true);
  const std::vector<brisko::Position>& positions = state.range(0) != 0 ? againstStrong : againstRule;
  std::vector<double> micros;
  micros.reserve(positions.size());
  for (auto _ : state) {
    micros.clear();
    for (const brisko::Position& position : positions) {
      const double start = ThreadMicros();
      benchmark::DoNotOptimize(brisko::strong::ChooseMove(position, position.LegalMoves()));
      micros.push_back(ThreadMicros() - start);
    }
  }
  std::sort(micros.begin(), micros.end());
  state.counters["positions"] = static_cast<double>(positions.size());
  state.counters["median_us"] = micros[micros.size() / 2];
  state.counters["p99_us"] = micros[micros.size() * 99 / 100];
  state.counters["max_us"] = micros.back();
}
// Argument 0: against three seats of the scoring rule; 1: four strong seats.
BENCHMARK(BM_StrongDecision)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
