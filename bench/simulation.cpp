// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "simulation.h"

#include "invariants.h"

namespace brisko {

namespace {
// Far more ticks (five a roll) than any game needs; a bug that stalls a game
// ends it here instead of hanging the run.
constexpr long kTickBudget = 2'000'000;
constexpr long kRollBudget = kTickBudget / 5;

std::array<bool, kPlayers> Playing(const Seats& seats) {
  std::array<bool, kPlayers> playing{};
  for (int c = 0; c < kPlayers; ++c) playing[c] = seats[c] != SeatKind::None;
  return playing;
}

std::array<bool, kPlayers> Strong(const Seats& seats) {
  std::array<bool, kPlayers> strong{};
  for (int c = 0; c < kPlayers; ++c) strong[c] = seats[c] == SeatKind::Strong;
  return strong;
}

}  // namespace

std::optional<SeatKind> ParseSeatKind(std::string_view name) {
  if (name == "cpu") return SeatKind::Design;
  if (name == "strong") return SeatKind::Strong;
  if (name == "-" || name == "none") return SeatKind::None;
  return std::nullopt;
}

const char* SeatKindName(SeatKind kind) {
  switch (kind) {
    case SeatKind::Design:
      return "cpu";
    case SeatKind::Strong:
      return "strong";
    case SeatKind::None:
      break;
  }
  return "-";
}

Seats Rotated(const Seats& seats, int turns) {
  Seats rotated{};
  for (int c = 0; c < kPlayers; ++c) rotated[(c + turns) % kPlayers] = seats[c];
  return rotated;
}

Simulation::Simulation(std::uint64_t seed, bool checkEveryTick)
    : game_(window_, std::make_unique<FastRandom>(seed)), check_(checkEveryTick) {
  window_.Attach(&game_);
  game_.IsHuman = {false, false, false, false};
  game_.PlayerNames = {"Red", "Blue", "Green", "Yellow"};
}

GameRecord Simulation::PlayGame(const Seats& seats) {
  const std::array<bool, kPlayers> playing = Playing(seats);
  game_.IsActive = playing;
  game_.IsStrong = Strong(seats);
  window_.rolls = window_.captures = 0;
  window_.won = false;
  game_.StartGame();
  long ticks = 0;
  while (window_.DieTimerEnabled() && !window_.won && ticks++ < kTickBudget) {
    game_.Timer1Timer();
    if (check_ && window_.fault.empty()) {
      window_.fault = FindInvariantViolation(game_, window_, playing);
    }
  }
  return {window_.won ? game_.CheckWinner() : 0, window_.rolls, window_.captures};
}

TableSimulation::TableSimulation(std::uint64_t seed, std::optional<strong::Weights> strongWeights)
    : random_(seed), weights_(strongWeights), nextDie_(DrawRoll()) {}

int TableSimulation::DrawRoll() {
  // The die goes on, shows four faces and settles on the fifth.
  for (int face = 0; face < 4; ++face) random_.Next();
  return random_.Next() % 6;
}

GameRecord TableSimulation::PlayGame(const Seats& seats) {
  Position position;
  position.IsActive = Playing(seats);
  position.IsStrong = Strong(seats);
  position.SetUpBoard();
  position.ResetTurn();
  GameRecord record;
  // Each roll's face is drawn one roll ahead: the draws are a chain of some
  // thirty dependent steps, and started before the roll's branches (a random
  // die makes the processor mispredict them often) the chain runs alongside
  // the move instead of after it. The draws keep their order, so the games
  // stay the same.
  int die = nextDie_;
  while (record.rolls < kRollBudget) {
    position.HandOverDie();
    position.AwaitingRoll = false;
    ++record.rolls;
    position.DieValue = die;
    die = DrawRoll();
    // HasLegalMove holds exactly when the list has a move (it counts a
    // waiting piece with a six even onto an own piece on the entry square,
    // but then a piece on the path can always move), so the list decides.
    const MoveList moves = position.LegalMoves();
    if (moves.empty()) {
      position.AwaitingRoll = true;
      continue;
    }
    Move strongMove;
    const Move* move = &strongMove;
    if (position.IsStrong[position.CurrentPlayer]) {
      strongMove = weights_ ? strong::ChooseMove(position, moves, *weights_) : strong::ChooseMove(position, moves);
      if (checkMoves_) {
        const Position before = position;
        Position after = position;
        after.Play(strongMove);
        const bool accepted =
            position.PathDrop(strongMove.destination, strongMove.source) == PathDropVerdict::Destination &&
            position.SquareOwner(strongMove.destination) != position.SquareOwner(strongMove.source);
        if (!accepted || after.PathCells == before.PathCells) ++refusedMoves_;
      }
    } else {
      // The list's own entry, not a copy: a copy reads the entry's fields,
      // written one by one a moment ago, back in one piece, and the processor
      // cannot forward separate writes to that read, so it waits for them.
      move = &moves.moves[position.ScoredChoice(moves)];
    }
    if (position.SquareOwner(move->destination) != 0) ++record.captures;
    const int winner = position.Play(*move);
    if (checkMoves_ && fault_.empty()) fault_ = FindTableViolation(position, position.IsActive);
    if (winner != 0) {
      record.winner = winner;
      break;
    }
  }
  nextDie_ = die;
  return record;
}

}  // namespace brisko
