// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A client's copy of a network game. It follows the server's events through
// the same calls the server made on its own game (the roll request, the die's
// ticks, the drop, a seat handed over), so the client's window shows exactly
// what a local game would, and checks after every event that its position is
// the server's.
#pragma once

#include <QJsonObject>
#include <QString>

#include "client/dice_check.h"
#include "client/game_follower.h"

namespace brisko {
class Game;
class Window;
}  // namespace brisko

namespace brisko::net {

class Replica {
 public:
  // `game` must take its chance from `random` and draw on `window`.
  Replica(Game& game, Window& window, ReplayRandom& random);

  // The server's welcome: before the game starts it carries the commitment
  // only; after, the whole position.
  bool ApplyWelcome(const QJsonObject& welcome);
  // One event. False, with error() saying why, when it is out of order,
  // malformed, or leaves this copy different from the server's position.
  bool ApplyEvent(const QJsonObject& event);

  // A tick of the window's own die timer while a roll turns: shows the next
  // animation frame, but never settles the roll (that waits for the server).
  void AnimationTick();

  bool rolling() const { return follower_.rolling(); }
  bool started() const { return started_; }
  quint64 seq() const { return seq_; }
  const QString& error() const { return error_; }
  DiceCheck& dice() { return dice_; }
  const DiceCheck& dice() const { return dice_; }

 private:
  bool Fail(const QString& why);
  // A welcome's side bar (dice, turn markers, emphasised names), when it is
  // well formed.
  static std::optional<SideBar> ReadShown(const QJsonObject& shown);

  Game& game_;
  GameFollower follower_;
  DiceCheck dice_;
  quint64 seq_ = 0;
  bool started_ = false;
  QString error_;
};

}  // namespace brisko::net
