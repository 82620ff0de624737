// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Four computer seats playing whole games through the real rules, with a
// window that only keeps state and a die timer that the loop below drives.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "game.h"
#include "headless_window.h"

namespace brisko {

struct GameRecord {
  int winner = 0;  // ColourCode, or 0 when the tick budget ran out
  long rolls = 0;
  long captures = 0;
};

class Simulation {
 public:
  explicit Simulation(std::uint64_t seed, bool checkEveryTick = false);

  // Plays one game from the opening position to its win.
  GameRecord PlayGame();

  // The first consistency fault seen, if checking is on.
  const std::string& Fault() const { return window_.fault; }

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

}  // namespace brisko
