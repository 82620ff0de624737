// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "headless_window.h"

#include "game.h"

namespace brisko {

// Hiding a seat hides its turn marker too, and showing it shows the marker again.
void HeadlessWindow::SetSeatVisible(int player, bool visible) {
  seatVisible_[player] = visible;
  markerVisible_[player] = visible;
}

// Only a real change reaches the game's AutoRollClick, and before Attach no game is told.
void HeadlessWindow::SetAutoRollChecked(bool checked) {
  if (checked == autoRollChecked_) return;
  autoRollChecked_ = checked;
  if (game_ != nullptr) game_->AutoRollClick();
}

// Entry 0 keeps its default; path squares start Blank and every other square None.
std::array<Picture, kSquareCount> HeadlessWindow::InitialPictures() {
  std::array<Picture, kSquareCount> pictures{};
  for (int id = 1; id < kSquareCount; ++id) {
    pictures[id] = IsPathSquare(static_cast<Square>(id)) ? Picture::Blank : Picture::None;
  }
  return pictures;
}

// Only yard squares start draggable.
std::array<bool, kSquareCount> HeadlessWindow::InitialDragModes() {
  std::array<bool, kSquareCount> modes{};
  for (int id = 1; id < kSquareCount; ++id) modes[id] = IsYardSquare(static_cast<Square>(id));
  return modes;
}

// Yard squares get the hand cursor, every other square the drag cursor.
std::array<DragCursor, kSquareCount> HeadlessWindow::InitialDragCursors() {
  std::array<DragCursor, kSquareCount> cursors{};
  for (int id = 1; id < kSquareCount; ++id) {
    cursors[id] = IsYardSquare(static_cast<Square>(id)) ? DragCursor::HandPoint : DragCursor::Drag;
  }
  return cursors;
}

}  // namespace brisko
