// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The square controls of the board and what the rules have set on each: the
// picture it shows, whether a drag may start from it, and the cursor it shows
// as a drag source.
#pragma once

#include <array>

#include "pictures/image_control.h"
#include "square.h"
#include "window.h"

namespace brisko::ui {

class BoardSquares {
 public:
  // Registers the control of a square (or of BackGround) with its state as
  // created: a path square stays put, a yard square can be dragged with the
  // hand as its cursor. What it shows is the control's own picture.
  void Add(Square square, ImageControl* control);

  ImageControl* Control(Square square) const { return controls_[SquareId(square)]; }
  // The square a control stands for; Square::None for any other widget.
  Square SquareOf(const QWidget* widget) const;

  // Read from the control, which keeps it with the picture it draws.
  Picture PictureOf(Square square) const;
  void Show(Square square, Picture picture, const QPixmap& pixmap);

  bool IsDraggable(Square square) const { return draggable_[SquareId(square)]; }
  void SetDraggable(Square square, bool automatic) { draggable_[SquareId(square)] = automatic; }

  brisko::DragCursor DragCursorOf(Square square) const { return cursors_[SquareId(square)]; }
  void SetDragCursor(Square square, brisko::DragCursor cursor) { cursors_[SquareId(square)] = cursor; }

 private:
  std::array<ImageControl*, kSquareCount> controls_{};
  std::array<bool, kSquareCount> draggable_{};
  std::array<brisko::DragCursor, kSquareCount> cursors_{};
};

}  // namespace brisko::ui
