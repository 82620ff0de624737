// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the rules ask of the main window, and nothing more.
//
// Contract that every implementation honours, because the order of events in
// the rules depends on it:
//  - SetAutoRollChecked to a *different* state runs Game::AutoRollClick at
//    once, inside the call; setting the state the box already has runs nothing.
//  - SetDieTimerEnabled(true) on a running timer changes nothing; on a stopped
//    one the first tick (Game::Timer1Timer) comes one interval later, from the
//    event loop, never inside the call.
//  - ShowMessage and ShowNewGameDialog return when the box or dialog closes;
//    the die timer keeps ticking meanwhile.
//  - A roll requested from code is a direct call of Game::SpeedButton1Click,
//    so it needs nothing from the window.
#pragma once

#include <cstdint>
#include <string>

#include "square.h"

namespace brisko {

// What a square shows. Blank is the stored picture of a track or home square
// before the first game; None shows nothing at all.
enum class Picture : std::uint8_t { None, Blank, Empty, Red, Blue, Green, Yellow };

constexpr Picture PiecePicture(int player) {
  return static_cast<Picture>(static_cast<int>(Picture::Red) + player);
}

// The cursor a drag source shows over a control that accepts it.
enum class DragCursor : std::uint8_t { Drag, MultiDrag, HandPoint };

// The application-wide cursor after the first roll.
enum class AppCursor : std::uint8_t { Busy, Hand };

enum class Sound : std::uint8_t { Dice, Hit, Win };

class Window {
 public:
  virtual ~Window() = default;

  // Squares.
  virtual Picture SquarePicture(Square square) const = 0;
  virtual void ShowSquarePicture(Square square, Picture picture) = 0;
  virtual void SetDragMode(Square square, bool automatic) = 0;
  virtual void SetDragCursor(Square square, DragCursor cursor) = 0;

  // Side bar. Labels are numbered 1..8 as on the window (1..4 beside the
  // dice, 5..8 beside the yards); face 0 is the blank die, 1..6 the faces.
  virtual void ShowDieFace(int player, int face) = 0;
  virtual void SetLabelEmphasis(int label, bool boldUnderlined) = 0;
  virtual void SetLabelCaption(int label, const std::string& caption) = 0;
  virtual void SetTurnMarkerVisible(int player, bool visible) = 0;
  // The two name labels, the turn marker and the die of one colour.
  virtual void SetSeatVisible(int player, bool visible) = 0;

  // Roll controls.
  virtual void SetRollButtonEnabled(bool enabled) = 0;
  virtual void SetAutoRollEnabled(bool enabled) = 0;  // the box and its caption label
  virtual bool IsAutoRollChecked() const = 0;
  virtual void SetAutoRollChecked(bool checked) = 0;
  virtual void SetDieTimerEnabled(bool enabled) = 0;

  virtual void SetAppCursor(AppCursor cursor) = 0;
  virtual void PlaySound(Sound sound) = 0;
  virtual void ShowMessage(const std::string& text) = 0;
  virtual void ShowNewGameDialog() = 0;
};

}  // namespace brisko
