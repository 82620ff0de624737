// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "client/game_follower.h"

#include "game.h"
#include "protocol/hand_over.h"
#include "window.h"

namespace brisko::net {

// An empty queue gives 0, which the rules take as face 1, so a game that asks for more values than
// were announced still gets an answer.
int ReplayRandom::Next() {
  if (queue.empty()) return 0;
  const int value = queue.front();
  queue.pop_front();
  return value;
}

GameFollower::GameFollower(Game& game, Window& window, ReplayRandom& random)
    : game_(game), window_(window), random_(random) {}

void GameFollower::Start(const std::array<Seat, kPlayers>& seats) {
  for (int p = 0; p < kPlayers; ++p) {
    game_.IsActive[p] = seats[p].active;
    game_.IsHuman[p] = seats[p].human;
    game_.IsStrong[p] = seats[p].strong;
    game_.PlayerNames[p] = seats[p].name;
  }
  game_.StartGame();
}

void GameFollower::Roll() { game_.SpeedButton1Click(); }

// Clearing first drops any frames left from an earlier roll. Only frames from index alreadyShown
// up to index 3 are queued. Example: faces [2,7,4,1] with alreadyShown 1 queue 6, 3, 0, because
// the out-of-range 7 becomes 0. rolling_ is set even when nothing is queued.
void GameFollower::QueueFrames(const std::vector<int>& faces, int alreadyShown) {
  random_.queue.clear();
  for (int f = alreadyShown; f < 4 && f < static_cast<int>(faces.size()); ++f) {
    const int face = faces[f];
    random_.queue.push_back(face >= 1 && face <= 6 ? face - 1 : 0);
  }
  rolling_ = true;
}

void GameFollower::AnimationTick() {
  // Needs a queued frame and fewer than four frames shown, so the window's timer never gives the
  // fifth, settling tick.
  if (rolling_ && game_.RollFrames < 4 && !random_.queue.empty()) game_.Timer1Timer();
}

bool GameFollower::Settle(int face) {
  if (!rolling_ || face < 1 || face > 6) return false;
  // This catches up on the frames the window did not show, with 0 once the queue runs dry.
  // Example: with RollFrames at 2 and face 5, there are two catch-up ticks, then 4 alone is queued
  // for the settling tick.
  while (game_.RollFrames < 4) {
    if (random_.queue.empty()) random_.queue.push_back(0);
    game_.Timer1Timer();
  }
  // Any unused frame would otherwise be read as the face.
  random_.queue.clear();
  random_.queue.push_back(face - 1);
  rolling_ = false;
  game_.Timer1Timer();
  return true;
}

bool GameFollower::Drop(Square to, Square from) { return game_.DragDrop(to, from); }

void GameFollower::Control(int player, bool toComputer) { HandOver(game_, rolling_, player, toComputer); }

void GameFollower::Restore(const WirePosition& position, const std::array<std::string, kPlayers>& names,
                           const std::optional<SideBar>& shown, const std::optional<std::vector<int>>& rolling) {
  for (int p = 0; p < kPlayers; ++p) game_.PlayerNames[p] = names[p];
  net::Restore(game_, window_, position);
  if (shown) {
    for (int p = 0; p < kPlayers; ++p) {
      window_.ShowDieFace(p, shown->dice[p]);
      window_.SetTurnMarkerVisible(p, shown->markers[p]);
    }
    for (int label = 1; label <= 8; ++label) window_.SetLabelEmphasis(label, shown->emphasis[label - 1]);
  }
  // This reset runs before the optional queueing, so a position taken without a turning roll keeps
  // no frames from before. QueueFrames sets rolling_ again.
  rolling_ = false;
  random_.queue.clear();
  if (rolling) {
    QueueFrames(*rolling, position.rollFrames);
    // As the roll's start left it, until the roll ends.
    window_.SetRollButtonEnabled(false);
  }
}

}  // namespace brisko::net
