// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "game.h"

namespace brisko {

void Game::StartGame() {
  for (int k = 0; k < kPathLength; ++k) {
    for (int c = 0; c < kPlayers; ++c) {
      window_.ShowSquarePicture(PathLists[c][k], Picture::Empty);
      window_.SetDragMode(PathLists[c][k], false);
    }
  }

  for (int c = 0; c < kPlayers; ++c) {
    for (Square square : YardLists[c]) {
      window_.ShowSquarePicture(square, IsActive[c] ? PiecePicture(c) : Picture::None);
      window_.SetDragMode(square, IsActive[c]);
    }
    window_.SetSeatVisible(c, IsActive[c]);
  }
  SetUpBoard();

  window_.SetRollButtonEnabled(true);
  window_.SetAutoRollEnabled(true);
  // Unchecking a checked box runs AutoRollClick, which may start a roll here.
  window_.SetAutoRollChecked(false);

  ResetTurn();

  for (int c = 0; c < kPlayers; ++c) window_.SetLabelCaption(c + 1, PlayerNames[c]);
  for (int c = 0; c < kPlayers; ++c) window_.SetLabelCaption(c + 5, PlayerNames[c]);

  SpeedButton1Click();
}

}  // namespace brisko
