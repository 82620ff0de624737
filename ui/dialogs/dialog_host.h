// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the dialogs need of the main window: the game state they write, the
// music player and the roll controls. The main window implements it; tests
// use a small fake.
#pragma once

#include "game.h"

class QWidget;

class DialogHost {
 public:
  virtual ~DialogHost() = default;
  virtual brisko::Game& GameState() = 0;
  // Starts the game that the dialog has written into GameState(); the main
  // window also notes it for its diagnostics.
  virtual void StartGame() { GameState().StartGame(); }
  // SMusic: Play resumes a stopped piece, restarts one that has ended and lets
  // one that is playing go on; Stop halts it and keeps the position.
  virtual void PlayMusic() = 0;
  virtual void StopMusic() = 0;
  // Disables SpeedButton1, AutoRoll and Label9 (a first Cancel before any game).
  virtual void DisableRollControls() = 0;
  // The main window, as parent and centre for the dialogs.
  virtual QWidget* MainWidget() = 0;
};
