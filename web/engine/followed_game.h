// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The one game a page follows: the rules behind a window without a screen,
// drawing the die's values from the queue the server's events fill.
#pragma once

#include <memory>

#include "game.h"
#include "client/game_follower.h"
#include "headless_window.h"

namespace brisko::web {

class FollowedGame {
 public:
  FollowedGame() : FollowedGame(std::make_unique<net::ReplayRandom>()) {}

  HeadlessWindow window;
  net::ReplayRandom& random;
  Game game;
  net::GameFollower follower;

 private:
  explicit FollowedGame(std::unique_ptr<net::ReplayRandom> queue)
      : random(*queue), game(window, std::move(queue)), follower(game, window, random) {
    window.Attach(&game);
  }
};

// Made on first use.
FollowedGame& Followed();
void ForgetFollowed();

}  // namespace brisko::web
