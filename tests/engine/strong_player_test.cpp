// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The strong computer player: it only makes moves a person could make by a
// drop, whole games of strong seats finish with the board consistent, and the
// same seed plays the same games.
#include <algorithm>
#include <vector>

#include "fake_window.h"
#include "strong/strong_player.h"

namespace brisko::testing {
namespace {

constexpr std::array<bool, kPlayers> kAll{true, true, true, true};

// A new game of four strong seats on the tables alone.
Position StrongOpening() {
  Position position;
  position.IsActive = kAll;
  position.IsStrong = kAll;
  position.SetUpBoard();
  position.ResetTurn();
  return position;
}

TEST(StrongPlayer, EveryChoiceIsADropTheRulesAcceptAndThatChangesTheBoard) {
  // Each decision is put to the window-driving game's own drag-over and drop
  // handlers, on a copy of the position where every seat is a person's so
  // that no roll follows the drop.
  HeadlessWindow window;
  Game game(window, std::make_unique<FastRandom>(1));
  window.Attach(&game);
  FastRandom dice(20261213);
  int decisions = 0;
  int choices = 0;
  for (int g = 0; g < 40; ++g) {
    Position position = StrongOpening();
    for (int roll = 0; roll < 5000 && !HasFailure(); ++roll) {
      position.HandOverDie();
      position.AwaitingRoll = false;
      position.DieValue = dice.Next() % 6;
      const MoveList moves = position.LegalMoves();
      ASSERT_EQ(moves.empty(), !position.HasLegalMove()) << "a legal move the list lacks, game " << g;
      if (moves.empty()) {
        position.AwaitingRoll = true;
        continue;
      }
      const Move move = strong::ChooseMove(position, moves);
      ++decisions;
      choices += moves.count > 1;
      ASSERT_TRUE(std::any_of(moves.begin(), moves.end(), [&](const Move& m) {
        return m.source == move.source && m.destination == move.destination;
      }));

      static_cast<Position&>(game) = position;
      game.IsHuman = kAll;
      ASSERT_TRUE(game.DragOver(move.destination, move.source))
          << SquareName(move.source) << " to " << SquareName(move.destination) << " refused";
      const auto before = game.PathCells;
      ASSERT_TRUE(game.DragDrop(move.destination, move.source));
      ASSERT_NE(game.PathCells, before) << "the drop changed nothing";

      const int winner = position.Play(move);
      ASSERT_EQ(game.PathCells, position.PathCells);
      ASSERT_EQ(game.YardSlots, position.YardSlots);
      ASSERT_EQ(FindTableViolation(position, kAll), "");
      if (winner != 0) break;
    }
    ASSERT_NE(position.CheckWinner(), 0) << "game " << g << " did not finish";
  }
  EXPECT_GT(decisions, 10000);
  EXPECT_GT(choices, 3000) << "few decisions had a real choice";
}

// The window-driving game with computer seats, driven by its die timer.
class StrongGames {
 public:
  StrongGames(std::uint64_t seed, std::array<bool, kPlayers> strong)
      : game_(window_, std::make_unique<FastRandom>(seed)) {
    window_.Attach(&game_);
    window_.onDialog = [this] { won_ = true; };
    game_.IsActive = kAll;
    game_.IsHuman = {false, false, false, false};
    game_.IsStrong = strong;
  }

  // Plays one game to its win and returns the positions after every move.
  std::vector<std::array<PathRow, kPlayers>> Play() {
    std::vector<std::array<PathRow, kPlayers>> positions;
    won_ = false;
    game_.StartGame();
    for (long tick = 0; tick < 200000 && window_.DieTimerEnabled() && !won_; ++tick) {
      const auto before = game_.PathCells;
      game_.Timer1Timer();
      if (game_.PathCells != before) positions.push_back(game_.PathCells);
      const std::string fault = FindInvariantViolation(game_, window_, kAll);
      if (!fault.empty()) {
        ADD_FAILURE() << "tick " << tick << ": " << fault;
        break;
      }
    }
    EXPECT_TRUE(won_) << "the game stalled";
    return positions;
  }

  int Winner() const { return game_.CheckWinner(); }

