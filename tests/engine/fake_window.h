// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Test doubles for the rules: a window that keeps state and logs the calls
// whose order matters, a die that rolls what the test says, and a fixture
// that sets up positions the way play would leave them.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game.h"
#include "headless_window.h"
#include "invariants.h"

namespace brisko::testing {

class FakeWindow : public HeadlessWindow {
 public:
  void PlaySound(Sound sound) override {
    static const char* const kNames[] = {"dice", "hit", "win"};
    Log(std::string("sound ") + kNames[static_cast<int>(sound)]);
  }
  void ShowMessage(const std::string& text) override {
    messages.push_back(text);
    Log("message " + text);
    if (onMessage) onMessage();
  }
  void ShowNewGameDialog() override {
    Log("dialog");
    if (onDialog) onDialog();
  }
  void SetDieTimerEnabled(bool enabled) override {
    Log(enabled ? "timer on" : "timer off");
    HeadlessWindow::SetDieTimerEnabled(enabled);
  }
  void SetAppCursor(AppCursor cursor) override {
    Log(cursor == AppCursor::Busy ? "cursor busy" : "cursor hand");
    HeadlessWindow::SetAppCursor(cursor);
  }
  void SetRollButtonEnabled(bool enabled) override {
    Log(enabled ? "button on" : "button off");
    HeadlessWindow::SetRollButtonEnabled(enabled);
  }
  void SetAutoRollChecked(bool checked) override {
    if (checked != IsAutoRollChecked()) Log(checked ? "autoroll on" : "autoroll off");
    HeadlessWindow::SetAutoRollChecked(checked);
  }

  // The player whose turn the side bar marks, or -1 unless exactly one
  // marker and exactly that colour's two labels are emphasised.
  int MarkedPlayer() const {
    int marked = -1;
    for (int p = 0; p < kPlayers; ++p) {
      if (!TurnMarkerVisible(p)) continue;
      if (marked != -1) return -1;
      marked = p;
    }
    for (int label = 1; label <= 8; ++label) {
      const bool mine = marked >= 0 && (label == marked + 1 || label == marked + 5);
      if (LabelEmphasised(label) != mine) return -1;
    }
    return marked;
  }

  int Count(const std::string& event) const {
    int n = 0;
    for (const auto& e : log) n += e == event;
    return n;
  }
  void ClearLog() {
    log.clear();
    messages.clear();
  }

  std::vector<std::string> log;
  std::vector<std::string> messages;
  std::function<void()> onMessage;
  std::function<void()> onDialog;

 private:
  void Log(std::string event) { log.push_back(std::move(event)); }
};

// Rolls what the test queued; an unplanned draw fails the test.
class ScriptedRandom : public RandomSource {
 public:
  int Next() override {
    if (values.empty()) {
      ADD_FAILURE() << "the die was rolled more often than the test planned";
      return 0;
    }
    const int v = values.front();
    values.pop_front();
    return v;
  }
  std::deque<int> values;
};

class GameTest : public ::testing::Test {
 protected:
  GameTest() : random_(new ScriptedRandom), game_(window_, std::unique_ptr<RandomSource>(random_)) {
    window_.Attach(&game_);
  }

  // A fresh game for these colours, stopped before its first roll ends, so
  // that the test can lay out a position.
  void NewGame(std::array<bool, kPlayers> active, std::array<bool, kPlayers> human) {
    game_.IsActive = active;
    game_.IsHuman = human;
    game_.PlayerNames = {"Ann", "Bob", "Cy", "Di"};
    playing_ = active;
    game_.StartGame();
    game_.EndRoll();
    game_.AwaitingRoll = true;
    window_.ClearLog();
  }
  void FourPersons() { NewGame({true, true, true, true}, {true, true, true, true}); }

  // Moves a piece of `player` from its yard (the given slot, or else the
  // highest occupied one) onto its path cell, as earlier play could have done.
  void Put(int player, int cell, int fromSlot = -1) {
    for (int k = kYardSize - 1; k >= 0; --k) {
      int& slot = game_.YardSlots[player * kYardSize + k];
      if (slot == 0 || (fromSlot >= 0 && k != fromSlot)) continue;
      slot = 0;
      window_.ShowSquarePicture(game_.YardLists[player][k], Picture::Empty);
      window_.SetDragMode(game_.YardLists[player][k], false);
      const Square square = game_.PathLists[player][cell];
      game_.OccupySquare(square, player + 1);
      window_.ShowSquarePicture(square, PiecePicture(player));
      window_.SetDragMode(square, true);
      return;
    }
    FAIL() << "no piece left in the yard";
  }

  // `player` has just rolled `dieValue` (0..5) and its move is pending.
  void Rolled(int player, int dieValue) {
    game_.CurrentPlayer = player;
    game_.DieValue = dieValue;
    game_.AwaitingRoll = false;
    game_.ExtraTurn = false;
  }

  Square Cell(int player, int cell) const { return game_.PathLists[player][cell]; }
  Square Yard(int player, int slot) const { return game_.YardLists[player][slot]; }

  // Runs die ticks until the timer stops (at most `limit`).
  int RunTicks(int limit = 1000) {
    int ticks = 0;
    while (window_.DieTimerEnabled() && ticks < limit) {
      game_.Timer1Timer();
      ++ticks;
    }
    return ticks;
  }
  // Queues the five draws of one roll ending on `dieValue`.
  void Queue(int dieValue) {
    for (int i = 0; i < 4; ++i) random_->values.push_back(i);
    random_->values.push_back(dieValue);
  }

  // The cursor a drag of `source` shows over `sender`, by the design names.
  std::string CursorOver(Square sender, Square source) {
    if (!game_.DragOver(sender, source)) return "crNoDrop";
    switch (window_.DragCursorOf(source)) {
      case DragCursor::Drag: return "crDrag";
      case DragCursor::MultiDrag: return "crMultiDrag";
      case DragCursor::HandPoint: return "crHandPoint";
    }
    return "?";
  }

  // Everything a refused or ignored drop must leave as it was.
  struct Snapshot {
    std::array<PathRow, kPlayers> cells;
    std::array<int, 16> yards;
    std::vector<Picture> pictures;
    std::vector<bool> draggable;
    bool awaitingRoll, extraTurn;
    int currentPlayer, dieValue;
    bool operator==(const Snapshot&) const = default;
  };
  Snapshot Take() const {
    Snapshot s{game_.PathCells, game_.YardSlots, {}, {}, game_.AwaitingRoll, game_.ExtraTurn,
               game_.CurrentPlayer, game_.DieValue};
    for (int id = 0; id < kSquareCount; ++id) {
      s.pictures.push_back(window_.SquarePicture(static_cast<Square>(id)));
      s.draggable.push_back(window_.IsDraggable(static_cast<Square>(id)));
    }
    return s;
  }

  std::string Violation() const { return FindInvariantViolation(game_, window_, playing_); }

  FakeWindow window_;
  ScriptedRandom* random_;  // owned by game_
  Game game_;
  std::array<bool, kPlayers> playing_{};
};

}  // namespace brisko::testing
