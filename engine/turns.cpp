// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <string>

#include "game.h"

namespace brisko {

// Asks for a roll. While the rolled die still owes a legal move, it only reminds the player,
// counting DieValue 0..5 as 1..6 steps.
void Game::SpeedButton1Click() {
  if (!AwaitingRoll && HasLegalMove()) {
    window_.ShowMessage("Player " + std::to_string(CurrentPlayer + 1) + " have to move " +
                        std::to_string(DieValue + 1) + (DieValue == 0 ? " step." : " steps."));
    return;
  }
  // Without an active colour there is nobody to hand the die to: before the
  // first game, or after a failed new-game OK that unchecked every colour.
  if (!ExtraTurn && !AnyActive()) return;

  if (SoundOn) window_.PlaySound(Sound::Dice);
  HandOverDie();
  window_.SetAppCursor(AppCursor::Busy);
  AwaitingRoll = false;
  window_.SetRollButtonEnabled(false);
  // The first Timer1Timer tick comes one interval later, from the event loop.
  window_.SetDieTimerEnabled(true);
}

void Game::Timer1Timer() {
  const int player = CurrentPlayer;
  ++RollFrames;
  // Ticks one to four flash random faces. The fifth draws the real DieValue, and EndRoll resets
  // the count.
  if (RollFrames < 5) {
    window_.ShowDieFace(player, RandomBelow(6) + 1);
    return;
  }
  DieValue = RandomBelow(6);
  window_.ShowDieFace(player, DieValue + 1);

  if (HasLegalMove()) {
    EndRoll();
    ComputerMove();
    return;
  }
  // With no legal move the turn passes. Automatic rolling or a computer seat next rolls at once,
  // after EndRoll.
  AwaitingRoll = true;
  ShowTurn(NextPlayer());
  EndRoll();
  if (window_.IsAutoRollChecked() || !IsHuman[NextPlayer()]) SpeedButton1Click();
}

void Game::EndRoll() {
  RollFrames = 0;
  window_.SetDieTimerEnabled(false);
  window_.SetAppCursor(AppCursor::Hand);
  window_.SetRollButtonEnabled(true);
}

void Game::ShowTurn(int player) {
  for (int label = 1; label <= 8; ++label) window_.SetLabelEmphasis(label, false);
  for (int p = 0; p < kPlayers; ++p) window_.SetTurnMarkerVisible(p, false);
  // An out-of-range player only clears every emphasis and marker.
  if (player < 0 || player >= kPlayers) return;
  window_.SetLabelEmphasis(player + 1, true);
  window_.SetLabelEmphasis(player + 5, true);
  window_.SetTurnMarkerVisible(player, true);
  window_.ShowDieFace(player, 0);
}

int Game::RandomBelow(int n) {
  // A zero or negative bound yields 0 rather than a modulo by zero.
  if (n <= 0) return 0;
  return random_->Next() % n;
}

void Game::AutoRollClick() {
  // Checking the box starts a roll only while one is awaited.
  if (AwaitingRoll) SpeedButton1Click();
}

void Game::Label9Click() { window_.SetAutoRollChecked(!window_.IsAutoRollChecked()); }

}  // namespace brisko
