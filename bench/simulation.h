// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Computer seats playing whole games through the real rules, two ways:
//  - Simulation: the window-driving Game with a window that only keeps state
//    and a die timer that the loop below drives;
//  - TableSimulation: the same rules on a plain Position, without a window.
// Both draw the die alike (four faces shown, then the result), so the same
// seed and seats play the same games either way.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "game.h"
#include "headless_window.h"
#include "position.h"
#include "random_source.h"
#include "strong/strong_player.h"

namespace brisko {

// Who plays a colour in a simulated game.
enum class SeatKind : std::uint8_t { None, Design, Strong };
using Seats = std::array<SeatKind, kPlayers>;

// "cpu", "strong", or "-" / "none" for a colour that does not play.
std::optional<SeatKind> ParseSeatKind(std::string_view name);
const char* SeatKindName(SeatKind kind);

// The line-up turned `turns` places round the colours: colour c + turns
// takes the seat that colour c had.
Seats Rotated(const Seats& seats, int turns);

struct GameRecord {
  int winner = 0;  // ColourCode, or 0 when the game stalled or ran too long
  long rolls = 0;
  long captures = 0;
};

class Simulation {
 public:
  explicit Simulation(std::uint64_t seed, bool checkEveryTick = false);

  // Plays one game from the opening position to its win.
  GameRecord PlayGame(const Seats& seats = AllDesign());

  // The first consistency fault seen, if checking is on.
  const std::string& Fault() const { return window_.fault; }

  static Seats AllDesign() { return {SeatKind::Design, SeatKind::Design, SeatKind::Design, SeatKind::Design}; }

 private:
  struct CountingWindow : HeadlessWindow {
    void PlaySound(Sound sound) override {
      if (sound == Sound::Dice) ++rolls;
      if (sound == Sound::Hit) ++captures;
    }
    void ShowNewGameDialog() override { won = true; }
    long rolls = 0;
    long captures = 0;
    bool won = false;
    std::string fault;
  };

  CountingWindow window_;
  Game game_;
  bool check_;
};

class TableSimulation {
 public:
  // `strongWeights` replaces the strong player's tuned weights (for tuning).
  explicit TableSimulation(std::uint64_t seed, std::optional<strong::Weights> strongWeights = std::nullopt);

  GameRecord PlayGame(const Seats& seats = Simulation::AllDesign());

  // With checking on, the tables are checked after every move, and every
  // move the strong player chooses is put to the drag-over and drop rules.
  void SetChecking(bool on) { checkMoves_ = on; }
  // Strong moves that the drag-over rule refused or that changed nothing.
  long RefusedMoves() const { return refusedMoves_; }
  // The first consistency fault seen.
  const std::string& Fault() const { return fault_; }

 private:
  // The next roll's face, from the die's next five draws.
  int DrawRoll();

  FastRandom random_;
  std::optional<strong::Weights> weights_;
  int nextDie_;
  bool checkMoves_ = false;
  long refusedMoves_ = 0;
  std::string fault_;
};

}  // namespace brisko
