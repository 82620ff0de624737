// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The calls that make a copy of a game follow the server's: for each kind of
// step the server takes on its own game, the same call of the rules on the
// copy, with the die's values queued as the server announced them. Plain
// C++: the desktop's replica reads the server's messages and drives its game
// through this, and the browser's engine, built without Qt, drives its game
// through the very same code.
#pragma once

#include <array>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "random_source.h"
#include "square.h"
#include "protocol/wire_position_core.h"

namespace brisko {
class Game;
class Window;
}  // namespace brisko

namespace brisko::net {

// The die values a copy's game asks for, as the server announced them: each
// roll's four animation frames, then its face, each as the rules take it
// (the face shown minus one).
class ReplayRandom : public RandomSource {
 public:
  int Next() override;
  std::deque<int> queue;
};

// What a window shows beside the board, which follows the game's history and
// not only its position: each colour's die (0 blank, 1 to 6), each colour's
// turn marker, and the emphasis of the eight name labels.
struct SideBar {
  std::array<int, kPlayers> dice{};
  std::array<bool, kPlayers> markers{};
  std::array<bool, 8> emphasis{};
};

struct Seat {
  bool active = false;
  bool human = false;
  bool strong = false;
  std::string name;
};

class GameFollower {
 public:
  // `game` must take its chance from `random` and draw on `window`.
  GameFollower(Game& game, Window& window, ReplayRandom& random);

  // The game starts with these seats; its first roll starts by itself.
  void Start(const std::array<Seat, kPlayers>& seats);
  // A person asked for a roll.
  void Roll();
  // A roll has started: `faces` are the faces (1 to 6) its animation shows
  // before the real one, `alreadyShown` of them already shown (a copy that
  // joins while the roll turns). A face out of range shows as 1.
  void QueueFrames(const std::vector<int>& faces, int alreadyShown);
  // A tick of the window's own die timer while a roll turns: the next
  // animation frame, never the settling tick, which waits for the server.
  void AnimationTick();
  // The turning roll stopped at `face` (1 to 6): the remaining frames, then
  // the settling tick, which may make the computer move and the next roll
  // start. False, changing nothing, when no roll turns or the face is out
  // of range.
  bool Settle(int face);
  // A person's drop, `to` the square under the pointer; whether the drop
  // handler ran.
  bool Drop(Square to, Square from);
  // The colour is played by the computer from now on, or by its person again.
  void Control(int player, bool toComputer);
  // A game under way, taken whole: the position with the players' names,
  // what the side bar showed (when known), and the animation frames of the
  // roll that turns (when one does; `position.rollFrames` of them shown).
  void Restore(const WirePosition& position, const std::array<std::string, kPlayers>& names,
               const std::optional<SideBar>& shown, const std::optional<std::vector<int>>& rolling);

  // Between the start of a roll and its settle.
  bool rolling() const { return rolling_; }

 private:
  Game& game_;
  Window& window_;
  ReplayRandom& random_;
  bool rolling_ = false;
};

}  // namespace brisko::net