 private:
  FakeWindow window_;
  Game game_;
  bool won_ = false;
};

TEST(StrongPlayer, FourStrongSeatsFinishEveryGameWithTheBoardConsistent) {
  StrongGames games(5, kAll);
  std::array<int, kPlayers + 1> wins{};
  for (int g = 0; g < 12 && !::testing::Test::HasFailure(); ++g) {
    games.Play();
    ++wins[games.Winner()];
  }
  EXPECT_EQ(wins[0], 0);
}

TEST(StrongPlayer, TheSameSeedPlaysTheSameGames) {
  const std::array<bool, kPlayers> mixed{true, false, true, false};
  StrongGames first(99, mixed);
  StrongGames second(99, mixed);
  StrongGames other(100, mixed);
  for (int g = 0; g < 3; ++g) {
    const auto a = first.Play();
    const auto b = second.Play();
    EXPECT_EQ(a, b) << "game " << g;
    EXPECT_NE(a, other.Play()) << "another seed should play another game";
  }
}

TEST(StrongPlayer, APersonsSeatIsLeftAloneWhateverItsKind) {
  HeadlessWindow window;
  Game game(window, std::make_unique<FastRandom>(3));
  window.Attach(&game);
  game.IsActive = kAll;
  game.IsHuman = kAll;
  game.IsStrong = kAll;
  game.StartGame();
  game.EndRoll();
  game.AwaitingRoll = false;
  game.DieValue = 5;  // a six: every yard piece could enter
  const auto cells = game.PathCells;
  const auto slots = game.YardSlots;
  game.ComputerMove();
  EXPECT_EQ(game.PathCells, cells);
  EXPECT_EQ(game.YardSlots, slots);
}

TEST(StrongPlayer, AnOwnPieceOnTheEntrySquareMakesNoEntryAMove) {
  // With a six, HasLegalMove counts the waiting pieces even when the entry
  // square holds the colour's own piece; a drop there would change nothing,
  // so only the pieces on the path may move.
  Position position = StrongOpening();
  position.CurrentPlayer = 0;
  position.AwaitingRoll = false;
  position.DieValue = 5;
  Position entered = position;
  entered.Play(entered.LegalMoves().moves[0]);  // a Red piece onto its entry square
  entered.ExtraTurn = false;
  entered.AwaitingRoll = false;
  ASSERT_EQ(entered.PathCells[0][0], 1);
  ASSERT_TRUE(entered.HasLegalMove());
  const MoveList moves = entered.LegalMoves();
  ASSERT_EQ(moves.count, 1);
  const Move move = strong::ChooseMove(entered, moves);
  EXPECT_EQ(move.sourceIndex, 0);
  EXPECT_EQ(move.destinationIndex, 6);
}

// A two-colour board, Red and Green, every piece in its yard.
Position RedAndGreen() {
  Position position;
  position.IsActive = {true, false, true, false};
  position.SetUpBoard();
  position.ResetTurn();
  return position;
}

// Takes a piece of `player` out of its yard onto cell `cell` of its path.
void Place(Position& position, int player, int cell) {
  for (int k = 0; k < kYardSize; ++k) {
    if (position.YardSlots[player * kYardSize + k] == player + 1) {
      position.YardSlots[player * kYardSize + k] = 0;
      break;
    }
  }
  position.OccupySquare(Position::PathLists[player][cell], player + 1);
}

TEST(StrongPlayer, APieceLosesItsChanceOfBeingHitTimesWhatAHitCosts) {
  // With the opponents' worth left out, Red's worth is its own pieces': out
  // + cells come (+ home in the home column), less, on the track, the share of
  // die faces with which Green lands on the piece times (the piece's worth +
  // riskExtra). Green's path starts ten squares after Red's, so Green's cell
  // g is Red's cell g + 10 on the track.
  strong::Weights w = strong::TunedWeights();
  w.opponents = 0;
  w.leader = 0;
  w.laterRisk = 1;
  w.doubleReach = 0;
  struct Case {
    const char* what;
    int red;                 // Red's cell
    std::vector<int> green;  // Green's cells; the rest of Green waits
    int faces;               // faces of Green's die that land on the Red piece
  };
  const Case cases[] = {
      {"Green three squares behind", 15, {2}, 1},
      {"Green six squares behind", 20, {4}, 1},
      {"Green seven squares behind", 20, {3}, 0},
      {"two Green pieces two and five squares behind", 20, {8, 5}, 2},
      {"Green ahead", 15, {10}, 0},
      {"Green six behind, but turning into its home column", 15, {39}, 0},
      {"Red on Green's entry square, Green waiting", 10, {}, 1},
      {"Red on Green's entry square, all of Green out far ahead", 10, {20, 21, 22, 23}, 0},
      {"Red in its home column, Green just behind", 41, {29}, 0},
  };
  for (const Case& c : cases) {
    Position position = RedAndGreen();
    Place(position, 0, c.red);
    for (int g : c.green) Place(position, 2, g);
    const double worth = w.out + c.red + (c.red >= kTrackLength ? w.home : 0.0);
    const double chance = c.faces / 6.0;
    EXPECT_NEAR(strong::Value(position, 0, w), worth - w.risk * chance * (worth + w.riskExtra), 1e-9) << c.what;
  }
}

}  // namespace
}  // namespace brisko::testing
