// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "protocol/hand_over.h"

#include "game.h"

namespace brisko::net {

int OwingPlayer(const Game& game) {
  if (!game.AwaitingRoll) return game.CurrentPlayer;
  // A pending roll stays with the current colour only after an extra turn; otherwise it falls to
  // NextPlayer().
  return game.ExtraTurn ? game.CurrentPlayer : game.NextPlayer();
}

void HandOver(Game& game, bool rolling, int player, bool toComputer) {
  game.IsHuman[player] = !toComputer;
  // Only a seat given to the computer that owes the next step, with no die turning, acts at once.
  if (!toComputer || rolling || OwingPlayer(game) != player) return;
  if (game.AwaitingRoll) {
    game.SpeedButton1Click();
  } else {
    game.ComputerMove();
  }
}

}  // namespace brisko::net
