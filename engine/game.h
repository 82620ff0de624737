// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The game state and every rule of Brisko Qorva, driving a window.
//
// The main window owns one Game and implements Window for it; the rules drive
// the window only through that interface, so they run the same behind the real
// window, a test's fake and the headless simulator. The position itself, and
// every rule that only reads or writes it, is the plain Position that Game
// extends; Game adds what a window shows and when the die rolls.
//
// Fields carry the program's own names and are public on purpose: the new-game
// and Options dialogs write the seat fields and switches directly, and tests
// set up positions in the tables.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "position.h"
#include "random_source.h"
#include "square.h"
#include "window.h"

namespace brisko {

class Game : public Position {
 public:
  // Seeds the C library's generator from the clock.
  explicit Game(Window& window);
  Game(Window& window, std::unique_ptr<RandomSource> random);

  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  // ---- Seats and switches --------------------------------------------------
  std::array<std::string, kPlayers> PlayerNames{};
  int RollFrames = 0;
  bool MusicOn = false;
  bool SoundOn = true;

  // ---- Moves ---------------------------------------------------------------
  bool Image1DragOver(Square sender, Square source);
  bool Red3DragOver(Square sender, Square source);
  bool BackGroundDragOver(Square source);
  void Image1DragDrop(Square sender, Square source);
  // The drag-over rule of whatever control is under the pointer; controls
  // that are no square and not the board refuse.
  bool DragOver(Square sender, Square source);
  // Releasing the button over `sender`: the drag-over rule runs once more and
  // only an accepting track or home square receives the drop. Returns whether
  // the drop handler ran.
  bool DragDrop(Square sender, Square source);

  void MovePiece(Square source, Square destination);
  // The congratulation shown when the player of that name has won.
  static std::string WinText(const std::string& name);

  // ---- Turn cycle ----------------------------------------------------------
  void SpeedButton1Click();
  void Timer1Timer();
  void EndRoll();
  void ShowTurn(int player);
  int RandomBelow(int n);
  void AutoRollClick();
  void Label9Click();

  // ---- Computer player -----------------------------------------------------
  void ComputerMove();

  // ---- New game ------------------------------------------------------------
  void StartGame();

 private:
  Window& window_;
  std::unique_ptr<RandomSource> random_;
};

}  // namespace brisko
