// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A window without a screen: it keeps what each control would show and honours
// the Window contract, so the rules can run headless (simulator, tests).
// The die timer is a flag; whoever drives the game calls Game::Timer1Timer
// while DieTimerEnabled() holds.
#pragma once

#include <array>
#include <string>

#include "window.h"

namespace brisko {

class Game;

class HeadlessWindow : public Window {
 public:
  // The game whose AutoRollClick runs when the box changes; set after both
  // exist, since the game is built with a reference to its window.
  void Attach(Game* game) { game_ = game; }

  Picture SquarePicture(Square square) const override { return pictures_[SquareId(square)]; }
  void ShowSquarePicture(Square square, Picture picture) override { pictures_[SquareId(square)] = picture; }
  void SetDragMode(Square square, bool automatic) override { draggable_[SquareId(square)] = automatic; }
  void SetDragCursor(Square square, DragCursor cursor) override { dragCursors_[SquareId(square)] = cursor; }

  void ShowDieFace(int player, int face) override { dieFaces_[player] = face; }
  void SetLabelEmphasis(int label, bool on) override { labelEmphasis_[label - 1] = on; }
  void SetLabelCaption(int label, const std::string& caption) override { labelCaptions_[label - 1] = caption; }
  void SetTurnMarkerVisible(int player, bool visible) override { markerVisible_[player] = visible; }
  void SetSeatVisible(int player, bool visible) override;

  void SetRollButtonEnabled(bool enabled) override { rollButtonEnabled_ = enabled; }
  void SetAutoRollEnabled(bool enabled) override { autoRollEnabled_ = enabled; }
  bool IsAutoRollChecked() const override { return autoRollChecked_; }
  void SetAutoRollChecked(bool checked) override;
  void SetDieTimerEnabled(bool enabled) override { dieTimerEnabled_ = enabled; }

  void SetAppCursor(AppCursor cursor) override {
    appCursor_ = cursor;
    appCursorSet_ = true;
  }
  void PlaySound(Sound) override {}
  void ShowMessage(const std::string&) override {}
  void ShowNewGameDialog() override {}

  bool IsDraggable(Square square) const { return draggable_[SquareId(square)]; }
  DragCursor DragCursorOf(Square square) const { return dragCursors_[SquareId(square)]; }
  int DieFace(int player) const { return dieFaces_[player]; }
  bool LabelEmphasised(int label) const { return labelEmphasis_[label - 1]; }
  const std::string& LabelCaption(int label) const { return labelCaptions_[label - 1]; }
  bool TurnMarkerVisible(int player) const { return markerVisible_[player]; }
  bool SeatVisible(int player) const { return seatVisible_[player]; }
  bool RollButtonEnabled() const { return rollButtonEnabled_; }
  bool AutoRollEnabled() const { return autoRollEnabled_; }
  bool DieTimerEnabled() const { return dieTimerEnabled_; }
  AppCursor CurrentAppCursor() const { return appCursor_; }
  bool AppCursorSet() const { return appCursorSet_; }

 protected:
  Game* game_ = nullptr;

 private:
  std::array<Picture, kSquareCount> pictures_ = InitialPictures();
  std::array<bool, kSquareCount> draggable_ = InitialDragModes();
  std::array<DragCursor, kSquareCount> dragCursors_ = InitialDragCursors();
  std::array<int, kPlayers> dieFaces_{};
  std::array<bool, 8> labelEmphasis_{};
  std::array<std::string, 8> labelCaptions_{"Player1",  "Player2",  "Player3",  "Player4",
                                            "Player 1", "Player 2", "Player 3", "Player 4"};
  std::array<bool, kPlayers> markerVisible_{true, true, true, true};
  std::array<bool, kPlayers> seatVisible_{true, true, true, true};
  bool rollButtonEnabled_ = true;
  bool autoRollEnabled_ = true;
  bool autoRollChecked_ = false;
  bool dieTimerEnabled_ = false;
  AppCursor appCursor_ = AppCursor::Hand;
  bool appCursorSet_ = false;

  static std::array<Picture, kSquareCount> InitialPictures();
  static std::array<bool, kSquareCount> InitialDragModes();
  static std::array<DragCursor, kSquareCount> InitialDragCursors();
};

}  // namespace brisko
