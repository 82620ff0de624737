// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The game state and every rule of Brisko Qorva.
//
// The main window owns one Game and implements Window for it; the rules drive
// the window only through that interface, so they run the same behind the real
// window, a test's fake and the headless simulator.
//
// Fields carry the program's own names and are public on purpose: the new-game
// and Options dialogs write the seat fields and switches directly, and tests
// set up positions in the tables.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "random_source.h"
#include "square.h"
#include "window.h"

namespace brisko {

using PathRow = std::array<int, kPathLength>;

class Game {
 public:
  // Seeds the C library's generator from the clock.
  explicit Game(Window& window);
  Game(Window& window, std::unique_ptr<RandomSource> random);

  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  // ---- Board and state ----------------------------------------------------
  std::array<int, kPlayers * kYardSize> YardSlots{};
  std::array<std::array<Square, kPathLength>, kPlayers> PathLists{};
  std::array<PathRow, kPlayers> PathCells{};
  std::array<std::array<Square, kYardSize>, kPlayers> YardLists{};
  bool AwaitingRoll = true;
  bool ExtraTurn = false;
  int CurrentPlayer = 0;
  std::array<bool, kPlayers> IsHuman{};
  std::array<bool, kPlayers> IsActive{};
  int DieValue = 0;
  std::array<std::string, kPlayers> PlayerNames{};
  int RollFrames = 0;
  bool MusicOn = false;
  bool SoundOn = true;

  // ColourCode of the piece a square stands for: a yard square's colour, a
  // path square's occupant, 0 otherwise.
  int SquareOwner(Square square) const;
  // Position of the square in a colour's path, or -1 (first occurrence, as a
  // list search would give).
  int PathIndex(int player, Square square) const { return pathIndex_[SquareId(square)][player]; }
  // Yard slot of the square in a colour's yard list, or -1.
  int YardIndex(int player, Square square) const;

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
  bool HasLegalMove() const;
  int CheckWinner() const;
  // The congratulation shown when the player of that name has won.
  static std::string WinText(const std::string& name);

  // ---- Turn cycle ----------------------------------------------------------
  void SpeedButton1Click();
  void Timer1Timer();
  void EndRoll();
  int NextPlayer() const;
  void ShowTurn(int player);
  int RandomBelow(int n);
  void AutoRollClick();
  void Label9Click();

  // ---- Computer player -----------------------------------------------------
  void ComputerMove();
  static int CountThreats(const PathRow& cells, int a, int own);

  // ---- New game ------------------------------------------------------------
  void StartGame();

  bool AnyActive() const;

 private:
  void BuildTables();
  // Bit i set where cells[i] holds `own`.
  static std::uint64_t CellsHolding(const PathRow& cells, int own);
  // The cells from which a piece of `own` may move `steps` cells without
  // passing cell 43 or landing on its own colour: the allowed path moves.
  static std::uint64_t MovableCells(const PathRow& cells, int own, int steps);
  // CountThreats over a set of opposing cells.
  static int ThreatsBehind(std::uint64_t opposing, int a);

  Window& window_;
  std::unique_ptr<RandomSource> random_;
  // pathIndex_[square][player]: the square's cell in that colour's path.
  std::array<std::array<std::int8_t, kPlayers>, kSquareCount> pathIndex_{};
};

}  // namespace brisko
