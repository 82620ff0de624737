// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Whole games with every kind of seat and every kind of interference, checking
// the board's consistency after each step.
#include <vector>

#include "fake_window.h"

namespace brisko::testing {
namespace {

class RandomGames {
 public:
  explicit RandomGames(std::uint64_t seed)
      : choices_(seed), game_(window_, std::make_unique<FastRandom>(seed * 31 + 7)) {
    window_.Attach(&game_);
    window_.onMessage = [this] { ++messages_; };
    window_.onDialog = [this] {
      ++wins_;
      // Half the time the player picks a new game from the dialog, which
      // starts it inside the winning move, as the real dialog does.
      if (Chance(50)) StartNewGame(); else wonAndLeft_ = true;
    };
  }

  void Play(int steps) {
    StartNewGame();
    for (int step = 0; step < steps && !failed_; ++step) {
      Step();
      const std::string fault = FindInvariantViolation(game_, window_, playing_);
      if (!fault.empty()) {
        ADD_FAILURE() << "step " << step << ": " << fault;
        failed_ = true;
      }
    }
  }

  int wins() const { return wins_; }
  int newGames() const { return newGames_; }
  int personMoves() const { return personMoves_; }
  int messages() const { return messages_; }

 private:
  bool Chance(int percent) { return choices_.Next() % 100 < percent; }
  int Pick(int n) { return choices_.Next() % n; }

  void StartNewGame() {
    std::array<bool, kPlayers> active{};
    int count = 0;
    while (count < 2) {
      count = 0;
      for (int p = 0; p < kPlayers; ++p) count += active[p] = Chance(70);
    }
    for (int p = 0; p < kPlayers; ++p) game_.IsHuman[p] = Chance(40);
    game_.IsActive = active;
    playing_ = active;
    wonAndLeft_ = false;
    ++newGames_;
    game_.StartGame();
  }

  void Step() {
    if (wonAndLeft_ && Chance(5)) return StartNewGame();
    if (Pick(3000) == 0) return StartNewGame();  // the menu, in the middle of a game
    if (Chance(2)) return game_.Label9Click();
    if (window_.DieTimerEnabled()) {
      if (Chance(3)) return RandomDrag();  // drops while the die rolls
      return game_.Timer1Timer();
    }
    if (game_.AwaitingRoll) return game_.SpeedButton1Click();
    // A person's move is pending.
    if (Chance(10)) return game_.SpeedButton1Click();  // refused with a reminder
    if (Chance(30)) return RandomDrag();
    PersonMove();
  }

  void RandomDrag() {
    const auto source = static_cast<Square>(1 + Pick(72));
    const auto sender = static_cast<Square>(Pick(kSquareCount));
    if (!window_.IsDraggable(source)) return;
    game_.DragOver(sender, source);
    game_.DragDrop(sender, source);
  }

  void PersonMove() {
    const int own = game_.CurrentPlayer + 1;
    std::vector<std::pair<Square, Square>> legal;
    for (int s = 1; s <= 72; ++s) {
      const auto source = static_cast<Square>(s);
      if (!window_.IsDraggable(source) || game_.SquareOwner(source) != own) continue;
      for (int t = 1; t <= 56; ++t) {
        const auto target = static_cast<Square>(t);
        if (target != source && game_.DragOver(target, source) && game_.SquareOwner(target) != own) {
          legal.emplace_back(source, target);
        }
      }
    }
    if (legal.empty()) {
      ADD_FAILURE() << "a move is pending but no drop is accepted";
      failed_ = true;
      return;
    }
    const auto [source, target] = legal[Pick(static_cast<int>(legal.size()))];
    EXPECT_TRUE(game_.DragDrop(target, source));
    ++personMoves_;
  }

  FastRandom choices_;
  FakeWindow window_;
  Game game_;
  std::array<bool, kPlayers> playing_{};
  bool wonAndLeft_ = false;
  bool failed_ = false;
  int wins_ = 0;
  int newGames_ = 0;
  int personMoves_ = 0;
  int messages_ = 0;
};

TEST(RandomGames, BoardStaysConsistentThroughMixedPlay) {
  int wins = 0;
  int personMoves = 0;
  int newGames = 0;
  int messages = 0;
  for (std::uint64_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    RandomGames games(seed);
    games.Play(40000);
    wins += games.wins();
    personMoves += games.personMoves();
    newGames += games.newGames();
    messages += games.messages();
  }
  // The mix really happened: games were won, persons moved, games were
  // restarted and refused rolls were answered.
  EXPECT_GT(wins, 20);
  EXPECT_GT(personMoves, 1000);
  EXPECT_GT(newGames, 40);
  EXPECT_GT(messages, wins);
}

}  // namespace
}  // namespace brisko::testing
